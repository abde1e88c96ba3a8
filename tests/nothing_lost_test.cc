// What a scrambling keeps when the process is interrupted, when the target
// has more than content (owner, permissions, access control lists, extended
// attributes, other names), and when the process may change a folder but not
// read it. Rows that end the process or change its user run in a child.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "format/error.h"
#include "jobs/scramble_language_file.h"
#include "jobs/scramble_language_files.h"
#include "jobs/unscramble_language_file.h"
#include "platform/linux_file_system.h"
#include "platform/signal_cleanup.h"
#include "tests/support/fault_setup.h"
#include "tests/support/stopping_file_system.h"
#include "tests/support/test_support.h"

namespace lgz::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// Large enough that the writer hands the new file its content in several
// pieces, so that a stop after the second one falls in the middle.
const std::vector<std::string> kStrings(150, std::string(30000, 's'));
const std::string kOldTarget = "the target as it was before the conversion";

struct Program {
  TempFolder temp;
  fs::path source = temp / "FR.TXT";
  fs::path target = temp / "FR.lgz";

  Program() {
    WriteFile(source, PlainSource(kStrings));
    WriteFile(target, kOldTarget);
  }
  Snapshot Files() const { return TakeSnapshot(temp.path()); }
};

// Runs `body` in a child process and returns its wait status. The child
// ends with _exit(body()), or by a signal.
int InChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

Snapshot Untouched() {
  return {{"FR.TXT", PlainSource(kStrings)}, {"FR.lgz", kOldTarget}};
}

// --- Signals and kills at chosen points ------------------------------------

struct InterruptRow {
  const char* name;
  int signal_number;
  StopPoint point;
  bool unnamed_new_files;
};

void PrintTo(const InterruptRow& row, std::ostream* out) { *out << row.name; }

const InterruptRow kInterruptRows[] = {
    {"InterruptWhileWriting", SIGINT, StopPoint::kSecondAppend, false},
    {"TerminateWhileWriting", SIGTERM, StopPoint::kSecondAppend, false},
    {"HangUpBeforeFlush", SIGHUP, StopPoint::kSync, false},
    {"BrokenPipeBeforeRename", SIGPIPE, StopPoint::kPublish, false},
    {"InterruptWhileWritingUnnamed", SIGINT, StopPoint::kSecondAppend, true},
    {"TerminateBeforeRenameUnnamed", SIGTERM, StopPoint::kPublish, true},
    {"KillWhileWritingUnnamed", SIGKILL, StopPoint::kSecondAppend, true},
    {"KillBeforeFlushUnnamed", SIGKILL, StopPoint::kSync, true},
    {"KillBeforeRenameUnnamed", SIGKILL, StopPoint::kPublish, true},
};

class InterruptTest : public ::testing::TestWithParam<InterruptRow> {};

