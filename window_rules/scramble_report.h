#ifndef LGZ_WINDOW_RULES_SCRAMBLE_REPORT_H_
#define LGZ_WINDOW_RULES_SCRAMBLE_REPORT_H_

#include <filesystem>
#include <string>

#include "format/error.h"
#include "window_rules/source_state.h"

namespace lgz::window {

// How one scrambling ended, in the words the window shows: `label`, after a
// failure, is the cause short enough for the status line; `detail` is the
// whole story for its tooltip. `state` is how the source stands after it.
struct ScrambleReport {
  bool succeeded = false;
  std::string label;
  std::string detail;
  SourceState state = SourceState::kNotScrambled;
};

// Scrambles the source `file_name` (as lgz::PathText() gives it) into its
// scrambled language file beside it in `folder`, through the jobs, and says
// how that went; it may wait on the disk as long as the job does.
ScrambleReport ScrambleInFolder(const std::filesystem::path& folder, const std::string& file_name);

// A failure as the window tells it: the label names the file alone, since
// the list shows the folder already and the cause needs the room, and the
// detail gives the whole path.
ScrambleReport FailureReport(const lgz::Error& error);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_RULES_SCRAMBLE_REPORT_H_
