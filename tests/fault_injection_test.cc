// Faults of the disk and of the file system, one table. Each row sets up a
// program folder with a language source and an existing target, breaks
// something, and scrambles. Every row must end in an error that names the file
// concerned and the cause, and leave every file and folder exactly as it was:
// the old target byte for byte, and no temporary file. Rows run in a child
// process of their own, so that file-size limits and mounts end with it.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/error.h"
#include "jobs/scramble_language_file.h"
#include "platform/testing/memory_file_system.h"
#include "tests/support/case_insensitive_file_system.h"
#include "tests/support/fault_injecting_file_system.h"
#include "tests/support/fault_setup.h"
#include "tests/support/test_support.h"

namespace lgz::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kStrings = {"Bonjour, le monde", std::string(3000, 'x')};
const std::string kSource = "2\r\n\"Bonjour, le monde\"\r\n" + kStrings[1] + "\r\n";
const std::string kOldTarget = "the target as it was before the conversion";

// What a row starts from and what it scrambles; a row may point the job
// elsewhere or hand it a file system that fails.
struct Layout {
  fs::path base;    // everything the row may touch lies in here
  fs::path folder;  // the program folder handed to the job
  std::string file_name = "FR.TXT";
  std::unique_ptr<FileSystem> faulty;
};

struct FaultRow {
  const char* name;
  std::function<Skip(Layout&)> arrange;
  bool names_target;  // else the message names the source
  std::string cause;  // what the message must say about it
  // The folder sync comes after the rename: the new target is then in place,
  // whole, and only its survival of a crash is in doubt.
  bool target_replaced = false;
};

// Test lists name a row by its name rather than by its bytes.
void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }

void PutProgramFiles(const fs::path& folder, const std::string& file_name = "FR.TXT") {
  WriteFile(folder / file_name, kSource);
  WriteFile(TargetPath(folder, file_name), kOldTarget);
}

Skip ReadOnlyProgramFolder(Layout& layout) {
  if (Skip skip = PrivateMounts(); !skip.empty()) return skip;
  return MountReadOnly(layout.folder);
}

// The program folder on a file system of the row's own, which `mount`
// makes, with the program's files in it again.
Skip ProgramFolderOn(Layout& layout, Skip (*mount)(const fs::path&)) {
  if (Skip skip = PrivateMounts(); !skip.empty()) return skip;
  if (Skip skip = mount(layout.folder); !skip.empty()) return skip;
  PutProgramFiles(layout.folder);
  return {};
}

Skip FullProgramFileSystem(Layout& layout) {
  if (Skip skip = ProgramFolderOn(layout, MountSmallFileSystem); !skip.empty()) return skip;
  FillUp(layout.folder / "filler");
  return {};
}

Skip SmallFileSizeLimit(Layout& /*layout*/) { return LimitFileSize(1024); }

std::function<Skip(Layout&)> FolderInstead(std::string name) {
  return [=](Layout& layout) {
    ReplaceWithFolder(layout.folder / name);
    return Skip();
  };
}

std::function<Skip(Layout&)> LinkInstead(std::string name, fs::path destination) {
  return [=](Layout& layout) {
    ReplaceWithLink(layout.folder / name, destination);
    return Skip();
  };
}

std::function<Skip(Layout&)> HardLinkInstead(std::string name, std::string existing) {
  return [=](Layout& layout) {
    fs::remove(layout.folder / name);
    fs::create_hard_link(layout.folder / existing, layout.folder / name);
    return Skip();
  };
}

std::function<Skip(Layout&)> FifoInstead(std::string name) {
  return [=](Layout& layout) {
    fs::remove(layout.folder / name);
    if (::mkfifo((layout.folder / name).c_str(), 0644) != 0) return Skip("cannot make a FIFO here");
    return Skip();
  };
}

// /dev/zero's own numbers as a source never end; /dev/null's as a target
// would swallow the file. The device is the row's own, in a program folder
// on a tmpfs of its own.
std::function<Skip(Layout&)> DeviceInstead(std::string name, Device device) {
  return [=](Layout& layout) {
    if (Skip skip = ProgramFolderOn(layout, MountDeviceFolder); !skip.empty()) return skip;
    fs::remove(layout.folder / name);
    return MakeDevice(layout.folder / name, device);
  };
}

