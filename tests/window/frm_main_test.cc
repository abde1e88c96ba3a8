// The window driven as a user would, on the offscreen platform, in a
// temporary program folder of its own for each case.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "conversion/convert_language_file.h"
#include "conversion/error.h"
#include "tests/support/test_support.h"
#include "window/file_list.h"
#include "window/folder_list.h"
#include "window/folder_model.h"
#include "window/folder_reading.h"
#include "window/frm_main.h"
#include "window/status_label.h"

namespace {

using lgz::testing::ReadFile;
using lgz::testing::ScrambledBytes;
using lgz::testing::WriteFile;

const QString kFirstText = "Double Click on a file to encrypt it";
const QString kWorkingText = "Working...";
const QString kDoneText = "Done.  Double Click another file to encrypt it.";

QByteArray Q(const std::filesystem::path& path) { return QByteArray::fromStdString(path.string()); }

// A program folder with sources whose names differ in letter case, files
// that are no sources, and a subfolder with a source of the same name.
struct ProgramFolder {
  explicit ProgramFolder(const std::map<std::string, std::string>& more_files = {}) {
    WriteFile(root / "FR.TXT", "2\r\n\"Fichier\"\r\n\"Caf\xE9\"\r\n");
    WriteFile(root / "fr.txt", "1\n\"oui\"\n");
    WriteFile(root / "es.Txt", "1\n\"s\xED\"\n");
    WriteFile(root / "notes.doc", "2\r\n\"not\"\r\n\"a source\"\r\n");
    WriteFile(root / "FR.TXT.old", "1\r\n\"old\"\r\n");
    std::filesystem::create_directory(root / "other");
    WriteFile(root / "other" / "FR.TXT", "1\r\n\"Autre\"\r\n");
    for (const auto& [name, content] : more_files) WriteFile(root / name, content);
  }

  lgz::testing::TempFolder root;
};

struct Controls {
  explicit Controls(frmMain& form)
      : lblDone(form.findChild<StatusLabel*>("lblDone")),
        Dir1(form.findChild<FolderList*>("Dir1")),
        File1(form.findChild<FileList*>("File1")) {}

  StatusLabel* lblDone;
  FolderList* Dir1;
  FileList* File1;
};

// The window on a program folder of its own, shown as the program shows it.
struct OpenWindow {
  explicit OpenWindow(const std::map<std::string, std::string>& more_files = {})
      : folder(more_files), form(Q(folder.root.path())), controls(form) {
    form.show();
    exposed = QTest::qWaitForWindowExposed(&form);
  }

  const std::filesystem::path& root() const { return folder.root.path(); }

  ProgramFolder folder;
  frmMain form;
  Controls controls;
  bool exposed = false;
};

QStringList ShownNames(const FileList& list) {
  QStringList names;
  for (int row = 0; row < list.model()->rowCount(); ++row) {
    if (!list.isRowHidden(row)) names << list.model()->index(row, 0).data().toString();
  }
  return names;
}

QStringList ShownNames(const Listing& listing) {
  QStringList names;
  for (const Entry& entry : listing.entries) names << entry.shown;
  return names;
}

QModelIndex RowOf(const FileList& list, const QString& name) {
  const QModelIndexList found = list.model()->match(list.model()->index(0, 0), Qt::DisplayRole, name, 1,
                                                    Qt::MatchFixedString | Qt::MatchCaseSensitive);
  return found.value(0);
}

// A click, then the double-click, in the middle of the row, as a mouse does.
void DoubleClick(FileList& list, const QString& name) {
  // Names arrive from a background thread.
  QTRY_VERIFY2(RowOf(list, name).isValid(), qPrintable(name + " is not listed"));
  const QModelIndex row = RowOf(list, name);
  const QPoint middle = list.visualRect(row).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, middle);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, middle);
}

QModelIndex FolderIndex(const FolderList& list, const std::filesystem::path& folder) {
  return static_cast<FolderModel*>(list.model())->index(Q(folder));
}

