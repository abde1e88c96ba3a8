#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "format/convert.h"
#include "format/error.h"
#include "format/record_limits.h"
#include "format/scrambled_file_reader.h"
#include "format/scrambled_file_writer.h"
#include "platform/testing/memory_file_system.h"
#include "tests/support/test_support.h"

namespace lgz {
namespace {

using lgz::testing::ScrambledBytes;

std::string AllByteValues() {
  std::string text;
  for (int code = 0; code < 256; ++code) text.push_back(static_cast<char>(code));
  return text;
}

TEST(ConvertTest, CombinesEveryCodeWithTheKeyAndIsItsOwnInverse) {
  EXPECT_EQ(Convert(""), "");
  const std::string text = AllByteValues();
  const std::string converted = Convert(text);
  ASSERT_EQ(converted.size(), text.size());
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(static_cast<unsigned char>(converted[static_cast<std::size_t>(code)]), code ^ ScrambleKey);
  }
  EXPECT_EQ(Convert(converted), text);
  EXPECT_EQ(Convert(std::string(1, static_cast<char>(ScrambleKey))), std::string(1, '\0'));
  EXPECT_EQ(Convert("abc", 0x20), "ABC");
}

TEST(ConvertTest, ScramblesEveryPositionWhateverTheLength) {
  // Convert works in blocks of four 64-bit words, in words below a block and
  // character by character below a word, its last block or word overlapping
  // those before it: lengths on both sides of each size reach every part.
  constexpr std::uint8_t kKey = 0x5A;
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>(0x80 + i * 3));
    const std::string converted = Convert(text, kKey);
    ASSERT_EQ(converted.size(), length);
    for (std::size_t i = 0; i < length; ++i) {
      EXPECT_EQ(static_cast<unsigned char>(converted[i]), static_cast<unsigned char>(text[i]) ^ kKey)
          << "length " << length << ", position " << i;
    }
  }
}

TEST(ConvertTest, IntoAResultWritesExactlyItsLength) {
  // Guard bytes on both sides of the result catch a write one past its end
  // (or before its start) that a sanitizer would not see inside one buffer.
  constexpr std::uint8_t kKey = 0x3C;
  constexpr std::size_t kGuard = 16;
  constexpr char kGuardByte = '\x7E';
  for (std::size_t length = 0; length <= 80; ++length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>(i * 7 + 1));
    std::vector<char> buffer(kGuard + length + kGuard, kGuardByte);
    Convert(text, std::span<char>(buffer.data() + kGuard, length), kKey);
    for (std::size_t i = 0; i < kGuard; ++i) {
      ASSERT_EQ(buffer[i], kGuardByte) << "length " << length << ", before the result at " << i;
      ASSERT_EQ(buffer[kGuard + length + i], kGuardByte) << "length " << length << ", after the result at " << i;
    }
    EXPECT_EQ(std::string(buffer.data() + kGuard, length), Convert(text, kKey)) << "length " << length;
  }
  std::vector<char> shorter(2);
  std::vector<char> longer(4);
  EXPECT_THROW(Convert("abc", std::span<char>(shorter)), std::length_error);
  EXPECT_THROW(Convert("abc", std::span<char>(longer)), std::length_error);
}

TEST(ConvertTest, IntoItsOwnTextConvertsEachCharacterOnce) {
  // The last block or word overlaps those before it: written in place, an
  // overlapping character converted twice would come back as it was.
  constexpr std::uint8_t kKey = 0x69;
  for (std::size_t length = 0; length <= 80; ++length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>(i * 11 + 5));
    const std::string expected = Convert(text, kKey);
    Convert(text, std::span<char>(text), kKey);
    EXPECT_EQ(text, expected) << "length " << length;
  }
}

// Writes a file through ScrambledFileWriter in memory and returns its bytes.
// A sink that gathers what it is given into `bytes`.
TextSink Into(std::string& bytes) {
  return [&bytes](std::string_view piece) { bytes.append(piece); };
}

