#include "format/source_item_reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>

#include "format/error.h"
#include "format/line_ends.h"
#include "format/printable.h"
#include "format/record_limits.h"
#include "format/words.h"

namespace lgz {
namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr std::size_t kByteOrderMarkSize = sizeof kByteOrderMark - 1;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSeparator(char c) { return c == ',' || c == '\r' || c == '\n'; }

struct ClosedUp {
  char* text_end;    // the text, closed up, ends here
  const char* stop;  // at the quote that is not doubled, or the end
};

// Closes up quoted text in place, from `from`, a double quote, towards `end`:
// each doubled quote becomes one and the text after it moves up to fill the
// gap, until a quote that is not doubled, or one that is the last byte (the
// next byte decides). The text keeps its line ends as they stood: only the
// second halves of doubled quotes go.
ClosedUp CloseUp(char* from, char* end) {
  char* write = from;
  const char* read = from;
  while (read < end) {
    if (*read == '"') {
      if (read + 1 == end || read[1] != '"') return {write, read};
      *write++ = '"';
      read += 2;
      continue;
    }
    const auto* quote = static_cast<const char*>(std::memchr(read, '"', static_cast<std::size_t>(end - read)));
    const auto text = static_cast<std::size_t>((quote == nullptr ? end : quote) - read);
    std::memmove(write, read, text);
    write += text;
    read += text;
  }
  return {write, end};
}

// How many spaces and tabs end `text`.
std::size_t TrailingBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(" \t");
  return last == std::string_view::npos ? text.size() : text.size() - last - 1;
}

bool IsWholeNumber(std::string_view text) {
  const std::size_t digits = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  return text.size() > digits && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits), text.end(),
                                             [](char c) { return c >= '0' && c <= '9'; });
}

// An item as a message shows it: quoted, safe to print, and cut short when
// long.
std::string Shown(std::string_view item) {
  constexpr std::size_t kMaxShown = 40;
  // Appended, not joined with operator+, for GCC 12's false -Wrestrict at -O3.
  std::string shown = "\"";
  shown += Printable(item, kMaxShown);
  shown += '"';
  return shown;
}

std::string CountExpected() {
  return "the first item must be the number of strings, a whole number " + CountRange() + ", but ";
}

}  // namespace

bool LooksLikeScrambledCount(std::string_view head) {
  return head.size() == 4 && head.find_first_of(std::string_view("\x00\xFF", 2)) != std::string_view::npos;
}

SourceItemReader::SourceItemReader(ReadableFiles& files) : files_(files) {}

void SourceItemReader::Open(const std::filesystem::path& path) {
  path_ = path;
  file_ = files_.OpenForReading(path);
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<ReadBuffer>();
  buffer_start_ = 0;
  begin_ = end_ = 0;
  at_end_of_file_ = after_comma_ = after_line_end_ = false;
  in_buffer_ = {};
  copied_.clear();
  item_length_ = 0;
  item_offset_ = 0;
  item_line_ = 0;
  // Standard input, which has no identity as a file, cannot be read again to
  // find a line: its lines are counted as it is read.
  can_read_again_ = file_->Identity() != FileIdentity{};
  counting_lines_ = !can_read_again_;
  counted_ = LineCount();
  if (Available(kByteOrderMarkSize) >= kByteOrderMarkSize &&
      std::memcmp(buffer_->bytes + begin_, kByteOrderMark, kByteOrderMarkSize) == 0) {
    begin_ += kByteOrderMarkSize;
  }
}

std::int32_t SourceItemReader::ReadCount() {
  const std::optional<std::string_view> item = ReadItem(kMaxCountLength);
  if (!item) Fail("the file is empty; it must start with the number of strings that follow", end_line());
  if (item_length_ > kMaxCountLength) {
    Fail(CountExpected() + "it is longer than " + std::to_string(kMaxCountLength) + " characters: " + Shown(*item),
         item_line());
  }
  std::string_view digits = *item;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int32_t count = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  if (!IsWholeNumber(*item)) Fail(CountExpected() + Shown(*item) + " is not one", item_line());
  if (error != std::errc() || end != digits.data() + digits.size()) {
    Fail(CountOutOfRange(*item), item_line());
  }
  return count;
}

std::optional<std::string_view> SourceItemReader::ReadString() {
  return ReadItem(std::numeric_limits<std::size_t>::max());
}

void SourceItemReader::Close() { file_.reset(); }