void ChooseFolder(FolderList& list, const std::filesystem::path& folder) {
  const QModelIndex index = FolderIndex(list, folder);
  QVERIFY(index.isValid());
  // Subfolders arrive from a background thread.
  QTRY_VERIFY(list.visualRect(index).isValid());
  list.scrollTo(index);
  // A deep folder's row may reach past the viewport's right edge.
  const QRect row = list.visualRect(index).intersected(list.viewport()->rect());
  QVERIFY(!row.isEmpty());
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
}

// Names in mixed letter case that sort in the order they are made: the
// number decides, whatever the case of the letters around it.
QString MixedCaseName(const char* stem, int number, const char* extension) {
  QString name = QString("%1%2%3").arg(stem).arg(number, 4, 10, QChar('0')).arg(extension);
  return number % 2 ? name.toLower() : name;
}

// A folder of `count` sources beside as many other files, made in reverse
// order; returns the sources' names in the order File1 shows them.
QStringList MakeManySources(const std::filesystem::path& folder, int count) {
  std::filesystem::create_directory(folder);
  const char* const extensions[] = {".TXT", ".txt", ".Txt"};
  QStringList sources;
  for (int i = count - 1; i >= 0; --i) {
    sources.prepend(MixedCaseName("Lang", i, extensions[i % 3]));
    WriteFile(folder / sources.front().toStdString(), "");
    WriteFile(folder / MixedCaseName("Lang", i, i % 2 ? ".TXT.old" : ".doc").toStdString(), "");
  }
  return sources;
}

// Every read still under way has finished and been delivered.
void FinishBackgroundReads() {
  QVERIFY(FolderReaders().waitForDone(30000));
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

QStringList SubfolderNames(const FolderList& list, const QModelIndex& folder) {
  QStringList names;
  for (int row = 0; row < list.model()->rowCount(folder); ++row) {
    names << list.model()->index(row, 0, folder).data().toString();
  }
  return names;
}

bool CurrentRowInView(const FolderList& list) {
  const QRect row = list.visualRect(list.currentIndex());
  const QRect view = list.viewport()->rect();
  return row.top() >= view.top() && row.bottom() <= view.bottom() && row.intersects(view);
}

// What the label showed each time it was painted, with the cursor shape of
// that moment.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QLabel* label) : label_(label) { label->installEventFilter(this); }

  std::vector<std::pair<QString, Qt::CursorShape>> paints;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      const QCursor* cursor = QApplication::overrideCursor();
      paints.emplace_back(label_->text(), cursor ? cursor->shape() : Qt::ArrowCursor);
    }
    return false;
  }

 private:
  QLabel* label_;
};

std::string WhatTheCoreSays(const std::filesystem::path& folder, const std::string& name) {
  try {
    lgz::ConvertLanguageFile(folder, name);
  } catch (const lgz::Error& error) {
    return error.what();
  }
  return "no error";
}

}  // namespace

class FrmMainTest : public QObject {
  Q_OBJECT

 private slots:
  void startsOnTheProgramFolder() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;
    QVERIFY(controls.lblDone && controls.Dir1 && controls.File1);

    QCOMPARE(window.form.windowTitle(), QString("Encrypt Language Files"));
    QCOMPARE(window.form.size(), QSize(436, 279));
    QCOMPARE(controls.lblDone->geometry(), QRect(50, 40, 357, 17));
    QCOMPARE(controls.Dir1->geometry(), QRect(18, 72, 147, 156));
    QCOMPARE(controls.File1->geometry(), QRect(186, 76, 221, 149));
    QCOMPARE(controls.lblDone->status(), kFirstText);

    QCOMPARE(controls.Dir1->path(), Q(window.root()));
    QCOMPARE(controls.File1->path(), Q(window.root()));
    QTRY_COMPARE(ShownNames(*controls.File1), QStringList({"es.Txt", "FR.TXT", "fr.txt"}));

    const QModelIndex current = controls.Dir1->currentIndex();
    QCOMPARE(current, FolderIndex(*controls.Dir1, window.root()));
    QVERIFY(controls.Dir1->selectionModel()->isSelected(current));
    QVERIFY(controls.Dir1->isExpanded(current));
    QTRY_VERIFY(CurrentRowInView(*controls.Dir1));
    // Rows still loading in the background must not push it out again.
    QTest::qWait(200);
    QVERIFY(CurrentRowInView(*controls.Dir1));
    QCOMPARE(controls.Dir1->currentIndex(), FolderIndex(*controls.Dir1, window.root()));

