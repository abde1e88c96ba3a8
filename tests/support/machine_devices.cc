// Every test program on POSIX ends in a failure when the machine's own
// devices are no longer what they were when it started. A test that
// replaced /dev/null with a regular file would otherwise go unseen until
// every other program on the machine breaks; with one program per case, the
// case that did it is the one that fails.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <array>

#include <gtest/gtest.h>

namespace lgz::testing {
namespace {

constexpr std::array<const char*, 3> kDevices = {"/dev/null", "/dev/zero", "/dev/full"};

// The numbers of the character device at `path`, or 0 for anything else.
dev_t DeviceAt(const char* path) {
  struct stat status {};
  if (::lstat(path, &status) != 0 || !S_ISCHR(status.st_mode)) return 0;
  return status.st_rdev;
}

class MachineDevices : public ::testing::Environment {
 public:
  void SetUp() override {
    for (std::size_t i = 0; i < kDevices.size(); ++i) before_[i] = DeviceAt(kDevices[i]);
  }

  void TearDown() override {
    for (std::size_t i = 0; i < kDevices.size(); ++i) {
      EXPECT_EQ(DeviceAt(kDevices[i]), before_[i])
          << "the machine's " << kDevices[i] << " is no longer the device it was: a test replaced it, and it must "
          << "be made again by hand: rm " << kDevices[i] << " && mknod -m 666 " << kDevices[i] << " c "
          << major(before_[i]) << " " << minor(before_[i]);
    }
  }

 private:
  std::array<dev_t, kDevices.size()> before_{};
};

// gtest takes the environment over.
[[maybe_unused]] ::testing::Environment* const kMachineDevices =
    ::testing::AddGlobalTestEnvironment(new MachineDevices);

}  // namespace
}  // namespace lgz::testing
