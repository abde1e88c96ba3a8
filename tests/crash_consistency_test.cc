// Crashes at every step of a scrambling, on a simulated disk that keeps only
// what was synced (and, in order, any number of the name changes since the
// last folder sync). After each one the target must be its old content or
// the complete new one, and, where new files are made without a name, no
// other file may be found. Once the scrambling has returned, the new target
// must be durable.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jobs/scramble_language_file.h"
#include "tests/support/crash_simulating_file_system.h"
#include "tests/support/test_support.h"

namespace lgz::testing {
namespace {

// Long enough that the new content is written in several pieces.
const std::vector<std::string> kStrings(80, std::string(30000, 'c'));
const std::string kOldTarget = "the old target";

void PutProgram(CrashSimulatingFileSystem& disk) {
  disk.Put("program/FR.TXT", PlainSource(kStrings));
  disk.Put("program/FR.lgz", kOldTarget);
}

class CrashConsistencyTest : public ::testing::TestWithParam<bool> {};

TEST_P(CrashConsistencyTest, EveryCrashLeavesTheOldTargetOrTheWholeNewOne) {
  const bool unnamed = GetParam();
  const std::string new_target = ScrambledBytes(static_cast<std::int32_t>(kStrings.size()), kStrings);

  CrashSimulatingFileSystem whole(unnamed, std::nullopt);
  PutProgram(whole);
  ConvertLanguageFile("program", "FR.TXT", {}, whole);
  const CrashSimulatingFileSystem::Disk durable = whole.AfterCrash().front();
  EXPECT_EQ(durable.at("program/FR.lgz"), new_target) << "a returned conversion is durable";
  EXPECT_EQ(durable.size(), 2U);

  ASSERT_GT(whole.steps(), 5);
  for (int step = 1; step <= whole.steps(); ++step) {
    SCOPED_TRACE("crash at step " + std::to_string(step) + " of " + std::to_string(whole.steps()));
    CrashSimulatingFileSystem disk(unnamed, step);
    PutProgram(disk);
    EXPECT_THROW(ConvertLanguageFile("program", "FR.TXT", {}, disk), Crash);
    const std::vector<CrashSimulatingFileSystem::Disk> restarts = disk.AfterCrash();
    ASSERT_FALSE(restarts.empty());
    for (const CrashSimulatingFileSystem::Disk& restart : restarts) {
      EXPECT_EQ(restart.at("program/FR.TXT"), PlainSource(kStrings));
      const std::string& target = restart.at("program/FR.lgz");
      EXPECT_TRUE(target == kOldTarget || target == new_target) << "a target of " << target.size() << " bytes";
    }
    EXPECT_EQ(restarts.front().size(), 2U) << "a file besides the source and the target";
  }
}

// Without flushing (--no-sync), as compilers write their outputs: nothing
// is made durable, but a scrambling stopped at any step, the machine going
// on, leaves the old target or the whole new one, never a part; and after a
// power cut before the new file is in place, the old target. A power cut
// after that may find the new name without its content.
TEST_P(CrashConsistencyTest, WithoutSyncEveryStopLeavesTheOldTargetOrTheWholeNewOne) {
  const bool unnamed = GetParam();
  const std::string new_target = ScrambledBytes(static_cast<std::int32_t>(kStrings.size()), kStrings);
  ScrambleOptions options;
  options.sync = false;

  CrashSimulatingFileSystem whole(unnamed, std::nullopt);
  PutProgram(whole);
  ScrambleLanguageSource("program/FR.TXT", "program/FR.lgz", options, whole);
  EXPECT_EQ(whole.Live().at("program/FR.lgz"), new_target);
  EXPECT_EQ(whole.Live().size(), 2U);
  EXPECT_EQ(whole.AfterCrash().front().at("program/FR.lgz"), kOldTarget) << "something was flushed";

  ASSERT_GT(whole.steps(), 5);
  for (int step = 1; step <= whole.steps(); ++step) {
    SCOPED_TRACE("stop at step " + std::to_string(step) + " of " + std::to_string(whole.steps()));
    CrashSimulatingFileSystem disk(unnamed, step);
    PutProgram(disk);
    EXPECT_THROW(ScrambleLanguageSource("program/FR.TXT", "program/FR.lgz", options, disk), Crash);
    const CrashSimulatingFileSystem::Disk live = disk.Live();
    EXPECT_EQ(live.at("program/FR.TXT"), PlainSource(kStrings));
    const std::string& target = live.at("program/FR.lgz");
    EXPECT_TRUE(target == kOldTarget || target == new_target) << "a target of " << target.size() << " bytes";
    if (target != kOldTarget) continue;
    for (const CrashSimulatingFileSystem::Disk& restart : disk.AfterCrash()) {
      EXPECT_EQ(restart.at("program/FR.lgz"), kOldTarget) << "a power cut before the rename";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(NewFiles, CrashConsistencyTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row) {
                           return row.param ? "Unnamed" : "NamedAtOnce";
                         });

}  // namespace
}  // namespace lgz::testing
