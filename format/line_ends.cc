#include "format/line_ends.h"

#include <algorithm>
#include <bit>

#include "format/words.h"

namespace lgz {
namespace {

// The high bit of each byte of `word` that equals `byte`, and no other bit.
std::uint64_t BytesEqual(std::uint64_t word, char byte) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  constexpr std::uint64_t kEveryByte = 0x0101010101010101;
  const std::uint64_t pattern = kEveryByte * static_cast<unsigned char>(byte);
  const std::uint64_t zero_where_equal = word ^ pattern;
  return ~(((zero_where_equal & kLow7) + kLow7) | zero_where_equal | kLow7);
}

}  // namespace

bool IsLineEnd(char before, char c) { return c == '\r' || (c == '\n' && before != '\r'); }

// Eight bytes at a time, since a message about the end of a large file
// needs all of them counted.
std::int64_t CountLineEnds(std::string_view text, char before) {
  if (text.empty()) return 0;
  std::int64_t count = IsLineEnd(before, text[0]) ? 1 : 0;
  std::size_t i = 1;
  for (; i + kWordSize <= text.size(); i += kWordSize) {
    const std::uint64_t here = LoadWord(text.data() + i);
    const std::uint64_t carriage_returns_before = BytesEqual(LoadWord(text.data() + i - 1), '\r');
    count += std::popcount(BytesEqual(here, '\r')) + std::popcount(BytesEqual(here, '\n') & ~carriage_returns_before);
  }
  for (; i < text.size(); ++i) count += IsLineEnd(text[i - 1], text[i]) ? 1 : 0;
  return count;
}

std::int64_t LineEndsBefore(std::string_view text, std::size_t offset) {
  return CountLineEnds(text.substr(0, std::min(offset, text.size())), '\0');
}

std::int64_t LineWithin(std::int64_t line, std::string_view text, std::size_t offset) {
  return line == 0 ? 0 : line + LineEndsBefore(text, offset);
}

}  // namespace lgz
