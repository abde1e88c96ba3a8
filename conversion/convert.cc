#include "conversion/convert.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace lgz {

std::string Convert(std::string_view text, std::uint8_t key) {
  std::string result(text.size(), '\0');
  Convert(text, result, key);
  return result;
}

void Convert(std::string_view text, std::span<char> result, std::uint8_t key) {
  if (result.size() != text.size()) throw std::length_error("Convert needs a result as long as its text");
  // Whole 64-bit words, four at a time, which compilers turn into vector
  // code at -O2 as at -O3; a loop over single characters becomes vector code
  // only at -O3 and is four times slower otherwise. Every bound below is
  // `left`, the characters still to convert, so no write can pass the
  // result's end.
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  constexpr std::size_t kBlock = 4 * kWord;
  const std::uint64_t wide_key = key * std::uint64_t{0x0101010101010101};
  const char* in = text.data();
  char* out = result.data();
  std::size_t left = text.size();
  for (; left >= kBlock; left -= kBlock, in += kBlock, out += kBlock) {
    std::uint64_t block[kBlock / kWord];
    std::memcpy(block, in, kBlock);
    std::transform(std::begin(block), std::end(block), std::begin(block),
                   [wide_key](std::uint64_t word) { return word ^ wide_key; });
    std::memcpy(out, block, kBlock);
  }
  for (; left >= kWord; left -= kWord, in += kWord, out += kWord) {
    std::uint64_t word;
    std::memcpy(&word, in, kWord);
    word ^= wide_key;
    std::memcpy(out, &word, kWord);
  }
  for (; left > 0; --left, ++in, ++out) *out = static_cast<char>(static_cast<unsigned char>(*in) ^ key);
}

}  // namespace lgz
