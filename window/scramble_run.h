#ifndef LGZ_WINDOW_SCRAMBLE_RUN_H_
#define LGZ_WINDOW_SCRAMBLE_RUN_H_

#include <QByteArray>
#include <QString>

#include "platform/thread_start.h"
#include "window_rules/source_state.h"

namespace lgz::window {

// How one scrambling ended, in the words the window shows: `label`, after a
// failure, is the cause short enough for the status line; `detail` is the
// whole story for its tooltip. `state` is how the source stands after it.
struct ScrambleOutcome {
  bool succeeded = false;
  QString label;
  QString detail;
  SourceState state = SourceState::kNotScrambled;
};

// Scrambles the source `file_name` in `folder` (both bytes, as the file system
// has them) on a worker thread. The caller waits in a local event loop that
// takes no user input, so the window goes on painting, and reading folders,
// however long the scrambling takes, while no click or key reaches it.
// The thread comes from `start_thread`; one that cannot be started is a
// failure of the scrambling, with its cause.
ScrambleOutcome RunScramble(const QByteArray& folder, const QByteArray& file_name,
                            const lgz::StartThread& start_thread = lgz::StartStandardThread);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_SCRAMBLE_RUN_H_
