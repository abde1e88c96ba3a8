// Many sources in one call: one of them fails at each stage of the shared
// work, and every other must still be scrambled, the failing one's target
// unchanged (or, once it was put in place, whole), no temporary file left,
// and every source reported in the order given, each only after its folder
// was flushed.
#include "jobs/scramble_language_files.h"
#include "platform/forwarding_file_system.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "format/error.h"
#include "platform/linux_file_system.h"
#include "platform/processors.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/fault_injecting_file_system.h"
#include "tests/support/fault_setup.h"
#include "tests/support/test_support.h"

namespace lgz::testing {
namespace {

namespace fs = std::filesystem;

// Passes everything on, and remembers which folders were flushed.
class FolderSyncRecorder final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  FolderSync SyncFolder(const fs::path& folder) override {
    const FolderSync synced = base().SyncFolder(folder);
    const std::lock_guard lock(mutex_);
    synced_.insert(folder);
    return synced;
  }

  bool Synced(const fs::path& folder) {
    const std::lock_guard lock(mutex_);
    return synced_.contains(folder);
  }

 private:
  std::mutex mutex_;
  std::set<fs::path> synced_;
};

std::string SourceText(const std::string& name) { return "2\r\n\"" + name + ", un\"\r\n" + name + " deux\r\n"; }
std::string NewTarget(const std::string& name) { return ScrambledBytes(2, {name + ", un", name + " deux"}); }
std::string OldTarget(const std::string& name) { return "the old " + name + ".lgz"; }

// Each source with its target beside it.
std::vector<ScrambleJob> Jobs(const std::vector<fs::path>& sources) {
  std::vector<ScrambleJob> jobs;
  for (const fs::path& source : sources) jobs.push_back({source, TargetPath(source.parent_path(), source.filename())});
  return jobs;
}

struct Source {
  std::string folder;
  std::string name;  // without extension
};

// B fails in most rows; C is alone in its folder, for the folder's flush.
const std::vector<Source> kSources = {{"one", "A"}, {"one", "B"}, {"two", "C"}, {"one", "D"}};

struct StageRow {
  const char* stage;
  std::optional<Operation> failing;  // none: the source's content is bad
  std::string only;                  // relative to the base folder
  std::size_t failing_source;
  bool names_target;  // else the error names the source
  std::string cause;
  bool target_replaced = false;
};

void PrintTo(const StageRow& row, std::ostream* out) { *out << row.stage; }

class ScrambleLanguageSourcesStageTest : public ::testing::TestWithParam<StageRow> {};

TEST_P(ScrambleLanguageSourcesStageTest, OneFailureLeavesEveryOtherSourceConverted) {
  const StageRow& row = GetParam();
  TempFolder base;
  std::vector<fs::path> sources;
  for (const Source& source : kSources) {
    fs::create_directories(base / source.folder);
    WriteFile(base / source.folder / (source.name + ".TXT"), SourceText(source.name));
    WriteFile(base / source.folder / (source.name + ".lgz"), OldTarget(source.name));
    sources.push_back(base / source.folder / (source.name + ".TXT"));
  }
  if (!row.failing) WriteFile(sources[row.failing_source], "two\r\na\r\nb\r\n");

  FolderSyncRecorder recorder(FileSystem::Default());
  FaultInjectingFileSystem faulty(recorder, row.failing.value_or(Operation::kRead), EIO,
                                  row.failing ? base / row.only : fs::path("nothing fails"));
  std::vector<FileOutcome> outcomes;
  ScrambleLanguageSources(
      Jobs(sources), ScrambleOptions{},
      [&](const FileOutcome& outcome) {
        if (!outcome.error) {
          EXPECT_TRUE(recorder.Synced(outcome.summary.target.parent_path()))
              << outcome.source << " reported before its folder was flushed";
        }
        outcomes.push_back(outcome);
      },
      faulty);

  ASSERT_EQ(outcomes.size(), kSources.size());
  for (std::size_t i = 0; i < kSources.size(); ++i) {
    const Source& source = kSources[i];
    const fs::path target = base / source.folder / (source.name + ".lgz");
    EXPECT_EQ(outcomes[i].source, sources[i]) << "reported out of order";
    if (i != row.failing_source) {
      EXPECT_FALSE(outcomes[i].error) << source.name;
      EXPECT_EQ(outcomes[i].summary.strings, 2) << source.name;
      EXPECT_EQ(ReadFile(target), NewTarget(source.name)) << source.name;
      continue;
    }
    ASSERT_TRUE(outcomes[i].error) << source.name;
    const Error& error = *outcomes[i].error;
    EXPECT_EQ(error.path(), row.names_target ? target : sources[i]);
    EXPECT_NE(error.message().find(row.cause), std::string::npos) << error.what();
    EXPECT_EQ(ReadFile(target), row.target_replaced ? NewTarget(source.name) : OldTarget(source.name));
  }
  EXPECT_EQ(NamesIn(base / "one"), (std::set<std::string>{"A.TXT", "A.lgz", "B.TXT", "B.lgz", "D.TXT", "D.lgz"}));
  EXPECT_EQ(NamesIn(base / "two"), (std::set<std::string>{"C.TXT", "C.lgz"}));
}

INSTANTIATE_TEST_SUITE_P(
    EachStage, ScrambleLanguageSourcesStageTest,
    ::testing::Values(
        StageRow{"bad content", std::nullopt, "", 1, false, "the first item must be the number of strings"},
        StageRow{"read", Operation::kRead, "one/B.TXT", 1, false, "cannot read the file: Input/output error"},
        StageRow{"write", Operation::kAppend, "one/B.lgz", 1, true, "cannot write the file: Input/output error"},
        StageRow{"metadata", Operation::kCopyMetadata, "one/B.lgz", 1, true, "cannot keep the extended attribute"},
        StageRow{"flush", Operation::kSync, "one/B.lgz", 1, true, "cannot flush the file to disk: Input/output error"},
        StageRow{"close", Operation::kClose, "one/B.lgz", 1, true, "cannot close the file: Input/output error"},
        StageRow{"rename", Operation::kRename, "one/B.lgz", 1, true, "cannot replace the file: Input/output error"},
        StageRow{"folder flush", Operation::kSyncFolder, "two", 2, true,
                 "the new file is in place, but it may not survive a crash: cannot flush the folder to disk", true}),
    [](const ::testing::TestParamInfo<StageRow>& stage) {
      std::string name = stage.param.stage;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

TEST(ScrambleLanguageSourcesTest, ManySourcesOverSeveralBatchesAreReportedInOrder) {
  // More sources than one batch holds, with a bad one among them.
  constexpr int kSourceCount = 600;
  constexpr int kBad = 300;
  TempFolder folder;
  std::vector<fs::path> sources;
  std::set<std::string> names;
  for (int i = 0; i < kSourceCount; ++i) {
    const std::string name = "L" + std::to_string(i);
    WriteFile(folder / (name + ".TXT"), i == kBad ? "bad\r\n" : SourceText(name));
    sources.push_back(folder / (name + ".TXT"));
    names.insert(name + ".TXT");
    if (i != kBad) names.insert(name + ".lgz");
  }
  std::vector<FileOutcome> outcomes;
  ScrambleLanguageSources(Jobs(sources), ScrambleOptions{},
                          [&](const FileOutcome& outcome) { outcomes.push_back(outcome); });
  ASSERT_EQ(outcomes.size(), sources.size());
  for (int i = 0; i < kSourceCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    ASSERT_EQ(outcomes[at].source, sources[at]);
    EXPECT_EQ(static_cast<bool>(outcomes[at].error), i == kBad) << i;
    if (i != kBad) {
      EXPECT_EQ(ReadFile(folder / ("L" + std::to_string(i) + ".lgz")), NewTarget("L" + std::to_string(i)));
    }
  }
  EXPECT_EQ(NamesIn(folder.path()), names);
}

// --- Threads that cannot be started ----------------------------------------

enum class Phase { kScrambling, kFlushing };

// The file system of the scrambling and the starter of its threads at once:
// from the `fail_from`th thread that `phase` asks for on, every start fails
// with `failure`. The new files made tell the phases apart: the scrambling
// asks for all its threads before the first is made, since the threads it
// starts wait until the calling thread has made one (or a start has failed),
// and the flushing only once they are all made.
class ThreadStartFaults final : public ForwardingFileSystem {
 public:
  ThreadStartFaults(FileSystem& base, Phase phase, int fail_from, std::exception_ptr failure)
      : ForwardingFileSystem(base), phase_(phase), fail_from_(fail_from), failure_(std::move(failure)) {}

  std::unique_ptr<NewFile> CreateNewFile(const fs::path& folder, std::string_view name_hint) override {
    std::unique_ptr<NewFile> file = base().CreateNewFile(folder, name_hint);
    made_ = true;
    Release();
    return file;
  }

  std::jthread Start(std::function<void()> body) {
    const Phase asking = made_ ? Phase::kFlushing : Phase::kScrambling;
    if (asking == phase_ && ++asked_ >= fail_from_) {
      Release();
      // As a slow start would, gives the threads started before this one
      // the time to take work, which they must not.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::rethrow_exception(failure_);
    }
    return std::jthread([this, body = std::move(body)] {
      released_.wait(false);
      body();
    });
  }

  // How many threads the phase asked for, the one that failed among them.
  int asked() const { return asked_; }

 private:
  void Release() {
    released_ = true;
    released_.notify_all();
  }

  const Phase phase_;
  const int fail_from_;
  const std::exception_ptr failure_;
  std::atomic<bool> made_{false};
  std::atomic<bool> released_{false};
  int asked_ = 0;  // only the calling thread asks
};

struct ThreadStartRow {
  const char* name;
  Phase phase;
  int fail_from;
  std::function<std::exception_ptr()> failure;
};

void PrintTo(const ThreadStartRow& row, std::ostream* out) { *out << row.name; }

std::exception_ptr SystemFailure(std::errc error) {
  return std::make_exception_ptr(std::system_error(std::make_error_code(error)));
}

std::exception_ptr NoThreadLeft() { return SystemFailure(std::errc::resource_unavailable_try_again); }
std::exception_ptr NoMemory() { return std::make_exception_ptr(std::bad_alloc()); }
std::exception_ptr NotPermitted() { return SystemFailure(std::errc::operation_not_permitted); }
std::exception_ptr NoThreadsHere() { return std::make_exception_ptr(std::runtime_error("no threads here")); }

// Sources in one folder, each with an old target; `bad`, when given, has bad
// content. Ten let both phases ask for several threads.
struct SourceFolder {
  TempFolder folder;
  std::vector<fs::path> sources;

  explicit SourceFolder(int count = 10, std::optional<int> bad = std::nullopt) {
    for (int i = 0; i < count; ++i) {
      const std::string name = "S" + std::to_string(i);
      WriteFile(folder / (name + ".TXT"), i == bad ? "bad\r\n" : SourceText(name));
      WriteFile(folder / (name + ".lgz"), OldTarget(name));
      sources.push_back(folder / (name + ".TXT"));
    }
  }
  std::string Target(int i) const { return ReadFile(folder / ("S" + std::to_string(i) + ".lgz")); }
  int count() const { return static_cast<int>(sources.size()); }
  // Every source and its target, and nothing else: no new file left.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (int i = 0; i < count(); ++i) names.insert({"S" + std::to_string(i) + ".TXT", "S" + std::to_string(i) + ".lgz"});
    return names;
  }
};

std::vector<FileOutcome> ScrambleWith(const SourceFolder& files, ThreadStartFaults& faults) {
  std::vector<FileOutcome> outcomes;
  ScrambleLanguageSources(
      Jobs(files.sources), ScrambleOptions{}, [&](const FileOutcome& outcome) { outcomes.push_back(outcome); },
      faults, [&faults](std::function<void()> body) { return faults.Start(std::move(body)); });
  return outcomes;
}

// The phase asked for fewer threads than the row fails at: this machine
// has fewer processors than the row is about.
Skip NotAskedFor(const ThreadStartRow& row, const ThreadStartFaults& faults) {
  if (faults.asked() >= row.fail_from) return "";
  return "the phase asked for " + std::to_string(faults.asked()) + " threads only, on this machine";
}

class LackOfThreadsTest : public ::testing::TestWithParam<ThreadStartRow> {};

// A limit of processes or of memory leaves the work to the threads that
// started, down to the calling one alone: every source is still scrambled,
// and no more threads are asked for once one could not be had.
TEST_P(LackOfThreadsTest, EverySourceIsStillScrambled) {
  const ThreadStartRow& row = GetParam();
  const SourceFolder files;
  ThreadStartFaults faults(FileSystem::Default(), row.phase, row.fail_from, row.failure());
  const std::vector<FileOutcome> outcomes = ScrambleWith(files, faults);
  ASSERT_EQ(outcomes.size(), files.sources.size());
  for (int i = 0; i < files.count(); ++i) {
    const auto at = static_cast<std::size_t>(i);
    EXPECT_EQ(outcomes[at].source, files.sources[at]) << "reported out of order";
    EXPECT_FALSE(outcomes[at].error) << i;
    EXPECT_EQ(files.Target(i), NewTarget("S" + std::to_string(i))) << i;
  }
  EXPECT_EQ(NamesIn(files.folder.path()), files.Names());
  if (const Skip skip = NotAskedFor(row, faults); !skip.empty()) GTEST_SKIP() << skip;
  EXPECT_EQ(faults.asked(), row.fail_from) << "asked for more threads after one could not be had";
}

std::string RowName(const ::testing::TestParamInfo<ThreadStartRow>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(
    EachThread, LackOfThreadsTest,
    ::testing::Values(ThreadStartRow{"FirstScramblingThread", Phase::kScrambling, 1, NoThreadLeft},
                      ThreadStartRow{"SecondScramblingThread", Phase::kScrambling, 2, NoThreadLeft},
                      ThreadStartRow{"LastScramblingThread", Phase::kScrambling, 9, NoThreadLeft},
                      ThreadStartRow{"FirstFlushingThread", Phase::kFlushing, 1, NoThreadLeft},
                      ThreadStartRow{"SecondFlushingThread", Phase::kFlushing, 2, NoThreadLeft},
                      ThreadStartRow{"LastFlushingThread", Phase::kFlushing, 7, NoThreadLeft},
                      ThreadStartRow{"FirstScramblingThreadNoMemory", Phase::kScrambling, 1, NoMemory},
                      ThreadStartRow{"SecondScramblingThreadNoMemory", Phase::kScrambling, 2, NoMemory},
                      ThreadStartRow{"FirstFlushingThreadNoMemory", Phase::kFlushing, 1, NoMemory},
                      ThreadStartRow{"LastFlushingThreadNoMemory", Phase::kFlushing, 7, NoMemory}),
    RowName);

// --- As many threads as processors ----------------------------------------

// Each scrambling thread has a processor of its own, of those this process
// may use (taskset, a container's cpuset), not of those the machine has.
// Affinity is a thread's own, so a thread of the test's is given fewer
// processors and scrambles the ten sources there.
TEST(ScramblingThreadsTest, AsManyAsTheProcessorsThisProcessMayUse) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0) << std::strerror(errno);
  std::vector<std::size_t> processors;
  for (std::size_t processor = 0; processor < CPU_SETSIZE; ++processor) {
    if (CPU_ISSET(processor, &allowed)) processors.push_back(processor);
  }
  const std::vector<std::size_t> counts = {1, 2, 5};
  for (const std::size_t count : counts) {
    if (count > processors.size()) continue;
    std::thread([&processors, count] {
      cpu_set_t fewer;
      CPU_ZERO(&fewer);
      for (std::size_t i = 0; i < count; ++i) CPU_SET(processors[i], &fewer);
      ASSERT_EQ(::sched_setaffinity(0, sizeof fewer, &fewer), 0) << std::strerror(errno);
      EXPECT_EQ(UsableProcessors(), count);
      const SourceFolder files;
      ThreadStartFaults faults(FileSystem::Default(), Phase::kScrambling, 1000, NoThreadLeft());
      const std::vector<FileOutcome> outcomes = ScrambleWith(files, faults);
      EXPECT_EQ(outcomes.size(), files.sources.size());
      for (const FileOutcome& outcome : outcomes) EXPECT_FALSE(outcome.error) << outcome.source;
      EXPECT_EQ(faults.asked(), static_cast<int>(count) - 1) << count << " processors";
    }).join();
  }
  if (processors.size() < counts.back()) GTEST_SKIP() << "this process may use only " << processors.size() << " processors";
}

class ThreadStartFailureTest : public ::testing::TestWithParam<std::tuple<ThreadStartRow, bool>> {};

// Any other failure to start a thread fails the batch's sources, each with
// its message, except one that failed already, which keeps its own: the bad
// source, once the flushing asks for threads, while a failure of the
// scrambling's comes before any source is read. No target changes, and no
// new file stays, named or not.
TEST_P(ThreadStartFailureTest, FailsEverySourceAndLeavesNoNewFile) {
  const auto& [row, unnamed] = GetParam();
  constexpr int kBad = 4;
  const SourceFolder files(10, kBad);
  if (unnamed) {
    if (const Skip why = WhyNoUnnamedFiles(files.folder.path()); !why.empty()) GTEST_SKIP() << why;
  }
  const std::unique_ptr<FileSystem> posix = NewLinuxFileSystem({unnamed});
  const std::exception_ptr failure = row.failure();
  ThreadStartFaults faults(*posix, row.phase, row.fail_from, failure);
  const std::vector<FileOutcome> outcomes = ScrambleWith(files, faults);
  if (const Skip skip = NotAskedFor(row, faults); !skip.empty()) GTEST_SKIP() << skip;
  std::string reason;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    reason = error.what();
  }
  ASSERT_EQ(outcomes.size(), files.sources.size());
  for (int i = 0; i < files.count(); ++i) {
    const auto at = static_cast<std::size_t>(i);
    EXPECT_EQ(outcomes[at].source, files.sources[at]) << "reported out of order";
    ASSERT_TRUE(outcomes[at].error) << i;
    const Error& error = *outcomes[at].error;
    EXPECT_EQ(error.path(), files.sources[at]);
    if (i == kBad && row.phase == Phase::kFlushing) {
      EXPECT_NE(error.message().find("the first item must be the number of strings"), std::string::npos)
          << error.what();
    } else {
      EXPECT_EQ(error.message(), "cannot start a thread for the work: " + reason + "; nothing was written");
    }
    EXPECT_EQ(files.Target(i), OldTarget("S" + std::to_string(i))) << i;
  }
  EXPECT_EQ(NamesIn(files.folder.path()), files.Names());
}

