#include "conversion/convert.h"

#include <cstring>

namespace lgz {

std::string Convert(std::string_view text, std::uint8_t key) {
  std::string result(text.size(), '\0');
  // Eight characters at a time, as one 64-bit word: as fast at -O2 as at -O3,
  // where a loop over single characters is turned into vector code only at
  // -O3 and is four times slower otherwise.
  const std::uint64_t wide_key = key * std::uint64_t{0x0101010101010101};
  const char* in = text.data();
  char* out = result.data();
  std::size_t i = 0;
  for (; i + sizeof wide_key <= text.size(); i += sizeof wide_key) {
    std::uint64_t word;
    std::memcpy(&word, in + i, sizeof word);
    word ^= wide_key;
    std::memcpy(out + i, &word, sizeof word);
  }
  for (; i < text.size(); ++i) out[i] = static_cast<char>(static_cast<unsigned char>(in[i]) ^ key);
  return result;
}

}  // namespace lgz
