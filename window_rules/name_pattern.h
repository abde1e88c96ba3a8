#ifndef LGZ_WINDOW_RULES_NAME_PATTERN_H_
#define LGZ_WINDOW_RULES_NAME_PATTERN_H_

#include <string>
#include <string_view>

namespace lgz::window {

// The pattern of the file list's sources.
inline constexpr char kSourcePattern[] = "*.TXT";

// `pattern`'s * and ? against `name`, ASCII letter case ignored, as the
// system that the tool was made for matches "*.TXT". An empty pattern
// matches every name.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// `text` with the ASCII letters in upper case; other bytes as they are.
std::string FoldAsciiCase(std::string_view text);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_RULES_NAME_PATTERN_H_
