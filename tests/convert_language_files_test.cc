// Many sources in one call: one of them fails at each stage of the shared
// work, and every other must still be converted, the failing one's target
// unchanged (or, once it was put in place, whole), no temporary file left,
// and every source reported in the order given, each only after its folder
// was flushed.
#include "conversion/convert_language_files.h"
#include "conversion/forwarding_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "conversion/error.h"
#include "tests/support/fault_injecting_file_system.h"
#include "tests/support/test_support.h"

namespace lgz::testing {
namespace {

namespace fs = std::filesystem;

// Passes everything on, and remembers which folders were flushed.
class FolderSyncRecorder final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  // The flush is passed on first and the folder is recorded only after it returns, so a flush that
  // throws leaves no entry. The lock covers the set alone, not the flush, so overlapping calls do
  // not wait for each other's disk work.
  FolderSync SyncFolder(const fs::path& folder) override {
    const FolderSync synced = base().SyncFolder(folder);
    const std::lock_guard lock(mutex_);
    synced_.insert(folder);
    return synced;
  }

  // Paths are compared as they are spelled, with nothing resolved: the folder asked for must be
  // written as it was when it was flushed. Here both derive from the target's parent path.
  bool Synced(const fs::path& folder) {
    const std::lock_guard lock(mutex_);
    return synced_.contains(folder);
  }

 private:
  std::mutex mutex_;
  std::set<fs::path> synced_;
};

// Two strings, one in quotes and one bare, so both ways of writing a string are read. For "A" they
// are `A, un` and `A deux`.
std::string SourceText(const std::string& name) { return "2\r\n\"" + name + ", un\"\r\n" + name + " deux\r\n"; }
// Must stay in step with SourceText(): the same two strings in the same order, without the quotes
// of the source, under a count of 2.
std::string NewTarget(const std::string& name) { return ScrambledBytes(2, {name + ", un", name + " deux"}); }
// The name is part of the content, so a target that ended up under another source's name would not
// compare equal.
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

// One way to make one source fail. Either `failing` is set and that operation fails on the path
// `only`, or it is empty and the test spoils the source's text instead.
struct StageRow {
  const char* stage;
  std::optional<Operation> failing;  // none: the source's content is bad
  std::string only;                  // relative to the base folder
  // Index into kSources, and so into the outcomes too, since these must come in the same order.
  std::size_t failing_source;
  bool names_target;  // else the error names the source
  std::string cause;
  // Set where the failure comes after the rename: the source is then reported as failed although
  // its new target is already in place.
  bool target_replaced = false;
};

// GoogleTest finds this overload through the type's namespace and names the stage in its messages;
// without it a row would be printed as raw bytes.
void PrintTo(const StageRow& row, std::ostream* out) { *out << row.stage; }

class ConvertLanguageFilesStageTest : public ::testing::TestWithParam<StageRow> {};

// Converts the four sources in one call with one fault, then checks each outcome by its place in
// the list. Old targets are written beforehand, so that a target left alone can be told from one
// replaced and from one removed.
TEST_P(ConvertLanguageFilesStageTest, OneFailureLeavesEveryOtherSourceConverted) {
  const StageRow& row = GetParam();
  TempFolder base;
  std::vector<fs::path> sources;
  for (const Source& source : kSources) {
    fs::create_directories(base / source.folder);
    WriteFile(base / source.folder / (source.name + ".TXT"), SourceText(source.name));
    WriteFile(base / source.folder / (source.name + ".lgz"), OldTarget(source.name));
    sources.push_back(base / source.folder / (source.name + ".TXT"));
  }
  // "two" is not a number, so the count line is refused before any string is read.
  if (!row.failing) WriteFile(sources[row.failing_source], "two\r\na\r\nb\r\n");

  // The fault layer wraps the recorder, which wraps the real file system. A folder the recorder
  // holds has therefore been flushed by the real one, whatever the outer layer does with the call.
  FolderSyncRecorder recorder(FileSystem::Default());
  // The operation has to be given even when none is to fail; kRead then only fills the place,
  // because the path "nothing fails" is that of no source or target. EIO is what the expected
  // causes spell as "Input/output error".
  FaultInjectingFileSystem faulty(recorder, row.failing.value_or(Operation::kRead), EIO,
                                  row.failing ? base / row.only : fs::path("nothing fails"));
  // The callback appends without a lock, so the test relies on reports coming one at a time.
  std::vector<FileOutcome> outcomes;
  ScrambleLanguageSources(
      Jobs(sources), ConversionOptions{},
      [&](const FileOutcome& outcome) {
        // Checked inside the callback, not after the call: by then the folder would have been
        // flushed in any case, and a report made too early would go unnoticed.
        if (!outcome.error) {
          EXPECT_TRUE(recorder.Synced(outcome.summary.target.parent_path()))
              << outcome.source << " reported before its folder was flushed";
        }
        outcomes.push_back(outcome);
      },
      faulty);

  // An assertion that stops the test, because the loop below indexes the outcomes by source.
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
    // Must stop the test when there is no error: std::rethrow_exception() on a null pointer is
    // undefined behaviour.
    ASSERT_TRUE(outcomes[i].error) << source.name;
    try {
      std::rethrow_exception(outcomes[i].error);
    } catch (const Error& error) {
      // Failures in reading or in the content name the source; those from writing onwards name the
      // target, even the folder's flush, which fails on the folder "two".
      EXPECT_EQ(error.path(), row.names_target ? target : sources[i]);
      EXPECT_NE(error.message().find(row.cause), std::string::npos) << error.what();
    }
    // Just the folder flush row expects the new content here, as the rename was done before it. In
    // the other rows B.lgz must still read "the old B.lgz".
    EXPECT_EQ(ReadFile(target), row.target_replaced ? NewTarget(source.name) : OldTarget(source.name));
  }
  // The sets are compared whole, so a temporary file left behind shows as an extra name. B.lgz is
  // expected in the rows where B fails as well, since the old one was there from the start.
  EXPECT_EQ(NamesIn(base / "one"), (std::set<std::string>{"A.TXT", "A.lgz", "B.TXT", "B.lgz", "D.TXT", "D.lgz"}));
  EXPECT_EQ(NamesIn(base / "two"), (std::set<std::string>{"C.TXT", "C.lgz"}));
}

