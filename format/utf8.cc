#include "format/utf8.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "format/words.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LGZ_UTF8_SSSE3 1
#include <tmmintrin.h>
#endif

namespace lgz {
namespace {

// One character after another, ASCII a word at a time: for processors
// without the vector instructions of the check below.
bool IsUtf8Portable(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  std::size_t i = 0;
  while (i < text.size()) {
    if (i + kWordSize <= text.size() && (LoadWord(text.data() + i) & kHighBits) == 0) {
      i += kWordSize;
      continue;
    }
    const unsigned char first = byte(i);
    if (first < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
      length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
      length = 3;
      if (first == 0xE0) low = 0xA0;
      if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
      length = 4;
      if (first == 0xF0) low = 0x90;
      if (first == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (text.size() - i < length || byte(i + 1) < low || byte(i + 1) > high) return false;
    for (std::size_t next = 2; next < length; ++next) {
      if (byte(i + next) < 0x80 || byte(i + next) > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

#ifdef LGZ_UTF8_SSSE3

// Sixteen bytes at a time, each pair of neighbours looked up in three
// tables, as Keiser and Lemire do it ("Validating UTF-8 in less than one
// instruction per byte", 2021): one table by the high half of the first
// byte, one by its low half and one by the high half of the second byte give
// a bit for each way the pair can break UTF-8, and the bits that all three
// give are the errors. A byte that must be the third or fourth of a
// character is checked apart, by the lead bytes two and three before it.
// Blocks of ASCII only cost one test.
namespace errors {
constexpr unsigned char kTooShort = 1 << 0;   // a lead byte not followed by a continuation
constexpr unsigned char kTooLong = 1 << 1;    // a continuation after ASCII
constexpr unsigned char kOverlong3 = 1 << 2;  // E0 80..9F
constexpr unsigned char kTooLarge = 1 << 3;   // F4 90..BF, F5..FF
constexpr unsigned char kSurrogate = 1 << 4;  // ED A0..BF
constexpr unsigned char kOverlong2 = 1 << 5;  // C0, C1
constexpr unsigned char kTooLarge1000 = 1 << 6;  // F5..FF 80..8F
constexpr unsigned char kOverlong4 = 1 << 6;     // F0 80..8F
constexpr unsigned char kTwoContinuations = 1 << 7;
constexpr unsigned char kCarry = kTooShort | kTooLong | kTwoContinuations;
}  // namespace errors

using Table = std::array<unsigned char, 16>;

constexpr Table kFirstHigh = [] {
  using namespace errors;
  Table table{};
  for (std::size_t i = 0; i < 8; ++i) table[i] = kTooLong;
  for (std::size_t i = 8; i < 12; ++i) table[i] = kTwoContinuations;
  table[12] = kTooShort | kOverlong2;
  table[13] = kTooShort;
  table[14] = kTooShort | kOverlong3 | kSurrogate;
  table[15] = kTooShort | kTooLarge | kTooLarge1000 | kOverlong4;
  return table;
}();

constexpr Table kFirstLow = [] {
  using namespace errors;
  Table table{};
  table[0] = kCarry | kOverlong3 | kOverlong2 | kOverlong4;
  table[1] = kCarry | kOverlong2;
  table[2] = kCarry;
  table[3] = kCarry;
  table[4] = kCarry | kTooLarge;
  for (std::size_t i = 5; i < 16; ++i) table[i] = kCarry | kTooLarge | kTooLarge1000;
  table[13] |= kSurrogate;
  return table;
}();

constexpr Table kSecondHigh = [] {
  using namespace errors;
  Table table{};
  for (std::size_t i = 0; i < 8; ++i) table[i] = kTooShort;
  table[8] = kTooLong | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge1000 | kOverlong4;
  table[9] = kTooLong | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge;
  table[10] = kTooLong | kOverlong2 | kTwoContinuations | kSurrogate | kTooLarge;
  table[11] = table[10];
  for (std::size_t i = 12; i < 16; ++i) table[i] = kTooShort;
  return table;
}();

// The bytes above which a block's last three bytes start a character that
// the block does not hold to its end.
constexpr Table kCompleteUpTo = [] {
  Table table{};
  table.fill(0xFF);
  table[13] = 0xEF;
  table[14] = 0xDF;
  table[15] = 0xBF;
  return table;
}();

[[gnu::target("ssse3")]] __m128i Load(const void* bytes) { return _mm_loadu_si128(static_cast<const __m128i*>(bytes)); }

class Ssse3Check {
 public:
  [[gnu::target("ssse3")]] Ssse3Check()
      : first_high_(Load(kFirstHigh.data())),
        first_low_(Load(kFirstLow.data())),
        second_high_(Load(kSecondHigh.data())),
        errors_(_mm_setzero_si128()),
        previous_(_mm_setzero_si128()) {}

  // Four blocks, ASCII or not: a test for each block alone would be
  // mispredicted in text such as French, where one block in two or three
  // holds an accented letter.
  [[gnu::target("ssse3")]] void AddFour(const char* bytes) {
    constexpr std::size_t kBlock = sizeof(__m128i);
    const __m128i any = _mm_or_si128(_mm_or_si128(Load(bytes), Load(bytes + kBlock)),
                                     _mm_or_si128(Load(bytes + 2 * kBlock), Load(bytes + 3 * kBlock)));
    if (_mm_movemask_epi8(any) == 0) {
      errors_ = _mm_or_si128(errors_, Incomplete());
      previous_ = Load(bytes + 3 * kBlock);
      return;
    }
    for (std::size_t block = 0; block < 4; ++block) Add(Load(bytes + block * kBlock));
  }

  // After the last block, which must be followed by none.
  [[gnu::target("ssse3")]] bool Valid() const {
    const __m128i errors = _mm_or_si128(errors_, Incomplete());
    return _mm_movemask_epi8(_mm_cmpeq_epi8(errors, _mm_setzero_si128())) == 0xFFFF;
  }

 private:
  [[gnu::target("ssse3")]] void Add(__m128i block) {
    const __m128i low_nibbles = _mm_set1_epi8(0x0F);
    const __m128i before1 = _mm_alignr_epi8(block, previous_, 15);
    const __m128i first_high = _mm_shuffle_epi8(first_high_, _mm_and_si128(_mm_srli_epi16(before1, 4), low_nibbles));
    const __m128i first_low = _mm_shuffle_epi8(first_low_, _mm_and_si128(before1, low_nibbles));
    const __m128i second_high = _mm_shuffle_epi8(second_high_, _mm_and_si128(_mm_srli_epi16(block, 4), low_nibbles));
    const __m128i pairs = _mm_and_si128(_mm_and_si128(first_high, first_low), second_high);
    // Bytes two after a lead of three or four bytes, or three after one of
    // four, must be continuations: their high bit says so.
    const __m128i third = _mm_subs_epu8(_mm_alignr_epi8(block, previous_, 14), _mm_set1_epi8(0xE0 - 0x80));
    const __m128i fourth = _mm_subs_epu8(_mm_alignr_epi8(block, previous_, 13), _mm_set1_epi8(0xF0 - 0x80));
    const __m128i must_continue = _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(static_cast<char>(0x80)));
    errors_ = _mm_or_si128(errors_, _mm_xor_si128(must_continue, pairs));
    previous_ = block;
  }

  // Lead bytes among the last block's last three that the block does not
  // hold to their end: errors unless the next block continues them.
  [[gnu::target("ssse3")]] __m128i Incomplete() const {
    return _mm_subs_epu8(previous_, Load(kCompleteUpTo.data()));
  }

  __m128i first_high_;
  __m128i first_low_;
  __m128i second_high_;
  __m128i errors_;
  __m128i previous_;
};

[[gnu::target("ssse3")]] bool IsUtf8Ssse3(std::string_view text) {
  constexpr std::size_t kFour = 4 * sizeof(__m128i);
  Ssse3Check check;
  std::size_t at = 0;
  for (; at + kFour <= text.size(); at += kFour) check.AddFour(text.data() + at);
  // The rest, followed by zeros, which are ASCII.
  std::array<char, kFour> rest{};
  std::copy(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), rest.begin());
  check.AddFour(rest.data());
  return check.Valid();
}

#endif

}  // namespace

std::vector<Utf8Check> Utf8Checks() {
  std::vector<Utf8Check> checks;
#ifdef LGZ_UTF8_SSSE3
  if (__builtin_cpu_supports("ssse3")) checks.push_back({"SSSE3", IsUtf8Ssse3});
#endif
  checks.push_back({"portable", IsUtf8Portable});
  return checks;
}

bool IsUtf8(std::string_view text) {
  static const auto is_utf8 = Utf8Checks().front().is_utf8;
  return is_utf8(text);
}

}  // namespace lgz
