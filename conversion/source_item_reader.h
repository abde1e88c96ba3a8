#ifndef LGZ_CONVERSION_SOURCE_ITEM_READER_H_
#define LGZ_CONVERSION_SOURCE_ITEM_READER_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/file_system.h"

namespace lgz {

// Reads a language source item by item, as they are asked for, through a
// buffer of fixed size: the first item is the count of strings, the others
// the strings.
//
// Items are separated by commas and line ends (CR LF, LF or CR). An item that
// starts with a double quote runs to the matching quote, "" standing for one
// quote, and may hold commas and line ends; only spaces and tabs may follow
// it. Any other item runs to the next separator, without its trailing spaces
// and tabs. Spaces and tabs before an item are skipped, an empty line is an
// empty item, and a UTF-8 byte order mark at the start of the file is skipped.
class SourceItemReader {
 public:
  explicit SourceItemReader(FileSystem& file_system = FileSystem::Default());

  void Open(const std::filesystem::path& path);
  // The next item as a signed 32-bit whole number: an optional sign, then
  // decimal digits. Throws lgz::Error when there is no item or it is no such
  // number.
  std::int32_t ReadCount();
  // Items longer than this are kept only this long, so that memory stays
  // bounded whatever the source holds: no string that long fits a record.
  static constexpr std::size_t kMaxKeptLength = 32767;

  // The next item as text, or nothing when the file holds no more items.
  // An item longer than kMaxKeptLength is cut; item_length() tells its length.
  std::optional<std::string> ReadString();
  void Close();

  // Which file is open.
  FileIdentity identity() const { return file_->Identity(); }

  // The length of the item last read, whether or not it was cut.
  std::size_t item_length() const { return item_length_; }
  // The line on which the item last read starts.
  std::int64_t item_line() const { return item_line_; }
  // The line that holds the end of the file, once ReadString() found no item.
  std::int64_t end_line() const { return end_line_; }

 private:
  std::optional<std::string> ReadItem();
  void ReadQuoted(std::string& item);
  void ReadUnquoted(std::string& item);
  // Adds `piece` to the item, as far as it is kept.
  void Keep(std::string& item, std::string_view piece);
  void SkipBlanks();
  void SkipSeparator();
  // Makes at least `wanted` bytes available unless the file ends first;
  // returns how many are.
  std::size_t Available(std::size_t wanted = 1);
  [[noreturn]] void Fail(const std::string& message, std::int64_t line) const;

  FileSystem& file_system_;
  std::filesystem::path path_;
  std::unique_ptr<SequentialFile> file_;
  // Large enough that reading costs few system calls, small enough that
  // memory stays the same whatever the size of the source. Page-aligned,
  // because on some processors (AMD's) read() is four times slower into a
  // buffer that is not.
  struct alignas(4096) ReadBuffer {
    char bytes[std::size_t{1} << 17];
  };
  std::unique_ptr<ReadBuffer> buffer_;
  std::size_t begin_ = 0;  // unread bytes are [begin_, end_)
  std::size_t end_ = 0;
  bool at_end_of_file_ = false;
  bool after_comma_ = false;
  bool after_line_end_ = false;
  std::size_t item_length_ = 0;
  std::int64_t line_ = 1;
  std::int64_t item_line_ = 1;
  std::int64_t end_line_ = 1;
};

}  // namespace lgz

#endif  // LGZ_CONVERSION_SOURCE_ITEM_READER_H_