INSTANTIATE_TEST_SUITE_P(
    EachThread, ThreadStartFailureTest,
    ::testing::Combine(
        ::testing::Values(ThreadStartRow{"FirstScramblingThread", Phase::kScrambling, 1, NotPermitted},
                          ThreadStartRow{"SecondScramblingThread", Phase::kScrambling, 2, NotPermitted},
                          ThreadStartRow{"FirstFlushingThread", Phase::kFlushing, 1, NotPermitted},
                          ThreadStartRow{"LastFlushingThread", Phase::kFlushing, 7, NotPermitted},
                          ThreadStartRow{"SecondScramblingThreadOther", Phase::kScrambling, 2, NoThreadsHere},
                          ThreadStartRow{"SecondFlushingThreadOther", Phase::kFlushing, 2, NoThreadsHere}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<ThreadStartRow, bool>>& row) {
      return std::string(std::get<0>(row.param).name) + (std::get<1>(row.param) ? "Unnamed" : "Named");
    });

// --- Memory that runs out --------------------------------------------------

class OutOfMemoryTest : public ::testing::TestWithParam<bool> {};

// Memory that runs out at any one allocation, on any thread: each source is
// scrambled or fails with its error (or, when the report itself cannot be
// made, the call ends by the failure), each target is old or whole, and no
// new file stays, named or not.
TEST_P(OutOfMemoryTest, EachTargetIsOldOrWholeAndNoNewFileStays) {
  const bool unnamed = GetParam();
  if (unnamed) {
    const TempFolder folder;
    if (const Skip why = WhyNoUnnamedFiles(folder.path()); !why.empty()) GTEST_SKIP() << why;
  }
  const std::unique_ptr<FileSystem> posix = NewLinuxFileSystem({unnamed});
  int failures = 0;
  for (std::int64_t nth = 1;; ++nth) {
    const SourceFolder files(3);
    std::vector<FileOutcome> outcomes;
    outcomes.reserve(files.sources.size());
    FailAllocation(nth);
    try {
      ScrambleLanguageSources(Jobs(files.sources), ScrambleOptions{},
                              [&](const FileOutcome& outcome) { outcomes.push_back(outcome); }, *posix);
    } catch (const std::bad_alloc&) {
      ++failures;
    }
    if (!AllocationFailed()) break;
    for (const FileOutcome& outcome : outcomes) failures += outcome.error ? 1 : 0;
    for (int i = 0; i < files.count(); ++i) {
      const std::string target = files.Target(i);
      EXPECT_TRUE(target == OldTarget("S" + std::to_string(i)) || target == NewTarget("S" + std::to_string(i)))
          << "S" << i << ", failing allocation " << nth;
    }
    EXPECT_EQ(NamesIn(files.folder.path()), files.Names()) << "failing allocation " << nth;
  }
  EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(NewFiles, OutOfMemoryTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row) { return row.param ? "Unnamed" : "Named"; });

TEST(ScrambleLanguageSourcesTest, NoSourcesNoReports) {
  int reports = 0;
  ScrambleLanguageSources({}, ScrambleOptions{}, [&](const FileOutcome& /*outcome*/) { ++reports; });
  EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace lgz::testing
