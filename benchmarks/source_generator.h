#ifndef LGZ_BENCHMARKS_SOURCE_GENERATOR_H_
#define LGZ_BENCHMARKS_SOURCE_GENERATOR_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Language sources made up for measuring: the count line, then `count`
// quoted strings of text with commas, letters beyond ASCII and, when asked,
// double quotes, one per line, CR LF. The text is in Latin-1, or in UTF-8 as
// translations into French, Russian and Japanese give it: one, two and three
// bytes to a character. The same shape and seed always give the same bytes.
namespace lgz::bench {

struct SourceShape {
  std::int32_t count = 32766;
  std::size_t min_length = 1000;
  std::size_t max_length = 3000;
  std::uint32_t seed = 1;
  // A double quote, written doubled, every this many characters; 0 for none.
  std::size_t quote_every = 0;
  bool utf8 = false;
};

// Hands the source to `write` in pieces of about a mebibyte, so that a source
// larger than memory can be written to a file.
void GenerateSource(const SourceShape& shape, const std::function<void(std::string_view)>& write);

// The whole source in one string.
std::string GenerateSource(const SourceShape& shape);

}  // namespace lgz::bench

#endif  // LGZ_BENCHMARKS_SOURCE_GENERATOR_H_
