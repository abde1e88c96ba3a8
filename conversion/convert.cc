#include "conversion/convert.h"

#include <algorithm>

namespace lgz {

std::string Convert(std::string_view text, std::uint8_t key) {
  std::string result(text.size(), '\0');
  // A plain byte transform, which compilers turn into wide vector code.
  std::transform(text.begin(), text.end(), result.begin(),
                 [key](char c) { return static_cast<char>(static_cast<unsigned char>(c) ^ key); });
  return result;
}

}  // namespace lgz
