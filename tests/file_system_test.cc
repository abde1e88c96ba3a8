// The file-system seam itself: the POSIX layer and the one in memory that
// the other tests stand on.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "format/error.h"
#include "format/path_text.h"
#include "platform/file_system.h"
#include "platform/temporary_name.h"
#include "platform/testing/memory_file_system.h"
#include "tests/support/test_support.h"
#ifndef _WIN32
#include "platform/linux_file_system.h"
#endif

namespace lgz {
namespace {

namespace fs = std::filesystem;
using testing::NamesIn;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

#ifndef _WIN32
// The Windows layer has rows of its own, in windows_file_system_test.cc.

// A chain of `links` symbolic links ending at FR.lgz, each naming the next.
fs::path LinkChain(const TempFolder& folder, int links) {
  WriteFile(folder / "FR.lgz", "end");
  // The link text is a bare name, which is looked up in the folder holding the link, so the chain
  // does not depend on the current directory. With 3 links, link3 names link2, link2 names link1
  // and link1 names FR.lgz: the path returned takes three steps to resolve. With 0 it is FR.lgz
  // itself.
  fs::path next = "FR.lgz";
  for (int i = 1; i <= links; ++i) {
    const std::string name = "link" + std::to_string(i);
    fs::create_symlink(next, folder / name);
    next = name;
  }
  return folder / next;
}

TEST(PosixFileSystemTest, FollowsFortyLinksLikeTheKernelAndNoMore) {
  TempFolder folder;
  EXPECT_EQ(FileSystem::Default().ResolveLinks(LinkChain(folder, 40)), folder / "FR.lgz");
  // A second chain needs a folder of its own: link1 and its followers already exist in the first,
  // and creating a symbolic link over an existing name throws.
  TempFolder deeper;
  try {
    FileSystem::Default().ResolveLinks(LinkChain(deeper, 41));
    ADD_FAILURE() << "41 links were followed";
  } catch (const Error& error) {
    EXPECT_EQ(error.message(), "cannot follow the symbolic link: " + std::string(std::strerror(ELOOP)));
  }
}

// Two new files for targets of one name at once (two scramblings into one
// folder) never share a temporary name, with or without unnamed files.
TEST(PosixFileSystemTest, NewFilesWithTheSameNameInOneFolderStayApart) {
  for (const bool unnamed : {false, true}) {
    TempFolder folder;
    const std::unique_ptr<FileSystem> posix = NewLinuxFileSystem({unnamed});
    // Both files are created before either is published, so that the two are unfinished at the
    // same moment under the same hint.
    std::unique_ptr<NewFile> first = posix->CreateNewFile(folder.path(), "FR.lgz");
    std::unique_ptr<NewFile> second = posix->CreateNewFile(folder.path(), "FR.lgz");
    first->Append("first");
    second->Append("second");
    first->Sync();
    second->Sync();
    // The final name is the one given to Publish, not the hint given at creation, which is why two
    // files hinted FR.lgz can end as ONE.lgz and TWO.lgz.
    first->Publish(folder / "ONE.lgz");
    second->Publish(folder / "TWO.lgz");
    EXPECT_EQ(ReadFile(folder / "ONE.lgz"), "first");
    EXPECT_EQ(ReadFile(folder / "TWO.lgz"), "second");
    // The whole listing is compared, so a temporary name left behind would fail here as an extra
    // entry.
    EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"ONE.lgz", "TWO.lgz"})) << "unnamed " << unnamed;
  }
}

TEST(PosixFileSystemTest, UnpublishedNewFileLeavesNothing) {
  for (const bool unnamed : {false, true}) {
    TempFolder folder;
    const std::unique_ptr<FileSystem> posix = NewLinuxFileSystem({unnamed});
    // The returned pointer is a temporary, destroyed at the end of this statement: the new file is
    // already dropped when the folder is listed.
    posix->CreateNewFile(folder.path(), "FR.lgz")->Append("dropped");
    EXPECT_TRUE(NamesIn(folder.path()).empty()) << "unnamed " << unnamed;
  }
}

// Failures that are the folder's own are reported at once, with the
// system's cause: neither taken for a name in use, to try again for ever,
// nor for the unreadable folder that only warns.
TEST(PosixFileSystemTest, FolderFailuresAreErrorsWithTheirCause) {
  TempFolder folder;
  WriteFile(folder / "file", "x");
  // Only Error is turned into text; an exception of another type leaves the lambda and fails the
  // test.
  const auto error_of = [](const std::function<void()>& call) {
    try {
      call();
    } catch (const Error& error) {
      return error.message();
    }
    // Spelled as a std::string because every return of the lambda must deduce the same type.
    return std::string("no error");
  };
  // Copied into a string at once, since a later call of strerror may overwrite the text it
  // returned.
  const std::string missing = std::strerror(ENOENT);
  for (const bool unnamed : {false, true}) {
    const std::unique_ptr<FileSystem> posix = NewLinuxFileSystem({unnamed});
    EXPECT_EQ(error_of([&] { posix->CreateNewFile(folder / "missing", "FR.lgz"); }),
              "cannot create a temporary file: " + missing)
        << "unnamed " << unnamed;
    EXPECT_EQ(error_of([&] { posix->SyncFolder(folder / "missing"); }), "cannot flush the folder to disk: " + missing);
    EXPECT_EQ(error_of([&] { posix->SyncFolder(folder / "file"); }),
              "cannot flush the folder to disk: " + std::string(std::strerror(ENOTDIR)));
  }
}

