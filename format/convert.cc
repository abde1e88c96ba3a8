#include "format/convert.h"

#include <stdexcept>

#include "format/words.h"

namespace lgz {
namespace {

// Four words, which compilers turn into vector code at -O2 as at -O3; a loop
// over single characters becomes vector code only at -O3 and is four times
// slower otherwise.
constexpr std::size_t kBlock = 4 * kWordSize;

// Converts `size` characters, at least `kStep`, a step at a time. What is
// left after the whole steps gets no smaller loop, whose end a processor
// mispredicts for strings of every length: the last step's worth is loaded
// before anything is written and stored last, over what the steps before it
// wrote. Loaded first, it holds the text as it was even when `out` is `in`, so
// each character is still converted exactly once.
template <std::size_t kStep>
void ConvertInSteps(const char* in, char* out, std::size_t size, std::uint64_t wide_key) {
  constexpr std::size_t kWords = kStep / kWordSize;
  const std::size_t last_step = size - kStep;
  std::uint64_t last[kWords];
  for (std::size_t word = 0; word < kWords; ++word) last[word] = LoadWord(in + last_step + word * kWordSize) ^ wide_key;
  for (std::size_t done = 0; done + kStep <= size; done += kStep) {
    for (std::size_t word = 0; word < kWords; ++word) {
      const std::size_t at = done + word * kWordSize;
      StoreWord(out + at, LoadWord(in + at) ^ wide_key);
    }
  }
  for (std::size_t word = 0; word < kWords; ++word) StoreWord(out + last_step + word * kWordSize, last[word]);
}

}  // namespace

std::string Convert(std::string_view text, std::uint8_t key) {
  std::string result(text.size(), '\0');
  Convert(text, result, key);
  return result;
}

void Convert(std::string_view text, std::span<char> result, std::uint8_t key) {
  if (result.size() != text.size()) throw std::length_error("Convert needs a result as long as its text");
  const std::uint64_t wide_key = key * std::uint64_t{0x0101010101010101};
  if (text.size() >= kBlock) {
    ConvertInSteps<kBlock>(text.data(), result.data(), text.size(), wide_key);
  } else if (text.size() >= kWordSize) {
    ConvertInSteps<kWordSize>(text.data(), result.data(), text.size(), wide_key);
  } else {
    for (std::size_t i = 0; i < text.size(); ++i) {
      result[i] = static_cast<char>(static_cast<unsigned char>(text[i]) ^ key);
    }
  }
}

}  // namespace lgz
