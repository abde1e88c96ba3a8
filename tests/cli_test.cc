/*
 * Checks lgz from its command line inwards: a run gets arguments, files and standard input, and
 * its exit status, both streams and the files it leaves are compared with expected text. Tables of
 * Row go through CheckRow() and RunIn(), which call cli::Run in this process; tests that need real
 * standard streams, a shell or a console start LGZ_BINARY instead. Several tests change
 * process-wide state, such as the current folder, standard output or the console's code pages, and
 * put it back before they end, so the order of tests does not matter but two must not share a
 * process at the same time.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "cli/commands.h"
#include "cli/stream_close.h"
#include "format/path_text.h"
#include "format/settings.h"
#include "platform/code_page.h"
#ifndef _WIN32
#include "tests/support/case_insensitive_file_system.h"
#include "tests/support/fault_setup.h"
#else
#include <windows.h>

#include "cli/windows_arguments.h"
#include "platform/windows_error.h"
#endif
#include "tests/support/failing_allocation.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"

namespace lgz {
namespace {

namespace fs = std::filesystem;
using lgz::testing::NamesIn;
using lgz::testing::ReadFile;
using lgz::testing::ScrambledBytes;
using lgz::testing::TempFolder;
using lgz::testing::WriteFile;

using Files = std::map<std::string, std::string>;

// What a run leaves behind apart from files. RunIn() fills it from string streams and Shell() from
// the files that the shell redirected into, so tests read both kinds of run alike.
struct Outcome {
  // The rows expect 0 for success, 1 for a file or stream that failed and 2 for a faulty command
  // line. Shell() adds -1 for a shell that did not exit by itself, a value that no row expects.
  int status;
  std::string out;
  std::string err;
};

// Every file under `folder` (relative names, "/" between folders) with its
// content, and every symbolic link as "-> " and where it points; folders
// themselves are not listed.
Files FilesIn(const fs::path& folder) {
  // A sorted map, so that two listings compare equal whatever order the system walks the folder
  // in.
  Files files;
  // The default iterator does not descend through a symbolic link to a folder, so such a link is
  // listed as itself and a loop of links cannot keep the walk going.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // The generic form has "/" on Windows too, so one expected table with names such as
    // "sub/es.lgz" serves both platforms.
    const std::string name = entry.path().lexically_relative(folder).generic_string();
    // Links are asked about first because is_regular_file() follows them: a link.lgz that points
    // to FR.lgz would otherwise be listed with the content of FR.lgz, and a run that replaced the
    // link by a copy would go unseen.
    if (entry.is_symlink()) {
      files[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      // FIFOs and devices match neither branch and are left out, so a device in dev/ needs no
      // entry in a row's files. A device that a run replaced by a regular file would turn up here
      // as an extra entry and fail the comparison.
      files[name] = ReadFile(entry.path());
    }
  }
  return files;
}

// Folders come into being only as parents of files. A row that needs an empty target folder
// therefore puts a file in it, as {"out/keep", ""} does for out, and lists that file again among
// those expected afterwards.
void Populate(const TempFolder& folder, const Files& files) {
  for (const auto& [name, content] : files) {
    const fs::path path = folder / name;
    // For a name without a folder the parent is the test's folder itself; that it exists already
    // is no error for create_directories().
    fs::create_directories(path.parent_path());
    WriteFile(path, content);
  }
}

// Runs lgz in this process, in `folder`, through the same function as the
// program, with `input` as standard input, over `file_system`.
Outcome RunIn(const TempFolder& folder, const std::vector<std::string>& arguments, const std::string& input = "",
              FileSystem& file_system = FileSystem::Default()) {
  // The current folder belongs to the whole process. Rows give relative names, and the messages
  // they expect repeat those names, so the run must start inside the test's folder.
  const fs::path before = fs::current_path();
  fs::current_path(folder.path());
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  // Nothing here touches the real standard streams: the run reads and writes the string streams
  // passed in. CheckRow() verifies the output side of this on POSIX with OwnStandardOutput.
  const int status = cli::Run(arguments, out, err, in, {}, file_system);
  // Left again before the caller's TempFolder ends, since Windows does not remove a folder that is
  // some process's current one; later tests also start from where this one did.
  fs::current_path(before);
  return {status, out.str(), err.str()};
}

// The whole of standard error for a faulty command line, so a row that uses it also shows that
// nothing else was printed there. Such rows go with status 2.
std::string Usage(const std::string& message) {
  return "lgz: " + message + "\nTry 'lgz --help' for more information.\n";
}

// Shared by rows throughout the tests. The first string needs its quotes because of the comma; the
// second ends in the lone byte E9, which is no valid UTF-8, so this source draws no UTF-8 warning.
// The texts are 8 and 4 bytes long, which gives the "12 bytes of text read" of the verbose rows.
const std::string kFrSource = "2\r\n\"Oui, non\"\r\nCaf\xE9\r\n";
// The scrambled form of kFrSource under the settings built in, from the test support's
// ScrambledBytes(). Quotes and line ends belong to the source's notation and are not part of the
// strings.
const std::string kFrScrambled = ScrambledBytes(2, {"Oui, non", "Caf\xE9"});
// What unscramble writes for kFrScrambled. Both strings come back in quotes, also the one that had
// none in kFrSource, so the text differs from the source while scrambling it again gives the same
// bytes.
const std::string kFrUnscrambled = "2\r\n\"Oui, non\"\r\n\"Caf\xE9\"\r\n";

// One run of lgz: the arguments and what the folder and standard input hold
// before, then the exit status, both streams and every file afterwards.
struct Row {
  // Becomes part of the test's name through RowName(). GoogleTest takes only letters, digits and
  // underscores there, and a name must be unique within its instantiation.
  std::string name;
  // As they follow the program's name, which is not among them.
  std::vector<std::string> arguments;
  // Written by Populate() before the run. A target listed here with the content "kept" must be
  // found unchanged afterwards when the run is to fail without writing.
  Files before;
  // What standard input holds; it is given to a run whether or not its arguments name "-".
  std::string input;
  int status;
  std::string out;
  // Compared whole, like the standard output: an unexpected warning fails a row as surely as an
  // absent one.
  std::string err;
  // The full listing afterwards, sources included. A changed source, a leftover temporary file or
  // a target that should not exist makes the comparison with FilesIn() fail.
  Files after;
  // Symbolic links made before the run: name, then what it points to.
  Files links = {};
};

// GoogleTest finds this overload by its argument's type and prints the short name. Without it a
// Row would be shown as a dump of the object's raw bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// The suite for rows that need nothing but a folder. Its one test, Holds, is instantiated once for
// each table below; rows that write to a device use CliDeviceRowTest.
class CliRowTest : public ::testing::TestWithParam<Row> {};

#ifndef _WIN32
// The process's own standard output goes to a file of the test's while this
// lives. A run told to write to /dev/stdout must write into the stream that
// it is given; one that went to the real standard output instead then
// writes no further than that file, whatever the test's output is (a
// terminal, a log file, /dev/null), and is seen to have done so.
class OwnStandardOutput {
 public:
  // Keeps a second descriptor for the real standard output, at the lowest free number and closed
  // in programs that the process starts. The folder and the file's name are ready by the time the
  // body runs, since members are initialised before it.
  OwnStandardOutput() : saved_(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)) {
    // Without a copy there would be no way back, so descriptor 1 is left as it is; GiveBack() then
    // sees the negative value and does nothing.
    if (saved_ < 0) return;
    // Text that GoogleTest has printed but that still sits in the C library's buffer must go to
    // the real output now. Flushed after the switch, it would land in the file and look like
    // something the run had written.
    std::fflush(stdout);
    // The file's own descriptor is needed just long enough to be copied over descriptor 1. The
    // copy that dup2() makes does not inherit O_CLOEXEC, so descriptor 1 behaves like an ordinary
    // standard output while the descriptor opened here is closed again.
    const int file = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ::dup2(file, STDOUT_FILENO);
    ::close(file);
  }
  // A copy would hold the same saved descriptor, and the second of the two to end would close a
  // number that may by then belong to another file.
  OwnStandardOutput(const OwnStandardOutput&) = delete;
  OwnStandardOutput& operator=(const OwnStandardOutput&) = delete;
  // Covers a test that leaves early, before Restore(); after Restore() the call finds saved_ at -1
  // and changes nothing.
  ~OwnStandardOutput() { GiveBack(); }

  // Gives the process its standard output back; returns what went to it
  // meanwhile.
  std::string Restore() {
    // Comes before the reading, so that whatever the test prints from here on, failures above all,
    // reaches the real output again.
    GiveBack();
    return ReadFile(file_);
  }

 private:
  // Shared by Restore() and the destructor, and may be called any number of times: only the first
  // call with a saved descriptor does something.
  void GiveBack() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
    // Marks the descriptor as given back. A second dup2() and close() on the old number could hit
    // a file opened since.
    saved_ = -1;
  }

  // Must stay before file_, whose initialiser uses it: members are initialised in the order in
  // which they are declared. It is a folder apart from the row's, so the captured file does not
  // show up in FilesIn().
  TempFolder folder_;
  fs::path file_ = folder_ / "stdout";
  // The copy of the real standard output, or a negative value when there is none to give back.
  int saved_;
};
#endif

// Runs the row in `folder` and checks all that it gives.
void CheckRow(const Row& row, const TempFolder& folder) {
  // Files first and links second, so that the folders in which links are placed exist already.
  Populate(folder, row.before);
  // The text of `to` is stored as it stands and is resolved from the link's own folder when it is
  // followed: "null" pointing to "dev/null" leads to dev/null inside the test's folder. The target
  // need not exist when the link is made.
  for (const auto& [name, to] : row.links) fs::create_symlink(to, folder / name);
#ifndef _WIN32
  // Set up after the files are in place and right before the run, so that only the run happens
  // while standard output is redirected.
  OwnStandardOutput standard_output;
#endif
  const Outcome run = RunIn(folder, row.arguments, row.input);
#ifndef _WIN32
  // Must be the first check: it gives standard output back, and the failures of the checks that
  // follow are then printed where they can be read. Text found in the file means that the run
  // wrote to descriptor 1 and not into its stream.
  EXPECT_EQ(standard_output.Restore(), "");
#endif
  // Standard error is added because it tells why a run ended with another status than expected.
  EXPECT_EQ(run.status, row.status) << run.err;
  EXPECT_EQ(run.out, row.out);
  EXPECT_EQ(run.err, row.err);
  // Done on failing rows too, which is how "nothing was written" is checked: their files
  // afterwards equal those before, apart from targets of other sources in the same call.
  EXPECT_EQ(FilesIn(folder.path()), row.after);
}

// The temporary folder lives until the end of the full expression, hence for the whole of
// CheckRow().
TEST_P(CliRowTest, Holds) { CheckRow(GetParam(), TempFolder()); }

#ifndef _WIN32
// Rows whose target is a device have a null device of their own in dev/: a
// fault that replaced the device instead of writing into it would otherwise
// replace the machine's own /dev/null.
class CliDeviceRowTest : public ::testing::TestWithParam<Row> {};

TEST_P(CliDeviceRowTest, Holds) {
  const TempFolder folder;
  // Declared after the folder that holds its devices, so it ends before the folder does.
  const lgz::testing::OwnDevices devices(folder / "dev");
  // A nonempty text is the reason why this machine cannot provide the devices. The test stops
  // here, since running the row without them would have it write an ordinary file at dev/null.
  if (!devices.skip().empty()) GTEST_SKIP() << devices.skip();
  CheckRow(GetParam(), folder);
}
#endif

// Gives names such as Scramble/CliRowTest.Holds/BesideTheSource in place of running numbers, so a
// single row can be picked with a filter and keeps its name when rows are added before it.
std::string RowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

const std::string kUtf8Source = "2\r\nOui\r\nCaf\xC3\xA9\r\n";
const std::string kUtf8Warning =
    "FR.TXT:3: warning: the text is UTF-8 and is written byte for byte, so a program that reads a single-byte code "
    "page shows other characters; convert it with --from-code UTF-8 --to-code CODEPAGE\n";
const std::string kExtraSource = "2\r\na\r\nb\r\nc\r\n\"d\"\r\n\r\n";
const std::string kExtraWarning =
    "FR.TXT:4: warning: 2 more items follow the last of the 2 strings that the count announces; they are not "
    "scrambled\n";
// Three bytes are cut and "lgz" is put in their place: "FR.TXT" keeps "FR." and becomes "FR.lgz",
// while "notes.md" loses ".md" with its dot and becomes "noteslgz".
const std::string kNameWarning =
    "notes.md: warning: the name does not end in \".txt\", and its last three bytes are cut whatever they "
    "are: the target is \"noteslgz\"\n";
// Follows the source's name and comes after the warnings themselves, which are printed in full all
// the same. The check command has a shorter form of its own, as it writes nothing anyway.
const std::string kWerror = ": nothing written: --werror makes its warnings errors\n";

INSTANTIATE_TEST_SUITE_P(
    Scramble, CliRowTest,
    ::testing::Values(
        Row{"BesideTheSource", {"scramble", "FR.TXT", "sub/es.txt"},
            {{"FR.TXT", kFrSource}, {"sub/es.txt", "1\nuno\n"}}, "", 0,
            "FR.TXT -> FR.lgz: 2 strings\n" + PathText(fs::path("sub") / "es.txt") + " -> " +
                PathText(fs::path("sub") / "es.lgz") + ": 1 string\n",
            "",
            {{"FR.TXT", kFrSource}, {"FR.lgz", kFrScrambled}, {"sub/es.txt", "1\nuno\n"},
             {"sub/es.lgz", ScrambledBytes(1, {"uno"})}}},
        Row{"OutputAfterTheOperand", {"scramble", "FR.TXT", "-o", "out/FR.lgz"},
            {{"FR.TXT", kFrSource}, {"out/keep", ""}}, "", 0, "FR.TXT -> out/FR.lgz: 2 strings\n", "",
            {{"FR.TXT", kFrSource}, {"out/keep", ""}, {"out/FR.lgz", kFrScrambled}}},
        Row{"AttachedShortOutput", {"-oOUT.lgz", "scramble", "FR.TXT"}, {{"FR.TXT", kFrSource}}, "", 0,
            "FR.TXT -> OUT.lgz: 2 strings\n", "", {{"FR.TXT", kFrSource}, {"OUT.lgz", kFrScrambled}}},
        Row{"OutputDirectoryQuiet", {"scramble", "-q", "--output-dir", "out", "FR.TXT", "sub/es.txt"},
            {{"FR.TXT", kFrSource}, {"sub/es.txt", "1\nuno\n"}, {"out/keep", ""}}, "", 0, "", "",
            {{"FR.TXT", kFrSource}, {"sub/es.txt", "1\nuno\n"}, {"out/keep", ""}, {"out/FR.lgz", kFrScrambled},
             {"out/es.lgz", ScrambledBytes(1, {"uno"})}}},
        Row{"TwoSourcesOfOneTarget", {"scramble", "--output-dir", "out", "a/FR.TXT", "b/FR.TXT", "b/es.txt"},
            {{"a/FR.TXT", kFrSource}, {"b/FR.TXT", "1\nautre\n"}, {"b/es.txt", "1\nuno\n"}, {"out/keep", ""}}, "", 1,
            PathText(fs::path("a") / "FR.TXT") + " -> " + PathText(fs::path("out") / "FR.lgz") + ": 2 strings\n" +
                PathText(fs::path("b") / "es.txt") + " -> " + PathText(fs::path("out") / "es.lgz") + ": 1 string\n",
            PathText(fs::path("b") / "FR.TXT") + ": its target " + PathText(fs::path("out") / "FR.lgz") +
                " is also that of " + PathText(fs::path("a") / "FR.TXT") + ", given before it; nothing was written\n",
            {{"a/FR.TXT", kFrSource}, {"b/FR.TXT", "1\nautre\n"}, {"b/es.txt", "1\nuno\n"}, {"out/keep", ""},
             {"out/FR.lgz", kFrScrambled}, {"out/es.lgz", ScrambledBytes(1, {"uno"})}}},
        Row{"Verbose", {"scramble", "FR.TXT", "--verbose"}, {{"FR.TXT", kFrSource}}, "", 0,
            "FR.TXT -> FR.lgz: 2 strings (count 2, 12 bytes of text read)\n", "",
            {{"FR.TXT", kFrSource}, {"FR.lgz", kFrScrambled}}},
        Row{"StatisticsAfterAFailure", {"--statistics", "scramble", "BAD.TXT", "MISSING.TXT", "FR.TXT"},
            {{"BAD.TXT", "5\r\na\r\nb\r\nc\r\n"}, {"BAD.lgz", "kept"}, {"FR.TXT", kFrSource}}, "", 1,
            "FR.TXT -> FR.lgz: 2 strings\n",
            "BAD.TXT:4: the file ends after 3 of the 5 strings that its count announces\n"
            "MISSING.TXT: cannot open the file: " + lgz::testing::NoSuchFileText() + "\n"
            "3 files, 2 strings, 2 failed\n",
            {{"BAD.TXT", "5\r\na\r\nb\r\nc\r\n"}, {"BAD.lgz", "kept"}, {"FR.TXT", kFrSource},
             {"FR.lgz", kFrScrambled}}},
        Row{"QuietStillReportsFailures", {"-q", "scramble", "BAD.TXT", "FR.TXT"},
            {{"BAD.TXT", "2\r\na\r\n"}, {"FR.TXT", kFrSource}}, "", 1, "",
            "BAD.TXT:2: the file ends after 1 of the 2 strings that its count announces\n",
            {{"BAD.TXT", "2\r\na\r\n"}, {"FR.TXT", kFrSource}, {"FR.lgz", kFrScrambled}}},
        // getopt_long's habits: short options bundled, the last taking its
        // value from the rest of the argument, and long ones shortened.
        Row{"BundledShortOptionsAndAShortenedLongOne", {"-qoOUT.lgz", "--stat", "scramble", "FR.TXT"},
            {{"FR.TXT", kFrSource}}, "", 0, "", "1 file, 2 strings, 0 failed\n",
            {{"FR.TXT", kFrSource}, {"OUT.lgz", kFrScrambled}}},
        Row{"BundledShortOptionWithItsValueNext", {"scramble", "-qo", "OUT.lgz", "FR.TXT"}, {{"FR.TXT", kFrSource}},
            "", 0, "", "", {{"FR.TXT", kFrSource}, {"OUT.lgz", kFrScrambled}}},
        Row{"QuietStillWarnsAndOneFileIsOne", {"-q", "--statistics", "scramble", "notes.md"},
            {{"notes.md", "1\r\nx\r\n"}}, "", 0, "", kNameWarning + "1 file, 1 string, 0 failed\n",
            {{"notes.md", "1\r\nx\r\n"}, {"noteslgz", ScrambledBytes(1, {"x"})}}},
        Row{"StandardInputToStandardOutput", {"scramble", "-"}, {}, kFrSource, 0, kFrScrambled, "", {}},
        Row{"StandardInputToAFile", {"scramble", "-", "-o", "FR.lgz"}, {}, kFrSource, 0,
            "- -> FR.lgz: 2 strings\n", "", {{"FR.lgz", kFrScrambled}}},
        Row{"FileToStandardOutput", {"scramble", "-o", "-", "FR.TXT", "-v"}, {{"FR.TXT", kFrSource}}, "", 0,
            kFrScrambled, "FR.TXT -> standard output: 2 strings (count 2, 12 bytes of text read)\n",
            {{"FR.TXT", kFrSource}}},
        Row{"OutputIsTheSource", {"scramble", "FR.TXT", "-o", "FR.TXT"}, {{"FR.TXT", kFrSource}}, "", 1, "",
            "FR.TXT: its scrambled file FR.TXT is this very file, so writing it would destroy it; nothing was "
            "written\n",
            {{"FR.TXT", kFrSource}}},
        Row{"DamagedStandardInput", {"scramble", "-"}, {}, "3\r\na\r\n", 1, "",
            "-:2: the file ends after 1 of the 3 strings that its count announces\n", {}},
        Row{"DoubleDashEndsOptions", {"scramble", "--", "-x.TXT"}, {{"-x.TXT", "1\r\na\r\n"}}, "", 0,
            "-x.TXT -> -x.lgz: 1 string\n", "", {{"-x.TXT", "1\r\na\r\n"}, {"-x.lgz", ScrambledBytes(1, {"a"})}}},
        Row{"ControlBytesInContentAreEscaped", {"scramble", "FR.TXT"}, {{"FR.TXT", "\x1B[2J\r\n"}}, "", 1, "",
            "FR.TXT:1: the first item must be the number of strings, a whole number from -32768 to 32766, but "
            "\"\\x1B[2J\" is not one\n",
            {{"FR.TXT", "\x1B[2J\r\n"}}}),
    RowName);

INSTANTIATE_TEST_SUITE_P(
    Warnings, CliRowTest,
    ::testing::Values(
        Row{"ItemsAfterTheLastString", {"scramble", "FR.TXT"}, {{"FR.TXT", kExtraSource}}, "", 0,
            "FR.TXT -> FR.lgz: 2 strings\n", kExtraWarning,
            {{"FR.TXT", kExtraSource}, {"FR.lgz", ScrambledBytes(2, {"a", "b"})}}},
        Row{"OneItemAfterTheOnlyString", {"scramble", "FR.TXT"}, {{"FR.TXT", "1,a,b"}}, "", 0,
            "FR.TXT -> FR.lgz: 1 string\n",
            "FR.TXT:1: warning: 1 more item follows the one string that the count announces; it is not scrambled\n",
            {{"FR.TXT", "1,a,b"}, {"FR.lgz", ScrambledBytes(1, {"a"})}}},
        Row{"ItemsAfterACountOfNone", {"scramble", "notes.TXT"}, {{"notes.TXT", "0\r\nx\r\n"}}, "", 0,
            "notes.TXT -> notes.lgz: 0 strings\n",
            "notes.TXT:2: warning: 1 more item follows the count 0, which announces no strings; it is not "
            "scrambled\n",
            {{"notes.TXT", "0\r\nx\r\n"}, {"notes.lgz", ScrambledBytes(0, {})}}},
        // Nothing but the extension: the name ends in ".txt" all the same.
        Row{"NameThatIsOnlyTheExtension", {"scramble", ".TXT"}, {{".TXT", "0\r\n"}}, "", 0, ".TXT -> .lgz: 0 strings\n",
            "", {{".TXT", "0\r\n"}, {".lgz", ScrambledBytes(0, {})}}},
        Row{"UnreadableItemsAfterTheLastString", {"scramble", "FR.TXT"}, {{"FR.TXT", "1\r\na\r\n\"b\"c\r\n"}}, "",
            0, "FR.TXT -> FR.lgz: 1 string\n",
            "FR.TXT:3: warning: at least 1 more item follows the one string that the count announces; it is not "
            "scrambled\n",
            {{"FR.TXT", "1\r\na\r\n\"b\"c\r\n"}, {"FR.lgz", ScrambledBytes(1, {"a"})}}},
        Row{"Utf8Source", {"scramble", "FR.TXT"}, {{"FR.TXT", kUtf8Source}}, "", 0,
            "FR.TXT -> FR.lgz: 2 strings\n", kUtf8Warning,
            {{"FR.TXT", kUtf8Source}, {"FR.lgz", ScrambledBytes(2, {"Oui", "Caf\xC3\xA9"})}}},
        Row{"Utf8OnALaterLineOfAQuotedString", {"check", "FR.TXT"}, {{"FR.TXT", "1\r\n\"a\r\nb\n\xC3\xA9\"\r\n"}},
            "", 0, "",
            "FR.TXT:4: warning: the text is UTF-8 and is written byte for byte, so a program that reads a "
            "single-byte code page shows other characters; convert it with --from-code UTF-8 --to-code CODEPAGE\n",
            {{"FR.TXT", "1\r\n\"a\r\nb\n\xC3\xA9\"\r\n"}}},
        Row{"SingleByteSourceIsNoUtf8", {"scramble", "FR.TXT"}, {{"FR.TXT", "2\r\nCaf\xC3\xA9\r\nCaf\xE9\r\n"}},
            "", 0, "FR.TXT -> FR.lgz: 2 strings\n", "",
            {{"FR.TXT", "2\r\nCaf\xC3\xA9\r\nCaf\xE9\r\n"}, {"FR.lgz", ScrambledBytes(2, {"Caf\xC3\xA9", "Caf\xE9"})}}},
        Row{"OverlongFormIsNoUtf8", {"scramble", "FR.TXT"}, {{"FR.TXT", "1\r\n\xC0\xAF\r\n"}}, "", 0,
            "FR.TXT -> FR.lgz: 1 string\n", "",
            {{"FR.TXT", "1\r\n\xC0\xAF\r\n"}, {"FR.lgz", ScrambledBytes(1, {"\xC0\xAF"})}}},
        Row{"SurrogateIsNoUtf8", {"check", "FR.TXT"}, {{"FR.TXT", "1\r\n\xED\xA0\x80\r\n"}}, "", 0, "", "",
            {{"FR.TXT", "1\r\n\xED\xA0\x80\r\n"}}},
        Row{"BeyondU10FFFFIsNoUtf8", {"check", "FR.TXT"}, {{"FR.TXT", "1\r\n\xF4\x90\x80\x80\r\n"}}, "", 0, "",
            "", {{"FR.TXT", "1\r\n\xF4\x90\x80\x80\r\n"}}},
        Row{"FourByteUtf8AfterLongAscii", {"check", "FR.TXT"},
            {{"FR.TXT", "2\r\nplain ascii and long enough\r\n\"x\r\n0123456789abc\xF0\x9F\x98\x80\"\r\n"}}, "", 0, "",
            "FR.TXT:4: warning: the text is UTF-8 and is written byte for byte, so a program that reads a "
            "single-byte code page shows other characters; convert it with --from-code UTF-8 --to-code CODEPAGE\n",
            {{"FR.TXT", "2\r\nplain ascii and long enough\r\n\"x\r\n0123456789abc\xF0\x9F\x98\x80\"\r\n"}}},
        Row{"NameNotEndingInTxt", {"scramble", "notes.md"}, {{"notes.md", "1\r\nx\r\n"}}, "", 0,
            "notes.md -> noteslgz: 1 string\n", kNameWarning,
            {{"notes.md", "1\r\nx\r\n"}, {"noteslgz", ScrambledBytes(1, {"x"})}}},
        Row{"NameInAnyCaseOfTxtIsFine", {"scramble", "a.tXt"}, {{"a.tXt", "0"}}, "", 0, "a.tXt -> a.lgz: 0 strings\n",
            "", {{"a.tXt", "0"}, {"a.lgz", ScrambledBytes(0, {})}}},
        Row{"WerrorItemsAfterTheLastString", {"scramble", "--werror", "FR.TXT"},
            {{"FR.TXT", kExtraSource}, {"FR.lgz", "kept"}}, "", 1, "", kExtraWarning + "FR.TXT" + kWerror,
            {{"FR.TXT", kExtraSource}, {"FR.lgz", "kept"}}},
        Row{"WerrorUtf8ToStandardOutput", {"scramble", "--werror", "-"}, {}, kUtf8Source, 1, "",
            "-:3: warning: the text is UTF-8 and is written byte for byte, so a program that reads a single-byte "
            "code page shows other characters; convert it with --from-code UTF-8 --to-code CODEPAGE\n-" +
                kWerror,
            {}},
        Row{"WerrorName", {"scramble", "notes.md", "--werror"}, {{"notes.md", "1\r\nx\r\n"}}, "", 1, "",
            kNameWarning + "notes.md" + kWerror, {{"notes.md", "1\r\nx\r\n"}}},
        Row{"WerrorWithoutWarnings", {"scramble", "--werror", "FR.TXT"}, {{"FR.TXT", kFrSource}}, "", 0,
            "FR.TXT -> FR.lgz: 2 strings\n", "", {{"FR.TXT", kFrSource}, {"FR.lgz", kFrScrambled}}},
        // Not flushed, but replaced as a flushed scrambling replaces it.
        Row{"NoSyncReplacesTheTargets", {"scramble", "--no-sync", "FR.TXT", "DE.TXT"},
            {{"FR.TXT", kFrSource}, {"DE.TXT", kFrSource}, {"FR.lgz", "old"}}, "", 0,
            "FR.TXT -> FR.lgz: 2 strings\nDE.TXT -> DE.lgz: 2 strings\n", "",
            {{"FR.TXT", kFrSource}, {"FR.lgz", kFrScrambled}, {"DE.TXT", kFrSource}, {"DE.lgz", kFrScrambled}}}),
    RowName);

// A name without the extension, whose cut splits a Greek letter: names
// are any bytes on Linux, but UTF-16 on Windows, where the rest is no name.
const std::string kGreek = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC";
#ifdef _WIN32
// The name is 8 letters of 2 bytes, 16 in all. Cutting 3 leaves 13: six whole letters, which are
// the 12 bytes shown as they are, and the first byte CE of the seventh, shown escaped. That rest
// cannot be turned into UTF-16, so the run fails.
const Row kSplitCharacter{"SplitsACharacter", {"check", kGreek}, {{kGreek, "0"}}, "", 1, "",
                          kGreek + ": the name does not end in \".txt\", and cutting its last three bytes splits a "
                                   "character: \"" + kGreek.substr(0, 12) + "\\xCElgz\" is no name on this system\n",
                          {{kGreek, "0"}}};
#else
// This process keeps the C locale, in which every byte of the name is
// shown escaped.
std::string ByteEscapes(std::string_view text) {
  // Gives two hexadecimal digits for each byte, printable or not: the two bytes CE 95 become the
  // eight characters \xCE\x95. An empty text gives an empty result.
  std::string escaped;
  for (const char byte : text) {
    // Room for exactly a backslash, an x, two digits and the terminating zero.
    char escape[5];
    // The cast matters where char is signed: CE would otherwise be passed as a negative int and
    // printed as FFFFFFCE, of which the buffer would keep just the first two digits.
    static_cast<void>(std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(byte)));
    escaped += escape;
  }
  return escaped;
}

// The same cut as on Windows, 16 bytes less 3, but here any bytes make a name. The run therefore
// succeeds with a warning, and the 13 bytes that stay, the lone CE at their end included, are part
// of the target's name. kGreek is defined above in this file and so is initialised before this
// row.
const Row kSplitCharacter{"SplitsACharacter", {"check", kGreek}, {{kGreek, "0"}}, "", 0, "",
                          ByteEscapes(kGreek) + ": warning: the name does not end in \".txt\", and its last three "
                                                "bytes are cut whatever they are: the target is \"" +
                              ByteEscapes(kGreek.substr(0, 13)) + "lgz\"\n",
                          {{kGreek, "0"}}};
#endif
// Instantiated apart from the tables because the row differs by platform: the choice is made above
// with #ifdef, as the language does not define what a directive inside a macro's arguments does.
INSTANTIATE_TEST_SUITE_P(CutName, CliRowTest, ::testing::Values(kSplitCharacter), RowName);

// The check command reads sources as scramble does but leaves the files as they were, so in these
// rows the files before and after are the same. What it finds is told by messages and status
// alone: silence and 0 for a valid source, one line for each source with -v, 1 for an error or,
// with --werror, for a warning. Text from standard input is named "-" in the messages.
INSTANTIATE_TEST_SUITE_P(
    Check, CliRowTest,
    ::testing::Values(
        Row{"ValidSourceWritesNothing", {"check", "FR.TXT"}, {{"FR.TXT", kFrSource}}, "", 0, "", "",
            {{"FR.TXT", kFrSource}}},
        Row{"VerboseSaysWhatWasRead", {"check", "-v", "FR.TXT", "-"}, {{"FR.TXT", kFrSource}}, "1\r\nab\r\n", 0,
            "FR.TXT: 2 strings (count 2, 12 bytes of text read)\n-: 1 string (count 1, 2 bytes of text read)\n", "",
            {{"FR.TXT", kFrSource}}},
        Row{"ErrorsAndWarnings", {"check", "BAD.TXT", "notes.md", "--statistics"},
            {{"BAD.TXT", "1\r\n\"a\r\n"}, {"notes.md", "0"}}, "", 1, "",
            "BAD.TXT:2: a string starts with a double quote on this line but its closing quote is missing\n" +
                kNameWarning + "2 files, 0 strings, 1 failed\n",
            {{"BAD.TXT", "1\r\n\"a\r\n"}, {"notes.md", "0"}}},
        // check writes nothing whatever, so it does not say that nothing was written.
        Row{"WerrorFails", {"check", "--werror", "FR.TXT"}, {{"FR.TXT", kUtf8Source}}, "", 1, "",
            kUtf8Warning + "FR.TXT: --werror makes its warnings errors\n", {{"FR.TXT", kUtf8Source}}}),
    RowName);

INSTANTIATE_TEST_SUITE_P(
    CodePages, CliRowTest,
    ::testing::Values(
        Row{"Utf8ToCp1252", {"scramble", "--from-code", "UTF-8", "--to-code=CP1252", "FR.TXT"},
            {{"FR.TXT", kUtf8Source}}, "", 0, "FR.TXT -> FR.lgz: 2 strings\n", "",
            {{"FR.TXT", kUtf8Source}, {"FR.lgz", ScrambledBytes(2, {"Oui", "Caf\xE9"})}}},
        Row{"Utf8ToIso88591", {"scramble", "--from-code=UTF-8", "--to-code=ISO-8859-1", "-"}, {},
            "1\r\n\xC3\x9F\xC3\xBF\r\n", 0, ScrambledBytes(1, {"\xDF\xFF"}), "", {}},
        Row{"Utf8ToCp1250", {"scramble", "--from-code=UTF-8", "--to-code=CP1250", "PL.TXT"},
            {{"PL.TXT", "1\r\n\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n"}}, "", 0, "PL.TXT -> PL.lgz: 1 string\n", "",
            {{"PL.TXT", "1\r\n\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n"}, {"PL.lgz", ScrambledBytes(1, {"\xA3\xF3\x64\x9F"})}}},
        Row{"Cp1252ToUtf8", {"scramble", "--from-code=CP1252", "--to-code=UTF-8", "FR.TXT", "-o", "-"},
            {{"FR.TXT", kFrSource}}, "", 0, ScrambledBytes(2, {"Oui, non", "Caf\xC3\xA9"}), "",
            {{"FR.TXT", kFrSource}}},
        Row{"UnmappableCharacter", {"scramble", "--from-code=UTF-8", "--to-code=CP1252", "ZH.TXT"},
            {{"ZH.TXT", "2\r\nok\r\n\"a\r\n\xE4\xB8\xAD\"\r\n"}, {"ZH.lgz", "kept"}}, "", 1, "",
            "ZH.TXT:4: string 2: the character U+4E2D has no code in CP1252\n",
            {{"ZH.TXT", "2\r\nok\r\n\"a\r\n\xE4\xB8\xAD\"\r\n"}, {"ZH.lgz", "kept"}}},
        Row{"EndsInsideAUtf8Character", {"scramble", "--from-code=UTF-8", "--to-code=CP1252", "FR.TXT"},
            {{"FR.TXT", kFrSource}}, "", 1, "",
            "FR.TXT:3: string 2: the text ends inside a character: E9 is not a whole UTF-8 character\n",
            {{"FR.TXT", kFrSource}}},
        Row{"EndsInsideALongerCharacter", {"check", "--from-code=UTF-8", "--to-code=CP1252", "ZH.TXT"},
            {{"ZH.TXT", "1\r\n\xE4\xB8\r\n"}}, "", 1, "",
            "ZH.TXT:2: string 1: the text ends inside a character: E4 B8 is not a whole UTF-8 character\n",
            {{"ZH.TXT", "1\r\n\xE4\xB8\r\n"}}},
        Row{"NotUtf8", {"check", "--from-code=UTF-8", "--to-code=CP1252", "FR.TXT"},
            {{"FR.TXT", "1\r\n\"a\r\nb\xFF\"\r\n"}}, "", 1, "",
            "FR.TXT:3: string 1: the byte FF does not begin a valid UTF-8 character\n",
            {{"FR.TXT", "1\r\n\"a\r\nb\xFF\"\r\n"}}},
        Row{"ConvertedLengthIsWhatCounts", {"scramble", "--from-code=UTF-8", "--to-code=CP1252", "--bias=32766", "-"},
            {}, "1\r\n\xC3\xA9\r\n", 0, ScrambledBytes(1, {"\xE9"}, {ScrambleKey, 32766}), "", {}},
        Row{"UnconvertedLengthIsTheBytes", {"scramble", "--bias=32766", "-"}, {}, "1\r\n\xC3\xA9\r\n", 1, "",
            "-:2: string 1 has 2 characters; at most 1 fit\n", {}},
        Row{"UnscrambleConvertsBack", {"unscramble", "--from-code=UTF-8", "--to-code=CP1252", "FR.lgz"},
            {{"FR.lgz", kFrScrambled}}, "", 0, "2\r\n\"Oui, non\"\r\n\"Caf\xC3\xA9\"\r\n", "",
            {{"FR.lgz", kFrScrambled}}},
        Row{"UnscrambleOfBytesThatAreNoCharacter", {"unscramble", "--from-code=CP1252", "--to-code=UTF-8", "X.lgz"},
            {{"X.lgz", ScrambledBytes(1, {"a\xFF"})}}, "", 1, "",
            "X.lgz: string 1: the byte FF does not begin a valid UTF-8 character\n",
            {{"X.lgz", ScrambledBytes(1, {"a\xFF"})}}}),
    RowName);

#ifndef _WIN32
// Builds the long inputs of the iconv rows and their expected results from one unit, so both sides
// have the same number of repeats. Zero times gives an empty string.
std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// Code pages that only iconv offers: Windows has no E13B, and refuses the
// flags that find unmappable characters to those with shift states.
INSTANTIATE_TEST_SUITE_P(
    IconvCodePages, CliRowTest,
    ::testing::Values(
        // Nothing at all of the separators converts (a bank-cheque font).
        Row{"SourceEncodingThatCannotHoldTheSeparators", {"check", "--from-code=E13B", "--to-code=CP1252", "A.TXT"},
            {}, "", 2, "",
            Usage("--from-code E13B: language sources must keep commas, quotes, digits and line ends as single "
                  "ASCII bytes (UTF-8 or a single-byte code page); convert the file first, e.g. with iconv -t UTF-8"),
            {}},
        Row{"EachStringEndsInTheInitialState", {"scramble", "--from-code=UTF-8", "--to-code=ISO-2022-JP", "-"}, {},
            "2\r\n\xE6\x97\xA5\xE6\x9C\xAC\r\nA\r\n", 0, ScrambledBytes(2, {"\x1B$BF|K\\\x1B(B", "A"}), "", {}},
        // Over four times as long as the text, more than the first guess of
        // the result's size.
        Row{"ResultLongerThanFourTimesTheText", {"scramble", "--from-code=CP1251", "--to-code=ISO-2022-JP", "-"}, {},
            "1\r\n" + Repeated("\xE6" "a", 40) + "\r\n", 0,
            ScrambledBytes(1, {Repeated("\x1B$B'X\x1B(B" "a", 40)}), "", {}},
        // //IGNORE leaves out what it cannot convert and then fails where it
        // stopped: at the end, or, past its first block, at a character that
        // recodes. Neither is the one that failed.
        Row{"IgnoredCharacterAtTheEnd", {"check", "--from-code=UTF-8", "--to-code=ASCII//IGNORE", "FR.TXT"},
            {{"FR.TXT", "1\r\nx\xC3\xA9\r\n"}}, "", 1, "",
            "FR.TXT:2: string 1: the text cannot be converted from UTF-8 to ASCII//IGNORE\n",
            {{"FR.TXT", "1\r\nx\xC3\xA9\r\n"}}},
        Row{"IgnoredCharacterFarBeforeWhereTheRecoderStops",
            {"check", "--from-code=UTF-8", "--to-code=ASCII//IGNORE", "-"}, {},
            "1\r\n\xC3\xA9" + std::string(9000, 'a') + "\r\n", 1, "",
            "-:2: string 1: the text cannot be converted from UTF-8 to ASCII//IGNORE\n", {}},
        // //TRANSLIT writes what it cannot recode as something else, "?" at
        // the least, and recodes without failing; lgz writes no substitute.
        Row{"TransliteratedCharacter", {"check", "--from-code=UTF-8", "--to-code=ASCII//TRANSLIT", "-"}, {},
            "2\r\nabc\r\nx\xE4\xB8\xADy\r\n", 1, "",
            "-:3: string 2: the text holds characters that ASCII//TRANSLIT lacks, which its converter would write "
            "as others\n",
            {}},
        // "EUR" for the euro sign, in a result that needs more than the first
        // guess of its room.
        Row{"TransliteratedCharacterInALongerResult",
            {"check", "--from-code=CP1251", "--to-code=ISO-2022-JP//TRANSLIT", "-"}, {},
            "1\r\n\x88" + Repeated("\xE6" "a", 40) + "\r\n", 1, "",
            "-:2: string 1: the text holds characters that ISO-2022-JP//TRANSLIT lacks, which its converter would "
            "write as others\n",
            {}},
        // The character that fails follows one that converts in the same
        // shifted run: 0x30 0x21 is U+4E9C there, not "0!".
        Row{"CharacterInAShiftedRun", {"unscramble", "--from-code=CP1252", "--to-code=ISO-2022-JP", "-"}, {},
            ScrambledBytes(1, {"\x1B$B!_0!\x1B(B"}), 1, "", "-: string 1: the character U+4E9C has no code in CP1252\n",
            {}},
        // The strings of a scrambled file are whole records, which shift
        // states cannot break.
        Row{"UnscrambleFromStringsWithShiftStates", {"unscramble", "--from-code=UTF-8", "--to-code=ISO-2022-JP", "-"},
            {}, ScrambledBytes(2, {"\x1B$BF|K\\\x1B(B", "A"}), 0,
            "2\r\n\"\xE6\x97\xA5\xE6\x9C\xAC\"\r\n\"A\"\r\n", "", {}}),
    RowName);

// Sources in code pages with shift states, "\u25A1\u25A1" in each: in
// ISO-2022-JP its bytes are 22 22 22 22, two doubled quotes when read byte
// by byte. They are refused before anything is read or written; those whose
// shift sequences are not even ASCII with the separators say so.
std::vector<Row> ShiftStateRows() {
  // The reason given when the shift sequences pass as ASCII at first sight, so that the encoding
  // is refused for its states.
  const std::string shift_states =
      "it has shift states, in which the bytes of a character can be quotes, commas or line ends, and language "
      "sources are read byte by byte";
  // The reason given when the encoding already fails to keep the separators as single ASCII bytes;
  // the table below ties it to ISO-2022-KR and UTF-7.
  const std::string not_ascii =
      "language sources must keep commas, quotes, digits and line ends as single ASCII bytes (UTF-8 or a "
      "single-byte code page)";
  const struct {
    const char* name;
    const char* encoding;
    // Refers to one of the two texts above, which outlive the table. The rows returned hold
    // copies, so nothing refers to these locals after the function ends.
    const std::string& why;
  } cases[] = {
      {"Iso2022Jp", "ISO-2022-JP", shift_states},
      {"Iso2022Jp2", "ISO-2022-JP-2", shift_states},
      {"Iso2022Jp3", "ISO-2022-JP-3", shift_states},
      {"Iso2022Cn", "ISO-2022-CN", shift_states},
      {"Iso2022CnExt", "ISO-2022-CN-EXT", shift_states},
      {"Iso2022Kr", "ISO-2022-KR", not_ascii},
      {"Utf7", "UTF-7", not_ascii},
  };
  // The character U+25A1 twice, in UTF-8, from which the source in each encoding is made.
  const std::string squares = "\xE2\x96\xA1\xE2\x96\xA1";
  // Holds the text in UTF-8, the --to-code of the calls below, so the file is well formed for the
  // unscramble rows and the encoding named by --from-code is the one thing to refuse.
  const Files scrambled = {{"J.lgz", ScrambledBytes(1, {squares})}};
  std::vector<Row> rows;
  // Each encoding gives two rows, one for scramble and one for unscramble, 14 in all.
  for (const auto& c : cases) {
    // The source is really written in the encoding under test. A refusal can then not be put down
    // to damaged input: it must come from the encoding as such.
    const Files source = {{"J.TXT", CodePageRecoder("UTF-8", c.encoding).Recode("1\r\n\"" + squares + "\"\r\n")}};
    // The same message for both commands, complete with the advice to convert first, since the
    // check concerns the option and not the file.
    const std::string refused = Usage("--from-code " + std::string(c.encoding) + ": " + c.why +
                                      "; convert the file first, e.g. with iconv -t UTF-8");
    // The files expected afterwards are those from before: no J.lgz appears.
    rows.push_back({std::string("Scramble") + c.name,
                    {"scramble", "--from-code", c.encoding, "--to-code=UTF-8", "J.TXT"}, source, "", 2, "", refused,
                    source});
    // The name after -o is that of a source, J.TXT, and it must not exist afterwards either.
    rows.push_back({std::string("Unscramble") + c.name,
                    {"unscramble", "--from-code", c.encoding, "--to-code=UTF-8", "J.lgz", "-o", "J.TXT"}, scrambled,
                    "", 2, "", refused, scrambled});
  }
  return rows;
}

// The rows come from a function because the sources are made with the recoder, which a plain list
// of literals could not hold.
INSTANTIATE_TEST_SUITE_P(ShiftStates, CliRowTest, ::testing::ValuesIn(ShiftStateRows()), RowName);
#endif

// The damaged row shows the layout of a scrambled file. The count takes 4 bytes and a record is a
// length of 2 bytes and its text, so after "abc" the second record starts at 4 + 2 + 3 = 9. Its
// length ends at 11, and a file cut to 12 bytes holds 1 of the 2 bytes of "de". The hint about key
// and bias comes with damage, not with a file that cannot be opened. An output that is the input
// under any spelling is refused before it is touched.
INSTANTIATE_TEST_SUITE_P(
    Unscramble, CliRowTest,
    ::testing::Values(
        Row{"ToStandardOutput", {"unscramble", "FR.lgz"}, {{"FR.lgz", kFrScrambled}}, "", 0, kFrUnscrambled, "",
            {{"FR.lgz", kFrScrambled}}},
        Row{"ToAFile", {"unscramble", "-o", "BACK.TXT", "FR.lgz", "-v"}, {{"FR.lgz", kFrScrambled}}, "", 0,
            "FR.lgz -> BACK.TXT: 2 strings\n", "", {{"FR.lgz", kFrScrambled}, {"BACK.TXT", kFrUnscrambled}}},
        Row{"DashOutputIsStandardOutput", {"unscramble", "FR.lgz", "-o", "-"}, {{"FR.lgz", kFrScrambled}}, "", 0,
            kFrUnscrambled, "", {{"FR.lgz", kFrScrambled}}},
        Row{"FromStandardInput", {"unscramble", "-", "--statistics"}, {}, kFrScrambled, 0, kFrUnscrambled,
            "1 file, 2 strings, 0 failed\n", {}},
        Row{"DamagedFileHasAHint", {"unscramble", "FR.lgz", "--output=OUT.TXT"},
            {{"FR.lgz", ScrambledBytes(2, {"abc", "de"}).substr(0, 12)}, {"OUT.TXT", "kept"}}, "", 1, "",
            "FR.lgz: record 2 at byte 9: the file ends after 1 of its 2 bytes; is it a scrambled language file, "
            "and were it written with these settings (--key, --bias)?\n",
            {{"FR.lgz", ScrambledBytes(2, {"abc", "de"}).substr(0, 12)}, {"OUT.TXT", "kept"}}},
        Row{"OutputIsTheInput", {"unscramble", "FR.lgz", "-o", "FR.lgz"}, {{"FR.lgz", kFrScrambled}}, "", 1, "",
            "FR.lgz: the output FR.lgz is this very file, so writing it would destroy it; nothing was written\n",
            {{"FR.lgz", kFrScrambled}}},
        Row{"OutputIsTheInputSpelledOtherwise", {"unscramble", "FR.lgz", "-o", "./FR.lgz"}, {{"FR.lgz", kFrScrambled}},
            "", 1, "", "FR.lgz: the output ./FR.lgz is this very file, so writing it would destroy it; nothing was written\n",
            {{"FR.lgz", kFrScrambled}}},
        Row{"OutputIsAFolder", {"unscramble", "FR.lgz", "-o", "sub"}, {{"FR.lgz", kFrScrambled}, {"sub/keep", ""}},
            "", 1, "", "sub: this is a folder, so no file can be written in its place\n",
            {{"FR.lgz", kFrScrambled}, {"sub/keep", ""}}},
        // A scrambled file given where a source is meant: for each of the
        // commands that read sources, the command that reads it. A source
        // that is text keeps its own messages whatever its name.
        Row{"ScrambledFileToScramble", {"scramble", "FR.lgz", "X.LGZ"},
            {{"FR.lgz", kFrScrambled}, {"X.LGZ", ScrambledBytes(0, {})}}, "", 1, "",
            "FR.lgz looks like a scrambled language file; to read it: lgz unscramble FR.lgz\n"
            "X.LGZ looks like a scrambled language file; to read it: lgz unscramble X.LGZ\n",
            {{"FR.lgz", kFrScrambled}, {"X.LGZ", ScrambledBytes(0, {})}}},
        Row{"ScrambledFileToCheck", {"check", "FR.lgz"}, {{"FR.lgz", kFrScrambled}}, "", 1, "",
            "FR.lgz looks like a scrambled language file; to read it: lgz unscramble FR.lgz\n",
            {{"FR.lgz", kFrScrambled}}},
        Row{"TextSourceNamedLikeAScrambledFile", {"check", "T.lgz"}, {{"T.lgz", "1\r\nx\r\n"}}, "", 0, "",
            "T.lgz: warning: the name does not end in \".txt\", and its last three bytes are cut whatever they are: "
            "the target is \"T.lgz\"\n",
            {{"T.lgz", "1\r\nx\r\n"}}},
        Row{"MissingFileHasNoHint", {"unscramble", "NONE.lgz"}, {}, "", 1, "",
            "NONE.lgz: cannot open the file: " + lgz::testing::NoSuchFileText() + "\n", {}}),
    RowName);

#ifndef _WIN32
// Devices, links and names that only POSIX systems have.
INSTANTIATE_TEST_SUITE_P(
    PosixFiles, CliRowTest,
    ::testing::Values(
        Row{"ScrambleIntoDevStdout", {"scramble", "FR.TXT", "-o", "/dev/stdout"}, {{"FR.TXT", kFrSource}}, "",
            0, kFrScrambled, "", {{"FR.TXT", kFrSource}}},
        Row{"ControlBytesInNamesStayOnOneLine", {"scramble", "a\nb\x1B]0;t\x07.TXT"},
            {{"a\nb\x1B]0;t\x07.TXT", "0\r\n"}}, "", 0,
            "a\\nb\\x1B]0;t\\x07.TXT -> a\\nb\\x1B]0;t\\x07.lgz: 0 strings\n", "",
            {{"a\nb\x1B]0;t\x07.TXT", "0\r\n"}, {"a\nb\x1B]0;t\x07.lgz", ScrambledBytes(0, {})}}},
        Row{"UnscrambleIntoDevStdout", {"unscramble", "-o/dev/stdout", "FR.lgz"}, {{"FR.lgz", kFrScrambled}}, "",
            0, kFrUnscrambled, "", {{"FR.lgz", kFrScrambled}}},
        Row{"UnscrambleIntoALinkToTheInput", {"unscramble", "FR.lgz", "-o", "link.lgz"}, {{"FR.lgz", kFrScrambled}}, "",
            1, "",
            "FR.lgz: the output link.lgz is this very file (through a link or another name for it), so writing it "
            "would destroy it; nothing was written\n",
            {{"FR.lgz", kFrScrambled}, {"link.lgz", "-> FR.lgz"}}, {{"link.lgz", "FR.lgz"}}}),
    RowName);

// Writing to a device must go into it and leave it in place, also when the name leads there
// through a link. FilesIn() lists a link as a link and a device not at all, so a regular file put
// in the place of either would show as a difference.
INSTANTIATE_TEST_SUITE_P(
    Devices, CliDeviceRowTest,
    ::testing::Values(
        Row{"ScrambleIntoDevNull", {"scramble", "FR.TXT", "-o", "dev/null"}, {{"FR.TXT", kFrSource}}, "", 0,
            "FR.TXT -> dev/null: 2 strings\n", "", {{"FR.TXT", kFrSource}}},
        Row{"UnscrambleIntoDevNull", {"unscramble", "FR.lgz", "-o", "dev/null"}, {{"FR.lgz", kFrScrambled}}, "", 0, "", "",
            {{"FR.lgz", kFrScrambled}}},
        Row{"UnscrambleIntoALinkToDevNull", {"unscramble", "FR.lgz", "-o", "null"}, {{"FR.lgz", kFrScrambled}}, "", 0, "",
            "", {{"FR.lgz", kFrScrambled}, {"null", "-> dev/null"}}, {{"null", "dev/null"}}}),
    RowName);
#endif

// Response files (@FILE) stand for their arguments; names with spaces in
// quotes, and, where names may hold them, quotes and line ends.
const std::string kOneString = "1\r\nx\r\n";
// The scrambled form of kOneString, for rows in which the names matter and the content does not.
const std::string kOneScrambled = ScrambledBytes(1, {"x"});
// Rows for arguments read from a file. The list is itself a file of the row and must be there
// unchanged afterwards. A list that is absent or has an open quote is a fault of the command line:
// status 2, and nothing is scrambled. After "--" a name with an @ in front is an ordinary file
// name.
std::vector<Row> ResponseFileRows() {
  std::vector<Row> rows = {
      Row{"ResponseFileOfNamesWithSpaces", {"scramble", "-q", "@list", "--no-sync"},
          {{"a b.TXT", kOneString}, {"FR.TXT", kFrSource}, {"list", "\"a b.TXT\"\r\nFR.TXT\r\n"}}, "", 0, "", "",
          {{"a b.TXT", kOneString}, {"a b.lgz", kOneScrambled}, {"FR.TXT", kFrSource}, {"FR.lgz", kFrScrambled},
           {"list", "\"a b.TXT\"\r\nFR.TXT\r\n"}}},
      Row{"ResponseFileOfOptionsAndCommand", {"@list"}, {{"FR.TXT", kFrSource}, {"list", "--no-sync scramble FR.TXT"}},
          "", 0, "FR.TXT -> FR.lgz: 2 strings\n", "",
          {{"FR.TXT", kFrSource}, {"FR.lgz", kFrScrambled}, {"list", "--no-sync scramble FR.TXT"}}},
      Row{"FileNamedWithAnAtAfterTheEndOfOptions", {"scramble", "-q", "--", "@FR.TXT"}, {{"@FR.TXT", kFrSource}}, "", 0,
          "", "", {{"@FR.TXT", kFrSource}, {"@FR.lgz", kFrScrambled}}},
      Row{"MissingResponseFile", {"scramble", "@list"}, {}, "", 2, "",
          Usage("the response file @list: cannot open the file: " + lgz::testing::NoSuchFileText()), {}},
      Row{"ResponseFileWithAnOpenQuote", {"scramble", "@list"}, {{"list", "\"FR.TXT"}}, "", 2, "",
          Usage("a quote in the response file @list is not closed"), {{"list", "\"FR.TXT"}}},
  };
#ifndef _WIN32
  // Two names in quotes. In the first the doubled quotes stand for one each, which gives say
  // "hi".TXT; in the second the line end inside the quotes belongs to the name, while the one
  // between the two separates them. Windows allows neither character in a file name.
  const std::string list = "\"say \"\"hi\"\".TXT\"\n\"line\nend.TXT\"";
  // Added at run time because an #ifndef within the list above would be the only other way to
  // leave it out on Windows.
  rows.push_back(Row{"ResponseFileOfNamesWithQuotesAndLineEnds", {"scramble", "-q", "@list"},
                     {{"say \"hi\".TXT", kOneString}, {"line\nend.TXT", kOneString}, {"list", list}}, "", 0, "", "",
                     {{"say \"hi\".TXT", kOneString},
                      {"say \"hi\".lgz", kOneScrambled},
                      {"line\nend.TXT", kOneString},
                      {"line\nend.lgz", kOneScrambled},
                      {"list", list}}});
#endif
  return rows;
}

// Evaluated as a function call, so the rows that depend on the platform are already chosen when
// GoogleTest sees the list.
INSTANTIATE_TEST_SUITE_P(ResponseFiles, CliRowTest, ::testing::ValuesIn(ResponseFileRows()), RowName);

// The usage errors, each with its whole message: nothing is read or written.
INSTANTIATE_TEST_SUITE_P(
    UsageErrors, CliRowTest,
    ::testing::Values(
        Row{"NoCommand", {}, {}, "", 2, "", Usage("no command given"), {}},
        Row{"UnknownCommand", {"frobnicate"}, {}, "", 2, "",
            Usage("unknown command 'frobnicate'; the commands are 'scramble', 'check', 'unscramble', 'export' and "
                  "'import'"),
            {}},
        Row{"ScrambleWithoutSource", {"scramble"}, {}, "", 2, "",
            Usage("'scramble' needs at least one language source"), {}},
        Row{"CheckWithoutSource", {"check", "-q"}, {}, "", 2, "", Usage("'check' needs at least one language source"),
            {}},
        Row{"OutputWithTwoSources", {"scramble", "-o", "x", "A.TXT", "B.TXT"}, {}, "", 2, "",
            Usage("-o names the target of one source; use --output-dir for several"), {}},
        Row{"OutputAndOutputDirectory", {"scramble", "-o", "x", "--output-dir=d", "A.TXT"}, {}, "", 2, "",
            Usage("-o and --output-dir exclude each other"), {}},
        Row{"StandardInputIntoOutputDirectory", {"scramble", "--output-dir=d", "-"}, {}, "", 2, "",
            Usage("standard input has no name to give its target in --output-dir; use -o"), {}},
        Row{"StandardInputTwice", {"check", "-", "-"}, {}, "", 2, "", Usage("standard input ('-') can be read only once"),
            {}},
        Row{"CheckWithOutput", {"check", "-o", "x", "A.TXT"}, {}, "", 2, "",
            Usage("'check' writes nothing and takes neither -o nor --output-dir"), {}},
        Row{"UnscrambleWithoutFile", {"unscramble"}, {}, "", 2, "",
            Usage("'unscramble' takes exactly one scrambled language file"), {}},
        Row{"UnscrambleTwoFiles", {"unscramble", "a", "b"}, {}, "", 2, "",
            Usage("'unscramble' takes exactly one scrambled language file"), {}},
        Row{"UnscrambleIntoOutputDirectory", {"unscramble", "--output-dir", "d", "a"}, {}, "", 2, "",
            Usage("'unscramble' takes -o, not --output-dir"), {}},
        Row{"EmptyOutput", {"unscramble", "-o", "", "FR.lgz"}, {}, "", 2, "", Usage("option '-o' needs a value"), {}},
        Row{"OnlyOneCodePage", {"scramble", "--from-code=UTF-8", "A.TXT"}, {}, "", 2, "",
            Usage("--from-code and --to-code go together: give both"), {}},
        Row{"UnknownCodePage", {"scramble", "--from-code=UTF-8", "--to-code=NO-SUCH-CODE", "A.TXT"}, {}, "", 2, "",
            Usage("no converter from 'UTF-8' to 'NO-SUCH-CODE' is known"), {}},
        Row{"SourceEncodingWithoutAsciiSeparators", {"check", "--from-code=IBM037", "--to-code=CP1252", "A.TXT"}, {},
            "", 2, "",
            Usage("--from-code IBM037: language sources must keep commas, quotes, digits and line ends as single "
                  "ASCII bytes (UTF-8 or a single-byte code page); convert the file first, e.g. with iconv -t UTF-8"),
            {}},
        Row{"KeyTooLarge", {"--key", "256", "scramble", "FR.TXT"}, {}, "", 2, "",
            Usage("the key must be a whole number from 0 to 255 (decimal, or hex after 0x), not '256'"), {}},
        Row{"KeyNegative", {"--key", "-1", "scramble", "FR.TXT"}, {}, "", 2, "",
            Usage("the key must be a whole number from 0 to 255 (decimal, or hex after 0x), not '-1'"), {}},
        Row{"KeyBadHex", {"--key=0xZZ", "scramble", "FR.TXT"}, {}, "", 2, "",
            Usage("the key must be a whole number from 0 to 255 (decimal, or hex after 0x), not '0xZZ'"), {}},
        Row{"BiasTooLarge", {"--bias", "32768", "scramble", "FR.TXT"}, {}, "", 2, "",
            Usage("the bias must be a whole number from -32768 to 32767, not '32768'"), {}},
        Row{"BiasNotWhole", {"--bias", "1.5", "scramble", "FR.TXT"}, {}, "", 2, "",
            Usage("the bias must be a whole number from -32768 to 32767, not '1.5'"), {}},
        Row{"BiasDoubleMinus", {"--bias=--5", "scramble", "FR.TXT"}, {}, "", 2, "",
            Usage("the bias must be a whole number from -32768 to 32767, not '--5'"), {}},
        Row{"BiasPlusMinus", {"--bias", "+-5", "scramble", "FR.TXT"}, {}, "", 2, "",
            Usage("the bias must be a whole number from -32768 to 32767, not '+-5'"), {}},
        Row{"BiasInHex", {"--bias", "0x10", "scramble", "FR.TXT"}, {}, "", 2, "",
            Usage("the bias must be a whole number from -32768 to 32767, not '0x10'"), {}},
        Row{"BiasWithoutValue", {"--bias"}, {}, "", 2, "", Usage("option '--bias' needs a value"), {}},
        Row{"UnknownOption", {"--unknown", "scramble", "FR.TXT"}, {}, "", 2, "", Usage("unknown option '--unknown'"),
            {}},
        Row{"UnknownOptionIsEscaped", {"--\x1B[2J", "scramble"}, {}, "", 2, "", Usage("unknown option '--\\x1B[2J'"),
            {}},
        Row{"HelpTakesNoValue", {"--help=yes"}, {}, "", 2, "", Usage("option '--help' takes no value"), {}},
        Row{"UnknownShortOptionInABundle", {"-qx", "scramble", "A.TXT"}, {}, "", 2, "", Usage("unknown option '-x'"),
            {}},
        Row{"AmbiguousPrefix", {"--out=x", "scramble", "A.TXT"}, {}, "", 2, "",
            Usage("option '--out' is ambiguous; possibilities: '--output' '--output-dir'"), {}},
        Row{"ShortenedOptionTakesNoValue", {"--verb=1", "scramble", "A.TXT"}, {}, "", 2, "",
            Usage("option '--verbose' takes no value"), {}},
        Row{"BundledOptionWithoutItsValue", {"scramble", "A.TXT", "-qo"}, {}, "", 2, "",
            Usage("option '-o' needs a value"), {}}),
    RowName);

// --key and --bias as written, and the settings they give.
struct SettingsRow {
  // As they stand on the command line, before the command; an option and its value may be one
  // argument or two.
  std::vector<std::string> options;
  // The key and the bias that the options must give; the one that is not named keeps the value
  // built in.
  ScrambleSettings settings;
};

// The scrambled file is compared with one made directly from the expected settings, which shows
// how the options were read; then the same options must unscramble it again.
TEST(CliTest, KeyAndBiasValuesGiveThoseSettings) {
  // The spellings at the edges: 0 and 255 for the key, -32768 for the bias, hex after 0x or 0X
  // with one digit or two, a plus sign, and 010, which is ten and not eight because a leading zero
  // does not mean octal.
  const std::vector<SettingsRow> rows = {
      {{"--key", "0"}, {0, LengthBias}},          {{"--key=255"}, {255, LengthBias}},
      {{"--key", "0xFF"}, {255, LengthBias}},     {{"--key", "0xA5"}, {0xA5, LengthBias}},
      {{"--key", "0xF"}, {15, LengthBias}},       {{"--key=0X0F"}, {15, LengthBias}},
      {{"--key", "010"}, {10, LengthBias}},       {{"--bias", "-7"}, {ScrambleKey, -7}},
      {{"--bias=+5"}, {ScrambleKey, 5}},          {{"--bias", "-32768"}, {ScrambleKey, -32768}},
      {{"--key=0", "--bias=0"}, {0, 0}},
  };
  for (const SettingsRow& row : rows) {
    // A new folder for each row, so that FR.lgz from the row before cannot stand in for one that
    // was not written.
    TempFolder folder;
    WriteFile(folder / "FR.TXT", kFrSource);
    std::vector<std::string> arguments = row.options;
    // The command follows the options, which also shows that they are accepted in front of it.
    arguments.insert(arguments.end(), {"scramble", "FR.TXT"});
    const Outcome scramble = RunIn(folder, arguments);
    // Ends the test, since the checks below read the file that this run should have made.
    ASSERT_EQ(scramble.status, 0) << ::testing::PrintToString(row.options) << scramble.err;
    EXPECT_EQ(ReadFile(folder / "FR.lgz"), ScrambledBytes(2, {"Oui, non", "Caf\xE9"}, row.settings))
        << ::testing::PrintToString(row.options);
    // Starts again from the row's options, as the command and the name of the first call were
    // appended to the list.
    arguments = row.options;
    arguments.insert(arguments.end(), {"unscramble", "FR.lgz"});
    // With other settings than those used for scrambling the text would not come back, so this
    // ties the two commands to the same reading of the options.
    EXPECT_EQ(RunIn(folder, arguments).out, kFrUnscrambled) << ::testing::PrintToString(row.options);
  }
}

// Sources whose scrambled file and whose unscrambled text are far over the
// pieces of a mebibyte in which both are written.
TEST(CliTest, OutputOverAMebibyteThroughStreamsAndFiles) {
  TempFolder folder;
  std::vector<std::string> strings;
  // The count comes first; the loop then adds exactly that many strings, and the two numbers must
  // be changed together.
  std::string source = "200\r\n";
  for (int i = 0; i < 200; ++i) {
    // A letter that runs through the alphabet and the number at the end make each string unlike
    // the others: strings 0 and 26 both consist of the letter a but end in 0 and 26. A piece
    // written twice, left out or out of order would thus change the result.
    strings.push_back(std::string(12000, static_cast<char>('a' + i % 26)) + std::to_string(i));
    source += strings.back() + "\r\n";
  }
  WriteFile(folder / "BIG.TXT", source);
  const std::string scrambled = ScrambledBytes(200, strings);
  // Guards the test's own premise. The strings hold 200 x 12000 bytes and their numbers, over
  // 2,400,000 in all, against 2,097,152 for two mebibytes; with shorter strings the test would
  // pass without crossing from one piece to the next twice.
  ASSERT_GT(scrambled.size(), std::size_t{2} << 20);

  const Outcome to_stdout = RunIn(folder, {"scramble", "-"}, source);
  EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
  // Compared inside EXPECT_TRUE here and below, as EXPECT_EQ would print megabytes of unreadable
  // bytes when the two differ.
  EXPECT_TRUE(to_stdout.out == scrambled);
  // The same source by way of files, which are written differently from a stream and must end up
  // with the same bytes.
  ASSERT_EQ(RunIn(folder, {"scramble", "BIG.TXT", "-o", "BIG.lgz"}).status, 0);
  EXPECT_TRUE(ReadFile(folder / "BIG.lgz") == scrambled);

  const Outcome back = RunIn(folder, {"unscramble", "-"}, scrambled);
  EXPECT_EQ(back.status, 0) << back.err;
  // The unscrambled text has to be over two mebibytes as well, since it is written in pieces too.
  ASSERT_GT(back.out.size(), std::size_t{2} << 20);
  ASSERT_EQ(RunIn(folder, {"unscramble", "BIG.lgz", "-o", "BACK.TXT"}).status, 0);
  // The text from the stream serves as the expected one for the file; the last check then proves
  // that text right.
  EXPECT_TRUE(ReadFile(folder / "BACK.TXT") == back.out);
  // Closes the circle: the unscrambled text has quotes that the first source lacked, yet must
  // scramble to the very same bytes.
  EXPECT_TRUE(RunIn(folder, {"scramble", "-"}, back.out).out == scrambled);
}

#ifndef _WIN32
// Two ends have to meet for a FIFO to open, so a thread reads while the run writes. The order is
// what keeps the test from hanging: start the reader, open a writer of the test's own, run lgz,
// close that writer, and join the reader last.
TEST(CliTest, AFifoGivenToOutputIsWrittenIntoNotReplaced) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
      {{"unscramble", "FR.lgz", "-o", "pipe"}, kFrUnscrambled},
      {{"scramble", "FR.TXT", "-q", "-o", "pipe"}, kFrScrambled},
  };
  for (const auto& [arguments, expected] : rows) {
    TempFolder folder;
    WriteFile(folder / "FR.lgz", kFrScrambled);
    WriteFile(folder / "FR.TXT", kFrSource);
    // Made before the thread starts. Should it fail, the test returns here without a thread to
    // join.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // Written by the thread alone until join(), and read here only after it, so it needs no lock.
    std::string received;
    // Opening the FIFO in the thread waits until some writer has opened it too, and reading goes
    // on until the last writer has closed it.
    std::thread reader([&received, &folder] { received = ReadFile(folder / "pipe"); });
    // A writer held open across the run, so that the reader sees the end of
    // the data even when the program never opens the FIFO. Opening it waits
    // for the reader: data written before would be lost with the last end.
    const int held = ::open((folder / "pipe").c_str(), O_WRONLY | O_CLOEXEC);
    // Reported without leaving the test: returning now would destroy a thread that has not been
    // joined, and that ends the whole process.
    EXPECT_GE(held, 0) << std::strerror(errno);
    const Outcome run = RunIn(folder, arguments);
    ::close(held);
    // Possible only after the test's own writer is closed, for until then the reader waits for
    // more data and join() would not return.
    reader.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(received, expected) << ::testing::PrintToString(arguments);
    // The bytes alone do not settle it: the name must still lead to a FIFO and not to a regular
    // file moved into its place.
    EXPECT_TRUE(fs::is_fifo(folder / "pipe"));
  }
}
#endif

// A stream buffer that refuses every byte, like a full disk.
class FailingBuffer : public std::streambuf {
 protected:
  // Called when a single character finds no room, which here is every time, as the buffer has no
  // space set up. Returning eof makes the stream set badbit.
  int_type overflow(int_type) override { return traits_type::eof(); }
  // Takes the path of whole strings: fewer characters accepted than offered also counts as a
  // failed write.
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// First standard output fails for commands that print help, a report or their result, then
// standard error for a run whose only output is a warning. In both cases the status must become 1,
// though the work itself may have been done.
TEST(CliTest, AFailedWriteOfEitherStreamExitsWithOne) {
  TempFolder folder;
  WriteFile(folder / "FR.TXT", kFrSource);
  WriteFile(folder / "FR.lgz", kFrScrambled);
  const std::vector<std::vector<std::string>> commands = {
      {"--help"}, {"--version"}, {"scramble", "FR.TXT"}, {"scramble", "-o", "-", "FR.TXT"}, {"unscramble", "FR.lgz"}};
  const fs::path before = fs::current_path();
  fs::current_path(folder.path());
  for (const auto& arguments : commands) {
    // A new stream for each command, because a stream that has failed once stays in that state and
    // would refuse the next command's text by itself.
    FailingBuffer failing;
    std::ostream out(&failing);
    std::ostringstream err;
    std::istringstream in;
    EXPECT_EQ(cli::Run(arguments, out, err, in), 1) << ::testing::PrintToString(arguments);
    // A part of the message is looked for, since what comes before and after it differs between
    // commands.
    EXPECT_NE(err.str().find("standard output: cannot write"), std::string::npos) << err.str();
  }
  // A warning that cannot be printed fails the run that would succeed.
  WriteFile(folder / "notes.md", "0");
  // Now the roles are swapped: standard error refuses and standard output works. With -q there is
  // no report line, so the warning about the name notes.md is the single thing to print.
  FailingBuffer failing;
  std::ostream err(&failing);
  std::ostringstream out;
  std::istringstream in;
  EXPECT_EQ(cli::Run({"-q", "scramble", "notes.md"}, out, err, in), 1);
  fs::current_path(before);
  // Scrambling FR.TXT gives these same bytes, so the check holds whether a run replaced the target
  // before its report failed or left it alone. It fails on a target that is cut short or gone.
  EXPECT_EQ(ReadFile(folder / "FR.lgz"), kFrScrambled);
}

// Closing standard output can be the first news of a failed write (NFS, a
// full quota): after every command a failed close is reported and exits
// with 1, and one of standard error exits with 1 unsaid. EBADF after
// writes that went through is a stream closed since the start, with nothing
// written to it, and no failure.
TEST(CliTest, AFailedCloseOfEitherStreamExitsWithOne) {
  // Commands that write to standard output and one, check, that prints nothing for a valid source.
  // The last two columns of the table below hold for each of them.
  const std::vector<std::vector<std::string>> commands = {
      {"--help"}, {"--version"}, {"scramble", "FR.TXT"}, {"scramble", "-o", "-", "FR.TXT"}, {"check", "FR.TXT"},
      {"unscramble", "FR.lgz"}};
  // Each entry lets the close of one descriptor, 1 for output or 2 for error, fail with the given
  // errno. An error on descriptor 2 has an empty message since there is no stream left to print it
  // to.
  const struct {
    int descriptor;
    int error;
    int status;
    std::string err;
  } closes[] = {
      {1, EIO, 1, std::string("lgz: standard output: cannot write: ") + std::strerror(EIO) + "\n"},
      {1, ENOSPC, 1, std::string("lgz: standard output: cannot write: ") + std::strerror(ENOSPC) + "\n"},
      {1, EBADF, 0, ""},
      {2, EIO, 1, ""},
      {2, EBADF, 0, ""},
  };
  TempFolder folder;
  WriteFile(folder / "FR.TXT", kFrSource);
  WriteFile(folder / "FR.lgz", kFrScrambled);
  const fs::path before = fs::current_path();
  fs::current_path(folder.path());
  for (const auto& arguments : commands) {
    for (const auto& close : closes) {
      const std::string shown = ::testing::PrintToString(arguments) + " closing " + std::to_string(close.descriptor) +
                                " fails with " + std::strerror(close.error);
      // Records the descriptors in the order in which they are closed, for the check at the end of
      // the loop.
      std::vector<int> closed;
      // Stands in for close() and follows its convention, 0 or else -1 with errno set. No real
      // descriptor is closed, so the test keeps its own streams.
      const cli::CloseDescriptor failing = [&](int descriptor) {
        closed.push_back(descriptor);
        // The other descriptor closes without trouble, so the status can be traced to the one that
        // fails.
        if (descriptor != close.descriptor) return 0;
        errno = close.error;
        return -1;
      };
      std::ostringstream out;
      std::ostringstream err;
      std::istringstream in;
      // The run comes first, as an argument of the call, and its status is passed through: a close
      // that succeeds must leave a 0 as it is, and one that fails must turn it into 1.
      EXPECT_EQ(cli::CloseStandardStreams(cli::Run(arguments, out, err, in), out, err, failing), close.status) << shown;
      EXPECT_EQ(err.str(), close.err) << shown;
      // Both are closed even when the first fails, and output before error: a failure to close
      // output can still be reported on standard error only while that is open.
      EXPECT_EQ(closed, (std::vector<int>{1, 2})) << shown;
    }
  }
  // A write that failed is reported once, not again for the close.
  FailingBuffer failing_buffer;
  // Here the writes fail as well as the close, unlike in the loop above, where the streams take
  // all that is written.
  std::ostream out(&failing_buffer);
  std::ostringstream err;
  std::istringstream in;
  // Fails for both descriptors, so the close of standard output would have something to report if
  // the failed write had not been reported already.
  const cli::CloseDescriptor failing = [](int /*descriptor*/) {
    errno = EIO;
    return -1;
  };
  EXPECT_EQ(cli::CloseStandardStreams(cli::Run({"--version"}, out, err, in), out, err, failing), 1);
  const std::string said = err.str();
  EXPECT_NE(said.find("standard output: cannot write"), std::string::npos) << said;
  // The first line end is also the last character, hence exactly one line was printed.
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  fs::current_path(before);
}