std::string Written(std::int32_t count, const std::vector<std::string>& strings, ScrambleSettings settings = {}) {
  std::string bytes;
  ScrambledFileWriter writer(settings);
  writer.Open(Into(bytes));
  writer.WriteCount(count);
  for (const std::string& text : strings) writer.WriteRecord(Convert(text, settings.key));
  writer.Close();
  return bytes;
}

std::string Bias() {
  std::string bytes;
  bytes.push_back(static_cast<char>(static_cast<std::uint16_t>(LengthBias) & 0xFF));
  bytes.push_back(static_cast<char>(static_cast<std::uint16_t>(LengthBias) >> 8));
  return bytes;
}

TEST(ScrambledFileWriterTest, GoldenBytes) {
  EXPECT_EQ(Written(0, {}), std::string(4, '\0'));
  EXPECT_EQ(Written(-1, {}), "\xFF\xFF\xFF\xFF");
  EXPECT_EQ(Written(258, {}), std::string("\x02\x01\x00\x00", 4));
  EXPECT_EQ(Written(1, {""}), std::string("\x01\x00\x00\x00", 4) + Bias());

  const std::string two = Written(2, {"abc", ""});
  ASSERT_EQ(two.size(), 4u + (2 + 3) + (2 + 0));
  EXPECT_EQ(two, ScrambledBytes(2, {"abc", ""}));

  // Fixed settings, so these bytes hold whatever the build's settings are.
  EXPECT_EQ(Written(1, {"Hi"}, {0x0F, 5}), std::string("\x01\x00\x00\x00\x07\x00\x47\x66", 8));
  EXPECT_EQ(Written(1, {"A"}, {0, -7}), std::string("\x01\x00\x00\x00\xFA\xFF\x41", 7));
}

TEST(ScrambledFileWriterTest, AFileLeftUnfinishedGivesNothingToTheNext) {
  // One writer serves file after file; the first is dropped after a record,
  // as when its source fails, and the second starts from nothing.
  std::string first;
  std::string second;
  ScrambledFileWriter writer;
  writer.Open(Into(first));
  writer.WriteCount(2);
  writer.WriteRecord(Convert("abc"));
  writer.Open(Into(second));
  writer.WriteCount(1);
  writer.WriteRecord(Convert("x"));
  writer.Close();
  EXPECT_EQ(second, ScrambledBytes(1, {"x"}));
  EXPECT_EQ(first, "");
}

TEST(ScrambledFileWriterTest, EveryByteIsOrdinaryContent) {
  const std::string text = AllByteValues();
  EXPECT_EQ(Written(1, {text}), ScrambledBytes(1, {text}));
}

TEST(ScrambledFileWriterTest, RecordsOfEveryLengthThatFits) {
  const std::int32_t longest = MaxStringLength(LengthBias);
  const std::vector<std::string> strings = {std::string(static_cast<std::size_t>(longest), 'x'), "", "y"};
  EXPECT_EQ(Written(3, strings), ScrambledBytes(3, strings));
  EXPECT_THROW(Written(1, {std::string(static_cast<std::size_t>(longest) + 1, 'x')}), std::length_error);
}

// Strings whose records, after the count field, make a file of exactly
// `size` bytes; each string's characters differ from its neighbours'.
std::vector<std::string> StringsForFileSize(std::size_t size) {
  constexpr std::size_t kCountField = 4;
  constexpr std::size_t kLengthField = 2;
  constexpr std::size_t kLongest = 30000;
  std::vector<std::string> strings;
  for (std::size_t left = size - kCountField; left > 0;) {
    std::size_t length = std::min(kLongest, left - kLengthField);
    // A single byte cannot be a record: leave three for the last one.
    if (left - kLengthField - length == 1) --length;
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + (strings.size() * 3 + i) % 26);
    strings.push_back(std::move(text));
    left -= kLengthField + length;
  }
  return strings;
}

TEST(ScrambledFileWriterTest, FilesAroundAndBeyondTheWriteBuffer) {
  // The writer gathers records into writes of 1 MiB.
  constexpr std::size_t kBuffer = std::size_t{1} << 20;
  for (const std::size_t size : {kBuffer - 1, kBuffer, kBuffer + 1, kBuffer + 3, 2 * kBuffer, 3 * kBuffer + 12345}) {
    const std::vector<std::string> strings = StringsForFileSize(size);
    const auto count = static_cast<std::int32_t>(strings.size());
    const std::string written = Written(count, strings);
    ASSERT_EQ(written.size(), size);
    EXPECT_TRUE(written == ScrambledBytes(count, strings)) << "a file of " << size << " bytes";
  }
}

