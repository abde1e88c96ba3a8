// The faults of the disk that a user can meet through the window, one table,
// on the offscreen platform. Each row breaks something in the program folder
// and activates a source as a user does, from the keyboard. The label must
// then name the file and the cause, every file must be as it was, and once
// the fault is gone the same window must convert another source.
#include <QApplication>
#include <QTest>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "jobs/scramble_language_file.h"
#include "tests/support/fault_setup.h"
#include "tests/support/test_support.h"
#include "window/scramble_run.h"
#include "window/file_list.h"
#include "window/frm_main.h"
#include "window/status_label.h"

namespace lgz::window {
namespace {

namespace fs = std::filesystem;
using lgz::testing::Skip;

const std::string kSource = "2\r\n\"Bonjour, le monde\"\r\n" + std::string(3000, 'x') + "\r\n";
const std::string kOldTarget = "the target as it was before the conversion";
const QString kDoneText = "Done.  Double Click another file to encrypt it.";

QByteArray Q(const fs::path& path) { return QByteArray::fromStdString(path.string()); }

// Set by main(), before any thread exists; empty when mounts can be made.
Skip mounts_unavailable;

struct WindowFaultRow {
  const char* name;
  std::string source_name;
  // Breaks the program folder, whose files are in place; returns why it
  // cannot be done here, or nothing.
  std::function<Skip(const fs::path& folder)> arrange;
  // Takes the fault away again; doing so twice does no harm.
  std::function<void(const fs::path& folder)> repair;
  bool names_target;  // else the label names the source
  std::string cause;  // what the label must say about it
};

void PutFiles(const fs::path& folder, const std::string& source_name) {
  lgz::testing::WriteFile(folder / source_name, kSource);
  lgz::testing::WriteFile(lgz::TargetPath(folder, source_name), kOldTarget);
  lgz::testing::WriteFile(folder / "GOOD.TXT", "1\r\nfine\r\n");
}

// The program folder, with a source, its old target and GOOD.TXT, in a
// temporary folder of its own.
struct SourcesFolder {
  explicit SourcesFolder(const std::string& source_name) {
    fs::create_directory(folder);
    PutFiles(folder, source_name);
  }

  lgz::testing::TempFolder base;
  fs::path folder = base / "program";
};

void NothingToRepair(const fs::path& /*folder*/) {}

// The program folder on a file system of the row's own, which `mount`
// makes, with the program's files in it again.
Skip ProgramFolderOn(const fs::path& folder, Skip (*mount)(const fs::path&)) {
  if (!mounts_unavailable.empty()) return mounts_unavailable;
  if (Skip skip = mount(folder); !skip.empty()) return skip;
  PutFiles(folder, "FR.TXT");
  return {};
}

const WindowFaultRow kRows[] = {
    {"DiskFull", "FR.TXT", [](const fs::path&) { return lgz::testing::LimitFileSize(1024); },
     [](const fs::path&) { lgz::testing::RemoveFileSizeLimit(); }, true, std::strerror(EFBIG)},
    {"TargetIsFolder", "FR.TXT",
     [](const fs::path& folder) {
       lgz::testing::ReplaceWithFolder(folder / "FR.lgz");
       return Skip();
     },
     NothingToRepair, true, "this is a folder"},
    {"ReadOnlyFolder", "FR.TXT",
     [](const fs::path& folder) {
       return mounts_unavailable.empty() ? lgz::testing::MountReadOnly(folder) : mounts_unavailable;
     },
     lgz::testing::Unmount, true, std::strerror(EROFS)},
    {"FullSmallFileSystem", "FR.TXT",
     [](const fs::path& folder) {
       if (Skip skip = ProgramFolderOn(folder, lgz::testing::MountSmallFileSystem); !skip.empty()) return skip;
       lgz::testing::FillUp(folder / "filler");
       return Skip();
     },
     [](const fs::path& folder) { fs::remove(folder / "filler"); }, true, std::strerror(ENOSPC)},
    // Root reads any file whatever its mode; a process's own memory at
    // address 0 cannot be read by anyone.
    {"SourceUnreadable", "FR.TXT",
     [](const fs::path& folder) {
       lgz::testing::ReplaceWithLink(folder / "FR.TXT", "/proc/self/mem");
       return Skip();
     },
     NothingToRepair, false, std::strerror(EIO)},
    // Sources that are no regular files are refused at once, never read: a
    // FIFO would keep the conversion waiting for a writer, /dev/zero would
    // feed it for ever.
    {"SourceIsLinkToFifo", "FR.TXT",
     [](const fs::path& folder) {
       if (mkfifo((folder / "pipe").c_str(), 0600) != 0) return Skip("cannot make a FIFO here");
       lgz::testing::ReplaceWithLink(folder / "FR.TXT", folder / "pipe");
       return Skip();
     },
     NothingToRepair, false, "this is a FIFO, not a regular file"},
    {"SourceIsLinkToDevZero", "FR.TXT",
     [](const fs::path& folder) {
       lgz::testing::ReplaceWithLink(folder / "FR.TXT", "/dev/zero");
       return Skip();
     },
     NothingToRepair, false, "this is a character device, not a regular file"},
    {"SourceIsLinkToDevice", "FR.TXT",
     [](const fs::path& folder) {
       if (Skip skip = ProgramFolderOn(folder, lgz::testing::MountDeviceFolder); !skip.empty()) return skip;
       if (Skip skip = lgz::testing::MakeDevice(folder / "full", lgz::testing::Device::kFull); !skip.empty()) {
         return skip;
       }
       lgz::testing::ReplaceWithLink(folder / "FR.TXT", folder / "full");
       return Skip();
     },
     NothingToRepair, false, "this is a character device, not a regular file"},
};

// A failure to start a thread, and the cause that the label gives for it.
struct ThreadStartRow {
  const char* name;
  std::function<std::exception_ptr()> failure;
  std::string cause;
};

const ThreadStartRow kThreadRows[] = {
    {"NoThreadLeft",
     [] {
       return std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)));
     },
     std::strerror(EAGAIN)},
    {"NoMemory", [] { return std::make_exception_ptr(std::bad_alloc()); }, "std::bad_alloc"},
    {"Other", [] { return std::make_exception_ptr(std::runtime_error("no threads here")); }, "no threads here"},
};

