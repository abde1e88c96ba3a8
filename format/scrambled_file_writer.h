#ifndef LGZ_FORMAT_SCRAMBLED_FILE_WRITER_H_
#define LGZ_FORMAT_SCRAMBLED_FILE_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "format/settings.h"
#include "format/text_sink.h"

namespace lgz {

// Writes a scrambled language file: the 4-byte count, then one record per
// string, a 2-byte length field (length plus the bias) and the string's bytes.
// The bytes go to a sink, which may put them in a file or on a stream.
class ScrambledFileWriter {
 public:
  explicit ScrambledFileWriter(ScrambleSettings settings = {});
  ScrambledFileWriter(const ScrambledFileWriter&) = delete;
  ScrambledFileWriter& operator=(const ScrambledFileWriter&) = delete;
  ~ScrambledFileWriter();

  // Open comes first; the other calls need an open writer. The file reaches
  // `sink` in order, in pieces of up to a mebibyte, and whole once Close()
  // returns. Opening again starts a new file, whatever the last one had not
  // passed on yet; the buffer is kept.
  void Open(TextSink sink);
  void WriteCount(std::int32_t count);
  // `scrambled` has already been through Convert. Its length must satisfy
  // LengthFits(); the caller reports a longer string with its own context.
  void WriteRecord(std::string_view scrambled);
  // The same, for a string of `length` characters that `scramble` puts, already
  // scrambled, straight into the writer's buffer: it is called once with a
  // span of exactly `length` characters (Convert's form with a result).
  template <typename Scrambler>
  void WriteRecord(std::size_t length, Scrambler&& scramble) {
    scramble(RecordSpace(length));
  }
  // Passes on what is left of the file.
  void Close();

 private:
  // Writes the length field of a record of `length` characters and returns
  // the room for them in the buffer.
  std::span<char> RecordSpace(std::size_t length);
  void Prepare();
  void Flush();

  ScrambleSettings settings_;
  TextSink sink_;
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

#endif  // LGZ_FORMAT_SCRAMBLED_FILE_WRITER_H_
