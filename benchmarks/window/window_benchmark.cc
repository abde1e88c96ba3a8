// Opens a huge folder in the real window and in Qt's plain views, and prints
// how soon the list shows its first names, when it is complete, and the
// longest time the window's thread went without answering meanwhile; then
// converts a large source from the window the same way.
//
//   window_benchmark FILES_FOLDER FOLDERS_FOLDER CONVERSION_FOLDER
//
// FILES_FOLDER is listed by File1 and by a QListView over QFileSystemModel;
// FOLDERS_FOLDER, full of subfolders, is opened by Dir1 and by a QTreeView
// over QFileSystemModel. In CONVERSION_FOLDER a 256 MiB source is written
// and converted by Return in File1. Run it on the offscreen platform.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QListView>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "window/file_list.h"
#include "window/folder_list.h"
#include "window/frm_main.h"

namespace lgz::window {
namespace {

// Long enough for a model that sorts a while after its last rows arrive.
constexpr qint64 kSettleMs = 500;
constexpr qint64 kGiveUpMs = 30000;

// A view on show, the widget whose paints count, how to send it to the
// folder, and how many of the folder's entries it holds so far.
struct Subject {
  QWidget* window;
  QWidget* painted;
  std::function<void()> open;
  std::function<int()> rows;
};

struct Figures {
  qint64 first_ms = -1;
  qint64 complete_ms = -1;
  qint64 longest_gap_ms = 0;
  int rows = 0;
};

void Wait(qint64 ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// A 1 ms timer on the window's thread: the time between two of its ticks is
// how long the thread did not answer. The first names count as shown when the
// list's viewport paints with rows in the model.
class Measurement : public QObject {
 public:
  Measurement(const Subject& subject, int expected) : subject_(subject), expected_(expected) {}

  Figures run() {
    subject_.window->show();
    Wait(kSettleMs);
    subject_.painted->installEventFilter(this);
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    connect(&ticks, &QTimer::timeout, this, &Measurement::tick);
    QEventLoop loop;
    loop_ = &loop;
    clock_.start();
    last_tick_ms_ = 0;
    ticks.start();
    subject_.open();
    loop.exec();
    subject_.painted->removeEventFilter(this);
    figures_.rows = subject_.rows();
    return figures_;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && figures_.first_ms < 0 && subject_.rows() > 0) {
      figures_.first_ms = clock_.elapsed();
    }
    return false;
  }

 private:
  void tick() {
    const qint64 now = clock_.elapsed();
    figures_.longest_gap_ms = std::max(figures_.longest_gap_ms, now - last_tick_ms_);
    last_tick_ms_ = now;
    if (figures_.complete_ms < 0 && subject_.rows() >= expected_) figures_.complete_ms = now;
    const bool settled = figures_.complete_ms >= 0 && now - figures_.complete_ms >= kSettleMs;
    if (settled || now >= kGiveUpMs) loop_->quit();
  }

  Subject subject_;
  int expected_;
  Figures figures_;
  QElapsedTimer clock_;
  qint64 last_tick_ms_ = 0;
  QEventLoop* loop_ = nullptr;
};

QByteArray Q(const std::filesystem::path& path) { return QByteArray::fromStdString(path.string()); }

bool IsSource(const std::filesystem::path& name) {
  const QString extension = Q(name.extension());
  return extension.compare(".TXT", Qt::CaseInsensitive) == 0;
}

int CountEntries(const std::filesystem::path& folder,
                 const std::function<bool(const std::filesystem::directory_entry&)>& counts) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) count += counts(entry) ? 1 : 0;
  return count;
}

QString Seconds(qint64 ms) {
  return ms < 0 ? QString("never") : QString::number(static_cast<double>(ms) / 1000.0, 'f', 3) + " s";
}

void Print(const char* what, const Figures& figures, int expected) {
  std::printf("  %-34s %12s %12s %9lld ms %8d of %d\n", what, qPrintable(Seconds(figures.first_ms)),
              qPrintable(Seconds(figures.complete_ms)), static_cast<long long>(figures.longest_gap_ms), figures.rows,
              expected);
  std::fflush(stdout);
}

void PrintHeading(const QString& heading) {
  std::printf("%s\n  %-34s %12s %12s %12s %s\n", qPrintable(heading), "", "first rows", "complete", "longest gap",
              "  rows");
}

// The window starts on the folder that holds both test folders, as if the
// program were there, and the user then opens one of them in Dir1.
Figures MeasureWindow(const std::filesystem::path& folder, int expected, bool file_list) {
  frmMain form(Q(folder.parent_path()));
  auto* folders = form.findChild<FolderList*>("Dir1");
  auto* files = form.findChild<FileList*>("File1");
  const Subject subject{
      &form, file_list ? files->viewport() : folders->viewport(), [folders, folder] { folders->setPath(Q(folder)); },
      [=] { return file_list ? files->model()->rowCount() : folders->model()->rowCount(folders->currentIndex()); }};
  return Measurement(subject, expected).run();
}

Figures MeasurePlainList(const std::filesystem::path& folder, int expected) {
  QFileSystemModel model;
  model.setFilter(QDir::Files);
  model.setNameFilters({"*.TXT"});
  model.setNameFilterDisables(false);
  QListView view;
  view.setModel(&model);
  view.resize(221, 149);
  const Subject subject{&view, view.viewport(), [&] { view.setRootIndex(model.setRootPath(Q(folder))); },
                        [&] { return model.rowCount(view.rootIndex()); }};
  return Measurement(subject, expected).run();
}