TEST(PosixFileSystemTest, StatusTellsKindAndIdentity) {
  TempFolder folder;
  WriteFile(folder / "FR.TXT", "x");
  // A hard link is a second name for one file, so both names must give one identity, whether asked
  // by path or through an open file.
  fs::create_hard_link(folder / "FR.TXT", folder / "other");
  FileSystem& posix = FileSystem::Default();
  EXPECT_EQ(posix.Status(folder / "missing").kind, FileKind::kMissing);
  EXPECT_EQ(posix.Status(folder.path()).kind, FileKind::kFolder);
  EXPECT_EQ(posix.Status("/dev/null").kind, FileKind::kCharacterDevice);
  EXPECT_EQ(posix.Status(folder / "FR.TXT").kind, FileKind::kRegular);
  EXPECT_EQ(posix.Status(folder / "FR.TXT").identity, posix.Status(folder / "other").identity);
  EXPECT_EQ(posix.OpenForReading(folder / "other")->Identity(), posix.Status(folder / "FR.TXT").identity);
}

#endif

TEST(TemporaryNameTest, RepeatsTheTargetsNameCutBeforeACharacter) {
  // Fifty bytes beyond the 200 that are kept. For the two-byte row, 199 letters put the character
  // at bytes 200 and 201; a cut at 200 would leave half of it, so the whole character goes and 199
  // bytes remain. In the last row the character takes 2 bytes, leaving room for 198 letters.
  const std::string a(250, 'a');
  const struct {
    const char* what;
    std::string hint;
    std::string kept;
  } cases[] = {
      {"a short name whole", "FR.lgz", "FR.lgz"},
      {"200 bytes whole", a.substr(0, 200), a.substr(0, 200)},
      {"a long one at 200 bytes", a, a.substr(0, 200)},
      {"not inside a two-byte character", a.substr(0, 199) + "\xC3\xA9" + "x", a.substr(0, 199)},
      {"not inside a three-byte one", a.substr(0, 198) + "\xE4\xB8\xAD" + "x", a.substr(0, 198)},
      {"not inside a four-byte one", a.substr(0, 197) + "\xF0\x9F\x98\x80" + "x", a.substr(0, 197)},
      {"a character at the start kept", "\xC3\xA9" + a, "\xC3\xA9" + a.substr(0, 198)},
  };
  for (const auto& c : cases) {
    const fs::path name = TemporaryName("folder", c.hint);
    EXPECT_EQ(name.parent_path(), fs::path("folder")) << c.what;
    const std::string text = PathText(name.filename());
    // A dot, the kept name, a dot and six characters: 14 bytes for FR.lgz, 208 at the longest.
    // This must be an ASSERT, because on a text shorter than six bytes the subtraction below would
    // wrap around and substr would throw.
    ASSERT_EQ(text.size(), 1 + c.kept.size() + 1 + 6) << c.what;
    EXPECT_EQ(text.substr(0, 1 + c.kept.size() + 1), "." + c.kept + ".") << c.what;
    const std::string suffix = text.substr(text.size() - 6);
    EXPECT_EQ(suffix.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"), std::string::npos) << suffix;
  }
  // Folder and hint are the same in both calls, so only the suffix can tell the names apart.
  EXPECT_NE(TemporaryName("folder", "FR.lgz"), TemporaryName("folder", "FR.lgz"));
}

TEST(MemoryFileSystemTest, BehavesAsTheDiskDoesForTheConversion) {
  MemoryFileSystem memory;
  memory.AddFolder("program");
  memory.SetFile("program/FR.TXT", "content");
  // The link behaves as a hard link: it shares the identity of FR.TXT and counts as a name of its
  // own in Files().
  memory.AddLink("program/FR.TXT", "program/other");
  EXPECT_EQ(memory.Status("program/missing").kind, FileKind::kMissing);
  EXPECT_EQ(memory.Status("program").kind, FileKind::kFolder);
  EXPECT_EQ(memory.Status("program/FR.TXT").kind, FileKind::kRegular);
  EXPECT_EQ(memory.Status("program/other").identity, memory.Status("program/FR.TXT").identity);
  EXPECT_NE(memory.Status("program").identity, memory.Status("program/FR.TXT").identity);
  EXPECT_THROW(memory.OpenForReading("program"), Error);
  EXPECT_THROW(memory.CreateNewFile("missing", "FR.lgz"), Error);

  std::unique_ptr<NewFile> file = memory.CreateNewFile("program", "FR.lgz");
  file->Append("new");
  // The two are FR.TXT and other; the folder is not counted.
  EXPECT_EQ(memory.Files().size(), 2U) << "an unpublished file has no name";
  file->Sync();
  file->Publish("program/FR.lgz");
  EXPECT_EQ(memory.File("program/FR.lgz"), "new");
  // Publishing ends the writing: a later Append is refused.
  EXPECT_THROW(file->Append("more"), Error);
  EXPECT_EQ(memory.Files().size(), 3U);
}

}  // namespace
}  // namespace lgz
