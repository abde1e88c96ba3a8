// The rules that the windows share: the listing of a folder with each
// source's mark, through the system's own reader, the layout at a number of
// dots per inch, and a scrambling as the status line tells it. They run
// under Wine too, where the Windows reader lists the folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "format/path_text.h"
#include "tests/support/test_support.h"
#include "window_rules/folder_listing.h"
#include "window_rules/layout.h"
#include "window_rules/name_pattern.h"
#include "window_rules/scramble_report.h"
#include "window_rules/texts.h"

namespace lgz::window {
namespace {

namespace fs = std::filesystem;

using lgz::testing::ReadFile;
using lgz::testing::ScrambledBytes;
using lgz::testing::TempFolder;
using lgz::testing::WriteFile;

// UTF-8 in the source, whatever the compiler's own character set.
const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.TXT";

// Sources up to date, older than their scrambled files and not scrambled,
// files that are no sources, and a subfolder.
struct Folder {
  // Writes eight files and one subfolder; a file added here changes the 8 that
  // FoldersAndEveryFileApart expects.
  Folder() {
    WriteFile(root / "FR.TXT", "1\r\n\"oui\"\r\n");
    WriteFile(root / "FR.lgz", "");
    WriteFile(root / "es.Txt", "1\r\n\"s\"\r\n");
    WriteFile(root / "es.lgz", "");
    WriteFile(root / "DE.txt", "0\r\n");
    WriteFile(root.path() / lgz::PathFromText(kJapanese), "0\r\n");
    WriteFile(root / "notes.doc", "");
    WriteFile(root / "FR.TXT.old", "");
    // The name fits the source pattern, so only its kind can keep it out of a listing of files.
    fs::create_directory(root / "sub.TXT");
    // Files written one after another may have almost the same time. Moving the two .lgz files an
    // hour either way from FR.TXT makes newer and older certain.
    const fs::file_time_type now = fs::last_write_time(root / "FR.TXT");
    fs::last_write_time(root / "FR.lgz", now + std::chrono::hours(1));
    fs::last_write_time(root / "es.lgz", now - std::chrono::hours(1));
  }

