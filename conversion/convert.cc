#include "conversion/convert.h"

#include <cstring>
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
  // only at -O3 and is four times slower otherwise. Each word goes from text
  // to result through a register, loaded and stored once. Every bound below is `left`, the characters still to convert, so no
  // write can pass the result's end.
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  constexpr std::size_t kBlock = 4 * kWord;
  const std::uint64_t wide_key = key * std::uint64_t{0x0101010101010101};
  const auto convert_word = [wide_key](const char* from, char* to) {
    std::uint64_t word;
    std::memcpy(&word, from, kWord);
    word ^= wide_key;
    std::memcpy(to, &word, kWord);
  };
  const char* in = text.data();
  char* out = result.data();
  std::size_t left = text.size();
  for (; left >= kBlock; left -= kBlock, in += kBlock, out += kBlock) {
    for (std::size_t word = 0; word < kBlock; word += kWord) convert_word(in + word, out + word);
  }
  for (; left >= kWord; left -= kWord, in += kWord, out += kWord) convert_word(in, out);
  for (; left > 0; --left, ++in, ++out) *out = static_cast<char>(static_cast<unsigned char>(*in) ^ key);
}

}  // namespace lgz
