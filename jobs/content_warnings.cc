#include "jobs/content_warnings.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "format/line_ends.h"
#include "format/utf8.h"
#include "format/words.h"

namespace lgz {
namespace {

// Where the first byte of 0x80 or more in `text` is, from `from` on, or
// text.size(). Eight bytes are looked at a time: most text is ASCII, and a
// check of every byte would cost as much as the rest of scrambling.
std::size_t NextNonAscii(std::string_view text, std::size_t from) {
  while (from + kWordSize <= text.size()) {
    if ((LoadWord(text.data() + from) & kHighBits) != 0) break;
    from += kWordSize;
  }
  while (from < text.size() && static_cast<unsigned char>(text[from]) < 0x80) ++from;
  return from;
}

// Whether every byte of `text` is below 0x80. Most text is, and this looks at
// all of it: in blocks of four words, each or-ed into a word of its own (which
// compilers turn into vector code) and checked once at the end, the last
// block overlapping those before it so that no smaller loop's end is
// mispredicted for strings of every length.
bool IsAscii(std::string_view text) {
  constexpr std::size_t kWords = 4;
  constexpr std::size_t kBlock = kWords * kWordSize;
  const auto word_at = [&text](std::size_t at) { return LoadWord(text.data() + at); };
  const std::size_t size = text.size();
  if (size < kWordSize) {
    return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  }
  if (size < kBlock) {
    std::uint64_t bits = word_at(size - kWordSize);
    for (std::size_t at = 0; at + kWordSize <= size; at += kWordSize) bits |= word_at(at);
    return (bits & kHighBits) == 0;
  }
  std::uint64_t bits[kWords] = {};
  for (std::size_t at = 0; at + kBlock <= size; at += kBlock) {
    for (std::size_t word = 0; word < kWords; ++word) bits[word] |= word_at(at + word * kWordSize);
  }
  for (std::size_t word = 0; word < kWords; ++word) bits[word] |= word_at(size - kBlock + word * kWordSize);
  return ((bits[0] | bits[1] | bits[2] | bits[3]) & kHighBits) == 0;
}

}  // namespace

void ContentWarnings::Scan(std::string_view text, const SourceItemReader::ItemMark& item) {
  if (!all_utf8_) return;
  if (!first_non_ascii_) {
    if (IsAscii(text)) return;
    first_non_ascii_ = FirstNonAscii{item, LineEndsBefore(text, NextNonAscii(text, 0))};
  }
  all_utf8_ = IsUtf8(text);
}

void ContentWarnings::AddString(std::string_view text, std::int64_t line) {
  Scan(text, {0, line});
}

void ContentWarnings::AddString(std::string_view text, SourceItemReader& source) {
  source_ = &source;
  Scan(text, source.item_mark());
}

void ContentWarnings::ReadRest(SourceItemReader& source, std::int32_t count) {
  count_ = count;
  try {
    while (const std::optional<std::string_view> item = source.ReadString()) {
      if (source.item_length() == 0) continue;
      if (extra_items_++ == 0) first_extra_line_ = source.item_line();
    }
  } catch (const Error& error) {
    // A failure of the file itself (line 0) is no sign of more items.
    if (error.line() == 0) throw;
    // What follows cannot even be read as items; it is there all the same.
    if (extra_items_++ == 0) first_extra_line_ = error.line();
    extra_unreadable_ = true;
  }
}

std::vector<Warning> ContentWarnings::Take(const std::filesystem::path& path) {
  std::vector<Warning> warnings;
  if (all_utf8_ && first_non_ascii_) {
    const SourceItemReader::ItemMark& item = first_non_ascii_->item;
    const std::int64_t item_line = source_ == nullptr ? item.line : source_->LineOf(item);
    warnings.push_back({path, item_line == 0 ? 0 : item_line + first_non_ascii_->line_ends,
                        "the text is UTF-8 and is written byte for byte, so a program that reads a single-byte code "
                        "page shows other characters; convert it with --from-code UTF-8 --to-code CODEPAGE"});
  }
  if (extra_items_ > 0) {
    std::string message = extra_unreadable_ ? "at least " : "";
    message += std::to_string(extra_items_) + (extra_items_ == 1 ? " more item follows" : " more items follow");
    if (count_ <= 0) {
      message += " the count " + std::to_string(count_) + ", which announces no strings";
    } else if (count_ == 1) {
      message += " the one string that the count announces";
    } else {
      message += " the last of the " + std::to_string(count_) + " strings that the count announces";
    }
    message += extra_items_ == 1 ? "; it is not scrambled" : "; they are not scrambled";
    warnings.push_back({path, first_extra_line_, std::move(message)});
  }
  *this = ContentWarnings();
  return warnings;
}

}  // namespace lgz
