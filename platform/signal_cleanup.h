#ifndef LGZ_PLATFORM_SIGNAL_CLEANUP_H_
#define LGZ_PLATFORM_SIGNAL_CLEANUP_H_

#include <filesystem>

// A program that writes files calls InstallSignalCleanup() once at its
// start. Then SIGINT, SIGTERM, SIGHUP and SIGPIPE first remove the named
// temporary files of the jobs in progress and then end the program as
// the signal would have (status 128 + N), and SIGXFSZ is ignored, so that a
// file-size limit is an ordinary write error with its cleanup. On Windows
// the console's events (Ctrl+C, Ctrl+Break, the window closed, logoff,
// shutdown) remove them before the program ends as usual.
namespace lgz {

void InstallSignalCleanup();

// A temporary file to remove should the program be ended by one of those
// signals, for as long as the registration lives. Names too long for the
// fixed slots are not registered; the signal then leaves them behind.
class TemporaryNameRegistration {
 public:
  explicit TemporaryNameRegistration(const std::filesystem::path& path) noexcept;
  TemporaryNameRegistration(const TemporaryNameRegistration&) = delete;
  TemporaryNameRegistration& operator=(const TemporaryNameRegistration&) = delete;
  ~TemporaryNameRegistration();

 private:
  int slot_;
};

}  // namespace lgz

#endif  // LGZ_PLATFORM_SIGNAL_CLEANUP_H_
