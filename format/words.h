#ifndef LGZ_FORMAT_WORDS_H_
#define LGZ_FORMAT_WORDS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

// Text looked at eight bytes at a time, for the searches and Convert
// that treat every byte alike. The bytes stay in the host's order: what is
// stored goes back to the places it was loaded from, and a byte's place in
// a word matters only where the byte order is asked (std::endian).
namespace lgz {

inline constexpr std::size_t kWordSize = sizeof(std::uint64_t);

// The high bit of every byte, which only bytes beyond ASCII have.
inline constexpr std::uint64_t kHighBits = 0x8080808080808080U;

inline std::uint64_t LoadWord(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

inline void StoreWord(char* bytes, std::uint64_t word) { std::memcpy(bytes, &word, sizeof word); }

}  // namespace lgz

#endif  // LGZ_FORMAT_WORDS_H_