std::optional<std::string_view> SourceItemReader::ReadItem(std::size_t limit) {
  item_length_ = 0;
  in_buffer_ = {};
  copied_.clear();
  if (Available() == 0) {
    // Only a comma at the very end announces one more, empty item; a final
    // line end just ends the last one.
    StartItem();
    if (!after_comma_) return std::nullopt;
    after_comma_ = false;
    return std::string_view();
  }
  SkipBlanks();
  StartItem();
  if (Available() != 0 && buffer_->bytes[begin_] == '"') {
    ++begin_;
    ReadQuoted(limit);
    SkipBlanks();
    if (item_length_ <= limit && Available() != 0 && !IsSeparator(buffer_->bytes[begin_])) {
      Fail("there is text after the closing quote of a string; a comma or a new line must follow it",
           LineAt(Offset()));
    }
  } else {
    ReadUnquoted(limit);
  }
  if (item_length_ <= limit) SkipSeparator();
  return Kept();
}

void SourceItemReader::StartItem() {
  item_offset_ = Offset();
  item_line_ = 0;
  if (counting_lines_) item_line_ = LineAt(item_offset_);
}

std::int64_t SourceItemReader::item_line() {
  if (item_line_ == 0) item_line_ = LineAt(item_offset_);
  return item_line_;
}

std::string_view SourceItemReader::Kept() const {
  const std::string_view kept = copied_.empty() ? in_buffer_ : std::string_view(copied_);
  return kept.substr(0, std::min(item_length_, kMaxKeptLength));
}

void SourceItemReader::Keep(std::string_view piece) {
  item_length_ += piece.size();
  if (!copied_.empty()) {
    if (copied_.size() < kMaxKeptLength) copied_.append(piece.substr(0, kMaxKeptLength - copied_.size()));
    return;
  }
  in_buffer_ = std::string_view(in_buffer_.empty() ? piece.data() : in_buffer_.data(), in_buffer_.size() + piece.size());
}

void SourceItemReader::Spill() {
  if (!copied_.empty() || in_buffer_.empty()) return;
  copied_.assign(in_buffer_.substr(0, kMaxKeptLength));
  in_buffer_ = {};
}

void SourceItemReader::ReadQuoted(std::size_t limit) {
  while (item_length_ <= limit) {
    if (Available() == 0) {
      // The line is 0 when the file could not be read again to count it.
      const std::int64_t line = item_line();
      Fail(std::string("a string starts with a double quote") + (line == 0 ? "" : " on this line") +
               " but its closing quote is missing",
           line);
    }
    // The text up to the first quote stays where it is; from there on, the
    // rest of the buffer closes up over the second halves of doubled quotes,
    // so that the item stays one piece of the buffer.
    char* start = buffer_->bytes + begin_;
    char* end = buffer_->bytes + end_;
    const auto* quote = static_cast<const char*>(std::memchr(start, '"', static_cast<std::size_t>(end - start)));
    const ClosedUp closed = quote == nullptr ? ClosedUp{end, end} : CloseUp(start + (quote - start), end);
    // Once closed up, the bytes no longer stand where they did: lines that
    // are being counted are counted over the text now.
    if (counting_lines_ && closed.text_end != closed.stop) CountLinesClosedUp(start, closed.text_end, closed.stop);
    Keep(std::string_view(start, static_cast<std::size_t>(closed.text_end - start)));
    begin_ = static_cast<std::size_t>(closed.stop - buffer_->bytes);
    if (closed.stop == end) continue;
    ++begin_;
    // A quote that is the buffer's last byte may be the first of a pair.
    if (closed.stop + 1 < end || Available() == 0 || buffer_->bytes[begin_] != '"') return;
    Keep(std::string_view(buffer_->bytes + begin_, 1));
    ++begin_;
  }
}

void SourceItemReader::ReadUnquoted(std::size_t limit) {
  std::size_t trailing_blanks = 0;
  // Blanks at the end are no part of the item, however far they run, so they
  // do not count against the limit.
  while (item_length_ - trailing_blanks <= limit && Available() != 0) {
    const std::string_view piece(buffer_->bytes + begin_, NextSeparator(begin_) - begin_);
    const std::size_t blanks = TrailingBlanks(piece);
    trailing_blanks = blanks == piece.size() ? trailing_blanks + blanks : blanks;
    Keep(piece);
    begin_ += piece.size();
    if (begin_ != end_) break;
  }
  item_length_ -= trailing_blanks;
}

std::size_t SourceItemReader::NextSeparator(std::size_t from) {
  std::size_t next = end_;
  for (SeparatorCursor& cursor : separators_) {
    if (cursor.at == kUnknown || cursor.at < from) {
      const auto* found = static_cast<const char*>(std::memchr(buffer_->bytes + from, cursor.separator, end_ - from));
      cursor.at = found == nullptr ? end_ : static_cast<std::size_t>(found - buffer_->bytes);
    }
    next = std::min(next, cursor.at);
  }
  return next;
}