std::function<Skip(Layout&)> LinkToDeviceInstead(std::string name, Device device) {
  return [=, make = DeviceInstead("device", device)](Layout& layout) {
    if (Skip skip = make(layout); !skip.empty()) return skip;
    ReplaceWithLink(layout.folder / name, layout.folder / "device");
    return Skip();
  };
}

std::function<Skip(Layout&)> SocketInstead(std::string name) {
  return [=](Layout& layout) {
    fs::remove(layout.folder / name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (layout.folder / name).string();
    if (path.size() >= sizeof address.sun_path) return Skip("the folder's path is too long for a socket");
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    return bound == 0 ? Skip() : Skip("cannot make a socket here");
  };
}

// The program folder as a case-insensitive file system shows it, with a
// source whose name gives its own name back as the target's.
Skip CaseInsensitiveFolder(Layout& layout) {
  layout.file_name = "X.LGZ";
  WriteFile(layout.folder / layout.file_name, kSource);
  layout.faulty = std::make_unique<CaseInsensitiveFileSystem>(FileSystem::Default());
  return {};
}

std::function<Skip(Layout&)> Failing(Operation operation, int error_number) {
  return [=](Layout& layout) {
    layout.faulty = std::make_unique<FaultInjectingFileSystem>(FileSystem::Default(), operation, error_number);
    return Skip();
  };
}

const FaultRow kRows[] = {
    {"DiskFull", SmallFileSizeLimit, true, std::strerror(EFBIG)},
    {"TargetIsFolder", FolderInstead("FR.lgz"), true, "this is a folder"},
    {"MissingFolder",
     [](Layout& layout) {
       layout.folder = layout.base / "missing";
       return Skip();
     },
     false, std::strerror(ENOENT)},
    {"ParentPathIsFile",
     [](Layout& layout) {
       layout.folder /= "FR.TXT";
       return Skip();
     },
     false, std::strerror(ENOTDIR)},
    {"ReadOnlyFolder", ReadOnlyProgramFolder, true, std::strerror(EROFS)},
    {"FullSmallFileSystem", FullProgramFileSystem, true, std::strerror(ENOSPC)},
    {"SourceIsFolder", FolderInstead("FR.TXT"), false, "this is a folder, not a file"},
    // Root reads any file whatever its mode; a process's own memory at
    // address 0 cannot be read by anyone.
    {"SourceUnreadable", LinkInstead("FR.TXT", "/proc/self/mem"), false, std::strerror(EIO)},
    {"SourceCannotBeOpened", LinkInstead("FR.TXT", "FR.TXT"), false, std::strerror(ELOOP)},
    {"SourceReadFailsMidway", Failing(Operation::kRead, EIO), false, std::strerror(EIO)},
    // One byte longer than a folder takes.
    {"NameTooLong",
     [](Layout& layout) {
       layout.file_name = std::string(252, 'n') + ".TXT";
       return Skip();
     },
     false, std::strerror(ENAMETOOLONG)},
    {"WriteFails", Failing(Operation::kAppend, ENOSPC), true, std::strerror(ENOSPC)},
    {"FlushFails", Failing(Operation::kSync, EIO), true, std::strerror(EIO)},
    {"CloseFails", Failing(Operation::kClose, EDQUOT), true, std::strerror(EDQUOT)},
    {"RenameFails", Failing(Operation::kRename, ENOSPC), true, std::strerror(ENOSPC)},
    {"TargetIsLinkToSource", LinkInstead("FR.lgz", "FR.TXT"), false, "is this very file"},
    {"TargetIsHardLinkToSource", HardLinkInstead("FR.lgz", "FR.TXT"), false, "is this very file"},
    {"CaseInsensitiveName", CaseInsensitiveFolder, false, "is this very file"},
    {"SourceIsFifo", FifoInstead("FR.TXT"), false, "this is a FIFO, not a regular file, so it is not read"},
    {"SourceIsLinkToEndlessDevice", LinkInstead("FR.TXT", "/dev/zero"), false,
     "this is a character device, not a regular file, so it is not read"},
    {"SourceIsDevice", DeviceInstead("FR.TXT", Device::kZero), false, "this is a character device, not a regular file"},
    {"TargetIsFifo", FifoInstead("FR.lgz"), true, "this is a FIFO, not a regular file, so it is not replaced"},
    {"TargetIsLinkToDevice", LinkToDeviceInstead("FR.lgz", Device::kNull), true,
     "this is a character device, not a regular file, so it is not replaced"},
    {"TargetIsDevice", DeviceInstead("FR.lgz", Device::kNull), true, "this is a character device, not a regular file"},
    {"TargetIsSocket", SocketInstead("FR.lgz"), true, "this is a socket, not a regular file, so it is not replaced"},
    {"MetadataCannotBeKept", Failing(Operation::kCopyMetadata, EPERM), true, std::strerror(EPERM)},
    {"SyncFolderFails", Failing(Operation::kSyncFolder, EIO), true,
     std::string("the new file is in place, but it may not survive a crash: cannot flush the folder to disk: ") +
         std::strerror(EIO),
     true},
};

struct Outcome {
  std::string failure;  // a row that could not even be set up
  Skip skip;
  std::string error;    // what() of the conversion's error; empty when it succeeded
  fs::path source;
  fs::path target;
  Snapshot before;
  Snapshot after;
};

Outcome Run(const FaultRow& row, const fs::path& base) {
  Outcome outcome;
  try {
    Layout layout;
    layout.base = base;
    layout.folder = base / "program";
    fs::create_directory(layout.folder);
    PutProgramFiles(layout.folder);
    outcome.skip = row.arrange(layout);
    if (!outcome.skip.empty()) return outcome;
    outcome.source = layout.folder / layout.file_name;
    outcome.target = TargetPath(layout.folder, layout.file_name);
    outcome.before = TakeSnapshot(base);
    try {
      ConvertLanguageFile(layout.folder, layout.file_name, {},
                          layout.faulty ? *layout.faulty : FileSystem::Default());
    } catch (const Error& error) {
      outcome.error = error.what();
    }
    outcome.after = TakeSnapshot(base);
  } catch (const std::exception& error) {
    outcome.failure = error.what();
  }
  return outcome;
}

// Length-prefixed fields, for the way back from the child process.
void Put(std::string& out, const std::string& field) {
  out += std::to_string(field.size()) + ":" + field;
}

std::string Get(const std::string& in, std::size_t& at) {
  const std::size_t colon = in.find(':', at);
  const std::size_t size = std::stoul(in.substr(at, colon - at));
  at = colon + 1 + size;
  return in.substr(colon + 1, size);
}

void PutSnapshot(std::string& out, const Snapshot& snapshot) {
  Put(out, std::to_string(snapshot.size()));
  for (const auto& [name, content] : snapshot) {
    Put(out, name);
    Put(out, content);
  }
}

Snapshot GetSnapshot(const std::string& in, std::size_t& at) {
  Snapshot snapshot;
  for (std::size_t count = std::stoul(Get(in, at)); count > 0; --count) {
    std::string name = Get(in, at);
    snapshot[name] = Get(in, at);
  }
  return snapshot;
}

std::string Serialize(const Outcome& outcome) {
  std::string out;
  for (const std::string* field : {&outcome.failure, &outcome.skip, &outcome.error}) Put(out, *field);
  Put(out, outcome.source.string());
  Put(out, outcome.target.string());
  PutSnapshot(out, outcome.before);
  PutSnapshot(out, outcome.after);
  return out;
}

Outcome Deserialize(const std::string& in) {
  Outcome outcome;
  std::size_t at = 0;
  for (std::string* field : {&outcome.failure, &outcome.skip, &outcome.error}) *field = Get(in, at);
  outcome.source = Get(in, at);
  outcome.target = Get(in, at);
  outcome.before = GetSnapshot(in, at);
  outcome.after = GetSnapshot(in, at);
  return outcome;
}

// Runs the row in a child process and brings its outcome back through a pipe.
Outcome RunInChild(const FaultRow& row, const fs::path& base) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) throw std::runtime_error("cannot make a pipe");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    // A row that hangs (a source read for ever) ends as an abnormal exit.
    ::alarm(120);
    ::close(pipe_ends[0]);
    const std::string message = Serialize(Run(row, base));
    for (std::size_t written = 0; written < message.size();) {
      const ssize_t got = ::write(pipe_ends[1], message.data() + written, message.size() - written);
      if (got < 0) ::_exit(2);
      written += static_cast<std::size_t>(got);
    }
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  std::string message;
  char buffer[1 << 16];
  for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
    message.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the row's process ended abnormally, status " + std::to_string(status));
  }
  return Deserialize(message);
}

