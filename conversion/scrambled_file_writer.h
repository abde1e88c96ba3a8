#ifndef LGZ_CONVERSION_SCRAMBLED_FILE_WRITER_H_
#define LGZ_CONVERSION_SCRAMBLED_FILE_WRITER_H_

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/atomic_file.h"
#include "conversion/file_system.h"
#include "conversion/settings.h"
#include "conversion/text_sink.h"

namespace lgz {

// Writes a scrambled language file: the 4-byte count, then one record per
// string, a 2-byte length field (length plus the bias) and the string's bytes.
// The file replaces any existing one only when Close() succeeds; a writer
// dropped before that leaves the old file as it was.
class ScrambledFileWriter {
 public:
  explicit ScrambledFileWriter(ScrambleSettings settings = {}, FileSystem& file_system = FileSystem::Default());
  ScrambledFileWriter(const ScrambledFileWriter&) = delete;
  ScrambledFileWriter& operator=(const ScrambledFileWriter&) = delete;
  ~ScrambledFileWriter();

  // Open comes first; the other calls need an open writer.
  void Open(const std::filesystem::path& path);
  // Writes into `sink` directly instead (a stream, which cannot be replaced):
  // it may have received part of the file before a failure.
  void Open(TextSink sink);
  void WriteCount(std::int32_t count);
  // `converted` has already been through Convert. Its length must satisfy
  // LengthFits(); the caller reports a longer string with its own context.
  void WriteRecord(std::string_view converted);
  // Returns a warning when the file is in place but not surely durable
  // (AtomicFile::Commit).
  std::optional<std::string> Close();

 private:
  void Flush();

  ScrambleSettings settings_;
  FileSystem& file_system_;
  std::unique_ptr<AtomicFile> file_;
  TextSink sink_;  // used when there is no file_
  std::string buffer_;
};

}  // namespace lgz

#endif  // LGZ_CONVERSION_SCRAMBLED_FILE_WRITER_H_