    QWidgetList tab_order;
    for (QWidget* w = window.form.nextInFocusChain(); w != &window.form; w = w->nextInFocusChain()) {
      if (w->focusPolicy() & Qt::TabFocus) tab_order << w;
    }
    QCOMPARE(tab_order, QWidgetList({controls.Dir1, controls.File1}));
    QCOMPARE(window.form.children().indexOf(controls.lblDone), 0);

    QVERIFY(!controls.Dir1->accessibleName().isEmpty());
    QVERIFY(!controls.File1->accessibleName().isEmpty());
    QCOMPARE(QAccessible::queryAccessibleInterface(controls.lblDone)->text(QAccessible::Name), kFirstText);
  }

  void iconIsAKeyOfSixteenColoursAtBothSizes() {
    const OpenWindow window;
    for (const int size : {16, 32}) {
      QVERIFY(window.form.windowIcon().availableSizes().contains(QSize(size, size)));
      const QImage image = window.form.windowIcon().pixmap(size).toImage();
      QCOMPARE(image.size(), QSize(size, size));
      std::set<QRgb> colours;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) colours.insert(image.pixel(x, y));
      }
      QVERIFY(colours.size() <= 16);
      for (const QRgb needed : {qRgb(255, 255, 0), qRgb(0, 0, 0), qRgb(128, 128, 128)}) {
        QVERIFY2(colours.count(needed), qPrintable(QString::number(needed, 16)));
      }
    }
  }

  void labelShowsItsTextsWhole_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << kFirstText;
    QTest::newRow("working") << kWorkingText;
    QTest::newRow("done") << kDoneText;
  }

  void labelShowsItsTextsWhole() {
    QFETCH(QString, text);
    const OpenWindow window;
    StatusLabel& label = *window.controls.lblDone;
    label.setStatus(text);
    QCOMPARE(label.text(), text);
    QVERIFY(label.fontMetrics().horizontalAdvance(text) <= label.contentsRect().width());
    QVERIFY(label.fontMetrics().height() <= label.contentsRect().height() + 2);
    QVERIFY(label.toolTip().isEmpty());
  }

  void labelElidesALongTextAndKeepsItWholeInItsTooltip() {
    const OpenWindow window;
    StatusLabel& label = *window.controls.lblDone;
    const QString long_text = QString("/a/very/long/folder").repeated(10) + ": cannot open the file";
    label.setStatus(long_text);
    QVERIFY(label.text() != long_text);
    QVERIFY(label.text().endsWith(QChar(0x2026)));
    QVERIFY(label.fontMetrics().horizontalAdvance(label.text()) <= label.contentsRect().width());
    QCOMPARE(label.toolTip(), long_text);
    QCOMPARE(label.accessibleName(), long_text);

    label.setStatus(kDoneText);
    QCOMPARE(label.text(), kDoneText);
    QVERIFY(label.toolTip().isEmpty());
  }

  void choosingAFolderInDir1ListsItInFile1() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;
    QSignalSpy dir_changes(controls.Dir1, &FolderList::pathChanged);
    QSignalSpy file_changes(controls.File1, &FileList::pathChanged);

    ChooseFolder(*controls.Dir1, window.root() / "other");
    QCOMPARE(controls.Dir1->path(), Q(window.root() / "other"));
    // The row clicked is the one selected: nothing moved under the mouse.
    QCOMPARE(controls.Dir1->currentIndex(), FolderIndex(*controls.Dir1, window.root() / "other"));
    QCOMPARE(controls.Dir1->selectionModel()->selectedRows(), QModelIndexList({controls.Dir1->currentIndex()}));
    QCOMPARE(controls.File1->path(), Q(window.root() / "other"));
    QTRY_COMPARE(ShownNames(*controls.File1), QStringList({"FR.TXT"}));
    QCOMPARE(dir_changes.count(), 1);
    QCOMPARE(file_changes.count(), 1);

    // Back up the tree again through the parent's row.
    ChooseFolder(*controls.Dir1, window.root());
    QTRY_COMPARE(ShownNames(*controls.File1), QStringList({"es.Txt", "FR.TXT", "fr.txt"}));
    QCOMPARE(dir_changes.count(), 2);
    QCOMPARE(file_changes.count(), 2);
  }

  void listsNotifyOnlyARealChangeOfFolder() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;
    QSignalSpy dir_changes(controls.Dir1, &FolderList::pathChanged);
    QSignalSpy file_changes(controls.File1, &FileList::pathChanged);

    controls.Dir1->setPath(Q(window.root()));
    controls.File1->setPath(Q(window.root()) + "/other/..");
    QCOMPARE(dir_changes.count(), 0);
    QCOMPARE(file_changes.count(), 0);

    // File1's own change of folder takes Dir1 along, and that is the end of it.
    controls.File1->setPath(Q(window.root() / "other"));
    QCOMPARE(controls.Dir1->path(), Q(window.root() / "other"));
    QCOMPARE(dir_changes.count(), 1);
    QCOMPARE(file_changes.count(), 1);
  }

  void aHugeFolderEndsUpListedWholeAndSorted() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    FileList& list = *window.controls.File1;
    const QStringList sources = MakeManySources(window.root() / "many", 3000);

    list.setPath(Q(window.root() / "many"));
    // The old folder's names go at once; the new ones come when read.
    QVERIFY(!ShownNames(list).contains("FR.TXT"));
    QTRY_COMPARE(ShownNames(list), sources);
    DoubleClick(list, sources.back());
    QCOMPARE(list.fileName(), sources.back());
  }

  void aFolderLeftDuringItsListingNeverShows() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    FileList& list = *window.controls.File1;
    MakeManySources(window.root() / "many", 3000);
    QTRY_COMPARE(ShownNames(list).size(), 3);
    QSignalSpy listings(list.model(), &QAbstractItemModel::rowsInserted);

    list.setPath(Q(window.root() / "many"));
    list.setPath(Q(window.root() / "other"));
    FinishBackgroundReads();
    QCOMPARE(listings.count(), 1);
    QCOMPARE(ShownNames(list), QStringList({"FR.TXT"}));
    QCOMPARE(window.controls.Dir1->path(), Q(window.root() / "other"));
  }

  void dir1ListsAHugeFolderOnceEachInOrder() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    FolderList& tree = *window.controls.Dir1;
    const std::filesystem::path huge = window.root() / "huge";
    std::filesystem::create_directory(huge);
    QStringList subfolders;
    for (int i = 0; i < 3000; ++i) {
      subfolders << MixedCaseName("Sub", i, "");
      std::filesystem::create_directory(huge / subfolders.back().toStdString());
    }

    // A folder deep in one not read yet is current at once; its row is then
    // merged with the rest of its folder as it is read.
    const std::filesystem::path deep = huge / subfolders[2000].toStdString();
    tree.setPath(Q(deep));
    QCOMPARE(tree.currentIndex(), FolderIndex(tree, deep));
    const QModelIndex huge_row = FolderIndex(tree, huge);
    QTRY_COMPARE(SubfolderNames(tree, huge_row), subfolders);
    QCOMPARE(tree.currentIndex(), FolderIndex(tree, deep));
    QCOMPARE(tree.currentIndex().data().toString(), subfolders[2000]);
    QTRY_VERIFY(CurrentRowInView(tree));
    QTRY_COMPARE(window.controls.File1->path(), Q(deep));
  }

  void dir1FollowsFoldersMadeAndRemoved() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    const FolderList& tree = *window.controls.Dir1;
    const QModelIndex root = FolderIndex(tree, window.root());
    QTRY_COMPARE(SubfolderNames(tree, root), QStringList({"other"}));

    std::filesystem::create_directory(window.root() / "Made");
    QTRY_COMPARE(SubfolderNames(tree, root), QStringList({"Made", "other"}));
    std::filesystem::remove_all(window.root() / "other");
    QTRY_COMPARE(SubfolderNames(tree, root), QStringList({"Made"}));
    QCOMPARE(tree.path(), Q(window.root()));
  }

  void removingTheShownFolderGoesToItsNearestSurvivingParent_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("removed");
    QTest::newRow("the folder itself") << "other" << "other";
    QTest::newRow("a folder above it") << "other/deep/deeper" << "other";
    QTest::newRow("its parent, whose parent stays") << "other/deep/deeper" << "other/deep";
  }

  // The removal takes the current row away, and the view moves it to a
  // sibling on its own; that is no folder the user chose.
  void removingTheShownFolderGoesToItsNearestSurvivingParent() {
    QFETCH(QString, shown);
    QFETCH(QString, removed);
    const OpenWindow window;
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;
    for (const char* sibling : {"aaa", "other/deep/aaa", "other/deep/zzz", "other/zzz", "zzz"}) {
      std::filesystem::create_directories(window.root() / sibling);
    }
    std::filesystem::create_directories(window.root() / "other" / "deep" / "deeper");
    const std::filesystem::path shown_path = window.root() / shown.toStdString();
    controls.Dir1->setPath(Q(shown_path));
    const QModelIndex shown_parent = FolderIndex(*controls.Dir1, shown_path.parent_path());
    QTRY_COMPARE(SubfolderNames(*controls.Dir1, shown_parent).size(), 3);
    QTRY_COMPARE(SubfolderNames(*controls.Dir1, FolderIndex(*controls.Dir1, window.root())),
                 QStringList({"aaa", "other", "zzz"}));
    FinishBackgroundReads();
    QSignalSpy dir_changes(controls.Dir1, &FolderList::pathChanged);

    const std::filesystem::path removed_path = window.root() / removed.toStdString();
    std::filesystem::remove_all(removed_path);
    const QString survivor = Q(removed_path.parent_path());
    QTRY_COMPARE(controls.Dir1->path(), survivor);
    QCOMPARE(dir_changes.count(), 1);
    QCOMPARE(dir_changes.front().front().toString(), survivor);
    QCOMPARE(controls.Dir1->currentIndex(), FolderIndex(*controls.Dir1, removed_path.parent_path()));
    QCOMPARE(controls.File1->path(), survivor);
  }

  // A watch is kept by name but follows the folder it was put on: the row of
  // a folder renamed away must take its watch along, or a folder made later
  // under the old name is never watched.
  void aFolderMadeUnderARemovedOnesNameIsFollowed() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    FolderList& tree = *window.controls.Dir1;
    const std::filesystem::path reused = window.root() / "reused";
    std::filesystem::create_directory(reused);
    tree.setPath(Q(reused));
    FinishBackgroundReads();
    tree.setPath(Q(window.root()));
    std::filesystem::rename(reused, window.root() / "renamed");
    QTRY_COMPARE(SubfolderNames(tree, FolderIndex(tree, window.root())), QStringList({"other", "renamed"}));
    std::filesystem::create_directory(reused);
    QTRY_COMPARE(SubfolderNames(tree, FolderIndex(tree, window.root())), QStringList({"other", "renamed", "reused"}));
    FinishBackgroundReads();

    tree.setPath(Q(reused));
    FinishBackgroundReads();
    std::filesystem::create_directory(reused / "inside");
    QTRY_COMPARE(SubfolderNames(tree, FolderIndex(tree, reused)), QStringList({"inside"}));
  }

  void aFolderMadeWhileItsParentIsFirstReadShows() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    FolderList& tree = *window.controls.Dir1;
    FinishBackgroundReads();
    auto& model = *static_cast<FolderModel*>(tree.model());
    const QModelIndex other = FolderIndex(tree, window.root() / "other");
    QVERIFY(model.canFetchMore(other));
    model.fetchMore(other);
    // Read, but the names are not in yet.
    QVERIFY(FolderReaders().waitForDone(30000));
    std::filesystem::create_directory(window.root() / "other" / "made");
    QTRY_COMPARE(SubfolderNames(tree, FolderIndex(tree, window.root() / "other")), QStringList({"made"}));
  }

  void aFolderMadeAfterItsParentWasReadCanBeOpened() {
    const ProgramFolder folder;
    frmMain form(Q(folder.root.path()));
    const Controls controls(form);
    // The program folder has been read, but the names are not in yet.
    QVERIFY(FolderReaders().waitForDone(30000));
    const std::filesystem::path late = folder.root.path() / "late";
    std::filesystem::create_directory(late);
    controls.Dir1->setPath(Q(late));
    FinishBackgroundReads();
    QCOMPARE(controls.Dir1->path(), Q(late));
    QCOMPARE(controls.Dir1->currentIndex().data().toString(), QString("late"));
    QTRY_COMPARE(SubfolderNames(*controls.Dir1, controls.Dir1->currentIndex().parent()), QStringList({"late", "other"}));
  }

  void aFolderThatCannotBeListedKeepsThePathThroughIt() {
    if (geteuid() == 0) QSKIP("root may list every folder");
    const ProgramFolder folder;
    const std::filesystem::path locked = folder.root.path() / "locked";
    std::filesystem::create_directories(locked / "inside");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_exec);
    frmMain form(Q(locked / "inside"));
    form.show();
    FinishBackgroundReads();
    const FolderList& tree = *Controls(form).Dir1;
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    QCOMPARE(tree.path(), Q(locked / "inside"));
    QCOMPARE(SubfolderNames(tree, tree.currentIndex().parent()), QStringList({"inside"}));
  }

  // The verdict comes from the thread that reads, since asking the disk can
  // wait as long as reading it.
  void readFolderTellsAnEmptyFolderFromOneThatCannotBeListed_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("error");
    for (const EntryKind kind : {EntryKind::kFiles, EntryKind::kFolders}) {
      const char* const kind_name = kind == EntryKind::kFiles ? "files" : "folders";
      const int k = static_cast<int>(kind);
      QTest::addRow("empty, %s", kind_name) << "empty" << k << "" << QStringList() << 0;
      QTest::addRow("gone, %s", kind_name) << "gone" << k << "" << QStringList() << ENOENT;
      QTest::addRow("a file, %s", kind_name) << "FR.TXT" << k << "" << QStringList() << ENOTDIR;
    }
    QTest::newRow("folders") << "" << static_cast<int>(EntryKind::kFolders) << "" << QStringList{"empty", "other"} << 0;
    // Hidden sources match the pattern like others; the pattern ignores case.
    QTest::newRow("sources") << "" << static_cast<int>(EntryKind::kFiles) << "*.txt"
                             << QStringList{".hidden.TXT", "es.Txt", "FR.TXT", "fr.txt"} << 0;
  }

  // The verdict comes from the thread that reads, since asking the disk can
  // wait as long as reading it.
  void readFolderTellsAnEmptyFolderFromOneThatCannotBeListed() {
    QFETCH(QString, folder);
    QFETCH(int, kind);
    QFETCH(QString, pattern);
    QFETCH(QStringList, names);
    QFETCH(int, error);
    const ProgramFolder program(std::map<std::string, std::string>{{".hidden.TXT", "0\r\n"}});
    std::filesystem::create_directory(program.root.path() / "empty");
    const Listing listing =
        ReadFolder(Q(program.root.path() / folder.toStdString()), static_cast<EntryKind>(kind), pattern.toUtf8());
    QCOMPARE(ShownNames(listing), names);
    QCOMPARE(listing.error, error);
  }

  void closingTheWindowDuringItsReadsIsSafe() {
    const ProgramFolder folder;
    MakeManySources(folder.root.path() / "many", 3000);
    {
      frmMain form(Q(folder.root.path() / "many"));
      form.show();
    }
    FinishBackgroundReads();
  }

  void doubleClickOrReturnConvertsTheFile_data() {
    QTest::addColumn<bool>("with_mouse");
    QTest::newRow("double-click") << true;
    QTest::newRow("Return") << false;
  }

  void doubleClickOrReturnConvertsTheFile() {
    QFETCH(bool, with_mouse);
    const OpenWindow window;
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;
    const PaintRecorder recorder(controls.lblDone);

    if (with_mouse) {
      DoubleClick(*controls.File1, "FR.TXT");
    } else {
      QTRY_VERIFY(RowOf(*controls.File1, "FR.TXT").isValid());
      controls.File1->setCurrentIndex(RowOf(*controls.File1, "FR.TXT"));
      QTest::keyClick(controls.File1, Qt::Key_Return);
    }

    QCOMPARE(ReadFile(window.root() / "FR.lgz"), ScrambledBytes(2, {"Fichier", "Caf\xE9"}));
    QVERIFY(!std::filesystem::exists(window.root() / "fr.lgz"));
    QCOMPARE(controls.lblDone->status(), kDoneText);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // "Working..." reached the screen, under a busy cursor, before the job ended.
    const std::pair<QString, Qt::CursorShape> working(kWorkingText, Qt::WaitCursor);
    QVERIFY(std::find(recorder.paints.begin(), recorder.paints.end(), working) != recorder.paints.end());
  }

  void returnInAListWithoutFilesDoesNothing() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;
    std::filesystem::create_directory(window.root() / "empty");
    controls.File1->setPath(Q(window.root() / "empty"));
    FinishBackgroundReads();
    controls.File1->setFocus();
    QTest::keyClick(controls.File1, Qt::Key_Return);
    QCOMPARE(controls.lblDone->status(), kFirstText);
    QCOMPARE(lgz::testing::NamesIn(window.root()),
             (std::set<std::string>{"FR.TXT", "fr.txt", "es.Txt", "notes.doc", "FR.TXT.old", "other", "empty"}));
  }

  void doubleClickInAnotherFolderConvertsTheFileShownThere() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;

    ChooseFolder(*controls.Dir1, window.root() / "other");
    QTRY_COMPARE(ShownNames(*controls.File1), QStringList({"FR.TXT"}));
    DoubleClick(*controls.File1, "FR.TXT");

    QCOMPARE(ReadFile(window.root() / "other" / "FR.lgz"), ScrambledBytes(1, {"Autre"}));
    QVERIFY(!std::filesystem::exists(window.root() / "FR.lgz"));
    QCOMPARE(controls.lblDone->status(), kDoneText);
  }

  void failingSourceShowsItsErrorAndTheWindowKeepsWorking() {
    const OpenWindow window(std::map<std::string, std::string>{{"bad.TXT", "40000\r\n\"one\"\r\n"}});
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;
    const std::string error = WhatTheCoreSays(window.root(), "bad.TXT");

    DoubleClick(*controls.File1, "bad.TXT");
    const QString shown = controls.lblDone->status();
    // The folder is on show in the lists; the label names the file and line.
    QVERIFY2(QRegularExpression("^bad\\.TXT:1: the count").match(shown).hasMatch(), qPrintable(shown));
    QCOMPARE(shown, "bad.TXT" + QString::fromStdString(error).mid(Q(window.root() / "bad.TXT").size()));
    QCOMPARE(controls.lblDone->toolTip(), QString::fromStdString(error));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(QApplication::topLevelWidgets().count(), 1);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(!std::filesystem::exists(window.root() / "bad.lgz"));

    QVERIFY(controls.lblDone->failed());

    DoubleClick(*controls.File1, "FR.TXT");
    QCOMPARE(ReadFile(window.root() / "FR.lgz"), ScrambledBytes(2, {"Fichier", "Caf\xE9"}));
    QCOMPARE(controls.lblDone->status(), kDoneText);
    QVERIFY(!controls.lblDone->failed());
    QCOMPARE(controls.lblDone->toolTip(), "FR.TXT \u2192 " + QString::fromLocal8Bit(Q(window.root() / "FR.lgz")) + ": 2 strings");
  }

  void assistiveTechnologyReadsAndActivatesEveryFile() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;
    QTRY_COMPARE(ShownNames(*controls.File1).size(), 3);

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(controls.File1);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), controls.File1->accessibleName());
    QStringList names;
    QAccessibleInterface* lower_case = nullptr;
    for (int i = 0; i < list->childCount(); ++i) {
      QAccessibleInterface* item = list->child(i);
      QCOMPARE(item->role(), QAccessible::ListItem);
      names << item->text(QAccessible::Name);
      if (names.back() == "fr.txt") lower_case = item;
    }
    QCOMPARE(names, ShownNames(*controls.File1));
    QVERIFY(lower_case && lower_case->actionInterface());

    lower_case->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(controls.File1->fileName(), QString("fr.txt"));
    QTest::keyClick(controls.File1, Qt::Key_Return);
    QCOMPARE(ReadFile(window.root() / "fr.lgz"), ScrambledBytes(1, {"oui"}));
  }
};

QTEST_MAIN(FrmMainTest)
#include "frm_main_test.moc"