void SourceItemReader::SkipBlanks() {
  while (Available() != 0 && IsBlank(buffer_->bytes[begin_])) ++begin_;
}

void SourceItemReader::SkipSeparator() {
  after_comma_ = after_line_end_ = false;
  if (Available() == 0) return;
  const char separator = buffer_->bytes[begin_++];
  if (separator == ',') {
    after_comma_ = true;
    return;
  }
  after_line_end_ = true;
  if (separator == '\r' && Available() != 0 && buffer_->bytes[begin_] == '\n') ++begin_;
}

std::size_t SourceItemReader::Refill(std::size_t wanted) {
  while (end_ - begin_ < wanted && !at_end_of_file_) {
    Spill();
    if (counting_lines_) CountLinesInBuffer(Offset());
    // What is left moves up only by whole pages, so that each byte keeps its
    // place in a page as in the file and every read after the first fills
    // whole pages from whole pages: on some processors the kernel's copy
    // between places that are not aligned alike is several times slower.
    const std::size_t place = begin_ % kPageSize;
    if (begin_ != place) {
      std::memmove(buffer_->bytes + place, buffer_->bytes + begin_, end_ - begin_);
      end_ -= begin_ - place;
      buffer_start_ += begin_ - place;
      begin_ = place;
    }
    for (SeparatorCursor& cursor : separators_) cursor.at = kUnknown;
    const std::size_t got = file_->Read(buffer_->bytes + end_, sizeof buffer_->bytes - end_);
    if (got == 0) at_end_of_file_ = true;
    end_ += got;
  }
  return end_ - begin_;
}

std::int64_t SourceItemReader::LineAt(std::uint64_t offset) {
  if (counting_lines_ && counted_.offset <= offset) {
    CountLinesInBuffer(offset);
    return counted_.line;
  }
  return can_read_again_ ? CountLinesFromTheStart(offset, true) : 0;
}

std::int64_t SourceItemReader::LineOf(const ItemMark& item) {
  if (item.line != 0) return item.line;
  if (counting_lines_ && counted_.offset <= item.offset) return LineAt(item.offset);
  return can_read_again_ ? CountLinesFromTheStart(item.offset, false) : 0;
}

void SourceItemReader::CountLinesInBuffer(std::uint64_t offset) {
  const auto from = static_cast<std::size_t>(counted_.offset - buffer_start_);
  const auto to = static_cast<std::size_t>(offset - buffer_start_);
  if (from >= to) return;
  counted_.line += CountLineEnds(std::string_view(buffer_->bytes + from, to - from), counted_.before);
  counted_.before = buffer_->bytes[to - 1];
  counted_.offset = offset;
}

void SourceItemReader::CountLinesClosedUp(const char* start, const char* text_end, const char* stop) {
  CountLinesInBuffer(buffer_start_ + static_cast<std::uint64_t>(start - buffer_->bytes));
  const std::string_view text(start, static_cast<std::size_t>(text_end - start));
  counted_.line += CountLineEnds(text, counted_.before);
  counted_.before = text.back();
  counted_.offset = buffer_start_ + static_cast<std::uint64_t>(stop - buffer_->bytes);
}

std::int64_t SourceItemReader::CountLinesFromTheStart(std::uint64_t offset, bool count_on) {
  // Read as far as this reader has read, so that counting can go on in the
  // buffer from there.
  LineCount count;
  std::int64_t line_at_offset = 0;
  try {
    const std::unique_ptr<SequentialFile> file = files_.OpenForReading(path_);
    constexpr std::size_t kBlock = std::size_t{1} << 16;
    const auto block = std::make_unique_for_overwrite<char[]>(kBlock);
    const std::uint64_t stop = count_on ? Offset() : offset;
    for (const std::uint64_t until : {offset, stop}) {
      while (count.offset < until) {
        const std::size_t got =
            file->Read(block.get(), static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, until - count.offset)));
        if (got == 0) return 0;  // the file has changed since
        count.line += CountLineEnds(std::string_view(block.get(), got), count.before);
        count.before = block[got - 1];
        count.offset += got;
      }
      if (line_at_offset == 0) line_at_offset = count.line;
    }
  } catch (const Error&) {
    return 0;
  }
  if (count_on) {
    counted_ = count;
    counting_lines_ = true;
  }
  return line_at_offset;
}

void SourceItemReader::Fail(const std::string& message, std::int64_t line) const {
  throw Error(path_, message, line);
}

}  // namespace lgz