// The folder flush row picks "two", where C is the only source, so that index 2 is the single
// failure. A failing flush of "one" would concern A, B and D together.
INSTANTIATE_TEST_SUITE_P(
    EachStage, ConvertLanguageFilesStageTest,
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
      // GoogleTest takes only letters, digits and underscores in the name of a parameterized test,
      // so "bad content" becomes "bad_content".
      std::string name = stage.param.stage;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

TEST(ConvertLanguageFilesTest, ManySourcesOverSeveralBatchesAreReportedInOrder) {
  // More sources than one batch holds, with a bad one among them.
  constexpr int kSourceCount = 600;
  // In the middle of the list, so that sources both before and after the bad one have to succeed.
  constexpr int kBad = 300;
  TempFolder folder;
  std::vector<fs::path> sources;
  std::set<std::string> names;
  for (int i = 0; i < kSourceCount; ++i) {
    const std::string name = "L" + std::to_string(i);
    WriteFile(folder / (name + ".TXT"), i == kBad ? "bad\r\n" : SourceText(name));
    sources.push_back(folder / (name + ".TXT"));
    names.insert(name + ".TXT");
    // The bad source had no target beforehand and must not gain one: 600 sources and 599 targets
    // are expected, 1199 names.
    if (i != kBad) names.insert(name + ".lgz");
  }
  std::vector<FileOutcome> outcomes;
  ScrambleLanguageSources(Jobs(sources), ConversionOptions{},
                          [&](const FileOutcome& outcome) { outcomes.push_back(outcome); });
  ASSERT_EQ(outcomes.size(), sources.size());
  for (int i = 0; i < kSourceCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // Stops at the first mismatch; one report out of place would otherwise shift the rest and fail
    // hundreds of times.
    ASSERT_EQ(outcomes[at].source, sources[at]);
    EXPECT_EQ(static_cast<bool>(outcomes[at].error), i == kBad) << i;
    if (i != kBad) {
      EXPECT_EQ(ReadFile(folder / ("L" + std::to_string(i) + ".lgz")), NewTarget("L" + std::to_string(i)));
    }
  }
  EXPECT_EQ(NamesIn(folder.path()), names);
}

// An empty list is no error: the call returns normally and the callback is not run.
TEST(ConvertLanguageFilesTest, NoSourcesNoReports) {
  int reports = 0;
  ScrambleLanguageSources({}, ConversionOptions{}, [&](const FileOutcome& /*outcome*/) { ++reports; });
  EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace lgz::testing