// Memory that runs out at any one allocation of a run, on any thread: lgz
// ends with its usual status or with 1, never by an abort, and leaves the
// target as it was or whole, and no temporary file.
TEST(CliTest, MemoryRunningOutAtAnyAllocationEndsTheRunWithAStatus) {
  // Runs that end with each kind of usual status, 2 for a bad key among them, so that memory also
  // runs out while a message is being made. The call with three sources covers files and standard
  // input together.
  const struct {
    std::vector<std::string> arguments;
    int status;
  } rows[] = {
      {{"--key", "256", "scramble", "FR.TXT"}, 2},
      {{"--version"}, 0},
      {{"scramble", "FR.TXT", "ES.TXT", "-"}, 0},
      {{"check", "FR.TXT"}, 0},
      {{"unscramble", "FR.lgz"}, 0},
  };
  TempFolder folder;
  WriteFile(folder / "ES.TXT", "1\r\nuno\r\n");
  WriteFile(folder / "FR.TXT", kFrSource);
  const fs::path before = fs::current_path();
  fs::current_path(folder.path());
  for (const auto& row : rows) {
    // Counts the runs in which the failed allocation changed the status; it must not stay at zero
    // for a whole row.
    int failures = 0;
    // Has no end of its own: the allocation to fail moves on by one with each run, the first, the
    // second and so on, until a run finishes before reaching it.
    for (std::int64_t nth = 1;; ++nth) {
      // Each run starts from the same files. FR.lgz is put back, and ES.lgz is removed below so
      // that finding it afterwards means that this run wrote it.
      WriteFile(folder / "FR.lgz", kFrScrambled);
      fs::remove(folder / "ES.lgz");
      std::istringstream in(kFrSource);
      std::ostringstream out;
      std::ostringstream err;
      // Set right before the call, so that the count starts with the run's own allocations and not
      // with those that prepare the streams.
      lgz::testing::FailAllocation(nth);
      const int status = cli::Run(row.arguments, out, err, in);
      // No allocation failed, so the run made fewer than `nth` of them: every point has been tried
      // and the row is done.
      if (!lgz::testing::AllocationFailed()) break;
      const std::string shown = ::testing::PrintToString(row.arguments) + " failing allocation " + std::to_string(nth);
      // A run may get over a failed allocation and end as usual. Any other status than the usual
      // one must be 1.
      if (status != row.status) {
        EXPECT_EQ(status, 1) << shown;
        ++failures;
      }
      // Old and new content are the same bytes here, so the target must be whole in either case; a
      // partly written one fails.
      EXPECT_EQ(ReadFile(folder / "FR.lgz"), kFrScrambled) << shown;
      // The folder may hold the files from before with or without ES.lgz, and nothing else: a
      // temporary file left behind would be a further name.
      const std::set<std::string> names = NamesIn(folder.path());
      EXPECT_TRUE(names == (std::set<std::string>{"ES.TXT", "FR.TXT", "FR.lgz"}) ||
                  names == (std::set<std::string>{"ES.TXT", "ES.lgz", "FR.TXT", "FR.lgz"}))
          << shown << ": " << ::testing::PrintToString(names);
      // ES.lgz did not exist before the run, so if it is there it must be complete.
      if (names.contains("ES.lgz")) {
        EXPECT_EQ(ReadFile(folder / "ES.lgz"), ScrambledBytes(1, {"uno"})) << shown;
      }
    }
    // If no run ended in failure, memory running out would have had no effect at all, and the
    // checks above would have shown nothing about it.
    EXPECT_GT(failures, 0) << ::testing::PrintToString(row.arguments);
  }
  fs::current_path(before);
}