Figures MeasurePlainTree(const std::filesystem::path& folder, int expected) {
  QFileSystemModel model;
  model.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model.setRootPath(QDir::rootPath());
  QTreeView view;
  view.setModel(&model);
  view.resize(147, 156);
  const Subject subject{&view, view.viewport(),
                        [&] {
                          const QModelIndex index = model.index(Q(folder));
                          for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) {
                            view.expand(above);
                          }
                          view.setCurrentIndex(index);
                          view.expand(index);
                          view.scrollTo(index);
                        },
                        [&] { return model.rowCount(model.index(Q(folder))); }};
  return Measurement(subject, expected).run();
}

// File1 on the folder of files, all listed; then one more source is made
// there, and File1 follows: "complete" is when it is listed.
Figures MeasureFollowing(const std::filesystem::path& folder, int sources) {
  frmMain form(Q(folder));
  auto* files = form.findChild<FileList*>("File1");
  form.show();
  for (qint64 waited = 0; files->model()->rowCount() < sources && waited < kGiveUpMs; waited += 50) Wait(50);
  const std::filesystem::path made = folder / "Made.TXT";
  const Subject subject{&form, files->viewport(), [made] { std::fclose(std::fopen(made.c_str(), "wb")); },
                        [files] { return files->model()->rowCount(); }};
  Figures figures = Measurement(subject, sources + 1).run();
  std::filesystem::remove(made);
  return figures;
}

// The largest source the format holds is about 512 MiB; this one is half
// of it: 16 384 strings of 16 KiB.
constexpr int kBigStrings = 16384;
constexpr std::size_t kBigStringBytes = 16 * 1024 - 4;

std::filesystem::path WriteBigSource(const std::filesystem::path& folder) {
  const std::filesystem::path source = folder / "BIG.TXT";
  std::FILE* file = std::fopen(source.c_str(), "wb");
  if (file == nullptr) return {};
  std::fprintf(file, "%d\r\n", kBigStrings);
  const std::string line = '"' + std::string(kBigStringBytes, 'x') + "\"\r\n";
  for (int i = 0; i < kBigStrings; ++i) std::fwrite(line.data(), 1, line.size(), file);
  return std::fclose(file) == 0 ? source : std::filesystem::path();
}

// The window on the source's folder, the source selected; Return converts it
// as a user's key press does. The label's paint with the done text counts as
// the first and only "row".
Figures MeasureConversion(const std::filesystem::path& source) {
  frmMain form(Q(source.parent_path()), Q(source.filename()));
  auto* files = form.findChild<FileList*>("File1");
  auto* label = form.findChild<QLabel*>("lblDone");
  const QString done = "Done.  Double Click another file to encrypt it.";
  const Subject subject{&form, label,
                        [files] {
                          QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                          QCoreApplication::sendEvent(files, &press);
                        },
                        [label, done] { return label->text() == done ? 1 : 0; }};
  return Measurement(subject, 1).run();
}

int Run(int argc, char* argv[]) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FILES_FOLDER FOLDERS_FOLDER CONVERSION_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path files = std::filesystem::absolute(argv[1]);
  const std::filesystem::path folders = std::filesystem::absolute(argv[2]);
  const int all_files = CountEntries(files, [](const auto& entry) { return entry.is_regular_file(); });
  const int sources = CountEntries(
      files, [](const auto& entry) { return entry.is_regular_file() && IsSource(entry.path().filename()); });
  const int subfolders = CountEntries(folders, [](const auto& entry) { return entry.is_directory(); });

  PrintHeading(QString("A folder of %1 files, %2 of them *.TXT in any letter case").arg(all_files).arg(sources));
  Print("File1 in frmMain", MeasureWindow(files, sources, true), sources);
  Print("QListView over QFileSystemModel", MeasurePlainList(files, sources), sources);
  Print("File1, one source made while shown", MeasureFollowing(files, sources), sources + 1);
  PrintHeading(QString("A folder of %1 subfolders").arg(subfolders));
  Print("Dir1 in frmMain", MeasureWindow(folders, subfolders, false), subfolders);
  Print("QTreeView over QFileSystemModel", MeasurePlainTree(folders, subfolders), subfolders);

  const std::filesystem::path big = WriteBigSource(std::filesystem::absolute(argv[3]));
  if (big.empty()) {
    std::fprintf(stderr, "cannot write the large source in %s\n", argv[3]);
    return 1;
  }
  std::printf("Converting a source of %lld MiB from the window (Return in File1)\n  %-34s %12s %12s %12s\n",
              static_cast<long long>(std::filesystem::file_size(big) >> 20), "", "done shown", "done", "longest gap");
  const Figures conversion = MeasureConversion(big);
  std::printf("  %-34s %12s %12s %9lld ms\n", "frmMain", qPrintable(Seconds(conversion.first_ms)),
              qPrintable(Seconds(conversion.complete_ms)), static_cast<long long>(conversion.longest_gap_ms));
  return 0;
}

}  // namespace
}  // namespace lgz::window

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  return lgz::window::Run(argc, argv);
}
