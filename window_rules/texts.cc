/*
 * Joins the window's sentences from parts that go in unchanged, so any shortening or escaping of
 * names has to happen in the caller.
 */
#include "window_rules/texts.h"

namespace lgz::window {

std::string StringCount(std::int64_t count) {
  // Zero takes the plural: "0 strings".
  return count == 1 ? std::string("1 string") : std::to_string(count) + " strings";
}

std::string ScrambledText(const std::string& source_name, const std::string& target_path, std::int64_t strings) {
  return source_name + " \u2192 " + target_path + ": " + StringCount(strings);
}

std::string CannotListText(const std::string& folder, const std::string& cause) {
  return "cannot list " + folder + ": " + cause;
}

std::string NotWatchedText(const std::string& folder) { return folder + " is not watched: changes show after F5"; }

std::string SourceStateText(SourceState state) {
  switch (state) {
    case SourceState::kUpToDate:
      return "scrambled, up to date";
    case SourceState::kOlder:
      return "scrambled, but older than its source";
    case SourceState::kNotScrambled:
      // Leaves for the return below, which also serves values outside the enum; without a default,
      // compilers can warn when a new state is not handled.
      break;
  }
  return "not scrambled yet";
}

}  // namespace lgz::window
