// What only Windows has, through the core and through lgz.exe: targets that
// another program holds open without sharing, read-only targets, names
// outside the ANSI code page, names that differ in case only, both path
// separators, and the system's own messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "conversion/convert_language_file.h"
#include "conversion/error.h"
#include "conversion/file_system.h"
#include "conversion/path_text.h"
#include "conversion/windows_error.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"

namespace lgz::testing {
namespace {

namespace fs = std::filesystem;

const std::string kSource = "2\r\n\"Bonjour, le monde\"\r\nCaf\xE9\r\n";
const std::string kOldTarget = "the target as it was";

std::string Scrambled() { return ScrambledBytes(2, {"Bonjour, le monde", "Caf\xE9"}); }

ProgramOutcome Lgz(const TempFolder& folder, const std::vector<std::string>& arguments) {
  return RunProgram(LGZ_BINARY, arguments, folder.path());
}

// A file held open by this process, as another program would hold it.
class HeldOpen {
 public:
  HeldOpen(const fs::path& path, DWORD sharing)
      : handle_(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (handle_ == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot hold " + PathText(path) + " open");
  }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  ~HeldOpen() { ::CloseHandle(handle_); }

 private:
  HANDLE handle_;
};

void MakeReadOnly(const fs::path& path, bool read_only) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  const DWORD changed = read_only ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
  if (::SetFileAttributesW(path.c_str(), changed) == 0) throw std::runtime_error("cannot change " + PathText(path));
}

// One row for each way a target cannot be replaced. The conversion runs in
// lgz.exe, another process than the one that arranges the fault; it must
// fail with the system's own words, keep the old target byte for byte, and
// leave no other file behind.
struct RefusalRow {
  const char* name;
  std::string message;
  // Arranges the fault around the running conversion.
  std::function<void(const TempFolder&, const std::function<void()>&)> around;
};

void PrintTo(const RefusalRow& row, std::ostream* out) { *out << row.name; }

const RefusalRow kRefusals[] = {
    {"HeldOpenWithoutSharing", "cannot replace the file: " + WindowsErrorText(ERROR_SHARING_VIOLATION),
     [](const TempFolder& folder, const std::function<void()>& convert) {
       const HeldOpen held(folder / "FR.lgz", 0);
       convert();
     }},
    {"HeldOpenForReading", "cannot replace the file: " + WindowsErrorText(ERROR_SHARING_VIOLATION),
     [](const TempFolder& folder, const std::function<void()>& convert) {
       const HeldOpen held(folder / "FR.lgz", FILE_SHARE_READ);
       convert();
     }},
    {"ReadOnly", "cannot replace the file, which is read-only: " + WindowsErrorText(ERROR_ACCESS_DENIED),
     [](const TempFolder& folder, const std::function<void()>& convert) {
       MakeReadOnly(folder / "FR.lgz", true);
       convert();
       MakeReadOnly(folder / "FR.lgz", false);
     }},
};

class RefusalTest : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(RefusalTest, NamesTheTargetWithTheSystemsWordsAndKeepsIt) {
  const RefusalRow& row = GetParam();
  TempFolder folder;
  WriteFile(folder / "FR.TXT", kSource);
  WriteFile(folder / "FR.lgz", kOldTarget);
  ProgramOutcome run{};
  row.around(folder, [&] { run = Lgz(folder, {"scramble", "FR.TXT"}); });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "FR.lgz: " + row.message + "\n");
  EXPECT_EQ(ReadFile(folder / "FR.lgz"), kOldTarget);
  EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"FR.TXT", "FR.lgz"}));
}

INSTANTIATE_TEST_SUITE_P(Windows, RefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalRow>& row_info) { return row_info.param.name; });

TEST(WindowsFileSystemTest, NamesOutsideTheAnsiCodePage) {
  TempFolder folder;
  const std::string source = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xCE\xB5.TXT";  // Japanese and Greek
  const std::string target = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xCE\xB5.lgz";
  const std::string back = "\xD0\x9F\xD1\x80\xD0\xB8.TXT";  // Cyrillic
  WriteFile(folder / source, kSource);
  const ProgramOutcome run = Lgz(folder, {"scramble", source});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, source + " -> " + target + ": 2 strings\n");
  EXPECT_EQ(ReadFile(folder / target), Scrambled());

  ASSERT_EQ(Lgz(folder, {"unscramble", target, "-o", back}).status, 0);
  EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{source, target, back}));
  const ProgramOutcome missing = Lgz(folder, {"unscramble", "\xCE\xB5.lgz"});
  EXPECT_EQ(missing.err, "\xCE\xB5.lgz: cannot open the file: " + NoSuchFileText() + "\n");
}

