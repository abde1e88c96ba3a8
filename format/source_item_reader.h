#ifndef LGZ_FORMAT_SOURCE_ITEM_READER_H_
#define LGZ_FORMAT_SOURCE_ITEM_READER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "format/sequential_file.h"

namespace lgz {

// Whether `head`, the first four bytes of a file, are more likely a scrambled
// file's count than the start of a language source: a count below 2^24, as
// every count that fits is, has a byte 0x00 or, below 0, 0xFF among them,
// bytes that a language source in any code page that it can be read in
// holds nowhere near its start.
bool LooksLikeScrambledCount(std::string_view head);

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
// Each byte is looked at once for each thing that could end the item it is
// in: the closing quote, or each of the separators.
class SourceItemReader {
 public:
  explicit SourceItemReader(ReadableFiles& files);

  void Open(const std::filesystem::path& path);
  // The next item as a signed 32-bit whole number: an optional sign, then
  // decimal digits. Throws lgz::Error when there is no item or it is no such
  // number; an item longer than kMaxCountLength is refused without reading
  // the rest of it.
  std::int32_t ReadCount();
  // Items longer than this are kept only this long, so that memory stays
  // bounded whatever the source holds: no string that long fits a record.
  static constexpr std::size_t kMaxKeptLength = 32767;
  // Longer than any whole number is written, even with a sign and leading
  // zeros.
  static constexpr std::size_t kMaxCountLength = 20;

  // The next item as text, or nothing when the file holds no more items.
  // An item longer than kMaxKeptLength is cut; item_length() tells its length.
  // The text stays valid until the next call of this reader: it is most often
  // a part of the read buffer itself, not a copy.
  std::optional<std::string_view> ReadString();
  void Close();

  // Which file is open.
  FileIdentity identity() const { return file_->Identity(); }

  // The length of the item last read, whether or not it was cut.
  std::size_t item_length() const { return item_length_; }
  // The line on which the item last read starts. Lines are counted only once
  // asked for, as when a message must name one: the file is then read again
  // up to where this reader is (0 when that fails), and from then on the
  // reader counts the lines of what it reads. A source that cannot be read
  // again (standard input) has its lines counted as it is read.
  std::int64_t item_line();
  // The item last read, to ask its line later (LineOf), once this reader has
  // read on: `line` is 0 until counted.
  struct ItemMark {
    std::uint64_t offset = 0;
    std::int64_t line = 0;
  };
  ItemMark item_mark() const { return {item_offset_, item_line_}; }
  // The line of the item that `item` marks: counted, unless it was, in a
  // second reading of the file up to the item alone, which leaves this
  // reader's counting as it was. 0 when the file cannot be read again.
  std::int64_t LineOf(const ItemMark& item);
  // The line that holds the end of the file, once ReadString() found no item.
  std::int64_t end_line() { return LineAt(Offset()) - (after_line_end_ ? 1 : 0); }

 private:
  std::optional<std::string_view> ReadItem(std::size_t limit);
  void ReadQuoted(std::size_t limit);
  void ReadUnquoted(std::size_t limit);
  // Adds `piece` to the item, as far as it is kept. The item is a part of the
  // buffer, which `piece` continues, until the buffer is refilled, and a copy
  // from then on.
  void Keep(std::string_view piece);
  // Copies the part of the item that still lies in the buffer, before the
  // buffer is refilled.
  void Spill();
  std::string_view Kept() const;
  // Where in the buffer the first separator from `from` on lies, or end_.
  std::size_t NextSeparator(std::size_t from);
  void SkipBlanks();
  void SkipSeparator();
  // Makes at least `wanted` bytes available unless the file ends first;
  // returns how many are. Inline, since it is asked several times for each
  // item and nearly always finds the bytes there already.
  std::size_t Available(std::size_t wanted = 1) { return end_ - begin_ >= wanted ? end_ - begin_ : Refill(wanted); }
  std::size_t Refill(std::size_t wanted);
  // Where the next unread byte lies in the file.
  std::uint64_t Offset() const { return buffer_start_ + begin_; }
  void StartItem();
  // 1 plus the line ends in the first `offset` bytes of the file, which lie
  // no further than this reader has read.
  std::int64_t LineAt(std::uint64_t offset);
  // Counts the lines on from the last one counted to `offset`, in the
  // buffer, which holds both.
  void CountLinesInBuffer(std::uint64_t offset);
  // The same when the bytes from `start` to `stop` have been closed up to end
  // at `text_end`: over the text, which holds the line ends they held.
  void CountLinesClosedUp(const char* start, const char* text_end, const char* stop);
  // Counts the lines in a second reading of the file from its start and
  // returns the line at `offset`. With `count_on`, reads on as far as this
  // reader has read, and the reader counts the lines of what it reads from
  // then on.
  std::int64_t CountLinesFromTheStart(std::uint64_t offset, bool count_on);
  [[noreturn]] void Fail(const std::string& message, std::int64_t line) const;

  ReadableFiles& files_;
  std::filesystem::path path_;
  std::unique_ptr<SequentialFile> file_;
  // Large enough that reading costs few system calls, small enough that
  // memory stays the same whatever the size of the source. Page-aligned,
  // because on some processors (AMD's) read() is four times slower into a
  // buffer that is not.
  static constexpr std::size_t kPageSize = 4096;
  struct alignas(kPageSize) ReadBuffer {
    char bytes[std::size_t{1} << 17];
  };
  std::unique_ptr<ReadBuffer> buffer_;
  // The file's offset of the buffer's first byte: a whole number of pages.
  std::uint64_t buffer_start_ = 0;
  std::size_t begin_ = 0;           // unread bytes are [begin_, end_)
  std::size_t end_ = 0;
  // Where the next comma, CR and LF lie in the buffer, each found by a
  // search of its own (memchr) and kept until the reader is past it, so that
  // unquoted items cost three fast searches instead of a look at every byte
  // for any of three, and no byte is searched twice for the same separator.
  // A separator not in the buffer lies at end_; the buffer's moves and
  // refills make them all unknown.
  struct SeparatorCursor {
    char separator;
    std::size_t at;
  };
  static constexpr std::size_t kUnknown = std::numeric_limits<std::size_t>::max();
  std::array<SeparatorCursor, 3> separators_ = {{{',', kUnknown}, {'\r', kUnknown}, {'\n', kUnknown}}};
  bool at_end_of_file_ = false;
  bool after_comma_ = false;
  bool after_line_end_ = false;
  // The item being read: a piece of the buffer while it is one, else a copy,
  // which is never empty once made.
  std::string_view in_buffer_;
  std::string copied_;
  std::size_t item_length_ = 0;
  std::uint64_t item_offset_ = 0;
  std::int64_t item_line_ = 0;  // 0 until counted
  // Lines, once counted: `line` is the line at `offset`, which lies in the
  // buffer, and `before` the byte before it.
  struct LineCount {
    std::uint64_t offset = 0;
    std::int64_t line = 1;
    char before = '\0';
  };
  bool can_read_again_ = true;
  bool counting_lines_ = false;
  LineCount counted_;
};

}  // namespace lgz

#endif  // LGZ_FORMAT_SOURCE_ITEM_READER_H_
