#ifndef LGZ_TESTS_SUPPORT_STOPPING_FILE_SYSTEM_H_
#define LGZ_TESTS_SUPPORT_STOPPING_FILE_SYSTEM_H_

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/file_system.h"
#include "platform/forwarding_file_system.h"

namespace lgz::testing {

// Where in the making of a new file a test wants the job stopped.
enum class StopPoint {
  kSecondAppend,  // after part of the content is written
  kSync,          // the content is complete, not yet flushed
  kPublish,       // flushed, about to take the target's place
};

// Passes every call on to another file system, and calls `stop` (which
// raises a signal, say) when the job reaches the chosen point: a test can
// interrupt a scrambling exactly there instead of guessing with sleeps.
class StoppingFileSystem final : public ForwardingFileSystem {
 public:
  StoppingFileSystem(FileSystem& base, StopPoint point, std::function<void()> stop)
      : ForwardingFileSystem(base), point_(point), stop_(std::move(stop)) {}

  std::unique_ptr<NewFile> CreateNewFile(const std::filesystem::path& folder, std::string_view name_hint) override;

 private:
  StopPoint point_;
  std::function<void()> stop_;
};

}  // namespace lgz::testing

#endif  // LGZ_TESTS_SUPPORT_STOPPING_FILE_SYSTEM_H_
