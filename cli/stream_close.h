#ifndef LGZ_CLI_STREAM_CLOSE_H_
#define LGZ_CLI_STREAM_CLOSE_H_

#include <functional>
#include <ostream>

#include "cli/commands.h"

namespace lgz::cli {

inline constexpr char kStandardOutputName[] = "standard output";

// `status` after a failure at the end of a run: 1, unless the run had failed
// already, whose status stays.
inline int FailedAtTheEnd(int status) { return status == kExitSuccess ? kExitFailure : status; }

// "lgz: standard output: cannot write: REASON" on `err`, REASON being the
// system's words for `error_number`, left out when it is 0.
void ReportOutputFailure(std::ostream& err, int error_number);

// Closes a file descriptor as close(2) does: 0, or -1 with errno set.
using CloseDescriptor = std::function<int(int descriptor)>;
int CloseSystemDescriptor(int descriptor);

// The end of the program's standard streams, once Run() has returned
// `status` with `out` and `err` on them: standard output is closed, then
// standard error, as GNU tools do, for a failed close can be the first news
// of a failed write (NFS, a full quota). Either failing makes the status 1;
// standard output's is reported on `err`, unless a write to `out` has
// failed already, which Run() reported. EBADF after every write went
// through means that the stream was closed when the program started and
// nothing was written to it: as with GNU's close_stdout, no failure.
int CloseStandardStreams(int status, const std::ostream& out, std::ostream& err,
                         const CloseDescriptor& close = CloseSystemDescriptor);

}  // namespace lgz::cli

#endif  // LGZ_CLI_STREAM_CLOSE_H_