TEST_P(InterruptTest, EndsByTheSignalAndLeavesNoTemporaryFile) {
  const InterruptRow& row = GetParam();
  Program program;
  if (row.unnamed_new_files) {
    if (const Skip why = WhyNoUnnamedFiles(program.temp.path()); !why.empty()) GTEST_SKIP() << why;
  }
  const int status = InChild([&] {
    InstallSignalCleanup();
    const std::unique_ptr<FileSystem> posix = NewLinuxFileSystem({row.unnamed_new_files});
    StoppingFileSystem stopping(*posix, row.point, [&row] { ::raise(row.signal_number); });
    ConvertLanguageFile(program.source, {}, stopping);
    return 0;
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "wait status " << status;
  EXPECT_EQ(WTERMSIG(status), row.signal_number);
  EXPECT_EQ(program.Files(), Untouched());
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptTest, ::testing::ValuesIn(kInterruptRows),
                         [](const ::testing::TestParamInfo<InterruptRow>& row) { return row.param.name; });

// A kill cannot be caught: where a file system has no unnamed files, the
// hidden temporary file of the scrambling stays, beside an intact target.
TEST(InterruptTest, KillWithNamedNewFilesLeavesOnlyTheHiddenTemporaryFile) {
  Program program;
  const int status = InChild([&] {
    const std::unique_ptr<FileSystem> posix = NewLinuxFileSystem({false});
    StoppingFileSystem stopping(*posix, StopPoint::kSecondAppend, [] { ::raise(SIGKILL); });
    ConvertLanguageFile(program.source, {}, stopping);
    return 0;
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  Snapshot files = program.Files();
  ASSERT_EQ(files.size(), 3U);
  EXPECT_EQ(files["FR.lgz"], kOldTarget);
  files.erase("FR.TXT");
  files.erase("FR.lgz");
  EXPECT_TRUE(files.begin()->first.starts_with(".FR.lgz.")) << files.begin()->first;
}

// A file-size limit is an ordinary write error, not the end of the process.
TEST(InterruptTest, FileSizeLimitIsAWriteErrorWithItsMessage) {
  Program program;
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const int status = InChild([&] {
    ::close(pipe_ends[0]);
    InstallSignalCleanup();
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      ConvertLanguageFile(program.source);
    } catch (const Error& error) {
      const std::string message = error.what();
      return ::write(pipe_ends[1], message.data(), message.size()) < 0 ? 3 : 1;
    }
    return 0;
  });
  ::close(pipe_ends[1]);
  char message[512] = {};
  const ssize_t got = ::read(pipe_ends[0], message, sizeof message - 1);
  ::close(pipe_ends[0]);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_GT(got, 0);
  EXPECT_EQ(std::string(message), program.target.string() + ": cannot write the file: " + std::strerror(EFBIG));
  EXPECT_EQ(program.Files(), Untouched());
}

// The program itself ignores SIGXFSZ, whose default would end it silently.
TEST(InterruptTest, ProgramUnderAFileSizeLimitReportsTheErrorAndExitsWithOne) {
  Program program;
  const fs::path out = program.temp / ".out";
  const fs::path err = program.temp / ".err";
  const int status = InChild([&] {
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out_fd, STDOUT_FILENO);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(err_fd, STDERR_FILENO);
    ::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::execl(LGZ_BINARY, LGZ_BINARY, "scramble", program.source.c_str(), static_cast<char*>(nullptr));
    return 127;
  });
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFile(out), "");
  EXPECT_EQ(ReadFile(err), program.target.string() + ": cannot write the file: " + std::strerror(EFBIG) + "\n");
  fs::remove(out);
  fs::remove(err);
  EXPECT_EQ(program.Files(), Untouched());
}

// A name stays registered for removal exactly as long as its registration
// lives: once the scrambling is over, a file that has come to bear the name
// is no longer the program's to remove.
std::vector<std::string> Numbered(const std::string& stem, int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back(stem + std::to_string(i));
  return names;
}

TEST(InterruptTest, SignalRemovesOnlyTheNamesStillRegistered) {
  const struct {
    const char* what;
    std::vector<std::string> released;  // registered, then released, then made again
    std::vector<std::string> alive;     // registered when the signal comes
  } cases[] = {
      {"a released name is kept", {"kept"}, {"removed"}},
      {"a shorter name in a released slot", {"kept-for-later"}, {"gone"}},
      {"every name alive at once", {}, {"one", "two", "three"}},
      {"more names than one block of slots holds", {}, Numbered("name", 100)},
  };
  for (const auto& c : cases) {
    TempFolder temp;
    const int status = InChild([&] {
      InstallSignalCleanup();
      for (const std::string& name : c.released) {
        { const TemporaryNameRegistration over(temp / name); }
        WriteFile(temp / name, "a later file of that name");
      }
      std::vector<std::unique_ptr<TemporaryNameRegistration>> alive;
      for (const std::string& name : c.alive) {
        WriteFile(temp / name, "unfinished");
        alive.push_back(std::make_unique<TemporaryNameRegistration>(temp / name));
      }
      ::raise(SIGTERM);
      return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << c.what;
    EXPECT_EQ(NamesIn(temp.path()), std::set<std::string>(c.released.begin(), c.released.end())) << c.what;
  }
}

// Names too long for a slot are not registered, and slots are used again:
// neither may cost a name that is still registered its removal.
TEST(InterruptTest, NamesThatCannotBeRegisteredLeaveTheOthersAlone) {
  TempFolder temp;
  const int status = InChild([&] {
    InstallSignalCleanup();
    WriteFile(temp / "first", "unfinished");
    const TemporaryNameRegistration first(temp / "first");
    const std::string folder = temp.path().string() + "/";
    for (const std::size_t length : {std::size_t{4095}, std::size_t{4096}, std::size_t{5000}}) {
      const TemporaryNameRegistration too_long(folder + std::string(length - folder.size(), 'x'));
    }
    // Many more than there are slots, one at a time.
    for (int i = 0; i < 20000; ++i) {
      const TemporaryNameRegistration passing(temp / "passing");
    }
    WriteFile(temp / "second", "unfinished");
    const TemporaryNameRegistration second(temp / "second");
    ::raise(SIGTERM);
    return 0;
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(NamesIn(temp.path()).empty());
}

// --- What the target keeps --------------------------------------------------

// A POSIX access control list as the kernel stores it: the owner and one
// named user may read and write, the owning group only read.
std::string AccessControlList(uid_t named_user) {
  std::string acl;
  auto put = [&acl](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i, value >>= 8U) acl.push_back(static_cast<char>(value & 0xFFU));
  };
  constexpr std::uint32_t kUndefined = 0xFFFFFFFF;
  put(2, 4);  // version
  for (const auto& [tag, permissions, id] :
       {std::tuple{0x01U, 6U, kUndefined}, std::tuple{0x02U, 6U, static_cast<std::uint32_t>(named_user)},
        std::tuple{0x04U, 4U, kUndefined}, std::tuple{0x10U, 6U, kUndefined}, std::tuple{0x20U, 0U, kUndefined}}) {
    put(tag, 2);
    put(permissions, 2);
    put(id, 4);
  }
  return acl;
}

std::string Attribute(const fs::path& path, const char* name) {
  char value[256];
  const ssize_t got = ::getxattr(path.c_str(), name, value, sizeof value);
  return got < 0 ? std::string("none: ") + std::strerror(errno) : std::string(value, static_cast<std::size_t>(got));
}

struct stat StatOf(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info;
}

struct KeepRow {
  const char* name;
  // Gives the target what is to be kept; a reason to skip when it cannot.
  std::function<Skip(const Program&)> arrange;
  // Checks, after the scrambling, that it was kept.
  std::function<void(const Program&)> check;
};

void PrintTo(const KeepRow& row, std::ostream* out) { *out << row.name; }

Skip NeedsRoot() { return ::geteuid() == 0 ? Skip() : Skip("only root may give a file to another user"); }

const KeepRow kKeepRows[] = {
    {"PermissionsOfAnExistingTarget",
     [](const Program& program) {
       fs::permissions(program.target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
       return Skip();
     },
     [](const Program& program) { EXPECT_EQ(StatOf(program.target).st_mode & 07777, 0640U); }},
    {"OwnerAndGroup",
     [](const Program& program) {
       if (Skip skip = NeedsRoot(); !skip.empty()) return skip;
       ::chown(program.target.c_str(), kNobody, kNoGroup);
       ::chmod(program.target.c_str(), 0640);
       return Skip();
     },
     [](const Program& program) {
       const struct stat info = StatOf(program.target);
       EXPECT_EQ(info.st_uid, kNobody);
       EXPECT_EQ(info.st_gid, kNoGroup);
       EXPECT_EQ(info.st_mode & 07777, 0640U);
     }},
    {"AccessControlList",
     [](const Program& program) {
       const std::string acl = AccessControlList(kNobody);
       if (::setxattr(program.target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
         return Skip(std::string("no access control lists on this file system: ") + std::strerror(errno));
       }
       return Skip();
     },
     [](const Program& program) {
       EXPECT_EQ(Attribute(program.target, "system.posix_acl_access"), AccessControlList(kNobody));
       // The group's bits show the list's mask; the owning group itself
       // still may only read.
       EXPECT_EQ(StatOf(program.target).st_mode & 0777, 0660U);
     }},
    {"ExtendedAttributes",
     [](const Program& program) {
       // An empty value is a value too.
       if (::setxattr(program.target.c_str(), "user.origin", "kept", 4, 0) != 0 ||
           ::setxattr(program.target.c_str(), "user.translator", "Anne", 4, 0) != 0 ||
           ::setxattr(program.target.c_str(), "user.empty", "", 0, 0) != 0) {
         return Skip(std::string("no user attributes on this file system: ") + std::strerror(errno));
       }
       return Skip();
     },
     [](const Program& program) {
       EXPECT_EQ(Attribute(program.target, "user.origin"), "kept");
       EXPECT_EQ(Attribute(program.target, "user.translator"), "Anne");
       EXPECT_EQ(Attribute(program.target, "user.empty"), "");
     }},
    {"OtherHardLinkKeepsTheOldContent",
     [](const Program& program) {
       fs::create_hard_link(program.target, program.temp / "OTHER.lgz");
       return Skip();
     },
     [](const Program& program) { EXPECT_EQ(ReadFile(program.temp / "OTHER.lgz"), kOldTarget); }},
    {"NewTargetGetsTheUsualPermissions",
     [](const Program& program) {
       fs::remove(program.target);
       ::umask(027);
       return Skip();
     },
     [](const Program& program) {
       ::umask(022);
       EXPECT_EQ(StatOf(program.target).st_mode & 07777, 0640U);
     }},
};

class KeepTest : public ::testing::TestWithParam<std::tuple<KeepRow, bool>> {};

TEST_P(KeepTest, TheNewTargetKeepsWhatTheOldOneHad) {
  const auto& [row, unnamed] = GetParam();
  Program program;
  if (unnamed) {
    if (const Skip why = WhyNoUnnamedFiles(program.temp.path()); !why.empty()) GTEST_SKIP() << why;
  }
  if (Skip skip = row.arrange(program); !skip.empty()) GTEST_SKIP() << skip;
  const std::unique_ptr<FileSystem> posix = NewLinuxFileSystem({unnamed});
  const ScrambleSummary summary = ConvertLanguageFile(program.source, {}, *posix);
  EXPECT_TRUE(summary.warnings.empty());
  EXPECT_EQ(ReadFile(program.target), ScrambledBytes(static_cast<std::int32_t>(kStrings.size()), kStrings));
  row.check(program);
  for (const std::string& name : NamesIn(program.temp.path())) EXPECT_FALSE(name.starts_with(".")) << name;
}

INSTANTIATE_TEST_SUITE_P(Metadata, KeepTest, ::testing::Combine(::testing::ValuesIn(kKeepRows), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<KeepRow, bool>>& row) {
                           return std::string(std::get<0>(row.param).name) +
                                  (std::get<1>(row.param) ? "Unnamed" : "Named");
                         });

// --- Another user ----------------------------------------------------------

// As that user, in a folder of theirs: runs `scramble`, and brings back the
// warnings it gives, or its error.
std::string ScrambleAs(uid_t user, gid_t group, const std::function<std::vector<Warning>()>& scramble,
                      const std::vector<gid_t>& other_groups = {}) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return "cannot make a pipe";
  const int status = InChild([&] {
    ::close(pipe_ends[0]);
    // Only the groups given: none of root's.
    if (::setgroups(other_groups.size(), other_groups.data()) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0) {
      return 2;
    }
    std::string report;
    try {
      for (const Warning& warning : scramble()) {
        report += DiagnosticText(warning.path, warning.line, "warning: " + warning.message);
      }
    } catch (const Error& error) {
      report = error.what();
    }
    return ::write(pipe_ends[1], report.data(), report.size()) < 0 ? 3 : 0;
  });
  ::close(pipe_ends[1]);
  std::string report;
  char buffer[1024];
  for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
    report.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_ends[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed, status " + std::to_string(status);
  return report;
}

std::string ScrambleAs(uid_t user, gid_t group, const fs::path& source, const std::vector<gid_t>& other_groups = {}) {
  return ScrambleAs(user, group, [&source] { return ConvertLanguageFile(source).warnings; }, other_groups);
}

class AnotherUserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Skip skip = NeedsRoot(); !skip.empty()) GTEST_SKIP() << "the test changes to another user, which " << skip;
    fs::permissions(program_.temp.path(), fs::perms::all);
    for (const fs::path& path : {program_.temp.path(), program_.source, program_.target}) {
      ::chown(path.c_str(), kNobody, kNoGroup);
    }
  }

  Program program_;
};

// The folder can be changed but not read, so not synced: the new file is in
// place, which is a success with a warning.
// Every way of writing a file says so alike.
TEST_F(AnotherUserTest, FolderThatCannotBeReadGivesAWarningAndTheNewFile) {
  const std::string scrambled = ScrambledBytes(static_cast<std::int32_t>(kStrings.size()), kStrings);
  const fs::path back = program_.temp / "BACK.TXT";
  // What unscrambling writes: every string quoted.
  std::string unscrambled = std::to_string(kStrings.size()) + "\r\n";
  for (const std::string& text : kStrings) unscrambled += "\"" + text + "\"\r\n";
  const std::string warning =
      ": warning: the folder could not be synced: " + std::string(std::strerror(EACCES)) +
      "; the new file is in place, but may not survive a crash";
  const struct {
    const char* what;
    std::function<std::vector<Warning>()> scramble;
    fs::path written;
    std::string content;
  } cases[] = {
      {"one source", [this] { return ConvertLanguageFile(program_.source).warnings; }, program_.target, scrambled},
      {"several sources",
       [this] {
         std::vector<Warning> warnings;
         ScrambleLanguageSources({{program_.source, program_.target}}, ScrambleOptions{},
                                 [&warnings](const FileOutcome& outcome) {
                                   if (outcome.error) throw Error(*outcome.error);
                                   warnings = outcome.summary.warnings;
                                 });
         return warnings;
       },
       program_.target, scrambled},
      {"unscrambling into a file",
       [this, &back] { return UnscrambleLanguageFile(program_.target, back).warnings; }, back, unscrambled},
  };
  for (const auto& c : cases) {
    WriteFile(program_.target, scrambled);
    fs::remove(back);
    fs::permissions(program_.temp.path(), fs::perms::owner_write | fs::perms::owner_exec);
    const std::string report = ScrambleAs(kNobody, kNoGroup, c.scramble);
    fs::permissions(program_.temp.path(), fs::perms::all);
    EXPECT_EQ(report, c.written.string() + warning) << c.what;
    EXPECT_TRUE(ReadFile(c.written) == c.content) << c.what;
    for (const std::string& name : NamesIn(program_.temp.path())) EXPECT_FALSE(name.starts_with(".")) << c.what;
  }
}

// A set-user-ID target of root's that another user replaces becomes theirs,
// without the bit, which would otherwise make a program run as them.
TEST_F(AnotherUserTest, OwnerThatCannotBeKeptDropsTheSetIdBits) {
  ::chown(program_.target.c_str(), 0, 0);
  ::chmod(program_.target.c_str(), 04755);
  EXPECT_EQ(ScrambleAs(kNobody, kNoGroup, program_.source), "");
  const struct stat info = StatOf(program_.target);
  EXPECT_EQ(info.st_uid, kNobody);
  EXPECT_EQ(info.st_mode & 07777, 0755U);
}

// The owner cannot be given away, but a group the user belongs to can be
// kept.
TEST_F(AnotherUserTest, GroupOfTheUsersOwnIsKeptWhenTheOwnerCannotBe) {
  constexpr gid_t kTranslators = 4242;
  ::chown(program_.target.c_str(), 0, kTranslators);
  ::chmod(program_.target.c_str(), 0664);
  EXPECT_EQ(ScrambleAs(kNobody, kNoGroup, program_.source, {kTranslators}), "");
  const struct stat info = StatOf(program_.target);
  EXPECT_EQ(info.st_uid, kNobody);
  EXPECT_EQ(info.st_gid, kTranslators);
  EXPECT_EQ(info.st_mode & 07777, 0664U);
}

// --- The folder changed by another process while a scrambling runs -------

// A folder `lang` holding a source and a scrambled file of a few strings,
// and `other` with a file of the target's name. What unscrambling writes of
// them is every string quoted.
const std::vector<std::string> kFewStrings = {"Open", "Save as"};

struct Folders {
  TempFolder temp;
  fs::path lang = temp / "lang";
  fs::path other = temp / "other";
  std::string source_text = PlainSource(kFewStrings);
  std::string scrambled = ScrambledBytes(2, kFewStrings);
  std::string unscrambled = "2\r\n\"Open\"\r\n\"Save as\"\r\n";

  Folders() {
    fs::create_directory(lang);
    fs::create_directory(other);
    WriteFile(lang / "FR.TXT", source_text);
    WriteFile(lang / "IN.lgz", scrambled);
    WriteFile(other / "FR.lgz", "another program's file");
  }
};

// What another process does once the scrambling has looked at its target,
// before the new file is flushed and renamed into place; then what every
// file must hold. `unscramble` turns lang/IN.lgz back into `output`, otherwise
// lang/FR.TXT is scrambled into lang/FR.lgz.
struct SwapRow {
  const char* name;
  bool unscramble;
  const char* output;
  std::function<void(const Folders&)> swap;
  std::function<Snapshot(const Folders&)> after;
};

void PrintTo(const SwapRow& row, std::ostream* out) { *out << row.name; }

void Symlink(const fs::path& destination, const fs::path& link) { fs::create_symlink(destination, link); }

const SwapRow kSwapRows[] = {
    {"TargetBecomesLinkToTheSource", false, "",
     [](const Folders& f) { Symlink("FR.TXT", f.lang / "FR.lgz"); },
     [](const Folders& f) {
       return Snapshot{{"lang", "folder"}, {"lang/FR.TXT", f.source_text}, {"lang/FR.lgz", f.scrambled},
                       {"lang/IN.lgz", f.scrambled}, {"other", "folder"}, {"other/FR.lgz", "another program's file"}};
     }},
    {"ExistingTargetBecomesLinkToTheSource", false, "",
     [](const Folders& f) { ReplaceWithLink(f.lang / "FR.lgz", "FR.TXT"); },
     [](const Folders& f) {
       return Snapshot{{"lang", "folder"}, {"lang/FR.TXT", f.source_text}, {"lang/FR.lgz", f.scrambled},
                       {"lang/IN.lgz", f.scrambled}, {"other", "folder"}, {"other/FR.lgz", "another program's file"}};
     }},
    {"FolderBecomesLinkToAnotherFolder", false, "",
     [](const Folders& f) {
       fs::rename(f.lang, f.temp / "moved");
       Symlink("other", f.lang);
     },
     [](const Folders& f) {
       return Snapshot{{"lang", "link to other"}, {"moved", "folder"}, {"moved/FR.TXT", f.source_text},
                       {"moved/FR.lgz", f.scrambled}, {"moved/IN.lgz", f.scrambled}, {"other", "folder"},
                       {"other/FR.lgz", "another program's file"}};
     }},
    {"OutputBecomesLinkToTheInput", true, "other/OUT.TXT",
     [](const Folders& f) { Symlink("../lang/IN.lgz", f.other / "OUT.TXT"); },
     [](const Folders& f) {
       return Snapshot{{"lang", "folder"}, {"lang/FR.TXT", f.source_text}, {"lang/IN.lgz", f.scrambled},
                       {"other", "folder"}, {"other/FR.lgz", "another program's file"},
                       {"other/OUT.TXT", f.unscrambled}};
     }},
    {"OutputFolderBecomesLinkToTheInputsFolder", true, "other/IN.lgz",
     [](const Folders& f) {
       fs::rename(f.other, f.temp / "moved");
       Symlink("lang", f.other);
     },
     [](const Folders& f) {
       return Snapshot{{"lang", "folder"}, {"lang/FR.TXT", f.source_text}, {"lang/IN.lgz", f.scrambled},
                       {"moved", "folder"}, {"moved/FR.lgz", "another program's file"},
                       {"moved/IN.lgz", f.unscrambled}, {"other", "link to lang"}};
     }},
};

class SwapTest : public ::testing::TestWithParam<std::tuple<SwapRow, bool>> {};

// The new file goes where the target was resolved to when it was looked at:
// a link put in its place meanwhile is replaced itself, and a folder swapped
// for another keeps the new file, so that no input is ever replaced.
TEST_P(SwapTest, RenameGoesWhereTheTargetWasLookedAt) {
  const auto& [row, unnamed] = GetParam();
  Folders folders;
  if (unnamed) {
    if (const Skip why = WhyNoUnnamedFiles(folders.temp.path()); !why.empty()) GTEST_SKIP() << why;
  }
  const std::unique_ptr<FileSystem> posix = NewLinuxFileSystem({unnamed});
  StoppingFileSystem stopping(*posix, StopPoint::kSync, [&] { row.swap(folders); });
  if (row.unscramble) {
    UnscrambleLanguageFile(folders.lang / "IN.lgz", folders.temp / row.output, {}, stopping);
  } else {
    ScrambleLanguageSource(folders.lang / "FR.TXT", folders.lang / "FR.lgz", ScrambleOptions{}, stopping);
  }
  EXPECT_EQ(TakeSnapshot(folders.temp.path()), row.after(folders));
}

INSTANTIATE_TEST_SUITE_P(Races, SwapTest, ::testing::Combine(::testing::ValuesIn(kSwapRows), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<SwapRow, bool>>& row) {
                           return std::string(std::get<0>(row.param).name) +
                                  (std::get<1>(row.param) ? "Unnamed" : "Named");
                         });

// The same as a real race: another thread flips the target between a
// regular file, nothing and a link to the input while scramblings run one
// after the other. Each may succeed or be refused, but the input never
// changes. Bounded in runs, not timed.
TEST(SwapTest, TargetFlippingToALinkNeverCostsTheInput) {
  constexpr int kRuns = 400;
  for (const bool unscramble : {false, true}) {
    Folders folders;
    const fs::path input = folders.lang / (unscramble ? "IN.lgz" : "FR.TXT");
    const fs::path target = folders.lang / (unscramble ? "OUT.TXT" : "FR.lgz");
    const std::string before = ReadFile(input);
    std::atomic<bool> done{false};
    std::thread flipper([&] {
      const fs::path link = folders.lang / ".flip";
      for (int turn = 0; !done; ++turn) {
        std::error_code ignored;
        if (turn % 3 == 0) {
          fs::remove(target, ignored);
        } else if (turn % 3 == 1) {
          fs::create_symlink(input.filename(), link, ignored);
          fs::rename(link, target, ignored);
        } else {
          WriteFile(link, "a regular file");
          fs::rename(link, target, ignored);
        }
      }
    });
    int refused = 0;
    for (int run = 0; run < kRuns && ReadFile(input) == before; ++run) {
      try {
        if (unscramble) {
          UnscrambleLanguageFile(input, target);
        } else {
          ScrambleLanguageSource(input, target, ScrambleOptions{});
        }
      } catch (const Error&) {
        ++refused;
      }
    }
    done = true;
    flipper.join();
    EXPECT_EQ(ReadFile(input), before) << (unscramble ? "unscramble" : "scramble") << ", " << refused << " refused";
  }
}

// --- A limit of processes --------------------------------------------------

// A limit of processes, as a container's pids limit gives, lets lgz start
// few threads or none besides its own: every source is still scrambled and
// reported. RLIMIT_NPROC counts the processes and threads of the real user,
// so the program runs as a user of its own, made up for the test, with no
// other process to count; root is not limited at all.
constexpr int kProgramOutOfReach = 124;

TEST(ProcessLimitTest, ProgramUnderALimitOfProcessesScramblesEverySource) {
  if (Skip skip = NeedsRoot(); !skip.empty()) GTEST_SKIP() << "the test changes to another user, which " << skip;
  const auto user = static_cast<uid_t>(2000000000U + static_cast<unsigned>(::getpid()));
  for (const rlim_t processes : {1U, 2U, 4U}) {
    TempFolder temp;
    std::vector<std::string> sources;
    std::string reports;
    std::set<std::string> names;
    for (int i = 0; i < 10; ++i) {
      const std::string name = "S" + std::to_string(i);
      WriteFile(temp / (name + ".TXT"), PlainSource({name}));
      sources.push_back(name + ".TXT");
      reports += name + ".TXT -> " + name + ".lgz: 1 string\n";
      names.insert({name + ".TXT", name + ".lgz"});
    }
    ::chown(temp.path().c_str(), user, user);
    const fs::path out = temp / ".out";
    const fs::path err = temp / ".err";
    const int status = InChild([&] {
      const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out_fd < 0 || err_fd < 0 || ::dup2(out_fd, STDOUT_FILENO) < 0 || ::dup2(err_fd, STDERR_FILENO) < 0) return 125;
      const rlimit limit{processes, processes};
      if (::chdir(temp.path().c_str()) != 0 || ::setrlimit(RLIMIT_NPROC, &limit) != 0 || ::setgroups(0, nullptr) != 0 ||
          ::setgid(user) != 0 || ::setuid(user) != 0) {
        return 126;
      }
      // LeakSanitizer, in a sanitizer build, checks at the end from a
      // process of its own, which the limit refuses.
      // A program under a folder closed to other users (a home of mode
      // 0700) cannot be run as that user at all.
      if (::access(LGZ_BINARY, X_OK) != 0) return kProgramOutOfReach;
      const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
      ::setenv("ASAN_OPTIONS", (std::string(sanitizer_options ? sanitizer_options : "") + ":detect_leaks=0").c_str(), 1);
      std::vector<char*> argv = {const_cast<char*>(LGZ_BINARY), const_cast<char*>("scramble")};
      for (std::string& source : sources) argv.push_back(source.data());
      argv.push_back(nullptr);
      ::execv(LGZ_BINARY, argv.data());
      return 127;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << " at " << processes << " processes";
    if (WEXITSTATUS(status) == kProgramOutOfReach) {
      GTEST_SKIP() << "another user cannot run " << LGZ_BINARY << ": a folder above it is closed to them";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(err);
    EXPECT_EQ(ReadFile(out), reports) << processes << " processes";
    EXPECT_EQ(ReadFile(err), "") << processes << " processes";
    fs::remove(out);
    fs::remove(err);
    EXPECT_EQ(NamesIn(temp.path()), names) << processes << " processes";
    for (int i = 0; i < 10; ++i) {
      const std::string name = "S" + std::to_string(i);
      EXPECT_EQ(ReadFile(temp / (name + ".lgz")), ScrambledBytes(1, {name})) << name;
    }
  }
}

}  // namespace
}  // namespace lgz::testing
