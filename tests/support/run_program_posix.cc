/*
 * Forks a child that enters the folder, takes the null device as input and two files as output,
 * and then becomes the program. The parent reads those files only after the child has ended, so
 * much output cannot block on a full pipe.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "tests/support/run_program.h"
#include "tests/support/test_support.h"

namespace lgz::testing {
namespace {

// In the child, between fork and exec: only async-signal-safe calls.
void Redirect(int fd, const char* path, int flags) {
  const int opened = ::open(path, flags, 0666);
  if (opened < 0 || ::dup2(opened, fd) < 0) ::_exit(126);
  ::close(opened);
}

}  // namespace

ProgramOutcome RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& folder) {
  const std::filesystem::path out = folder / ".out";
  const std::filesystem::path err = folder / ".err";
  // Built before the fork, as the child must not allocate; the pointers borrow from `program` and
  // `arguments`.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    // From here on, relative paths for the program or the output files would be looked up inside
    // `folder`.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    Redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
    Redirect(STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    Redirect(STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("cannot wait for the program");
  }
  // Death by a signal gives -1; 126 can also come from the child's setup, and 127 from a failed
  // execv.
  ProgramOutcome run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

}  // namespace lgz::testing