TEST(CliTest, HelpAndVersion) {
  TempFolder folder;
  const Outcome help = RunIn(folder, {"scramble", "--help"});
  EXPECT_EQ(help.status, 0);
  // Searching backwards from position 0 can match only at the very start, so this is a test of how
  // the text begins.
  EXPECT_EQ(help.out.rfind("Usage: lgz [OPTION]... scramble SOURCE...\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("\nReport bugs to: "), std::string::npos);
  // The last line is the home page, whole, in angle brackets.
  constexpr std::string_view kHome = "\nlgz home page: <";
  // The last occurrence, so that the address taken below is the one at the end of the text.
  const std::size_t home = help.out.rfind(kHome);
  // Ends the test if the line is absent, as the position is used for the arithmetic below.
  ASSERT_NE(home, std::string::npos);
  EXPECT_TRUE(help.out.ends_with(">\n")) << help.out;
  // From behind the opening bracket to the end, less the 2 characters of the closing bracket and
  // the line end.
  const std::string address = help.out.substr(home + kHome.size(), help.out.size() - home - kHome.size() - 2);
  EXPECT_FALSE(address.empty());
  // One word without brackets, spaces or line ends; a line end in it would mean that more text
  // follows the home page, and an equals sign that something other than an address was put there.
  EXPECT_EQ(address.find_first_of("<>= \n"), std::string::npos) << address;
  // Option texts as the help spells them, with the names of their values. A renamed or newly
  // described option has to be changed here too.
  for (const std::string_view line : {"-o, --output=OUT", "--output-dir=DIR", "--from-code=ENC", "--to-code=ENC",
                                      "--werror", "--no-sync", "@FILE", "-q, --quiet", "-v, --verbose",
                                      "--statistics"}) {
    EXPECT_NE(help.out.find(line), std::string::npos) << line;
  }
  const Outcome version = RunIn(folder, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("lgz ", 0), 0u);
  // The version text must tell the settings built in, taken from the same constants that the
  // program uses, so an installation with other values passes as well.
  EXPECT_NE(version.out.find("LengthBias " + std::to_string(LengthBias)), std::string::npos) << version.out;
  EXPECT_NE(version.out.find("(" + std::to_string(ScrambleKey) + ")"), std::string::npos) << version.out;
  EXPECT_NE(version.out.find("\nLicense "), std::string::npos) << version.out;
}

#ifndef _WIN32
// On a file system that takes names in other case for one file (FAT, NTFS,
// a casefolded folder), fr.lgz and FR.lgz are one target: two sources that
// give them are two sources of one target.
TEST(CliTest, TargetsThatDifferInCaseOnAFileSystemThatIgnoresIt) {
  const TempFolder folder;
  // The two sources differ in folder and in case, and their targets in case alone: out/fr.lgz and
  // out/FR.lgz. Their contents differ, so an overwritten target would show.
  Populate(folder, {{"a/fr.txt", kFrSource}, {"b/FR.TXT", "1\nautre\n"}, {"out/keep", ""}});
  // Lies over the default file system and is handed to the run, so the case can be tested on a
  // disk that tells the two names apart.
  lgz::testing::CaseInsensitiveFileSystem file_system(FileSystem::Default());
  const Outcome run = RunIn(folder, {"scramble", "--output-dir", "out", "a/fr.txt", "b/FR.TXT"}, "", file_system);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "a/fr.txt -> out/fr.lgz: 2 strings\n");
  EXPECT_EQ(run.err,
            "b/FR.TXT: its target out/FR.lgz is also that of a/fr.txt, given before it; nothing was written\n");
  // Read from the disk itself, where out/FR.lgz would be a file of its own had the second source
  // been scrambled.
  EXPECT_EQ(FilesIn(folder.path()), (Files{{"a/fr.txt", kFrSource}, {"b/FR.TXT", "1\nautre\n"}, {"out/keep", ""},
                                           {"out/fr.lgz", kFrScrambled}}));
}
#endif

#ifndef _WIN32
// A few runs of the real program, for what only a process shows: its
// standard streams as the shell gives them.
std::string ShellQuoted(const std::string& word) {
  // Inside single quotes the shell takes every character as it is, so the quote itself is the one
  // that needs care.
  std::string quoted = "'";
  // A quote ends the quoted part, is written with a backslash, and opens a new part: it's becomes
  // 'it'\''s'. Both branches make a std::string so that the conditional has one type.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs `shell` (in which $LGZ is the program) in `folder`; the command's own
// redirections come before the ones that gather what it printed.
Outcome Shell(const TempFolder& folder, const std::string& shell) {
  // The files lie in the test's folder under names that no row uses, and are gone again once their
  // content is read.
  const fs::path out = folder / ".out";
  const fs::path err = folder / ".err";
  // The braces make one group of the row's text, so the gathering redirections at its end hold for
  // a whole pipeline or list. A redirection written inside applies to its own command and takes
  // precedence: with ">&-" inside, that command has a closed standard output while the rest is
  // still gathered.
  const std::string command = "cd " + ShellQuoted(folder.path().string()) + " && LGZ=" + ShellQuoted(LGZ_BINARY) +
                              " && { " + shell + " ; } >" + ShellQuoted(out.string()) + " 2>" +
                              ShellQuoted(err.string());
  const int raw = std::system(command.c_str());
  // The value from system() packs the exit status with other facts, hence the macros. A shell
  // ended by a signal has no exit status and gives -1. The files are read here, before the removal
  // that follows.
  Outcome run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
  fs::remove(out);
  fs::remove(err);
  return run;
}

// One shell command and what it must give. Files are not part of it, since CheckProgramRow()
// provides the same two for each row.
struct ProgramRow {
  // Uses the program as "$LGZ" in quotes, since its path may hold spaces. The status checked is
  // that of the last command in the text.
  std::string shell;
  int status;
  std::string out;
  std::string err;
};

// Runs the row in `folder`, with FR.TXT and FR.lgz in it, and checks what it
// gives; FR.lgz must stay as it was.
void CheckProgramRow(const ProgramRow& row, const TempFolder& folder) {
  // Both files are written anew, so a row may scramble FR.TXT or read FR.lgz without preparation.
  WriteFile(folder / "FR.TXT", kFrSource);
  WriteFile(folder / "FR.lgz", kFrScrambled);
  const Outcome run = Shell(folder, row.shell);
  EXPECT_EQ(run.status, row.status) << row.shell << "\n" << run.err;
  // Only the command is shown on failure, as the output can be scrambled bytes.
  EXPECT_TRUE(run.out == row.out) << row.shell;
  EXPECT_EQ(run.err, row.err) << row.shell;
  // Rows that scramble FR.TXT write this same content, so the check holds for them and for those
  // that only read.
  EXPECT_EQ(ReadFile(folder / "FR.lgz"), kFrScrambled) << row.shell;
}

TEST(CliProgramTest, StreamsOfTheRealProgram) {
  // Pipes, closed streams and an empty standard input. A closed standard output is a failure just
  // for --version, which has something to write; quiet commands succeed. With standard input
  // closed, the first file opened gets descriptor 0, and the program must treat it like any other
  // file.
  const std::vector<ProgramRow> rows = {
      {"cat FR.TXT | \"$LGZ\" scramble - | \"$LGZ\" unscramble -", 0, kFrUnscrambled, ""},
      {"\"$LGZ\" scramble FR.TXT -o - </dev/null | cat", 0, kFrScrambled, ""},
      {"\"$LGZ\" --version >&-", 1, "", "lgz: standard output: cannot write: Bad file descriptor\n"},
      // Closed from the start and nothing written to it: no failure.
      {"\"$LGZ\" -q scramble FR.TXT >&-", 0, "", ""},
      {"\"$LGZ\" check FR.TXT >&-", 0, "", ""},
      {"\"$LGZ\" -q scramble FR.TXT 2>&-", 0, "", ""},
      // Standard input closed: the files it opens then get descriptor 0.
      {"\"$LGZ\" scramble FR.TXT <&- && \"$LGZ\" unscramble FR.lgz <&-", 0,
       "FR.TXT -> FR.lgz: 2 strings\n" + kFrUnscrambled, ""},
  };
  // Each row has a folder of its own, so the FR.lgz of one command cannot pass for that of the
  // next.
  for (const ProgramRow& row : rows) CheckProgramRow(row, TempFolder());
}

// Standard output or error on a full device, the test's own in dev/ rather
// than the machine's.
TEST(CliProgramTest, StreamsOnAFullDevice) {
  // Every write to this device fails as on a full disk. Rows with "echo $?" have the status 0 of
  // echo, and the program's own status is the number on standard output: 0 where nothing had to go
  // to standard error, 1 where the warning about n.md was lost.
  const std::vector<ProgramRow> rows = {
      {"\"$LGZ\" --help >dev/full", 1, "", "lgz: standard output: cannot write: No space left on device\n"},
      {"\"$LGZ\" scramble FR.TXT >dev/full", 1, "", "lgz: standard output: cannot write: No space left on device\n"},
      {"\"$LGZ\" unscramble FR.lgz >dev/full", 1, "", "standard output: cannot write: No space left on device\n"},
      {"\"$LGZ\" scramble FR.TXT 2>dev/full; echo $?", 0, "FR.TXT -> FR.lgz: 2 strings\n0\n", ""},
      {"echo 0 >n.md && \"$LGZ\" -q scramble n.md 2>dev/full; echo $?", 0, "1\n", ""},
  };
  for (const ProgramRow& row : rows) {
    const TempFolder folder;
    // Has to exist before the row runs, as the shell opens dev/full by its relative name. Without
    // the device the shell would create an ordinary file there and the writes would succeed.
    const lgz::testing::OwnDevices devices(folder / "dev");
    if (!devices.skip().empty()) GTEST_SKIP() << devices.skip();
    CheckProgramRow(row, folder);
  }
}

// Standard input and output redirected from or to a source or its target:
// the shell opens them, so only their file identities can tell. Pipes and
// other files pass.
TEST(CliProgramTest, StandardStreamsNeverCostAFile) {
  // The ending for an output file that is also the input; kChanged is for a standard output that
  // leads into it. The difference is that the shell has already opened the latter, so the harm
  // would be added text and not a replaced file.
  constexpr char kDestroyed[] = ", so writing it would destroy it; nothing was written\n";
  constexpr char kChanged[] = ", so what lgz writes there would change it; nothing was written\n";
  // Has no text for standard output, since the rows that write to it send it to a file and compare
  // that with cmp.
  struct StreamRow {
    std::string shell;
    int status;
    std::string err;
  };
  // Ten cases that must be refused or pass. The shell opens the files with ">>" or "1<>" because a
  // plain ">" would empty the source before lgz starts. The hard link OTHER.TXT has another name
  // but is the same file as FR.TXT. In the last three the streams lead to different files, and cmp
  // adds its own status to the result.
  const std::vector<StreamRow> rows = {
      {"\"$LGZ\" scramble - -o FR.TXT <FR.TXT", 1,
       "-: its scrambled file FR.TXT is the file that standard input reads" + std::string(kDestroyed)},
      {"\"$LGZ\" unscramble - -o FR.lgz <FR.lgz", 1,
       "-: the output FR.lgz is the file that standard input reads" + std::string(kDestroyed)},
      {"\"$LGZ\" scramble FR.TXT -o - >>FR.TXT", 1,
       "FR.TXT: standard output goes into this very file" + std::string(kChanged)},
      {"\"$LGZ\" unscramble FR.lgz >>FR.lgz", 1,
       "FR.lgz: standard output goes into this very file" + std::string(kChanged)},
      {"\"$LGZ\" scramble - <FR.TXT >>FR.TXT", 1,
       "-: standard output goes into the file that standard input reads" + std::string(kChanged)},
      // Only report lines would go there, but they too would change it.
      {"\"$LGZ\" scramble FR.TXT 1<>FR.TXT", 1,
       "FR.TXT: standard output goes into this very file" + std::string(kChanged)},
      {"ln FR.TXT OTHER.TXT && \"$LGZ\" scramble - -o OTHER.TXT <FR.TXT", 1,
       "-: its scrambled file OTHER.TXT is the file that standard input reads" + std::string(kDestroyed)},
      {"\"$LGZ\" scramble FR.TXT -o - >OUT.lgz && cmp OUT.lgz FR.lgz", 0, ""},
      {"\"$LGZ\" scramble - -o OUT.lgz <FR.TXT && cmp OUT.lgz FR.lgz", 0, ""},
      {"\"$LGZ\" unscramble - <FR.lgz >>OUT.TXT && cmp OUT.TXT FR.TXT", 0, ""},
  };
  for (const StreamRow& row : rows) {
    TempFolder folder;
    // Holds the text as unscramble writes it, with quotes around both strings, so that the last
    // row can compare its output with this file byte for byte.
    WriteFile(folder / "FR.TXT", kFrUnscrambled);
    WriteFile(folder / "FR.lgz", kFrScrambled);
    const Outcome run = Shell(folder, row.shell);
    EXPECT_EQ(run.status, row.status) << row.shell << "\n" << run.err;
    EXPECT_EQ(run.err, row.err) << row.shell;
    // Checked after the refused rows and the others alike: whatever the streams are, neither file
    // may lose or gain a byte.
    EXPECT_EQ(ReadFile(folder / "FR.TXT"), kFrUnscrambled) << row.shell;
    EXPECT_EQ(ReadFile(folder / "FR.lgz"), kFrScrambled) << row.shell;
  }
}

// A target that leads, through a link, to another source of the call or to
// the target of a source before it is refused before anything is written,
// also when the link's file does not exist yet; the other source is done.
TEST(CliProgramTest, TargetsThroughLinksAreCheckedAgainstTheWholeCall) {
  const struct {
    const char* what;
    // The text of the link a/FR.lgz, relative to the folder a in which it lies.
    const char* link;
    std::vector<std::string> arguments;
    // The refused source comes second in the first row and first in the second, so being given
    // earlier does not save it.
    std::string err;
  } rows[] = {
      {"a dangling link to the target of a source before it", "../b/FR.lgz", {"scramble", "b/FR.TXT", "a/FR.TXT"},
       "a/FR.TXT: its target a/FR.lgz is also that of b/FR.TXT, given before it; nothing was written\n"},
      {"a link to a source after it", "../b/FR.TXT", {"scramble", "a/FR.TXT", "b/FR.TXT"},
       "a/FR.TXT: its scrambled file a/FR.lgz is the source b/FR.TXT of this call, so writing it would destroy it; "
       "nothing was written\n"},
  };
  for (const auto& row : rows) {
    TempFolder folder;
    fs::create_directories(folder / "a");
    fs::create_directories(folder / "b");
    WriteFile(folder / "a/FR.TXT", "1\r\nfrom a\r\n");
    WriteFile(folder / "b/FR.TXT", "1\r\nfrom b\r\n");
    // Placed where the target of a/FR.TXT goes. In the first row it leads to b/FR.lgz, which does
    // not exist until the other source is done; in the second it leads to a source that is still
    // to be read.
    fs::create_symlink(row.link, folder / "a/FR.lgz");
    const lgz::testing::ProgramOutcome run = lgz::testing::RunProgram(LGZ_BINARY, row.arguments, folder.path());
    EXPECT_EQ(run.status, 1) << row.what;
    // The other source is scrambled in both rows, and only its report appears.
    EXPECT_EQ(run.out, "b/FR.TXT -> b/FR.lgz: 1 string\n") << row.what;
    EXPECT_EQ(run.err, row.err) << row.what;
    EXPECT_EQ(ReadFile(folder / "b/FR.TXT"), "1\r\nfrom b\r\n") << row.what;
    // The text of b and not of a: had the program written through the link, "from a" would stand
    // here or in b/FR.TXT.
    EXPECT_EQ(ReadFile(folder / "b/FR.lgz"), ScrambledBytes(1, {"from b"})) << row.what;
    // The link itself is also left alone and not replaced by a regular file.
    EXPECT_EQ(fs::read_symlink(folder / "a/FR.lgz"), row.link) << row.what;
  }
}
#endif

#ifdef _WIN32
// The command line as cmd.exe and PowerShell hand it over, whole.
TEST(WindowsCommandLineTest, SplitAsTheCRuntimeDoes) {
  // One entry in `patterns` for each word: true when a wildcard outside quotes stands in the last
  // part of the name. So "*.TXT" in quotes is none, "my dir"\*.TXT is one, and a*\FR.TXT is none,
  // its star being in a folder. Before a quote, two backslashes give one and the quote still opens
  // or closes, while three give one and a quote that belongs to the word. Backslashes elsewhere
  // stay as they are, and a doubled quote inside quotes is one quote. The program's own name is
  // not among the words.
  const struct {
    std::wstring command_line;
    std::vector<std::wstring> words;
    std::vector<bool> patterns;
  } rows[] = {
      {L"lgz", {}, {}},
      {L"lgz  a\tb ", {L"a", L"b"}, {false, false}},
      {L"\"C:\\Program Files\\lgz.exe\" x", {L"x"}, {false}},
      {L"C:\\lgz\\\"x y\" z", {L"z"}, {false}},
      {L"lgz \"a b\" c", {L"a b", L"c"}, {false, false}},
      {L"lgz a\\\\\\\"b", {L"a\\\"b"}, {false}},
      {L"lgz a\\\\\"b c\"", {L"a\\b c"}, {false}},
      {L"lgz \"a\"\"b\" \"\"", {L"a\"b", L""}, {false, false}},
      {L"lgz C:\\dir\\ x", {L"C:\\dir\\", L"x"}, {false, false}},
      {L"lgz *.TXT \"*.TXT\" \"my dir\"\\*.TXT a*\\FR.TXT sub/F?.txt \"?\"* *\\x",
       {L"*.TXT", L"*.TXT", L"my dir\\*.TXT", L"a*\\FR.TXT", L"sub/F?.txt", L"?*", L"*\\x"},
       {true, false, true, false, true, true, false}},
  };
  for (const auto& row : rows) {
    const std::vector<cli::CommandLineWord> words = cli::SplitCommandLine(row.command_line);
    // The words are split into two lists, because the comparison then prints the texts and the
    // flags in a readable form.
    std::vector<std::wstring> texts;
    std::vector<bool> patterns;
    for (const cli::CommandLineWord& word : words) {
      texts.push_back(word.text);
      patterns.push_back(word.pattern);
    }
    EXPECT_EQ(texts, row.words) << PathText(row.command_line);
    EXPECT_EQ(patterns, row.patterns) << PathText(row.command_line);
  }
}

// Wildcards of unquoted arguments, which no Windows shell expands, matched
// as the file system matches names, without regard to case, and sorted so;
// arguments that are no text. Both are faults of the command line.
TEST(WindowsCommandLineTest, WildcardsAndArgumentsThatAreNoText) {
  // The capital and small letters are mixed on purpose for sorting: without regard to case the
  // order is b, es, FR, while by bytes FR would come first. The file notes.md must not match, nor
  // must DE.TXT in the folder sub.
  const Files before = {{"FR.TXT", kFrSource}, {"es.txt", "1\nuno\n"}, {"b.TXT", "0"}, {"sub/DE.TXT", "0"},
                        {"notes.md", "0"}};
  const std::string usage_tail = "\nTry 'lgz --help' for more information.\n";
  const struct {
    std::wstring arguments;
    int status;
    std::string out;
    std::string err;
    // Just the files that the run adds; those from before are expected as well and are joined with
    // them further down.
    Files written;
  } rows[] = {
      {L"scramble *.TXT", 0, "b.TXT -> b.lgz: 0 strings\nes.txt -> es.lgz: 1 string\nFR.TXT -> FR.lgz: 2 strings\n", "",
       {{"FR.lgz", kFrScrambled}, {"b.lgz", ScrambledBytes(0, {})}, {"es.lgz", ScrambledBytes(1, {"uno"})}}},
      {L"scramble sub\\*.t?t", 0, "sub\\DE.TXT -> sub\\DE.lgz: 0 strings\n", "",
       {{"sub/DE.lgz", ScrambledBytes(0, {})}}},
      {L"check -v F*", 0, "FR.TXT: 2 strings (count 2, 12 bytes of text read)\n", "", {}},
      {L"check \"*.TXT\"", 1, "", "*.TXT: cannot open the file: " + WindowsErrorText(ERROR_INVALID_NAME) + "\n", {}},
      {L"scramble FR.TXT *.NONE", 2, "", "lgz: no file matches '*.NONE'" + usage_tail, {}},
      {L"scramble a\xD800.TXT", 2, "",
       "lgz: a\\uD800.TXT: the name holds half a UTF-16 character (\\uD800, an unpaired surrogate), which is no "
       "text: lgz cannot take it" + usage_tail,
       {}},
  };
  for (const auto& row : rows) {
    // Names the row by the text expected from it in each failure below, as the arguments are wide
    // strings and one of them is no valid text.
    SCOPED_TRACE(row.out + row.err);
    const TempFolder folder;
    Populate(folder, before);
    // Passes the arguments as one command line, unsplit, for otherwise the quotes and wildcards
    // would not reach the program as a shell leaves them.
    const lgz::testing::ProgramOutcome run =
        lgz::testing::RunProgramWithCommandLine(LGZ_BINARY, row.arguments, folder.path());
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, row.err);
    // A quoted pattern is taken as a name that cannot be opened, status 1; a pattern without a
    // match is status 2, and then FR.TXT beside it is not scrambled either. In both cases
    // `written` is empty and this stays as before.
    Files after = before;
    after.insert(row.written.begin(), row.written.end());
    EXPECT_EQ(FilesIn(folder.path()), after);
  }
}

// The console is the shell's, and the programs run in it after lgz read
// their output by its code pages: lgz, which writes UTF-8, puts them back as
// they were however it ends. Only a test that runs in a console can see
// them (ctest runs this one under a terminal as cli_test_in_a_console).
TEST(WindowsConsoleTest, CodePagesAreAsTheyWereAfterLgz) {
  // Remembered to be put back at the end, since the console and its code pages outlive the test.
  const UINT output = ::GetConsoleOutputCP();
  const UINT input = ::GetConsoleCP();
  // The system gives 0 when the process has no console.
  if (output == 0) GTEST_SKIP() << "no console to look at: standard streams are no terminal";
  // Unlike each other and unlike UTF-8, so code pages that were exchanged or left changed would
  // both be noticed.
  constexpr UINT kOutput = 850;
  constexpr UINT kInput = 852;
  ASSERT_NE(::SetConsoleOutputCP(kOutput), 0);
  ASSERT_NE(::SetConsoleCP(kInput), 0);
  const TempFolder folder;
  WriteFile(folder / "FR.TXT", kFrSource);
  // Ends of each sort: success, a file that cannot be opened, and command lines refused for an
  // option, a pattern and an argument that is no text. The code pages must be put back on each of
  // these ways out.
  const struct {
    std::wstring arguments;
    int status;
  } rows[] = {
      {L"--version", 0}, {L"scramble FR.TXT", 0}, {L"check MISSING.TXT", 1}, {L"--bogus", 2},
      {L"check *.NONE", 2}, {L"check a\xD800", 2},
  };
  for (const auto& row : rows) {
    const lgz::testing::ProgramOutcome run =
        lgz::testing::RunProgramWithCommandLine(LGZ_BINARY, row.arguments, folder.path());
    EXPECT_EQ(run.status, row.status) << run.err;
    // Checked after each run against the values set before the loop; they are not set again in
    // between, so a change made by one run would also fail those after it.
    EXPECT_EQ(::GetConsoleOutputCP(), kOutput) << run.out << run.err;
    EXPECT_EQ(::GetConsoleCP(), kInput) << run.out << run.err;
  }
  ::SetConsoleOutputCP(output);
  ::SetConsoleCP(input);
}

// Ends `process`, lgz waiting for standard input, by Ctrl+C, once it has
// made the console's code page UTF-8 and so is ready for the event, and
// waits for its end. Ctrl+C goes to every program in the console: this one
// ignores it meanwhile, after the start, which would pass that on.
bool InterruptedWhileReading(HANDLE process, HANDLE input_writer) {
  // Waits up to 3000 x 10 ms, 30 seconds. The change to UTF-8 is the sign, visible from outside,
  // that the program has got far enough to have something to put back.
  for (int wait = 0; wait < 3000 && ::GetConsoleOutputCP() != CP_UTF8; ++wait) ::Sleep(10);
  EXPECT_EQ(::GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8)) << "lgz did not get so far";
  ::SetConsoleCtrlHandler(nullptr, TRUE);
  // Group 0 stands for all processes of this console, the test included, which is why it ignores
  // Ctrl+C around this call.
  const bool sent = ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0;
  // Waits up to 30 seconds, and not at all if the event could not be sent. The pipe's writing end
  // is still open meanwhile, so the program cannot end because its input did; it has to be the
  // event.
  const bool ended = sent && ::WaitForSingleObject(process, 30000) == WAIT_OBJECT_0;
  ::SetConsoleCtrlHandler(nullptr, FALSE);
  ::CloseHandle(input_writer);
  // A program that did not end is stopped by force, so that it neither stays in the console nor
  // holds the test's files.
  if (!ended) ::TerminateProcess(process, 1);
  return ended;
}

