#ifndef LGZ_FORMAT_LINE_ENDS_H_
#define LGZ_FORMAT_LINE_ENDS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

// Where the lines of a language source end: at every CR, and at every LF
// that does not follow a CR, so that CR LF, LF and CR each end one line.
namespace lgz {

bool IsLineEnd(char before, char c);

// The line ends in `text`, `before` being the byte ahead of it ('\0' when
// none is).
std::int64_t CountLineEnds(std::string_view text, char before);

// How many line ends `text`, an item as the reader gives it, holds before
// `offset`: added to the item's line, the line of the byte at `offset`.
std::int64_t LineEndsBefore(std::string_view text, std::size_t offset);
// The line of the byte at `offset` of such an item, which starts on `line`;
// 0, no line, when the item's own is not known (0).
std::int64_t LineWithin(std::int64_t line, std::string_view text, std::size_t offset);

}  // namespace lgz

#endif  // LGZ_FORMAT_LINE_ENDS_H_
