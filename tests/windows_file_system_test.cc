// What only Windows has, through the core and through lgz.exe: targets that
// another program holds open without sharing, read-only targets, names
// outside the ANSI code page, names that differ in case only, both path
// separators, UNC, device, \\?\ and long names, and the system's own
// messages.
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include <functional>
#include <string>
#include <vector>

#include "jobs/scramble_language_file.h"
#include "format/error.h"
#include "platform/file_system.h"
#include "format/path_text.h"
#include "platform/windows_error.h"
#include "platform/windows_path.h"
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

// One row for each way a target cannot be replaced. The scrambling runs in
// lgz.exe, another process than the one that arranges the fault; it must
// fail with the system's own words, keep the old target byte for byte, and
// leave no other file behind.
struct RefusalRow {
  const char* name;
  std::string message;
  // Arranges the fault around the running scrambling.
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

FILETIME CreationTime(const fs::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) == 0) {
    throw std::runtime_error("cannot look at " + PathText(path));
  }
  return data.ftCreationTime;
}

bool SameTime(const FILETIME& one, const FILETIME& other) {
  return one.dwLowDateTime == other.dwLowDateTime && one.dwHighDateTime == other.dwHighDateTime;
}

// Whether the file system in `folder` keeps a creation time that is set
// (NTFS does; Wine over a Linux file system cannot).
bool KeepsSetCreationTimes(const TempFolder& folder) {
  const fs::path probe = folder / "probe";
  WriteFile(probe, "");
  const FILETIME wanted{0x12345678, 0x01D00000};
  bool kept = false;
  {
    const HANDLE handle = ::CreateFileW(probe.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    kept = handle != INVALID_HANDLE_VALUE && ::SetFileTime(handle, &wanted, nullptr, nullptr) != 0;
    ::CloseHandle(handle);
  }
  kept = kept && SameTime(CreationTime(probe), wanted);
  fs::remove(probe);
  return kept;
}

// The access control list of `path` as text (SDDL), protected or not.
std::string AccessControl(const fs::path& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot read the access control list of " + PathText(path));
  }
  LPWSTR text = nullptr;
  const BOOL converted = ::ConvertSecurityDescriptorToStringSecurityDescriptorW(
      descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr);
  ::LocalFree(descriptor);
  if (converted == 0) throw std::runtime_error("cannot show the access control list of " + PathText(path));
  std::string shown = PathText(text);
  ::LocalFree(text);
  return shown;
}

// What MoveFileExW alone would lose, and the new file is given before the
// rename: the target's attributes, creation time and access control list.
TEST(WindowsFileSystemTest, AReplacedTargetKeepsItsAttributesCreationTimeAndAccessControl) {
  TempFolder folder;
  WriteFile(folder / "FR.TXT", kSource);
  const fs::path target = folder / "FR.lgz";
  WriteFile(target, kOldTarget);
  // Everyone may read it, the administrators may do anything, nothing from the folder.
  PSECURITY_DESCRIPTOR wanted = nullptr;
  ASSERT_NE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FR;;;WD)(A;;FA;;;BA)", SDDL_REVISION_1,
                                                                   &wanted, nullptr),
            0);
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL access = nullptr;
  ASSERT_NE(::GetSecurityDescriptorDacl(wanted, &present, &access, &defaulted), 0);
  const DWORD set = ::SetNamedSecurityInfoW(const_cast<LPWSTR>(target.c_str()), SE_FILE_OBJECT,
                                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                            nullptr, access, nullptr);
  ::LocalFree(wanted);
  ASSERT_EQ(set, static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_NE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE), 0);
  const std::string access_before = AccessControl(target);
  const FILETIME created = CreationTime(target);
  ::Sleep(20);  // so that a new file's creation time would differ

  ConvertLanguageFile(folder.path(), "FR.TXT");
  EXPECT_EQ(ReadFile(target), Scrambled());
  EXPECT_EQ(::GetFileAttributesW(target.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE),
            static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  if (KeepsSetCreationTimes(folder)) {
    EXPECT_TRUE(SameTime(CreationTime(target), created));
  } else {
    RecordProperty("creation_time", "not checked: this file system does not keep a creation time that is set");
  }
  EXPECT_EQ(AccessControl(target), access_before);
  EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"FR.TXT", "FR.lgz"}));
}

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