TEST(RecordLimitsTest, LongestStringDependsOnTheBias) {
  EXPECT_EQ(MaxStringLength(100), 32667);
  EXPECT_EQ(MaxStringLength(0), 32766);
  EXPECT_EQ(MaxStringLength(-7), 32766);
  EXPECT_EQ(MaxStringLength(32767), 0);
  EXPECT_EQ(MaxStringLength(-32768), 32766);
  EXPECT_TRUE(CountFits(32766));
  EXPECT_FALSE(CountFits(32767));
  EXPECT_TRUE(CountFits(-32768));
  EXPECT_FALSE(CountFits(-32769));
}

struct ReadBack {
  std::int32_t count;
  std::vector<std::string> strings;
};

ReadBack ReadAll(const std::string& bytes, ScrambleSettings settings = {}) {
  MemoryFileSystem file_system;
  file_system.SetFile("in.lgz", bytes);
  ScrambledFileReader reader(settings, file_system);
  reader.Open("in.lgz");
  ReadBack result{reader.ReadCount(), {}};
  for (int number = 1; number <= result.count; ++number) result.strings.push_back(reader.ReadRecord(number));
  reader.Close();
  return result;
}

TEST(ScrambledFileReaderTest, ReadsBackWhatTheWriterWrote) {
  const std::vector<std::string> strings = {"Hello, world", "", AllByteValues(), "\"quoted\"\r\n"};
  for (const ScrambleSettings settings : {ScrambleSettings{}, ScrambleSettings{0, -7}, ScrambleSettings{0xFF, 32000}}) {
    const ReadBack back = ReadAll(Written(4, strings, settings), settings);
    EXPECT_EQ(back.count, 4);
    EXPECT_EQ(back.strings, strings);
  }
  EXPECT_EQ(ReadAll(Written(-5, {})).count, -5);
}

TEST(ScrambledFileReaderTest, IgnoresBytesAfterTheLastRecord) {
  const ReadBack back = ReadAll(ScrambledBytes(1, {"ab"}) + "trailing garbage");
  EXPECT_EQ(back.strings, std::vector<std::string>{"ab"});
}

TEST(ScrambledFileReaderTest, DamagedFilesNameTheRecordAndItsOffset) {
  const std::string good = ScrambledBytes(2, {"abc", "de"});  // records at bytes 4 and 9
  const struct {
    std::string bytes;
    std::string message;
  } cases[] = {
      {"", "in.lgz: the file ends inside its 4-byte count field, after 0 bytes"},
      {std::string("\x01\x00", 2), "in.lgz: the file ends inside its 4-byte count field, after 2 bytes"},
      {good.substr(0, 4), "in.lgz: record 1 at byte 4: the file ends inside its 2-byte length field"},
      {good.substr(0, 10), "in.lgz: record 2 at byte 9: the file ends inside its 2-byte length field"},
      {good.substr(0, 7), "in.lgz: record 1 at byte 4: the file ends after 1 of its 3 bytes"},
      {good.substr(0, 12), "in.lgz: record 2 at byte 9: the file ends after 1 of its 2 bytes"},
  };
  for (const auto& c : cases) {
    try {
      ReadAll(c.bytes);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const Error& error) {
      EXPECT_STREQ(error.what(), c.message.c_str());
    }
  }
}

TEST(ScrambledFileReaderTest, LengthFieldBelowTheBiasIsDamage) {
  std::string bytes = ScrambledBytes(1, {});
  bytes.push_back(static_cast<char>(0xFF));  // length field -1
  bytes.push_back(static_cast<char>(0xFF));
  try {
    ReadAll(bytes, {0, 0});
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "in.lgz: record 1 at byte 4: its length field -1 is below the length bias 0");
  }
}

}  // namespace
}  // namespace lgz
