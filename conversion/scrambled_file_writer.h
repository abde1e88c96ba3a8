#ifndef LGZ_CONVERSION_SCRAMBLED_FILE_WRITER_H_
#define LGZ_CONVERSION_SCRAMBLED_FILE_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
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

  // Open comes first; the other calls need an open writer. `input`, the
  // file being read, is refused as the target (AtomicFile).
  void Open(const std::filesystem::path& path, const std::optional<ProtectedInput>& input = std::nullopt);
  // Writes into `sink` directly instead (a stream, which cannot be replaced):
  // it may have received part of the file before a failure.
  void Open(TextSink sink);
  void WriteCount(std::int32_t count);
  // `converted` has already been through Convert. Its length must satisfy
  // LengthFits(); the caller reports a longer string with its own context.
  void WriteRecord(std::string_view converted);
  // The same, for a string of `length` characters that `convert` puts, already
  // converted, straight into the writer's buffer: it is called once with a
  // span of exactly `length` characters (Convert's form with a result).
  template <typename Converter>
  void WriteRecord(std::size_t length, Converter&& convert) {
    convert(RecordSpace(length));
  }
  // Returns a warning when the file is in place but not surely durable
  // (AtomicFile::Commit).
  std::optional<std::string> Close();
  // Instead of Close(), for a caller that replaces many files at once: the
  // new file, whole but neither flushed nor in place, to take through
  // AtomicFile's phases (nothing for a stream). The writer may then be opened
  // again, keeping its buffer.
  std::unique_ptr<AtomicFile> Finish();

 private:
  // Writes the length field of a record of `length` characters and returns
  // the room for them in the buffer.
  std::span<char> RecordSpace(std::size_t length);
  void Prepare();
  void Flush();

  ScrambleSettings settings_;
  FileSystem& file_system_;
  std::unique_ptr<AtomicFile> file_;
  TextSink sink_;  // used when there is no file_
  // Records are gathered into writes of this size: few system calls, and a
  // small, fixed amount of memory whatever the size of the file. Page-aligned
  // like the reader's, for the kernel's copy out of it.
  struct alignas(4096) WriteBuffer {
    char bytes[std::size_t{1} << 20];
  };
  std::unique_ptr<WriteBuffer> buffer_;
  std::size_t used_ = 0;
};

}  // namespace lgz

#endif  // LGZ_CONVERSION_SCRAMBLED_FILE_WRITER_H_
