#ifndef LGZ_FORMAT_CONVERT_H_
#define LGZ_FORMAT_CONVERT_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "format/settings.h"

namespace lgz {

// Returns `text` with every character code combined with `key` by
// exclusive-or. The result has the same length, and Convert is its own
// inverse: applied twice with the same key it gives back `text`.
std::string Convert(std::string_view text, std::uint8_t key = ScrambleKey);

// The same, into `result`, which must be exactly as long as `text` (else
// std::length_error): for a caller that puts the scrambled text straight
// where it goes, such as a writer's buffer, without a string in between.
// `result` may be `text` itself: each character is read before its place is
// written.
void Convert(std::string_view text, std::span<char> result, std::uint8_t key = ScrambleKey);

}  // namespace lgz

#endif  // LGZ_FORMAT_CONVERT_H_