// The program is started by hand here, since the test needs its process handle and a standard
// input that stays open while the event is sent.
TEST(WindowsConsoleTest, CodePageIsAsItWasAfterCtrlC) {
  const UINT output = ::GetConsoleOutputCP();
  if (output == 0) GTEST_SKIP() << "no console to look at: standard streams are no terminal";
  constexpr UINT kOutput = 850;
  ASSERT_NE(::SetConsoleOutputCP(kOutput), 0);
  // The last member makes the pipe's handles inheritable, as the program's standard input must be.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  // Both ends are made inheritable, and the writing end is then taken out again. If the program
  // held a copy of it, closing the test's own would not end its input.
  ASSERT_NE(::CreatePipe(&reader, &writer, &inherited, 0), 0);
  ::SetHandleInformation(writer, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Tells the system to use the three handles set below; without this flag they are ignored.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = reader;
  // The test's own, hence the console's, so the program finds a console whose code page it can
  // change.
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  // A string of its own and not a literal, because CreateProcessW may write into the buffer that
  // it is given.
  std::wstring command_line = L"lgz check -";
  const fs::path program = fs::absolute(LGZ_BINARY);
  // Handles are inherited, which the standard input needs. After the start the test closes its
  // reading end, which belongs to the program now, and the thread handle, for which it has no use.
  ASSERT_NE(::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &startup, &process),
            0);
  ::CloseHandle(reader);
  ::CloseHandle(process.hThread);
  // Also closes the writing end, so this function must not use `writer` afterwards.
  EXPECT_TRUE(InterruptedWhileReading(process.hProcess, writer));
  ::CloseHandle(process.hProcess);
  // Read before the old value is set again below; it must be the 850 from above and not the UTF-8
  // for which the wait looked.
  EXPECT_EQ(::GetConsoleOutputCP(), kOutput);
  ::SetConsoleOutputCP(output);
}
#endif