class FaultTest : public ::testing::TestWithParam<FaultRow> {};

TEST_P(FaultTest, GivesAClearErrorAndLeavesEveryFileAsItWas) {
  const FaultRow& row = GetParam();
  TempFolder temp;
  const Outcome outcome = RunInChild(row, temp.path());
  ASSERT_EQ(outcome.failure, "");
  if (!outcome.skip.empty()) GTEST_SKIP() << outcome.skip;

  const fs::path& named = row.names_target ? outcome.target : outcome.source;
  ASSERT_NE(outcome.error, "") << "the conversion succeeded";
  RecordProperty("message", outcome.error);
  EXPECT_EQ(outcome.error.rfind(named.string() + ": ", 0), 0U) << outcome.error;
  EXPECT_NE(outcome.error.find(row.cause), std::string::npos) << outcome.error;

  Snapshot expected = outcome.before;
  if (row.target_replaced) {
    expected[outcome.target.lexically_relative(temp.path()).string()] = ScrambledBytes(2, kStrings);
  }
  EXPECT_EQ(outcome.after, expected);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<FaultRow>& row) { return row.param.name; });

// What scrambling FR.TXT tells: its error, else its first warning.
std::string Told(FileSystem& file_system, const ScrambleOptions& options) {
  try {
    const ScrambleSummary summary = ScrambleLanguageSource("FR.TXT", [](std::string_view) {}, options, file_system);
    if (summary.warnings.empty()) return "nothing";
    const Warning& warning = summary.warnings.front();
    return DiagnosticText(warning.path, warning.line, "warning: " + warning.message);
  } catch (const Error& error) {
    return error.what();
  }
}

