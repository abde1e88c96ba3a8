#ifndef LGZ_FORMAT_RECORD_LIMITS_H_
#define LGZ_FORMAT_RECORD_LIMITS_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "format/coding.h"

// The fields of a scrambled language file, and what they can hold.
namespace lgz {

// The count before the records, and each record's length before its bytes.
inline constexpr std::size_t kCountFieldSize = kFixed32Size;
inline constexpr std::size_t kLengthFieldSize = kFixed16Size;

// Counts are walked with a signed 16-bit counter that must step one past the
// last string, so 32767 strings cannot be counted.
inline constexpr std::int32_t kMaxCount = std::numeric_limits<std::int16_t>::max() - 1;
inline constexpr std::int32_t kMinCount = std::numeric_limits<std::int16_t>::min();

// The longest string whose length is below 32767 and whose length plus `bias`
// still fits the signed 16-bit length field. Never negative: the bias is
// itself a 16-bit value, so an empty string always fits.
constexpr std::int32_t MaxStringLength(std::int16_t bias) {
  return std::min<std::int32_t>(std::numeric_limits<std::int16_t>::max() - 1,
                                std::numeric_limits<std::int16_t>::max() - bias);
}

constexpr bool CountFits(std::int32_t count) { return count >= kMinCount && count <= kMaxCount; }

// "from -32768 to 32766": the counts that a file can hold, as every message
// about a count names them.
inline std::string CountRange() {
  return "from " + std::to_string(kMinCount) + " to " + std::to_string(kMaxCount);
}

// The message for a whole number, as the source writes it, that is no count.
inline std::string CountOutOfRange(std::string_view count) {
  return "the count " + std::string(count) + " is out of range; it must be " + CountRange();
}

// The message for a source that ends after `read` of the `count` strings
// that its count announces.
inline std::string EndsBeforeCount(std::int64_t read, std::int32_t count) {
  return "the file ends after " + std::to_string(read) + " of the " + std::to_string(count) +
         " strings that its count announces";
}

constexpr bool LengthFits(std::size_t length, std::int16_t bias) {
  return length <= static_cast<std::size_t>(MaxStringLength(bias));
}

}  // namespace lgz

#endif  // LGZ_FORMAT_RECORD_LIMITS_H_
