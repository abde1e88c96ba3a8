#ifndef LGZ_WINDOW_WATCH_SYSTEM_H_
#define LGZ_WINDOW_WATCH_SYSTEM_H_

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace lgz::window {

// The calls to the system that can refuse a folder its watch, behind one seam
// so that tests can refuse watches as a system out of them does, without
// touching the machine's limits. WatchSystem::Default() makes the real calls.
class WatchSystem {
 public:
  WatchSystem() = default;
  WatchSystem(const WatchSystem&) = delete;
  WatchSystem& operator=(const WatchSystem&) = delete;
  virtual ~WatchSystem() = default;

  static WatchSystem& Default();

  // inotify_init1 and inotify_add_watch: -1 with errno set when refused, as
  // they are once the user's instances or watches are used up.
  virtual int newInstance() = 0;
  virtual int addWatch(int instance, const QByteArray& folder, std::uint32_t mask) = 0;
  // The type of the file system that holds `folder`, statfs's f_type; none
  // when it cannot be told.
  virtual std::optional<std::uint32_t> fileSystemType(const QByteArray& folder) = 0;
};

}  // namespace lgz::window

#endif  // LGZ_WINDOW_WATCH_SYSTEM_H_
