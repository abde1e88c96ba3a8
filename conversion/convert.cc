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
  // Eight characters at a time, as one 64-bit word: as fast at -O2 as at -O3,
  // where a loop over single characters is turned into vector code only at
  // -O3 and is four times slower otherwise. Every bound below is `left`, the
  // characters still to convert, so no write can pass the result's end.
  const std::uint64_t wide_key = key * std::uint64_t{0x0101010101010101};
  const char* in = text.data();
  char* out = result.data();
  std::size_t left = text.size();
  for (; left >= sizeof wide_key; left -= sizeof wide_key, in += sizeof wide_key, out += sizeof wide_key) {
    std::uint64_t word;
    std::memcpy(&word, in, sizeof word);
    word ^= wide_key;
    std::memcpy(out, &word, sizeof word);
  }
  for (; left > 0; --left, ++in, ++out) *out = static_cast<char>(static_cast<unsigned char>(*in) ^ key);
}

}  // namespace lgz
