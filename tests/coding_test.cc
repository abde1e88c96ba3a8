/*
 * Pins the byte layout of the 32-bit and 16-bit integer coders by checking each row both ways
 * against literal bytes, so an encoder and decoder that agreed on a wrong byte order would still
 * fail.
 */
#include "format/coding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace lgz {
namespace {

TEST(CodingTest, Fixed32IsLittleEndianTwosComplement) {
  const struct {
    std::int32_t value;
    // The explicit lengths keep the zero bytes, at which a string built from the bare literal
    // would end. 258 is 1 * 256 + 2, so 02 comes first.
    std::string bytes;
  } cases[] = {
      {0, std::string("\x00\x00\x00\x00", 4)},
      {258, std::string("\x02\x01\x00\x00", 4)},
      {-1, std::string("\xFF\xFF\xFF\xFF", 4)},
      {0x12345678, std::string("\x78\x56\x34\x12", 4)},
      {std::numeric_limits<std::int32_t>::min(), std::string("\x00\x00\x00\x80", 4)},
      {std::numeric_limits<std::int32_t>::max(), std::string("\xFF\xFF\xFF\x7F", 4)},
  };
  for (const auto& c : cases) {
    std::string encoded;
    AppendFixed32(encoded, c.value);
    EXPECT_EQ(encoded, c.bytes) << c.value;
    EXPECT_EQ(DecodeFixed32(c.bytes.data()), c.value);
  }
}

TEST(CodingTest, Fixed16IsLittleEndianTwosComplement) {
  const struct {
    std::int16_t value;
    // -7 is stored as 65536 - 7 = 65529, or 0xFFF9, hence F9 FF; decoding has to bring the sign
    // back.
    std::string bytes;
  } cases[] = {
      {0, std::string("\x00\x00", 2)},
      {100, std::string("\x64\x00", 2)},
      {-7, std::string("\xF9\xFF", 2)},
      {0x1234, std::string("\x34\x12", 2)},
      {std::numeric_limits<std::int16_t>::min(), std::string("\x00\x80", 2)},
      {std::numeric_limits<std::int16_t>::max(), std::string("\xFF\x7F", 2)},
  };
  for (const auto& c : cases) {
    std::string encoded;
    AppendFixed16(encoded, c.value);
    EXPECT_EQ(encoded, c.bytes) << c.value;
    // Reads the expected bytes, not the encoded ones, so an encoding error cannot disturb this
    // check.
    EXPECT_EQ(DecodeFixed16(c.bytes.data()), c.value);
  }
}

}  // namespace
}  // namespace lgz