TEST(CliProgramTest, SamplesConvert) {
  TempFolder folder;
  for (const char* name : {"FR.TXT", "DE.TXT", "es.txt"}) {
    // Copied, since targets are written beside their sources and the samples' folder is to stay as
    // it is.
    fs::copy_file(fs::path(LGZ_SAMPLES_DIR) / name, folder / name);
  }
  const lgz::testing::ProgramOutcome run =
      lgz::testing::RunProgram(LGZ_BINARY, {"scramble", "FR.TXT", "DE.TXT", "es.txt"}, folder.path());
  EXPECT_EQ(run.status, 0) << run.err;
  // The first number is the count that the sample announces, here 6, and must agree with the
  // strings listed. The text with a comma and the one with quotes show that the notation of the
  // source is undone: doubled quotes come out as one.
  EXPECT_EQ(ReadFile(folder / "FR.lgz"),
            ScrambledBytes(6, {"Fichier", "Ouvrir, puis enregistrer", "Caf\xE9 cr\xE8me", "Il a dit \"bonjour\"",
                               "Quitter", "Pr\xEAt."}));
  EXPECT_EQ(ReadFile(folder / "es.lgz"), ScrambledBytes(4, {"Archivo", "Abrir, luego guardar", "Se\xF1or Mu\xF1oz", "Salir"}));
  // Two literals are split after a hexadecimal escape, which takes all the hexadecimal digits that
  // follow it: without the gap the letters f, f of the second word, and the e of the fourth, would
  // be read as part of the number.
  EXPECT_EQ(ReadFile(folder / "DE.lgz"),
            ScrambledBytes(5, {"Datei", "\xD6" "ffnen, dann speichern", "Beenden", "Gr\xFC\xDF" "e", "Sie sagte \"hallo\""}));
}

}  // namespace
}  // namespace lgz
