#ifndef LGZ_FORMAT_SCRAMBLED_FILE_READER_H_
#define LGZ_FORMAT_SCRAMBLED_FILE_READER_H_

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "format/error.h"
#include "format/sequential_file.h"
#include "format/settings.h"

namespace lgz {

// Reads a scrambled language file back: the count, then records, each giving
// back the original string. Every length is checked against the bytes that
// are really there; a damaged file throws an Error of ErrorKind::kDamagedFile naming the record and
// its byte offset. Bytes after the last record the count announces are never
// read.
class ScrambledFileReader {
 public:
  ScrambledFileReader(ScrambleSettings settings, ReadableFiles& files);

  void Open(const std::filesystem::path& path);
  std::int32_t ReadCount();
  // Record `number` (1-based, for messages): the string as it was before it
  // was scrambled.
  std::string ReadRecord(std::int64_t number);
  void Close();
  // Which file is open.
  FileIdentity identity() const { return file_->Identity(); }

 private:
  // Reads exactly `size` bytes, or fewer when the file ends first.
  std::size_t ReadUpTo(char* destination, std::size_t size);

  ScrambleSettings settings_;
  ReadableFiles& files_;
  std::filesystem::path path_;
  std::unique_ptr<SequentialFile> file_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // unread bytes are [begin_, end_)
  std::size_t end_ = 0;
  std::uint64_t offset_ = 0;  // of the next byte in the file
};

}  // namespace lgz

#endif  // LGZ_FORMAT_SCRAMBLED_FILE_READER_H_
