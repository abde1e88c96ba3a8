/*
 * Matches whole names against wildcards by recursion, and folds ASCII case by the same
 * per-character rule for matching and for whole texts.
 */
#include "window_rules/name_pattern.h"

#include <algorithm>

namespace lgz::window {
namespace {

char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool Matches(std::string_view name, std::string_view pattern) {
  while (!pattern.empty()) {
    if (pattern.front() == '*') {
      // Tries each length the star could take, none included: for "*.TXT" and "fr.txt", skipping 2
      // leaves ".txt", which fits.
      for (std::size_t skip = 0; skip <= name.size(); ++skip) {
        if (Matches(name.substr(skip), pattern.substr(1))) return true;
      }
      return false;
    }
    if (name.empty() || (pattern.front() != '?' && FoldCase(pattern.front()) != FoldCase(name.front()))) return false;
    name.remove_prefix(1);
    pattern.remove_prefix(1);
  }
  // Characters left over are a mismatch: "A.TXT" does not fit "A.T".
  return name.empty();
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  return pattern.empty() || Matches(name, pattern);
}

std::string FoldAsciiCase(std::string_view text) {
  std::string folded(text.size(), '\0');
  std::transform(text.begin(), text.end(), folded.begin(), FoldCase);
  return folded;
}

}  // namespace lgz::window