  TempFolder root;
};

// Sorts by name, so the tests don't depend on the order in which the reader finds the entries.
// Strings compare by bytes: capitals come before small letters, and the Japanese name, which
// starts with 0xE6, comes last.
std::vector<std::pair<std::string, SourceState>> Sorted(const FolderListing& listing) {
  std::vector<std::pair<std::string, SourceState>> entries;
  for (const ListedEntry& entry : listing.entries) entries.emplace_back(entry.name, entry.state);
  std::sort(entries.begin(), entries.end());
  return entries;
}

TEST(FolderListingTest, SourcesInAnyCaseWithTheirMarks) {
  const Folder folder;
  const FolderListing listing = ListFolder(folder.root.path(), EntryKind::kFiles, kSourcePattern);
  EXPECT_FALSE(listing.error);
  // FR.lgz is an hour newer than its source, es.lgz about an hour older, and the other two sources
  // have no .lgz file.
  const std::vector<std::pair<std::string, SourceState>> expected = {
      {"DE.txt", SourceState::kNotScrambled},
      {"FR.TXT", SourceState::kUpToDate},
      {"es.Txt", SourceState::kOlder},
      {kJapanese, SourceState::kNotScrambled},
  };
  EXPECT_EQ(Sorted(listing), expected);
}

TEST(FolderListingTest, FoldersAndEveryFileApart) {
  const Folder folder;
  const std::vector<std::pair<std::string, SourceState>> folders = {{"sub.TXT", SourceState::kNotScrambled}};
  EXPECT_EQ(Sorted(ListFolder(folder.root.path(), EntryKind::kFolders)), folders);
  // With no pattern the files that are no sources count too: four sources, two .lgz files,
  // notes.doc and FR.TXT.old.
  EXPECT_EQ(ListFolder(folder.root.path(), EntryKind::kFiles).entries.size(), 8U);
}

TEST(FolderListingTest, AFolderThatCannotBeListedSaysWhy) {
  const Folder folder;
  // The first path does not exist and the second is a file, not a folder.
  for (const fs::path& missing : {folder.root.path() / "gone", folder.root.path() / "FR.TXT"}) {
    const FolderListing listing = ListFolder(missing, EntryKind::kFiles, kSourcePattern);
    EXPECT_TRUE(listing.error) << missing;
    EXPECT_TRUE(listing.entries.empty()) << missing;
  }
}

// A reader that fails halfway gives its error and no entries, whatever it
// had found.
class FailingReader : public FolderReader {
 public:
  std::vector<FolderEntry> Entries(const fs::path& /*folder*/, std::error_code& error) override {
    error = std::make_error_code(std::errc::io_error);
    return {};
  }
};

TEST(FolderListingTest, TheReadersErrorIsTheListings) {
  FailingReader reader;
  // The reader passed last replaces the system's own and ignores the path, so the folder need not
  // exist and the error is known exactly.
  const FolderListing listing = ListFolder("anywhere", EntryKind::kFiles, kSourcePattern, reader);
  EXPECT_EQ(listing.error, std::make_error_code(std::errc::io_error));
  EXPECT_TRUE(listing.entries.empty());
}

TEST(NamePatternTest, StarAndQuestionMarkIgnoringCase) {
  struct Row {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // The pattern has to cover the whole name: TXT lacks the dot and FR.TXT.old goes on after the
  // ending. A question mark takes exactly one character, so a.b fits ?.? and ab.b does not. An
  // empty pattern sets no limit.
  for (const Row& row : std::vector<Row>{{"FR.TXT", "*.TXT", true},
                                         {"fr.txt", "*.TXT", true},
                                         {".hidden.Txt", "*.TXT", true},
                                         {"FR.TXT.old", "*.TXT", false},
                                         {"TXT", "*.TXT", false},
                                         {"a.b", "?.?", true},
                                         {"ab.b", "?.?", false},
                                         {"anything", "", true}}) {
    EXPECT_EQ(MatchesPattern(row.name, row.pattern), row.matches) << row.name << " " << row.pattern;
  }
}

TEST(LayoutTest, TheDesignsTwipsInPixels) {
  struct Row {
    int dpi;
    Rect client;
    Rect dir1;
  };
  // 15 twips to the pixel at 96 dots per inch, 10 at 144.
  for (const Row& row :
       {Row{96, {0, 0, 436, 279}, {18, 72, 147, 156}}, Row{144, {0, 0, 654, 418}, {27, 108, 220, 234}}}) {
    // Both sizes come from the same twips: the client's width is 436 * 15 = 6540 and 654 * 10 =
    // 6540. Pixels are whole numbers, so one size is not always 1.5 times the other: 147 would
    // give 220.5, and 220 is expected.
    const Rect client = ToPixels(kClientAreaTwips, row.dpi);
    const Rect dir1 = ToPixels(kDir1Twips, row.dpi);
    EXPECT_EQ(std::vector({client.left, client.top, client.width, client.height}),
              std::vector({row.client.left, row.client.top, row.client.width, row.client.height}))
        << row.dpi;
    EXPECT_EQ(std::vector({dir1.left, dir1.top, dir1.width, dir1.height}),
              std::vector({row.dir1.left, row.dir1.top, row.dir1.width, row.dir1.height}))
        << row.dpi;
  }
  // The status line ends where File1 does.
  EXPECT_EQ(kStatusLineTwips.left + kStatusLineTwips.width, kFile1Twips.left + kFile1Twips.width);
}

TEST(ScrambleReportTest, ASuccessSaysWhatWasWritten) {
  const TempFolder folder;
  // The first line is the count of strings, which comes back at the end of the report's detail.
  WriteFile(folder.path() / "FR.TXT", "2\r\n\"Fichier\"\r\n\"oui\"\r\n");
  const ScrambleReport report = ScrambleInFolder(folder.path(), "FR.TXT");
  EXPECT_TRUE(report.succeeded);
  // On success label stays empty; detail gives the source by its bare name and the written file by
  // its whole path.
  EXPECT_EQ(report.label, "");
  EXPECT_EQ(report.detail, "FR.TXT \u2192 " + lgz::PathText(folder.path() / "FR.lgz") + ": 2 strings");
  EXPECT_EQ(report.state, SourceState::kUpToDate);
  EXPECT_EQ(ReadFile(folder.path() / "FR.lgz"), ScrambledBytes(2, {"Fichier", "oui"}));
}

TEST(ScrambleReportTest, AFailureNamesTheFileAndLineAndKeepsTheWholePath) {
  const TempFolder folder;
  WriteFile(folder.path() / "BAD.TXT", "40000\r\n\"one\"\r\n");
  const ScrambleReport report = ScrambleInFolder(folder.path(), "BAD.TXT");
  EXPECT_FALSE(report.succeeded);
  // rfind with position 0 can match only at the start, so this checks how label begins.
  EXPECT_EQ(report.label.rfind("BAD.TXT:1: the count", 0), 0U) << report.label;
  // BAD.TXT has 7 characters, so substr(7) keeps what follows the name. label and detail carry the
  // same message and differ only in how much of the path they show.
  EXPECT_EQ(report.detail, lgz::PathText(folder.path() / "BAD.TXT") + report.label.substr(7));
  EXPECT_EQ(report.state, SourceState::kNotScrambled);
  // A failure must leave no target behind, since a later listing would take it into account for
  // the source's mark.
  EXPECT_FALSE(fs::exists(folder.path() / "BAD.lgz"));
}

TEST(TextsTest, CountsAndNotices) {
  EXPECT_EQ(StringCount(1), "1 string");
  EXPECT_EQ(StringCount(6), "6 strings");
  EXPECT_EQ(CannotListText("lang", "Permission denied"), "cannot list lang: Permission denied");
  EXPECT_EQ(NotWatchedText("share"), "share is not watched: changes show after F5");
}

}  // namespace
}  // namespace lgz::window
