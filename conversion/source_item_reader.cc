/*
 * Splits a language source into items while holding only one block of the file at a time.
 * ReadCount() and ReadString() both go through ReadItem(), which picks the quoted or unquoted form
 * by the first character after blanks and then consumes one separator. The flags that
 * SkipSeparator() leaves behind decide, at the end of the file, whether one more empty item
 * follows. Available() may move the buffer's contents, so pointers and views into it hold only
 * until its next call.
 */
#include "conversion/source_item_reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "conversion/error.h"
#include "conversion/printable.h"

namespace lgz {
namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr std::size_t kByteOrderMarkSize = sizeof kByteOrderMark - 1;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSeparator(char c) { return c == ',' || c == '\r' || c == '\n'; }

// Line ends in a piece of a quoted item, which may be cut anywhere: every CR
// counts, and every LF that does not follow a CR, `before` being the character
// ahead of the piece. Most strings hold none; find() is memchr, which sees that
// at memory speed where a loop over the characters would cost as much as all
// the rest of reading.
std::int64_t CountLineEnds(std::string_view text, char before) {
  std::int64_t count = 0;
  for (std::size_t i = text.find('\r'); i != std::string_view::npos; i = text.find('\r', i + 1)) ++count;
  for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
    // CR LF is one line end even when the pieces split it: with `before` a CR, a piece that starts
    // with LF adds nothing for that LF.
    if ((i == 0 ? before : text[i - 1]) != '\r') ++count;
  }
  return count;
}

// How many spaces and tabs end `text`.
std::size_t TrailingBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(" \t");
  return last == std::string_view::npos ? text.size() : text.size() - last - 1;
}

bool IsWholeNumber(const std::string& text) {
  // A sign alone is no number: for "-" this is 1, which the size does not exceed.
  const std::size_t digits = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  return text.size() > digits &&
         std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// An item as a message shows it: quoted, safe to print, and cut short when
// long.
std::string Shown(const std::string& item) {
  constexpr std::size_t kMaxShown = 40;
  return "\"" + Printable(item, kMaxShown) + "\"";
}

}  // namespace

SourceItemReader::SourceItemReader(FileSystem& file_system) : file_system_(file_system) {}

void SourceItemReader::Open(const std::filesystem::path& path) {
  path_ = path;
  file_ = file_system_.OpenForReading(path);
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<ReadBuffer>();
  begin_ = end_ = 0;
  at_end_of_file_ = after_comma_ = after_line_end_ = false;
  line_ = item_line_ = end_line_ = 1;
  // A file shorter than the mark is no error; its bytes simply stay unread for the first item.
  if (Available(kByteOrderMarkSize) >= kByteOrderMarkSize &&
      std::memcmp(buffer_->bytes + begin_, kByteOrderMark, kByteOrderMarkSize) == 0) {
    begin_ += kByteOrderMarkSize;
  }
}

std::int32_t SourceItemReader::ReadCount() {
  const std::optional<std::string> item = ReadItem();
  if (!item) Fail("the file is empty; it must start with the number of strings that follow", end_line_);
  std::string_view digits = *item;
  // std::from_chars() accepts a minus sign but not a plus sign.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int32_t count = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  // The check of the whole item catches what removing the plus sign would hide: "+-5" would
  // otherwise be read as -5. A number out of range, such as 2147483648, shows up in `error`.
  if (!IsWholeNumber(*item) || error != std::errc() || end != digits.data() + digits.size()) {
    Fail("the first item must be the number of strings, but " + Shown(*item) +
             " is not a whole number from -2147483648 to 2147483647",
         item_line_);
  }
  return count;
}

std::optional<std::string> SourceItemReader::ReadString() { return ReadItem(); }

void SourceItemReader::Close() { file_.reset(); }

std::optional<std::string> SourceItemReader::ReadItem() {
  item_length_ = 0;
  if (Available() == 0) {
    // Only a comma at the very end announces one more, empty item; a final
    // line end just ends the last one.
    end_line_ = after_line_end_ ? line_ - 1 : line_;
    if (!after_comma_) return std::nullopt;
    // Cleared so that the empty item is given once: "a," yields "a", then an empty string, then
    // nothing.
    after_comma_ = false;
    item_line_ = line_;
    return std::string();
  }
  SkipBlanks();
  item_line_ = line_;
  std::string item;
  if (Available() != 0 && buffer_->bytes[begin_] == '"') {
    ++begin_;
    ReadQuoted(item);
    SkipBlanks();
    if (Available() != 0 && !IsSeparator(buffer_->bytes[begin_])) {
      Fail("there is text after the closing quote of a string; a comma or a new line must follow it", line_);
    }
  } else {
    ReadUnquoted(item);
  }
  SkipSeparator();
  return item;
}

