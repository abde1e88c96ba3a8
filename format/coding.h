/*
 * Stores signed 16-bit and 32-bit integers as bytes and reads them back. The Append functions
 * encode into a small local buffer and add it to a string; the others work directly on the
 * caller's memory. They check no lengths, so that memory must hold kFixed16Size or kFixed32Size
 * bytes.
 */
#ifndef LGZ_FORMAT_CODING_H_
#define LGZ_FORMAT_CODING_H_

#include <cstddef>
#include <cstdint>
#include <string>

// Fixed-width two's-complement integers, least significant byte first. The
// shifts are explicit so that the bytes do not depend on the host's order.
namespace lgz {

inline constexpr std::size_t kFixed16Size = 2;
inline constexpr std::size_t kFixed32Size = 4;

inline void EncodeFixed16(char* dst, std::int16_t value) {
  // Unsigned, so that the shift brings in zeros, not copies of the sign: -2 becomes 0xFFFE, stored
  // as FE FF.
  const auto bits = static_cast<std::uint16_t>(value);
  dst[0] = static_cast<char>(bits & 0xFFU);
  dst[1] = static_cast<char>(bits >> 8U);
}

inline void EncodeFixed32(char* dst, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  dst[0] = static_cast<char>(bits & 0xFFU);
  dst[1] = static_cast<char>((bits >> 8U) & 0xFFU);
  dst[2] = static_cast<char>((bits >> 16U) & 0xFFU);
  dst[3] = static_cast<char>(bits >> 24U);
}

inline std::int16_t DecodeFixed16(const char* src) {
  // Plain char may be signed; a byte of FE would then widen to a negative number and fill the
  // higher bytes with ones.
  const auto* bytes = reinterpret_cast<const unsigned char*>(src);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8U)));
}

inline std::int32_t DecodeFixed32(const char* src) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(src);
  // Each byte is widened to 32 unsigned bits first, since shifting a promoted int by 24 could
  // reach its sign bit.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) |
                                   (static_cast<std::uint32_t>(bytes[1]) << 8U) |
                                   (static_cast<std::uint32_t>(bytes[2]) << 16U) |
                                   (static_cast<std::uint32_t>(bytes[3]) << 24U));
}

inline void AppendFixed16(std::string& dst, std::int16_t value) {
  char buf[kFixed16Size];
  EncodeFixed16(buf, value);
  dst.append(buf, sizeof buf);
}

inline void AppendFixed32(std::string& dst, std::int32_t value) {
  char buf[kFixed32Size];
  EncodeFixed32(buf, value);
  dst.append(buf, sizeof buf);
}

}  // namespace lgz

#endif  // LGZ_FORMAT_CODING_H_
