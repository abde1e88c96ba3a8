#ifndef LGZ_FORMAT_PRINTABLE_H_
#define LGZ_FORMAT_PRINTABLE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace lgz {

// How much of one item a message shows by default.
inline constexpr std::size_t kMaxPrintable = 200;
// Paths are shown whole up to the longest the system takes.
inline constexpr std::size_t kMaxPrintablePath = 4096;

// `text` as it can be shown on a terminal or in a label without changing
// them: NUL, control bytes and bytes that do not form a printable character
// in the current locale (in UTF-8 on Windows) become visible escapes (\0, \n, \t, \x1B, \xE9), and
// a text longer than `max_bytes` is cut, at a character boundary, with "...".
// Everything else is passed on as it is, so ordinary names in any language
// stay readable. Programs call setlocale(LC_CTYPE, "") first to get the
// user's characters.
std::string Printable(std::string_view text, std::size_t max_bytes = kMaxPrintable);

}  // namespace lgz

#endif  // LGZ_FORMAT_PRINTABLE_H_