// Targets that differ only in case are one file: the later source of one
// is refused as that of an equal target is, whether the target exists or
// not, and the earlier one's file is kept.
TEST(WindowsFileSystemTest, TargetsThatDifferInCaseOnlyAreOneTarget) {
  const struct {
    std::vector<std::string> arguments;
    std::string out;
    std::string err;
  } rows[] = {
      {{"scramble", "--output-dir", "out", "a\\fr.txt", "b\\FR.TXT"}, "a\\fr.txt -> out\\fr.lgz: 2 strings\n",
       "b\\FR.TXT: its target out\\FR.lgz is also that of a\\fr.txt, given before it; nothing was written\n"},
      {{"scramble", "--output-dir", "OUT", "a/fr.txt", "b/FR.TXT"}, "a\\fr.txt -> OUT\\fr.lgz: 2 strings\n",
       "b\\FR.TXT: its target OUT\\FR.lgz is also that of a\\fr.txt, given before it; nothing was written\n"},
  };
  for (const auto& row : rows) {
    TempFolder folder;
    fs::create_directories(folder / "a");
    fs::create_directories(folder / "b");
    fs::create_directories(folder / "out");
    WriteFile(folder / "a" / "fr.txt", kSource);
    WriteFile(folder / "b" / "FR.TXT", "1\r\nautre\r\n");
    const ProgramOutcome run = Lgz(folder, row.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(NamesIn(folder / "out"), std::set<std::string>{"fr.lgz"});
    EXPECT_EQ(ReadFile(folder / "out" / "fr.lgz"), Scrambled());
  }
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
  EXPECT_EQ(run.err,
            "missing\\OUT.TXT: cannot create a temporary file: " + WindowsErrorText(ERROR_PATH_NOT_FOUND) + "\n");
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

// Names that are no text become lgz's errors, never std::filesystem's,
// which name nothing: half a UTF-16 character, and bytes that are not UTF-8.
TEST(WindowsPathTest, NamesThatAreNoTextAreErrorsThatShowThem) {
  EXPECT_EQ(PathText(fs::path(L"\U0001F600 \u00E9")), "\xF0\x9F\x98\x80 \xC3\xA9");
  EXPECT_EQ(PathFromText("\xF0\x9F\x98\x80 \xC3\xA9").native(), L"\U0001F600 \u00E9");
  const struct {
    std::function<void()> convert;
    std::string error;
  } rows[] = {
      {[] { PathText(fs::path(std::wstring{L'a', wchar_t{0xD800}, L'b', wchar_t{0xDC00}})); },
       "a\\uD800b\\uDC00: the name holds half a UTF-16 character (\\uD800, an unpaired surrogate), which is no "
       "text: lgz cannot take it"},
      {[] { PathText(fs::path(std::wstring{wchar_t{0xDC00}, wchar_t{0xD800}})); },
       "\\uDC00\\uD800: the name holds half a UTF-16 character (\\uDC00, an unpaired surrogate), which is no "
       "text: lgz cannot take it"},
      {[] { PathFromText("a\xFF\xCE"); },
       "a\\xFF\\xCE: the name is not UTF-8 (the bytes shown as \\x escapes), so it names no file on Windows"},
  };
  for (const auto& row : rows) {
    try {
      row.convert();
      ADD_FAILURE() << "converted: " << row.error;
    } catch (const Error& error) {
      EXPECT_EQ(error.what(), row.error);
    }
  }
}

// The names that the system gets: made whole by its own rules, never by
// GCC 12's std::filesystem::absolute, which puts the current drive before a
// UNC name and a \\?\ name.
TEST(WindowsPathTest, FullNamesKeepTheirKindOfName) {
  const struct {
    std::wstring given;
    std::wstring full;
  } rows[] = {
      {LR"(\\server\share\FR.TXT)", LR"(\\server\share\FR.TXT)"},
      {LR"(\\server\share\a\..\b/./FR.TXT)", LR"(\\server\share\b\FR.TXT)"},
      {LR"(\\.\C:\a\..\FR.TXT)", LR"(\\.\C:\FR.TXT)"},
      {LR"(C:/a/b/../FR.TXT)", LR"(C:\a\FR.TXT)"},
      // Exactly as written: the system resolves nothing in this form.
      {LR"(\\?\C:\a\..\FR.TXT)", LR"(\\?\C:\a\..\FR.TXT)"},
      {LR"(\\?\UNC\server\share\FR.TXT)", LR"(\\?\UNC\server\share\FR.TXT)"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FullName(row.given), row.full) << PathText(row.given);
    EXPECT_EQ(SystemName(row.given), row.full) << PathText(row.given);
  }
  EXPECT_EQ(fs::path(FullName(L"FR.TXT")), fs::current_path() / "FR.TXT");
}

// A long name is resolved first: the \\?\ form that lets it pass turns off
// the resolving of '/' and "..".
TEST(WindowsPathTest, LongNamesAreResolvedBeforeTheyTakeTheLongForm) {
  const std::wstring deep(300, L'd');
  const struct {
    std::wstring given;
    std::wstring system;
  } rows[] = {
      {L"C:/x/../" + deep + L"/FR.TXT", LR"(\\?\C:\)" + deep + LR"(\FR.TXT)"},
      {LR"(\\server\share\x\..\)" + deep, LR"(\\?\UNC\server\share\)" + deep},
      {LR"(\\.\C:\x\..\)" + deep, LR"(\\?\C:\)" + deep},
      {LR"(\\?\C:\x\..\)" + deep, LR"(\\?\C:\x\..\)" + deep},
  };
  for (const auto& row : rows) EXPECT_EQ(SystemName(row.given), row.system) << PathText(row.given);
}

// Scrambles FR.TXT in `folder` through lgz.exe by the other name `name` of
// the folder, which the report must keep as it is.
void ScrambleThrough(const TempFolder& folder, const fs::path& name) {
  WriteFile(folder / "FR.TXT", kSource);
  const std::string source = PathText(name / "FR.TXT");
  const ProgramOutcome run = Lgz(folder, {"scramble", source});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, source + " -> " + PathText(name / "FR.lgz") + ": 2 strings\n");
  EXPECT_EQ(ReadFile(folder / "FR.lgz"), Scrambled());
  EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"FR.TXT", "FR.lgz"}));
}

