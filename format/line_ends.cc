#include "format/line_ends.h"

#include <algorithm>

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

// The sum of the eight bytes of `word`.
std::int64_t SumOfBytes(std::uint64_t word) {
  constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FF;
  const std::uint64_t pairs = (word & kEvenBytes) + ((word >> 8) & kEvenBytes);
  return static_cast<std::int64_t>((pairs * 0x0001000100010001) >> 48);
}

}  // namespace

bool IsLineEnd(char before, char c) { return c == '\r' || (c == '\n' && before != '\r'); }

// Eight bytes at a time, since a message about the end of a large file
// needs all of them counted. Each word's line ends are added up a byte each,
// for at most 255 words, before the bytes are summed: no bits are counted,
// which a processor of the build's baseline (x86-64 without POPCNT) does in
// a call to a library function for every word.
std::int64_t CountLineEnds(std::string_view text, char before) {
  if (text.empty()) return 0;
  std::int64_t count = IsLineEnd(before, text[0]) ? 1 : 0;
  std::size_t i = 1;
  constexpr int kMostWords = 255;
  while (i + kWordSize <= text.size()) {
    std::uint64_t in_each_byte = 0;
    for (int words = 0; words < kMostWords && i + kWordSize <= text.size(); ++words, i += kWordSize) {
      const std::uint64_t here = LoadWord(text.data() + i);
      const std::uint64_t carriage_returns_before = BytesEqual(LoadWord(text.data() + i - 1), '\r');
      in_each_byte += (BytesEqual(here, '\r') | (BytesEqual(here, '\n') & ~carriage_returns_before)) >> 7;
    }
    count += SumOfBytes(in_each_byte);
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
