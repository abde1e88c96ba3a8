#ifndef LGZ_CONVERSION_CONVERT_H_
#define LGZ_CONVERSION_CONVERT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/settings.h"

namespace lgz {

// Returns `text` with every character code combined with `key` by
// exclusive-or. The result has the same length, and Convert is its own
// inverse: applied twice with the same key it gives back `text`.
std::string Convert(std::string_view text, std::uint8_t key = ScrambleKey);

}  // namespace lgz

#endif  // LGZ_CONVERSION_CONVERT_H_
