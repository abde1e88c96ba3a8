#include "window/watch_system.h"

#include <sys/inotify.h>
#include <sys/vfs.h>

namespace lgz::window {

namespace {

class PosixWatchSystem : public WatchSystem {
 public:
  int newInstance() override { return inotify_init1(IN_NONBLOCK | IN_CLOEXEC); }

  int addWatch(int instance, const QByteArray& folder, std::uint32_t mask) override {
    return inotify_add_watch(instance, folder.constData(), mask);
  }

  std::optional<std::uint32_t> fileSystemType(const QByteArray& folder) override {
    struct statfs status {};
    if (statfs(folder.constData(), &status) != 0) return std::nullopt;
    // The magic numbers are 32 bits wide, and f_type is signed where it is
    // 32 bits wide too.
    return static_cast<std::uint32_t>(status.f_type);
  }
};

}  // namespace

WatchSystem& WatchSystem::Default() {
  static PosixWatchSystem system;
  return system;
}

}  // namespace lgz::window