// The device name \\.\C:\... begins with two backslashes as a UNC name
// does, and GCC 12's absolute() spoils it alike.
TEST(WindowsFileSystemTest, DeviceAndVerbatimNamesThroughLgz) {
  for (const wchar_t* prefix : {LR"(\\?\)", LR"(\\.\)"}) {
    SCOPED_TRACE(PathText(prefix));
    const TempFolder folder;
    ScrambleThrough(folder, prefix + FullName(folder.path()));
  }
}

TEST(WindowsFileSystemTest, UncNamesThroughLgz) {
  const TempFolder folder;
  const std::wstring full = FullName(folder.path());
  const fs::path unc = LR"(\\localhost\)" + full.substr(0, 1) + L"$" + full.substr(2);
  if (::GetFileAttributesW(unc.c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "the system reaches no share \\\\localhost\\" << PathText(full.substr(0, 1))
                 << "$ here (Wine has no UNC shares); WindowsPathTest checks how UNC names are made whole";
  }
  ScrambleThrough(folder, unc);
}

// What lgz_add_language_files passes: absolute names written with '/',
// here also with "..", longer than MAX_PATH.
TEST(WindowsFileSystemTest, LongNamesWithSlashesAndDotDot) {
  TempFolder folder;
  const std::string part(60, 'p');
  std::string deep = PathText(folder.path());
  for (int level = 0; level < 5; ++level) deep += "/" + part;
  fs::create_directories(fs::path(LR"(\\?\)" + FullName(PathFromText(deep))));
  const std::string source = deep + "/../" + part + "/FR.TXT";
  const std::string target = deep + "/FR.lgz";
  ASSERT_GT(FullName(PathFromText(source)).size(), static_cast<std::size_t>(MAX_PATH));
  WriteFile(fs::path(LR"(\\?\)" + FullName(PathFromText(deep + "/FR.TXT"))), kSource);
  const ProgramOutcome run = Lgz(folder, {"-q", "--werror", "scramble", source, "-o", target});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile(fs::path(LR"(\\?\)" + FullName(PathFromText(target)))), Scrambled());
}

}  // namespace
}  // namespace lgz::testing
