#include "format/utf8.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace lgz {
namespace {

// UTF-8 decoded the plain way, each character's code point worked out and
// compared with the ranges that RFC 3629 allows, to check the checks by.
bool DecodesAsUtf8(const std::string& text) {
  constexpr std::array<std::uint32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
  for (std::size_t i = 0; i < text.size();) {
    const auto first = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    std::uint32_t code_point = first;
    if (first >= 0x80) {
      if ((first & 0xE0) == 0xC0) {
        length = 2;
        code_point = first & 0x1Fu;
      } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        code_point = first & 0x0Fu;
      } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        code_point = first & 0x07u;
      } else {
        return false;
      }
      if (text.size() - i < length) return false;
      for (std::size_t next = 1; next < length; ++next) {
        const auto byte = static_cast<unsigned char>(text[i + next]);
        if ((byte & 0xC0) != 0x80) return false;
        code_point = (code_point << 6) | (byte & 0x3Fu);
      }
      if (code_point < kLeast[length] || (code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

struct Sequence {
  std::string bytes;
  bool utf8;  // on its own, among ASCII
};

// Each length of character at its edges, and each way of breaking one.
const std::vector<Sequence>& Sequences() {
  static const std::vector<Sequence> sequences = {
      {"\x7F", true},
      {"\xC2\x80", true},             // U+0080
      {"\xDF\xBF", true},             // U+07FF
      {"\xC3\xA9", true},             // é
      {"\xE0\xA0\x80", true},         // U+0800
      {"\xED\x9F\xBF", true},         // U+D7FF, just below the surrogates
      {"\xEE\x80\x80", true},         // U+E000, just above them
      {"\xEF\xBF\xBF", true},         // U+FFFF
      {"\xE6\x97\xA5", true},         // 日
      {"\xF0\x90\x80\x80", true},     // U+10000
      {"\xF4\x8F\xBF\xBF", true},     // U+10FFFF
      {"\xF3\xA0\x80\x81", true},     // U+E0001
      {"\xC0\x80", false},            // overlong two bytes
      {"\xC1\xBF", false},
      {"\xE0\x80\x80", false},        // overlong three bytes
      {"\xE0\x9F\xBF", false},
      {"\xF0\x80\x80\x80", false},    // overlong four bytes
      {"\xF0\x8F\xBF\xBF", false},
      {"\xED\xA0\x80", false},        // U+D800
      {"\xED\xBF\xBF", false},        // U+DFFF
      {"\xF4\x90\x80\x80", false},    // U+110000
      {"\xF5\x80\x80\x80", false},
      {"\xF7\xBF\xBF\xBF", false},
      {"\xF8\x88\x80\x80\x80", false},  // the old five bytes
      {"\xFF", false},
      {"\xFE", false},
      {"\x80", false},                // a continuation alone
      {"\xBF", false},
      {"\xC3\xA9\xA9", false},        // one continuation too many
      {"\xC3", false},                // cut short
      {"\xE6\x97", false},
      {"\xE6", false},
      {"\xF0\x90\x80", false},
      {"\xF0\x90", false},
      {"\xF4", false},
      {"\xC3\x28", false},            // cut by ASCII
      {"\xE6\x28\xA5", false},
      {"\xF0\x90\x28\x80", false},
  };
  return sequences;
}

std::string Shown(const std::string& text) { return ::testing::PrintToString(text); }

void ExpectAllAgree(const std::string& text, bool utf8) {
  ASSERT_EQ(DecodesAsUtf8(text), utf8) << Shown(text);
  EXPECT_EQ(IsUtf8(text), utf8) << Shown(text);
  for (const Utf8Check& check : Utf8Checks()) EXPECT_EQ(check.is_utf8(text), utf8) << check.name << " " << Shown(text);
}

TEST(Utf8Test, EachSequenceAtEveryPlaceOfTextsOfEveryLength) {
  // Past four blocks of sixteen bytes, so that every sequence also crosses
  // each edge between blocks and ends the text at each place of a block.
  for (const Sequence& sequence : Sequences()) {
    for (std::size_t length = sequence.bytes.size(); length <= 70; ++length) {
      for (std::size_t at = 0; at + sequence.bytes.size() <= length; ++at) {
        std::string text(length, 'a');
        text.replace(at, sequence.bytes.size(), sequence.bytes);
        ExpectAllAgree(text, sequence.utf8);
      }
    }
  }
}

TEST(Utf8Test, TwoSequencesInOneText) {
  // A broken one among characters beyond ASCII, in the same block or the
  // next, is found as surely as among ASCII.
  for (const Sequence& first : Sequences()) {
    for (const Sequence& second : Sequences()) {
      for (std::size_t gap = 0; gap <= 20; ++gap) {
        const std::string text = std::string(13, 'a') + first.bytes + std::string(gap, 'b') + second.bytes;
        // Side by side, a cut character and continuations may make one.
        ExpectAllAgree(text, gap == 0 ? DecodesAsUtf8(text) : first.utf8 && second.utf8);
      }
    }
  }
}

TEST(Utf8Test, EmptyTextIsUtf8) { ExpectAllAgree("", true); }

TEST(Utf8Test, MixedTextAsTheDecoderReadsIt) {
  // Characters of every length with now and then a byte changed, as
  // translations in French, Russian and Japanese give them.
  const std::vector<std::string> pieces = {"a", " ", ",", "\xC3\xA9", "\xD0\x96", "\xE6\x97\xA5", "\xF0\x9F\x98\x80"};
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<std::size_t> length(0, 200);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const std::size_t size = length(random);
    while (text.size() < size) text += pieces[piece(random)];
    if (round % 2 == 1 && !text.empty()) text[static_cast<std::size_t>(byte(random)) % text.size()] = static_cast<char>(byte(random));
    ExpectAllAgree(text, DecodesAsUtf8(text));
  }
}

}  // namespace
}  // namespace lgz