// NTFS takes names that differ in case only for one file: the identity of
// the file, not its name, tells the target from the source.
TEST(WindowsFileSystemTest, NamesThatDifferInCaseOnlyAreOneFile) {
  TempFolder folder;
  WriteFile(folder / "X.LGZ", "the scrambled file");
  const FileStatus upper = FileSystem::Default().Status(folder / "X.LGZ");
  const FileStatus lower = FileSystem::Default().Status(folder / "x.lgz");
  ASSERT_TRUE(upper.exists());
  EXPECT_EQ(upper.identity, lower.identity);
  WriteFile(folder / "Y.LGZ", "another file");
  EXPECT_NE(FileSystem::Default().Status(folder / "Y.LGZ").identity, upper.identity);

  // Scrambling X.LGZ would write X.lgz, which is X.LGZ itself.
  const ProgramOutcome scramble = Lgz(folder, {"scramble", "X.LGZ"});
  EXPECT_EQ(scramble.status, 1);
  EXPECT_NE(scramble.err.find("is this very file"), std::string::npos) << scramble.err;
  const ProgramOutcome unscramble = Lgz(folder, {"unscramble", "Y.LGZ", "-o", "y.lgz"});
  EXPECT_EQ(unscramble.status, 1);
  EXPECT_NE(unscramble.err.find("is this very file"), std::string::npos) << unscramble.err;
  EXPECT_EQ(ReadFile(folder / "X.LGZ"), "the scrambled file");
  EXPECT_EQ(ReadFile(folder / "Y.LGZ"), "another file");
  EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"X.LGZ", "Y.LGZ"}));
}

TEST(WindowsFileSystemTest, AnExistingTargetInOtherCaseIsReplacedAndStaysOneFile) {
  TempFolder folder;
  WriteFile(folder / "FR.TXT", kSource);
  WriteFile(folder / "FR.LGZ", kOldTarget);
  ConvertLanguageFile(folder.path(), "FR.TXT");
  EXPECT_EQ(ReadFile(folder / "FR.lgz"), Scrambled());
  EXPECT_EQ(NamesIn(folder.path()).size(), 2U);
}

TEST(WindowsFileSystemTest, BothSeparatorsInPaths) {
  TempFolder folder;
  fs::create_directory(folder / "sub");
  WriteFile(folder / "sub" / "es.txt", kSource);
  WriteFile(folder / "sub" / "fr.txt", kSource);
  const ProgramOutcome run = Lgz(folder, {"scramble", "sub\\es.txt", "sub/fr.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "sub\\es.txt -> sub\\es.lgz: 2 strings\nsub\\fr.txt -> sub\\fr.lgz: 2 strings\n");
  EXPECT_EQ(ReadFile(folder / "sub" / "es.lgz"), Scrambled());
  EXPECT_EQ(ReadFile(folder / "sub" / "fr.lgz"), Scrambled());

  ASSERT_EQ(Lgz(folder, {"unscramble", "sub/es.lgz", "-o", PathText(folder.path()) + "\\sub/BACK.TXT"}).status, 0);
  EXPECT_EQ(ReadFile(folder / "sub" / "BACK.TXT"), "2\r\n\"Bonjour, le monde\"\r\n\"Caf\xE9\"\r\n");
}

TEST(WindowsFileSystemTest, AMissingFolderIsReportedInTheSystemsWords) {
  TempFolder folder;
  WriteFile(folder / "FR.lgz", Scrambled());
  const ProgramOutcome run = Lgz(folder, {"unscramble", "FR.lgz", "-o", "missing\\OUT.TXT"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "missing\\OUT.TXT: cannot create a temporary file: " + WindowsErrorText(ERROR_PATH_NOT_FOUND) + "\n");
  EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{"FR.lgz"});
}

// Standard output is binary: the CR LF that ends each line of a language
// source comes out once, byte for byte as -o writes it.
TEST(WindowsFileSystemTest, UnscrambleWritesCrLfOnceToStandardOutput) {
  TempFolder folder;
  WriteFile(folder / "FR.lgz", Scrambled());
  const ProgramOutcome run = Lgz(folder, {"unscramble", "FR.lgz"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "2\r\n\"Bonjour, le monde\"\r\n\"Caf\xE9\"\r\n");
}

}  // namespace
}  // namespace lgz::testing