// Whatever a row ends with, its fault goes and its mount with it, so that
// the rows after it and the removal of its folder are not affected.
class Cleanup {
 public:
  Cleanup(const WindowFaultRow& fault, fs::path folder) : fault_(fault), folder_(std::move(folder)) {}
  Cleanup(const Cleanup&) = delete;
  Cleanup& operator=(const Cleanup&) = delete;
  ~Cleanup() {
    fault_.repair(folder_);
    lgz::testing::Unmount(folder_);
  }

 private:
  const WindowFaultRow& fault_;
  fs::path folder_;
};

// Selects a file by typing the start of its name, as a user may, and
// presses Return on it.
void Activate(FileList& list, const std::string& name) {
  // The list reads its folder in the background.
  QTRY_VERIFY(!list.model()->match(list.model()->index(0, 0), Qt::DisplayRole, QString::fromStdString(name)).isEmpty());
  QTest::qWait(QApplication::keyboardInputInterval() + 1);  // a fresh search
  QTest::keyClicks(&list, QString::fromStdString(name.substr(0, 8)));
  QTest::keyClick(&list, Qt::Key_Return);
}

}  // namespace

class WindowFaultTest : public QObject {
  Q_OBJECT

 private slots:
  void faultIsShownAndTheWindowKeepsWorking_data() {
    QTest::addColumn<int>("row");
    for (int row = 0; row < static_cast<int>(std::size(kRows)); ++row) QTest::newRow(kRows[row].name) << row;
  }

  void faultIsShownAndTheWindowKeepsWorking() {
    QFETCH(int, row);
    const WindowFaultRow& fault = kRows[row];
    const SourcesFolder program(fault.source_name);
    const fs::path& folder = program.folder;
    const Cleanup cleanup(fault, folder);
    if (const Skip skip = fault.arrange(folder); !skip.empty()) QSKIP(skip.c_str());
    const lgz::testing::Snapshot before = lgz::testing::TakeSnapshot(program.base.path());

    frmMain form(Q(folder));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* label = form.findChild<StatusLabel*>("lblDone");
    auto* files = form.findChild<FileList*>("File1");
    Activate(*files, fault.source_name);

    const fs::path named = fault.names_target ? lgz::TargetPath(folder, fault.source_name) : folder / fault.source_name;
    const QString shown = label->status();
    QVERIFY2(shown.startsWith(Q(named.filename()) + ": "), qPrintable(shown));
    QVERIFY2(shown.contains(QString::fromStdString(fault.cause)), qPrintable(shown));
    QVERIFY(label->failed());
    QVERIFY2(label->toolTip().startsWith(Q(named) + ": "), qPrintable(label->toolTip()));
    const lgz::testing::Snapshot after = lgz::testing::TakeSnapshot(program.base.path());
    fault.repair(folder);
    QVERIFY(after == before);

    Activate(*files, "GOOD.TXT");
    QCOMPARE(label->status(), kDoneText);
    QCOMPARE(lgz::testing::ReadFile(folder / "GOOD.lgz"), lgz::testing::ScrambledBytes(1, {"fine"}));
  }

  // The conversion's thread cannot be started, at a limit of processes or
  // of memory or for another cause: a failure with that cause, which
  // changes no file; once threads can be had again, the source converts.
  void aThreadThatCannotStartIsAFailureWithItsCause_data() {
    QTest::addColumn<int>("row");
    for (int row = 0; row < static_cast<int>(std::size(kThreadRows)); ++row) {
      QTest::newRow(kThreadRows[row].name) << row;
    }
  }

  void aThreadThatCannotStartIsAFailureWithItsCause() {
    QFETCH(int, row);
    const ThreadStartRow& start = kThreadRows[row];
    const SourcesFolder program("FR.TXT");
    const fs::path& folder = program.folder;
    const lgz::testing::Snapshot before = lgz::testing::TakeSnapshot(program.base.path());

    const ScrambleOutcome outcome =
        RunScramble(Q(folder), "FR.TXT", [&start](std::function<void()> /*body*/) -> std::jthread {
          std::rethrow_exception(start.failure());
        });
    const QString cause = QString::fromLocal8Bit(start.cause);
    QVERIFY(!outcome.succeeded);
    QCOMPARE(outcome.label, "FR.TXT: cannot start the conversion: " + cause);
    QCOMPARE(outcome.detail, Q(folder / "FR.TXT") + ": cannot start the conversion: " + cause);
    QVERIFY(lgz::testing::TakeSnapshot(program.base.path()) == before);

    QVERIFY(RunScramble(Q(folder), "FR.TXT").succeeded);
    QCOMPARE(lgz::testing::ReadFile(folder / "FR.lgz"),
             lgz::testing::ScrambledBytes(2, {"Bonjour, le monde", std::string(3000, 'x')}));
  }
};

}  // namespace lgz::window

int main(int argc, char** argv) {
  lgz::window::mounts_unavailable = lgz::testing::PrivateMounts();
  QApplication application(argc, argv);
  lgz::window::WindowFaultTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_fault_test.moc"