// The line of a fault is counted by reading the source again; when that
// fails, the message names no line, not even one counted within the item,
// and does not point at one either.
TEST(ReadAgainTest, AFaultWhoseLineCannotBeCountedNamesNone) {
  const ScrambleOptions to_cp1252{{}, {"UTF-8", "CP1252"}, false, false};
  const ScrambleOptions with_warnings{{}, {}, true, false};
  const struct {
    const char* name;
    std::string source;
    ScrambleOptions options;
    std::string told;
  } rows[] = {
      {"ClosingQuoteMissing", "1\r\n\"abc", {},
       "FR.TXT: a string starts with a double quote but its closing quote is missing"},
      {"UnmappableCharacterOnTheItemsSecondLine", "2\r\nok\r\n\"a\r\n\xE4\xB8\xAD\"\r\n", to_cp1252,
       "FR.TXT: string 2: the character U+4E2D has no code in CP1252"},
      // The item starts past the bytes that the fault lets through, as its
      // line is counted up to the item alone.
      {"Utf8OnTheItemsSecondLine", "001\r\n\"a\r\n\xC3\xA9\"\r\n", with_warnings,
       "FR.TXT: warning: the text is UTF-8 and is written byte for byte, so a program that reads a single-byte "
       "code page shows other characters; convert it with --from-code UTF-8 --to-code CODEPAGE"},
  };
  for (const auto& row : rows) {
    MemoryFileSystem memory;
    memory.SetFile("FR.TXT", row.source);
    FaultInjectingFileSystem faulty(memory, Operation::kReadAgain, EIO);
    EXPECT_EQ(Told(faulty, row.options), row.told) << row.name;
  }
}

}  // namespace
}  // namespace lgz::testing
