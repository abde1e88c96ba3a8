#include "window/watch_system.h"

#include <sys/inotify.h>

namespace {

class PosixWatchSystem : public WatchSystem {
 public:
  int newInstance() override { return inotify_init1(IN_NONBLOCK | IN_CLOEXEC); }

  int addWatch(int instance, const QByteArray& folder, std::uint32_t mask) override {
    return inotify_add_watch(instance, folder.constData(), mask);
  }
};

}  // namespace

WatchSystem& WatchSystem::Default() {
  static PosixWatchSystem system;
  return system;
}
