#include "cli/stream_close.h"

#include <cerrno>
#include <cstdio>
#include <ostream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "format/error.h"

namespace lgz::cli {
namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// The error that closing `descriptor` ends with, or 0 when it is none.
int CloseError(const CloseDescriptor& close, int descriptor) {
  errno = 0;
  if (close(descriptor) == 0) return 0;
  const int error = errno;
  return error == EBADF ? 0 : error;
}

}  // namespace

void ReportOutputFailure(std::ostream& err, int error_number) {
  err << "lgz: " << kStandardOutputName << ": cannot write";
  if (error_number != 0) err << ": " << SystemMessage(error_number);
  err << '\n';
}

int CloseSystemDescriptor(int descriptor) {
#ifdef _WIN32
  // A program started without the stream has no descriptor for it, and the
  // C runtime takes closing one that is not open for a fault of the program.
  if (_fileno(descriptor == kStandardOutput ? stdout : stderr) < 0) {
    errno = EBADF;
    return -1;
  }
  return ::_close(descriptor);
#else
  return ::close(descriptor);
#endif
}

int CloseStandardStreams(int status, const std::ostream& out, std::ostream& err, const CloseDescriptor& close) {
  if (const int error = CloseError(close, kStandardOutput); error != 0 && out) {
    ReportOutputFailure(err, error);
    status = FailedAtTheEnd(status);
  }
  if (!err.flush() || CloseError(close, kStandardError) != 0) status = FailedAtTheEnd(status);
  return status;
}

}  // namespace lgz::cli