void SourceItemReader::Keep(std::string& item, std::string_view piece) {
  // The full length is counted even when the text is no longer kept, so that a caller can tell
  // that an item was cut.
  item_length_ += piece.size();
  if (item.size() < kMaxKeptLength) item.append(piece.substr(0, kMaxKeptLength - item.size()));
}

void SourceItemReader::ReadQuoted(std::string& item) {
  // The character ahead of the next piece, carried from turn to turn for CountLineEnds(). It
  // starts as the opening quote, so a line feed right after that counts.
  char before = '"';
  for (;;) {
    if (Available() == 0) {
      Fail("a string starts with a double quote on this line but its closing quote is missing", item_line_);
    }
    const std::string_view unread(buffer_->bytes + begin_, end_ - begin_);
    const std::size_t quote = unread.find('"');
    // Without a quote in the buffer `quote` is npos, and the piece is all that is unread.
    const std::string_view piece = unread.substr(0, quote);
    line_ += CountLineEnds(piece, before);
    Keep(item, piece);
    if (!piece.empty()) before = piece.back();
    if (quote == std::string_view::npos) {
      begin_ = end_;
      continue;
    }
    begin_ += quote + 1;
    // Available() may have to read on to see whether a second quote follows; at the end of the
    // file the quote just passed closes the string.
    if (Available() == 0 || buffer_->bytes[begin_] != '"') return;
    Keep(item, "\"");
    before = '"';
    ++begin_;
  }
}

void SourceItemReader::ReadUnquoted(std::string& item) {
  std::size_t trailing_blanks = 0;
  while (Available() != 0) {
    const char* start = buffer_->bytes + begin_;
    const char* stop = std::find_if(start, static_cast<const char*>(buffer_->bytes + end_), IsSeparator);
    const std::string_view piece(start, static_cast<std::size_t>(stop - start));
    const std::size_t blanks = TrailingBlanks(piece);
    // Blanks at the end of a buffer may belong to the middle of the item. A piece of blanks only
    // extends the run, and any other piece starts it anew: "ab " followed by " " gives 2, but
    // followed by "c" gives 0.
    trailing_blanks = blanks == piece.size() ? trailing_blanks + blanks : blanks;
    Keep(item, piece);
    begin_ += piece.size();
    // Unread bytes here mean that a separator stopped the search; otherwise the item may go on in
    // the next block.
    if (begin_ != end_) break;
  }
  item_length_ -= trailing_blanks;
  // Needed only when the kept part reaches into the trailing blanks: of 32770 characters with 5
  // blanks at the end, 32767 were kept and 32765 remain.
  if (item.size() > item_length_) item.resize(item_length_);
}

void SourceItemReader::SkipBlanks() {
  while (Available() != 0 && IsBlank(buffer_->bytes[begin_])) ++begin_;
}

void SourceItemReader::SkipSeparator() {
  after_comma_ = after_line_end_ = false;
  if (Available() == 0) return;
  // Copied out, because the look for a line feed below may refill the buffer and move its
  // contents.
  const char separator = buffer_->bytes[begin_++];
  if (separator == ',') {
    after_comma_ = true;
    return;
  }
  after_line_end_ = true;
  ++line_;
  if (separator == '\r' && Available() != 0 && buffer_->bytes[begin_] == '\n') ++begin_;
}

std::size_t SourceItemReader::Available(std::size_t wanted) {
  while (end_ - begin_ < wanted && !at_end_of_file_) {
    // Moves the unread bytes to the front to make room behind them. `wanted` must not exceed the
    // buffer's size, or Read() would be asked for 0 bytes and its answer taken for the end of the
    // file.
    if (begin_ != 0) {
      std::memmove(buffer_->bytes, buffer_->bytes + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    const std::size_t got = file_->Read(buffer_->bytes + end_, sizeof buffer_->bytes - end_);
    // Remembered, so that the file is not read again after its end.
    if (got == 0) at_end_of_file_ = true;
    end_ += got;
  }
  return end_ - begin_;
}

void SourceItemReader::Fail(const std::string& message, std::int64_t line) const { throw Error(path_, message, line); }

}  // namespace lgz
