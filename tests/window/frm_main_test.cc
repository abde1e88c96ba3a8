// The window driven as a user would, on the offscreen platform, in a
// temporary program folder of its own for each case.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QRegularExpression>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QSignalSpy>
#include <QTest>

#include <linux/magic.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "jobs/scramble_language_file.h"
#include "format/error.h"
#include "tests/support/test_support.h"
#include "window/file_list.h"
#include "window/folder_list.h"
#include "window/folder_model.h"
#include "window/folder_listing.h"
#include "window/frm_main.h"
#include "window/status_label.h"
#include "window/watch_system.h"

namespace lgz::window {
namespace {

using lgz::testing::ReadFile;
using lgz::testing::ScrambledBytes;
using lgz::testing::WriteFile;

// The cases compare these four texts with the label's status exactly, so new wording in the window
// must be repeated here. The first three are whole statuses. kNotWatchedText is only an ending,
// put after a folder's name for the status and after its full path for the tooltip.
const QString kFirstText = "Double Click on a file to encrypt it";
const QString kWorkingText = "Working...";
const QString kDoneText = "Done.  Double Click another file to encrypt it.";
const QString kNotWatchedText = " is not watched: changes show after F5";

// Goes through std::string, so the path's bytes arrive unchanged whatever the locale. The cases
// with Latin-1 names need this: a lone \xE9 byte is not valid UTF-8 and would be lost on the way
// through decoded text.
QByteArray Q(const std::filesystem::path& path) { return QByteArray::fromStdString(path.string()); }

// A program folder with sources whose names differ in letter case, files
// that are no sources, and a subfolder with a source of the same name.
struct SourcesFolder {
  // The member root, though declared below, is built before this body runs, so the folder exists
  // when the files are written. Three names here end in .txt in some letter case, es.Txt, FR.TXT
  // and fr.txt, which is where the listings of three names in the cases come from.
  explicit SourcesFolder(const std::map<std::string, std::string>& more_files = {}) {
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
  // Finds the controls by object name and type. findChild gives null when either does not fit;
  // startsOnTheProgramFolder checks for that, while other cases use the pointers directly. The
  // controls belong to the form, so these pointers must not be used after it is gone.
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
  // `following` carries a pointer to the watch system, so a case that passes its own must declare
  // it before the OpenWindow; locals are destroyed in reverse order, and the window then goes
  // first.
  explicit OpenWindow(const std::map<std::string, std::string>& more_files = {}, const Following& following = {})
      : folder(more_files), form(Q(folder.root.path()), {}, following), controls(form) {
    form.show();
    // The wait gives up after a time and returns false. The result is kept for the case itself to
    // check, because a failed QVERIFY in here would only leave the constructor and let the case go
    // on.
    exposed = QTest::qWaitForWindowExposed(&form);
  }

  const std::filesystem::path& root() const { return folder.root.path(); }

  // The order of these members matters. The folder must be filled before the form opens it, and
  // the form complete before its controls are looked up. On the way out the order is reversed, so
  // the form is gone before its folder is removed.
  SourcesFolder folder;
  frmMain form;
  Controls controls;
  bool exposed = false;
};

// Takes the names as they are shown, with bytes that cannot be shown as escapes, in row order.
// Hidden rows are left out, so the result is what a user would see.
QStringList ListedNames(const FileList& list) {
  QStringList names;
  for (int row = 0; row < list.model()->rowCount(); ++row) {
    if (!list.isRowHidden(row)) names << list.model()->index(row, 0).data().toString();
  }
  return names;
}

// The same for the result of ReadFolder, with no widget or model between, so a case can check what
// was read from the disk by itself.
QStringList ListedNames(const Listing& listing) {
  QStringList names;
  for (const Entry& entry : listing.entries) names << entry.display_name;
  return names;
}

// The search starts at the first row and stops at one hit. It has to mind the letter case, since
// FR.TXT and fr.txt stand side by side. When nothing matches, value(0) gives an invalid index
// instead of failing, and callers can poll isValid() until the name arrives.
QModelIndex RowOf(const FileList& list, const QString& name) {
  const QModelIndexList found = list.model()->match(list.model()->index(0, 0), Qt::DisplayRole, name, 1,
                                                    Qt::MatchFixedString | Qt::MatchCaseSensitive);
  return found.value(0);
}

// A click, then the double-click, in the middle of the row, as a mouse does.
void DoubleClick(FileList& list, const QString& name) {
  // Names arrive from a background thread.
  QTRY_VERIFY2(RowOf(list, name).isValid(), qPrintable(name + " is not listed"));
  // Looked up again after the wait, because the wait runs the event loop, and rows may have come
  // or gone in it.
  const QModelIndex row = RowOf(list, name);
  // visualRect gives viewport coordinates, so the mouse events below go to the viewport and not to
  // the list itself, whose frame would shift them.
  const QPoint middle = list.visualRect(row).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, middle);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, middle);
}

// Looks the folder up by its path's bytes and not by the name shown, which may hold escapes. The
// cast holds as long as the tree shows the FolderModel directly; a proxy model in between would
// break it.
QModelIndex FolderIndex(const FolderList& list, const std::filesystem::path& folder) {
  return static_cast<FolderModel*>(list.model())->index(Q(folder));
}

void ChooseFolder(FolderList& list, const std::filesystem::path& folder) {
  const QModelIndex index = FolderIndex(list, folder);
  QVERIFY(index.isValid());
  // Subfolders arrive from a background thread.
  QTRY_VERIFY(list.visualRect(index).isValid());
  // Scrolling comes before the row's rectangle is taken, because it moves the row; a rectangle
  // from before would lead the click elsewhere.
  list.scrollTo(index);
  // A deep folder's row may reach past the viewport's right edge.
  const QRect row = list.visualRect(index).intersected(list.viewport()->rect());
  QVERIFY(!row.isEmpty());
  // Clicks the middle of the part in view, not of the whole row. In a viewport 140 pixels wide, a
  // row from x = 40 to 400 has its own middle at 220, outside; the part in view, 40 to 139, has it
  // at 89.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
}

// Names in mixed letter case that sort in the order they are made: the
// number decides, whatever the case of the letters around it.
QString MixedCaseName(const char* stem, int number, const char* extension) {
  // Padding to four digits makes the order of the names that of the numbers up to 9999. Stem
  // "Lang", number 7 and ".TXT" give "Lang0007.TXT", which turns to lower case because 7 is odd:
  // "lang0007.txt". Number 8 keeps its case.
  QString name = QString("%1%2%3").arg(stem).arg(number, 4, 10, QChar('0')).arg(extension);
  return number % 2 ? name.toLower() : name;
}

// A folder of `count` sources beside as many other files, made in reverse
// order; returns the sources' names in the order File1 shows them.
QStringList MakeManySources(const std::filesystem::path& folder, int count) {
  std::filesystem::create_directory(folder);
  const char* const extensions[] = {".TXT", ".txt", ".Txt"};
  QStringList sources;
  // Counts down while putting each name at the front, so the returned list ascends although the
  // files are made in descending order. A listing left in the order of creation would therefore
  // not pass as sorted.
  for (int i = count - 1; i >= 0; --i) {
    // With i = 5 the source is "lang0005.txt" and its companion "lang0005.txt.old"; with i = 4
    // they are "Lang0004.txt" and "Lang0004.doc". Companions thus sort right beside the sources,
    // and one that slipped through the filter would break the comparison.
    sources.prepend(MixedCaseName("Lang", i, extensions[i % 3]));
    // Empty content is enough, since the cases that use these folders check names and not what a
    // conversion makes of them.
    WriteFile(folder / sources.front().toStdString(), "");
    WriteFile(folder / MixedCaseName("Lang", i, i % 2 ? ".TXT.old" : ".doc").toStdString(), "");
  }
  return sources;
}

// Every read still under way has finished and been delivered.
void FinishBackgroundReads() {
  // Blocks this thread until the readers are idle, so no result is delivered meanwhile; the
  // results wait in the event queue. The next two calls hand them over and run what they set off.
  // A read that such a delivery starts in turn is beyond this wait.
  QVERIFY(FolderReaders().waitForDone(30000));
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// Shows only the rows the model already holds and asks for no more. A folder not read yet gives an
// empty list, which is why callers often poll this with QTRY_COMPARE.
QStringList SubfolderNames(const FolderList& list, const QModelIndex& folder) {
  QStringList names;
  for (int row = 0; row < list.model()->rowCount(folder); ++row) {
    names << list.model()->index(row, 0, folder).data().toString();
  }
  return names;
}

// The row must be in view in its full height, but sideways a part is enough, as deep rows run past
// the edge. The last test also catches an index without a row: its empty rectangle has top 0 and
// bottom -1 and would pass the first two.
bool CurrentRowInView(const FolderList& list) {
  const QRect row = list.visualRect(list.currentIndex());
  const QRect view = list.viewport()->rect();
  return row.top() >= view.top() && row.bottom() <= view.bottom() && row.intersects(view);
}

// Refuses watches as a system does that is out of them, or whose file system
// does not report every change; what it does not refuse, the system does.
class RefusingWatchSystem : public WatchSystem {
 public:
  // An object plays one kind of refusal. Each override below refuses only for its own kind and
  // passes every other call to the real system, so a single step fails while the steps around it
  // work as usual.
  enum class Refusal { kNoInstance, kNoWatch, kFileSystem };

  // `type` is the file system type that kFileSystem gives refused folders.
  explicit RefusingWatchSystem(Refusal refusal, std::uint32_t type = NFS_SUPER_MAGIC)
      : refusal_(refusal), type_(type) {}

  // Until set false, as when other programs end, or the share is unmounted.
  bool refusing = true;
  // The name of the folders refused; empty for all. Without an instance, all
  // are refused.
  QByteArray refused_name;

  // Fails as inotify_init does when the user has no instance left. There is no folder at this
  // point, so refused_name cannot narrow this refusal.
  int newInstance() override {
    if (refusing && refusal_ == Refusal::kNoInstance) return Refuse(EMFILE);
    return Default().newInstance();
  }

  int addWatch(int instance, const QByteArray& folder, std::uint32_t mask) override {
    // ENOSPC is what inotify_add_watch gives when the limit on watches is reached. Folders whose
    // name is not refused still get a real watch on the same instance.
    if (refuses(folder, Refusal::kNoWatch)) return Refuse(ENOSPC);
    return Default().addWatch(instance, folder, mask);
  }

  // This refusal is indirect: no call fails, only the type reported differs from the real one.
  // What follows from the type is left to the window, so a type given here can also be one that is
  // watched.
  std::optional<std::uint32_t> fileSystemType(const QByteArray& folder) override {
    if (refuses(folder, Refusal::kFileSystem)) return type_;
    return Default().fileSystemType(folder);
  }

 private:
  // Reports failure as the system calls do, with -1 returned and the cause in errno, so a caller
  // can read either without knowing that the refusal is made up.
  static int Refuse(int error) {
    errno = error;
    return -1;
  }

  // The slash makes the name match a whole last component. With refused_name "other",
  // "/tmp/x/other" is refused but "/tmp/x/another" is not, though it ends in the same letters.
  bool refuses(const QByteArray& folder, Refusal refusal) const {
    return refusing && refusal_ == refusal && (refused_name.isEmpty() || folder.endsWith('/' + refused_name));
  }

  Refusal refusal_;
  std::uint32_t type_;
};

struct WatchRefusalRow {
  const char* name;
  RefusingWatchSystem::Refusal refusal;
};

// Shared by two data functions, so a kind of refusal added here is tried in both: for the notice
// that appears and for the notice that goes again.
const WatchRefusalRow kWatchRefusals[] = {
    {"no inotify instance left", RefusingWatchSystem::Refusal::kNoInstance},
    {"no watch left", RefusingWatchSystem::Refusal::kNoWatch},
    {"a network file system", RefusingWatchSystem::Refusal::kFileSystem},
};

// A short interval, so that the reads again come quickly here, and a bound
// on how long the list may take to show a change read again.
constexpr std::chrono::milliseconds kPollInterval(50);
// Room for 60 intervals of 50 ms. The next read or two should show a change; the rest is for a
// slow or busy machine.
constexpr int kPollBoundMs = 3000;

// What the label showed each time it was painted, with the cursor shape of
// that moment.
class PaintRecorder : public QObject {
 public:
  // Watches the label from construction on, so it must be made after the window and before the
  // action to be recorded. Qt drops the event filter by itself when this object is destroyed.
  explicit PaintRecorder(QLabel* label) : label_(label) { label->installEventFilter(this); }

  // Kept as a history because "Working..." is replaced by the time a double-click returns to the
  // case; a look at the label afterwards could not tell whether it had ever been painted.
  std::vector<std::pair<QString, Qt::CursorShape>> paints;

 protected:
  // The filter sees the paint event before the label does, and returning false lets the label go
  // on to paint. With no override cursor set, overrideCursor() is null and the plain arrow is
  // recorded.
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

// What assistive technology reads as the description of the file `name`'s
// row. (The offscreen platform has no accessibility bridge, so the events
// that announce it cannot be watched here.)
QString AccessibleDescription(FileList& list, const QString& name) {
  // Goes through the list's accessible children, as a screen reader would, and not through the
  // model. If no child has the name, the result is an empty text, which a caller's comparison then
  // shows as a failure.
  QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(&list);
  for (int i = 0; i < rows->childCount(); ++i) {
    if (rows->child(i)->text(QAccessible::Name) == name) return rows->child(i)->text(QAccessible::Description);
  }
  return {};
}

// Runs the conversion without the window to get the exact text of its error, so that cases need
// not repeat it. "no error" stands in when nothing is thrown, so that a comparison with the label
// fails with a readable cause.
std::string WhatTheCoreSays(const std::filesystem::path& folder, const std::string& name) {
  try {
    lgz::ConvertLanguageFile(folder, name);
  } catch (const lgz::Error& error) {
    return error.what();
  }
  return "no error";
}

}  // namespace

// Qt Test runs each private slot as a case. A slot ending in _data is not a case: it runs first
// and makes the rows, and the slot of the same name then runs once for each, reading the values
// with QFETCH. The column names and types in both must agree. Cases make their own folder and
// window, but share the application and the pool of folder readers.
class FrmMainTest : public QObject {
  Q_OBJECT

 private slots:
  void startsOnTheProgramFolder() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;
    // Checked before anything else, because the lines that follow use the pointers, and a renamed
    // control should fail here and not crash there.
    QVERIFY(controls.lblDone && controls.Dir1 && controls.File1);

    QCOMPARE(window.form.windowTitle(), QString("Encrypt Language Files"));
    QCOMPARE(window.form.size(), QSize(436, 279));
    QCOMPARE(controls.lblDone->geometry(), QRect(50, 40, 357, 17));
    QCOMPARE(controls.Dir1->geometry(), QRect(18, 72, 147, 156));
    QCOMPARE(controls.File1->geometry(), QRect(186, 76, 221, 149));
    QCOMPARE(controls.lblDone->status(), kFirstText);

    QCOMPARE(controls.Dir1->path(), Q(window.root()));
    QCOMPARE(controls.File1->path(), Q(window.root()));
    // Polled, as the names come in from a background read after the window is shown. The order
    // ignores letter case, which puts es before FR; the two names that differ only in case come
    // upper case first.
    QTRY_COMPARE(ListedNames(*controls.File1), QStringList({"es.Txt", "FR.TXT", "fr.txt"}));

    const QModelIndex current = controls.Dir1->currentIndex();
    QCOMPARE(current, FolderIndex(*controls.Dir1, window.root()));
    QVERIFY(controls.Dir1->selectionModel()->isSelected(current));
    QVERIFY(controls.Dir1->isExpanded(current));
    QTRY_VERIFY(CurrentRowInView(*controls.Dir1));
    // Rows still loading in the background must not push it out again.
    FinishBackgroundReads();
    QVERIFY(CurrentRowInView(*controls.Dir1));
    QCOMPARE(controls.Dir1->currentIndex(), FolderIndex(*controls.Dir1, window.root()));

    QWidgetList tab_order;
    // The focus chain is a ring that leads back to the form, which ends the loop. It also holds
    // widgets that Tab does not stop at, so only those with the TabFocus bit are kept.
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
        // A pixel's value includes its alpha, so a transparent background counts as one of the
        // sixteen colours.
        for (int x = 0; x < size; ++x) colours.insert(image.pixel(x, y));
      }
      QVERIFY(colours.size() <= 16);
      // qRgb gives fully opaque colours, so the yellow, black and grey needed here are found only
      // where the icon has them at full opacity. The same three are asked of both sizes.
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
    // The width is measured besides comparing text(), since the text could be left whole and still
    // be cut by the label's edge.
    QVERIFY(label.fontMetrics().horizontalAdvance(text) <= label.contentsRect().width());
    // Allows the font two pixels more than the label, whose height is 17: a font height of 19
    // passes and 20 does not. A font's height includes room above and below that these texts need
    // not fill.
    QVERIFY(label.fontMetrics().height() <= label.contentsRect().height() + 2);
    QVERIFY(label.toolTip().isEmpty());
  }

  void labelElidesALongTextAndKeepsItWholeInItsTooltip() {
    const OpenWindow window;
    StatusLabel& label = *window.controls.lblDone;
    // 212 characters for a label 357 pixels wide, less than two pixels each, so the text has to be
    // cut in any readable font.
    const QString long_text = QString("/a/very/long/folder").repeated(10) + ": cannot open the file";
    label.setStatus(long_text);
    QVERIFY(label.text() != long_text);
    // The cut is at the end and marked by the single ellipsis character, U+2026, not by three
    // dots.
    QVERIFY(label.text().endsWith(QChar(0x2026)));
    QVERIFY(label.fontMetrics().horizontalAdvance(label.text()) <= label.contentsRect().width());
    QCOMPARE(label.toolTip(), long_text);
    QCOMPARE(label.accessibleName(), long_text);

    // A short text after a long one must also clear the tooltip, or the old error would still
    // appear under the mouse.
    label.setStatus(kDoneText);
    QCOMPARE(label.text(), kDoneText);
    QVERIFY(label.toolTip().isEmpty());
  }

  void choosingAFolderInDir1ListsItInFile1() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;
    // Made once the window is open, so the changes of path during its start are not counted.
    QSignalSpy dir_changes(controls.Dir1, &FolderList::pathChanged);
    QSignalSpy file_changes(controls.File1, &FileList::pathChanged);

    ChooseFolder(*controls.Dir1, window.root() / "other");
    QCOMPARE(controls.Dir1->path(), Q(window.root() / "other"));
    // The row clicked is the one selected: nothing moved under the mouse.
    QCOMPARE(controls.Dir1->currentIndex(), FolderIndex(*controls.Dir1, window.root() / "other"));
    QCOMPARE(controls.Dir1->selectionModel()->selectedRows(), QModelIndexList({controls.Dir1->currentIndex()}));
    QCOMPARE(controls.File1->path(), Q(window.root() / "other"));
    QTRY_COMPARE(ListedNames(*controls.File1), QStringList({"FR.TXT"}));
    // One signal from each list for one click. The lists follow each other, so a second signal
    // here would mean that the change had been sent back to where it came from.
    QCOMPARE(dir_changes.count(), 1);
    QCOMPARE(file_changes.count(), 1);

    // Back up the tree again through the parent's row.
    ChooseFolder(*controls.Dir1, window.root());
    QTRY_COMPARE(ListedNames(*controls.File1), QStringList({"es.Txt", "FR.TXT", "fr.txt"}));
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
    // Names the folder already shown by a detour through its subfolder. It must count as the same
    // folder, so comparing the texts of the two paths would not be enough.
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
    QVERIFY(!ListedNames(list).contains("FR.TXT"));
    // 3000 sources out of 6000 files, compared as a whole: a name missing, listed twice or out of
    // order fails.
    QTRY_COMPARE(ListedNames(list), sources);
    DoubleClick(list, sources.back());
    QCOMPARE(list.fileName(), sources.back());
  }

  void aFolderLeftDuringItsListingNeverShows() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    FileList& list = *window.controls.File1;
    MakeManySources(window.root() / "many", 3000);
    // The first listing has to be in before the spy is made, or its insertion of rows would be
    // counted with the one expected below.
    QTRY_COMPARE(ListedNames(list).size(), 3);
    QSignalSpy listings(list.model(), &QAbstractItemModel::rowsInserted);

    list.setPath(Q(window.root() / "many"));
    // Follows without a return to the event loop, so the first folder's names cannot be delivered
    // in between. They come in when the list already stands on another folder and must then be
    // dropped.
    list.setPath(Q(window.root() / "other"));
    FinishBackgroundReads();
    // The single insertion is that of "other". The names of "many", shown even for a moment, would
    // have made another.
    QCOMPARE(listings.count(), 1);
    QCOMPARE(ListedNames(list), QStringList({"FR.TXT"}));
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
    // The model has to make the row for this path ahead of reading the folder around it. The
    // comparison of all names below would show Sub2000 twice if the read added it again instead of
    // joining it to the row already there.
    tree.setPath(Q(deep));
    QCOMPARE(tree.currentIndex(), FolderIndex(tree, deep));
    const QModelIndex huge_row = FolderIndex(tree, huge);
    QTRY_COMPARE(SubfolderNames(tree, huge_row), subfolders);
    QCOMPARE(tree.currentIndex(), FolderIndex(tree, deep));
    QCOMPARE(tree.currentIndex().data().toString(), subfolders[2000]);
    QTRY_VERIFY(CurrentRowInView(tree));
    QTRY_COMPARE(window.controls.File1->path(), Q(deep));
  }

  void theCurrentFolderStaysInViewWhileFoldersAboveItGo() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    FolderList& tree = *window.controls.Dir1;
    // The names a0000 to a0099 sort before "other", so these rows lie above it, and "other" is out
    // of view until the tree scrolls. With "other" itself that makes the 101 rows awaited below.
    for (int i = 0; i < 100; ++i) std::filesystem::create_directory(window.root() / MixedCaseName("a", i, "").toStdString());
    const QModelIndex root = FolderIndex(tree, window.root());
    QTRY_COMPARE(SubfolderNames(tree, root).size(), 101);
    tree.setPath(Q(window.root() / "other"));
    QTRY_VERIFY(CurrentRowInView(tree));
    for (int i = 0; i < 100; ++i) std::filesystem::remove(window.root() / MixedCaseName("a", i, "").toStdString());
    QTRY_COMPARE(SubfolderNames(tree, root), QStringList({"other"}));
    // The rows above took the scroll position with them when they went, so this shows that the
    // tree scrolled again for the current folder.
    QTRY_VERIFY(CurrentRowInView(tree));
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
    // "other" was listed but was not the folder shown, so its removal takes away a row and leaves
    // the path alone.
    QCOMPARE(tree.path(), Q(window.root()));
  }

  void removingTheShownFolderGoesToItsNearestSurvivingParent_data() {
    // Shown other/deep/deeper with other removed leads to the program folder; with only other/deep
    // removed it leads to other. The first row is the plain case, in which the folder shown is the
    // one removed.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("removed");
    QTest::newRow("the folder itself") << "other"
                                       << "other";
    QTest::newRow("a folder above it") << "other/deep/deeper"
                                       << "other";
    QTest::newRow("its parent, whose parent stays") << "other/deep/deeper"
                                                    << "other/deep";
  }

  // The removal takes the current row away, and the view moves it to a
  // sibling on its own; that is no folder the user chose.
  void removingTheShownFolderGoesToItsNearestSurvivingParent() {
    QFETCH(QString, shown);
    QFETCH(QString, removed);
    const OpenWindow window;
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;
    // Each level gets a neighbour before and one after the folder that goes, so whichever way the
    // view moves its current row, there is a wrong folder for it to land on.
    for (const char* sibling : {"aaa", "other/deep/aaa", "other/deep/zzz", "other/zzz", "zzz"}) {
      std::filesystem::create_directories(window.root() / sibling);
    }
    std::filesystem::create_directories(window.root() / "other" / "deep" / "deeper");
    const std::filesystem::path shown_path = window.root() / shown.toStdString();
    controls.Dir1->setPath(Q(shown_path));
    const QModelIndex shown_parent = FolderIndex(*controls.Dir1, shown_path.parent_path());
    // Three in every row: aaa, other and zzz in the program folder, or aaa, deeper and zzz in
    // other/deep. With the neighbours not loaded yet, the removal would not put the view to the
    // test.
    QTRY_COMPARE(SubfolderNames(*controls.Dir1, shown_parent).size(), 3);
    QTRY_COMPARE(SubfolderNames(*controls.Dir1, FolderIndex(*controls.Dir1, window.root())),
                 QStringList({"aaa", "other", "zzz"}));
    FinishBackgroundReads();
    QSignalSpy dir_changes(controls.Dir1, &FolderList::pathChanged);

    const std::filesystem::path removed_path = window.root() / removed.toStdString();
    std::filesystem::remove_all(removed_path);
    const QString survivor = Q(removed_path.parent_path());
    QTRY_COMPARE(controls.Dir1->path(), survivor);
    // Exactly one signal, carrying the survivor. A stop at a sibling on the way would add a
    // signal, even if the path came out right in the end.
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
    // Opening the folder gets it read and watched. Without this step there would be no watch under
    // the old name for the rename below to leave behind.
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
    // The proof of the new watch: the folder has been read by now, so a subfolder made after that
    // can show up only if this folder, and not the renamed one, is being followed.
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
    // Makes sure that "other" has not been read yet. Otherwise fetchMore would have nothing to do,
    // and the moment this case is about would not arise.
    QVERIFY(model.canFetchMore(other));
    model.fetchMore(other);
    // Read, but the names are not in yet.
    QVERIFY(FolderReaders().waitForDone(30000));
    // The wait above ran no events, so the finished result still lies in the queue and knows
    // nothing of this folder. The name has to come from a watch that was in place early enough, or
    // from another read.
    std::filesystem::create_directory(window.root() / "other" / "made");
    QTRY_COMPARE(SubfolderNames(tree, FolderIndex(tree, window.root() / "other")), QStringList({"made"}));
  }

  void aFolderMadeAfterItsParentWasReadCanBeOpened() {
    const SourcesFolder folder;
    // Built without OpenWindow, which runs the event loop until the window is exposed and could
    // deliver the first listing too early for this case.
    frmMain form(Q(folder.root.path()));
    const Controls controls(form);
    // The program folder has been read, but the names are not in yet.
    QVERIFY(FolderReaders().waitForDone(30000));
    const std::filesystem::path late = folder.root.path() / "late";
    std::filesystem::create_directory(late);
    // The listing still waiting for delivery does not name "late". When it arrives it must not
    // remove the row that setPath made for the folder now shown.
    controls.Dir1->setPath(Q(late));
    FinishBackgroundReads();
    QCOMPARE(controls.Dir1->path(), Q(late));
    QCOMPARE(controls.Dir1->currentIndex().data().toString(), QString("late"));
    QTRY_COMPARE(SubfolderNames(*controls.Dir1, controls.Dir1->currentIndex().parent()),
                 QStringList({"late", "other"}));
  }

  void aFolderThatCannotBeListedKeepsThePathThroughIt() {
    if (geteuid() == 0) QSKIP("root lists every folder; the test run repeats this case as another user");
    const SourcesFolder folder;
    const std::filesystem::path locked = folder.root.path() / "locked";
    std::filesystem::create_directories(locked / "inside");
    // With only the execute bit the folder can be passed through but not listed: "inside" can be
    // reached by its path, yet no listing names it.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_exec);
    frmMain form(Q(locked / "inside"));
    form.show();
    FinishBackgroundReads();
    const FolderList& tree = *Controls(form).Dir1;
    // Given back before the checks, since a failing check leaves the case at once and the
    // temporary folder could then not be removed with its content.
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
    // Three folders for each of the two kinds. The names are empty in all six rows, so only the
    // error tells an empty folder, 0, from one that is gone, ENOENT, or is a file, ENOTDIR.
    for (const EntryKind kind : {EntryKind::kFiles, EntryKind::kFolders}) {
      const char* const kind_name = kind == EntryKind::kFiles ? "files" : "folders";
      const int k = static_cast<int>(kind);
      QTest::addRow("empty, %s", kind_name) << "empty" << k << "" << QStringList() << 0;
      QTest::addRow("gone, %s", kind_name) << "gone" << k << "" << QStringList() << ENOENT;
      QTest::addRow("a file, %s", kind_name) << "FR.TXT" << k << "" << QStringList() << ENOTDIR;
    }
    // An empty name joined to the program folder's path leaves that folder itself, with a slash at
    // the end.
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
    const SourcesFolder program(std::map<std::string, std::string>{{".hidden.TXT", "0\r\n"}});
    std::filesystem::create_directory(program.root.path() / "empty");
    // Called directly in this thread, so the result is there at once and nothing needs polling.
    const Listing listing =
        ReadFolder(Q(program.root.path() / folder.toStdString()), static_cast<EntryKind>(kind), pattern.toUtf8());
    QCOMPARE(ListedNames(listing), names);
    QCOMPARE(listing.error, error);
  }

  void closingTheWindowDuringItsReadsIsSafe() {
    const SourcesFolder folder;
    MakeManySources(folder.root.path() / "many", 3000);
    {
      // The inner block destroys the form right after it is shown, with the read of 6000 files
      // likely still under way. Waiting for the readers afterwards lets their results come in for
      // a window that no longer exists, while the folder itself lives on until the case ends.
      frmMain form(Q(folder.root.path() / "many"));
      form.show();
    }
    FinishBackgroundReads();
  }

  void doubleClickOrReturnScramblesTheFile_data() {
    QTest::addColumn<bool>("with_mouse");
    QTest::newRow("double-click") << true;
    QTest::newRow("Return") << false;
  }

  void doubleClickOrReturnScramblesTheFile() {
    QFETCH(bool, with_mouse);
    const OpenWindow window;
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;
    const PaintRecorder recorder(controls.lblDone);

    if (with_mouse) {
      DoubleClick(*controls.File1, "FR.TXT");
    } else {
      QTRY_VERIFY(RowOf(*controls.File1, "FR.TXT").isValid());
      // Return acts on the current row, so the file has to be made current first; the mouse does
      // that by its click.
      controls.File1->setCurrentIndex(RowOf(*controls.File1, "FR.TXT"));
      QTest::keyClick(controls.File1, Qt::Key_Return);
    }

    QCOMPARE(ReadFile(window.root() / "FR.lgz"), ScrambledBytes(2, {"Fichier", "Caf\xE9"}));
    // fr.txt stands beside FR.TXT and differs only in letter case. A file fr.lgz would mean that
    // the wrong one of the two had been converted.
    QVERIFY(!std::filesystem::exists(window.root() / "fr.lgz"));
    QCOMPARE(controls.lblDone->status(), kDoneText);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // "Working..." reached the screen, under a busy cursor, before the job ended.
    const std::pair<QString, Qt::CursorShape> working(kWorkingText, Qt::WaitCursor);
    // Text and cursor must come from the same paint. Either of them at a different moment would
    // not show that the user saw the busy state.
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
    // No row is current in an empty list, so there is no file name to hand to a conversion.
    QTest::keyClick(controls.File1, Qt::Key_Return);
    QCOMPARE(controls.lblDone->status(), kFirstText);
    // The six entries every program folder starts with, and the one made above. A result file of
    // any name would show up here.
    QCOMPARE(lgz::testing::NamesIn(window.root()),
             (std::set<std::string>{"FR.TXT", "fr.txt", "es.Txt", "notes.doc", "FR.TXT.old", "other", "empty"}));
  }

  void doubleClickInAnotherFolderScramblesTheFileShownThere() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;

    ChooseFolder(*controls.Dir1, window.root() / "other");
    QTRY_COMPARE(ListedNames(*controls.File1), QStringList({"FR.TXT"}));
    DoubleClick(*controls.File1, "FR.TXT");

    QCOMPARE(ReadFile(window.root() / "other" / "FR.lgz"), ScrambledBytes(1, {"Autre"}));
    // The result goes beside its source. The program folder has a file FR.TXT too, so a conversion
    // that went by the name alone would have left its result there.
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
    // The full error begins with the source's whole path, which is cut off and replaced by the
    // name. "/tmp/x/bad.TXT:1: the count" loses its first 14 characters and becomes "bad.TXT:1:
    // the count".
    QCOMPARE(shown, "bad.TXT" + QString::fromStdString(error).mid(Q(window.root() / "bad.TXT").size()));
    QCOMPARE(controls.lblDone->toolTip(), QString::fromStdString(error));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The form is the one top-level window, so the error was not put into a message box either,
    // modal or not.
    QCOMPARE(QApplication::topLevelWidgets().count(), 1);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(!std::filesystem::exists(window.root() / "bad.lgz"));

    QVERIFY(controls.lblDone->failed());

    // A failure must not stick: the same window converts the next file, and the mark of failure
    // and the old tooltip both go.
    DoubleClick(*controls.File1, "FR.TXT");
    QCOMPARE(ReadFile(window.root() / "FR.lgz"), ScrambledBytes(2, {"Fichier", "Caf\xE9"}));
    QCOMPARE(controls.lblDone->status(), kDoneText);
    QVERIFY(!controls.lblDone->failed());
    QCOMPARE(controls.lblDone->toolTip(),
             "FR.TXT \u2192 " + QString::fromLocal8Bit(Q(window.root() / "FR.lgz")) + ": 2 strings");
  }

  void assistiveTechnologyReadsAndActivatesEveryFile() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;
    QTRY_COMPARE(ListedNames(*controls.File1).size(), 3);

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
    QCOMPARE(names, ListedNames(*controls.File1));
    QVERIFY(lower_case && lower_case->actionInterface());

    // Toggling only selects the item. The conversion comes from the Return key afterwards, so this
    // shows that selecting through accessibility also moves the row on which the keyboard acts.
    lower_case->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(controls.File1->fileName(), QByteArray("fr.txt"));
    QTest::keyClick(controls.File1, Qt::Key_Return);
    QCOMPARE(ReadFile(window.root() / "fr.lgz"), ScrambledBytes(1, {"oui"}));

    // Pressing an item converts it, as a double-click does.
    QAccessibleInterface* upper_case = nullptr;
    // Looked up afresh and not kept from the first loop, since the conversion in between has
    // written a file into the folder and the list may have been read again.
    for (int i = 0; i < list->childCount(); ++i) {
      if (list->child(i)->text(QAccessible::Name) == "FR.TXT") upper_case = list->child(i);
    }
    QVERIFY(upper_case && upper_case->actionInterface());
    QCOMPARE(upper_case->actionInterface()->actionNames().value(0), QAccessibleActionInterface::pressAction());
    upper_case->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Polled, because doAction need not have finished the conversion when it returns.
    QTRY_VERIFY(std::filesystem::exists(window.root() / "FR.lgz"));
    QCOMPARE(ReadFile(window.root() / "FR.lgz"), ScrambledBytes(2, {"Fichier", "Caf\xE9"}));
    QCOMPARE(controls.File1->fileName(), QByteArray("FR.TXT"));
  }

  // Files made, removed and renamed while the folder is shown, and F5: the
  // list follows and keeps the selection of a file that stays.
  void file1FollowsTheDisk_data() {
    // Each change is a verb and a file name with a space between, taken apart in the case. A
    // rename always leads to ZZ.TXT, so notes.doc turns into a source and the list grows from
    // three names to four.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("made") << "make AA.TXT" << QStringList{"AA.TXT", "es.Txt", "FR.TXT", "fr.txt"};
    QTest::newRow("removed") << "remove es.Txt" << QStringList{"FR.TXT", "fr.txt"};
    QTest::newRow("renamed") << "rename es.Txt" << QStringList{"FR.TXT", "fr.txt", "ZZ.TXT"};
    QTest::newRow("renamed from no source")
        << "rename notes.doc" << QStringList{"es.Txt", "FR.TXT", "fr.txt", "ZZ.TXT"};
  }

  void file1FollowsTheDisk() {
    QFETCH(QString, change);
    QFETCH(QStringList, names);
    const OpenWindow window;
    QVERIFY(window.exposed);
    FileList& list = *window.controls.File1;
    // Leaves FR.TXT selected. Its row moves with the changes, from 1 to 2 when AA.TXT is made and
    // from 1 to 0 when es.Txt goes, so the selection has to follow the name and not the row
    // number.
    DoubleClick(list, "FR.TXT");
    const QStringList words = change.split(' ');
    const std::filesystem::path file = window.root() / words[1].toStdString();
    if (words[0] == "make") WriteFile(file, "0\r\n");
    if (words[0] == "remove") std::filesystem::remove(file);
    if (words[0] == "rename") std::filesystem::rename(file, window.root() / "ZZ.TXT");
    QTRY_COMPARE(ListedNames(list), names);
    QCOMPARE(list.fileName(), QByteArray("FR.TXT"));
  }

  void aFolderThatCannotBeWatchedIsReadAgainAndSaysSoOnce_data() {
    QTest::addColumn<int>("refusal");
    for (const WatchRefusalRow& refusal : kWatchRefusals) {
      QTest::newRow(refusal.name) << static_cast<int>(refusal.refusal);
    }
  }

  void aFolderThatCannotBeWatchedIsReadAgainAndSaysSoOnce() {
    QFETCH(int, refusal);
    // With refused_name left empty the refusal covers every folder, the program folder included,
    // so the notice comes without any step by the user.
    RefusingWatchSystem watches(static_cast<RefusingWatchSystem::Refusal>(refusal));
    const OpenWindow window({}, Following{&watches, kPollInterval});
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;
    FileList& list = *controls.File1;
    const QString name = QString::fromStdString(window.root().filename().string());
    QTRY_COMPARE(controls.lblDone->status(), name + kNotWatchedText);
    QCOMPARE(controls.lblDone->toolTip(), QString::fromLocal8Bit(Q(window.root())) + kNotWatchedText);
    QVERIFY(controls.lblDone->failed());

    WriteFile(window.root() / "AA.TXT", "0\r\n");
    // Nothing reports these changes, so each can show only through a read on the timer. A file
    // made, a file removed and a folder made are tried in turn, for both lists.
    QTRY_COMPARE_WITH_TIMEOUT(ListedNames(list), QStringList({"AA.TXT", "es.Txt", "FR.TXT", "fr.txt"}), kPollBoundMs);
    std::filesystem::remove(window.root() / "es.Txt");
    QTRY_COMPARE_WITH_TIMEOUT(ListedNames(list), QStringList({"AA.TXT", "FR.TXT", "fr.txt"}), kPollBoundMs);
    std::filesystem::create_directory(window.root() / "made");
    QTRY_COMPARE_WITH_TIMEOUT(SubfolderNames(*controls.Dir1, FolderIndex(*controls.Dir1, window.root())),
                              QStringList({"made", "other"}), kPollBoundMs);
    // The reads again leave the notice as it is, and once the status has
    // taken its place, they do not bring it back.
    QCOMPARE(controls.lblDone->status(), name + kNotWatchedText);
    DoubleClick(list, "FR.TXT");
    QCOMPARE(controls.lblDone->status(), kDoneText);
    QSignalSpy listed(&list, &FileList::listed);
    // Three more listings of a folder that is still not watched are three chances for the notice
    // to return and push the result of the conversion aside.
    QTRY_VERIFY_WITH_TIMEOUT(listed.count() >= 3, kPollBoundMs);
    QCOMPARE(controls.lblDone->status(), kDoneText);
    QVERIFY(!controls.lblDone->failed());
  }

  // The notice goes once watches are to be had again, or a folder that can
  // be watched is shown; the reads on a timer stop with it. The notice names
  // the folder with escapes, as the lists do.
  void theNoticeGoesOnceTheListsCanFollowTheFolder_data() {
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QByteArray>("unwatched");
    QTest::addColumn<bool>("freed");
    QTest::addColumn<QString>("shown");
    for (const WatchRefusalRow& refusal : kWatchRefusals) {
      QTest::addRow("%s, then freed", refusal.name)
          << static_cast<int>(refusal.refusal) << QByteArray("other") << true << "other";
    }
    // Here the refusal stays and the user moves on: only "other" is refused, so the program folder
    // shown next gets its watch as usual.
    QTest::newRow("no watch left, then a watched folder shown")
        << static_cast<int>(RefusingWatchSystem::Refusal::kNoWatch) << QByteArray("other") << false << "other";
    // The literal is in two parts because a hex escape takes in every hex digit that follows, and
    // the "e" after \xE9 is one. The text shown has a backslash and the digits instead of the
    // byte.
    QTest::newRow("a network file system, then a local one shown")
        << static_cast<int>(RefusingWatchSystem::Refusal::kFileSystem) << QByteArray("donn\xE9" "es") << false
        << "donn\\xE9es";
  }

  void theNoticeGoesOnceTheListsCanFollowTheFolder() {
    QFETCH(int, refusal);
    QFETCH(QByteArray, unwatched);
    QFETCH(bool, freed);
    QFETCH(QString, shown);
    RefusingWatchSystem watches(static_cast<RefusingWatchSystem::Refusal>(refusal));
    watches.refused_name = unwatched;
    const OpenWindow window({}, Following{&watches, kPollInterval});
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;
    const std::filesystem::path folder = window.root() / unwatched.toStdString();
    // Does nothing when the folder is already there, as "other" is; the name with the Latin-1 byte
    // is made new.
    std::filesystem::create_directory(folder);
    controls.Dir1->setPath(Q(folder));
    QTRY_COMPARE(controls.lblDone->status(), shown + kNotWatchedText);
    QCOMPARE(controls.lblDone->toolTip(), DisplayName(Q(folder)) + kNotWatchedText);

    std::filesystem::path followed = folder;
    if (freed) {
      // No folder changes and no key is pressed. The reads on the timer are what gives the window
      // the occasion to try for a watch again.
      watches.refusing = false;
    } else {
      controls.Dir1->setPath(Q(window.root()));
      followed = window.root();
    }
    // No file has been converted in this case, so the status that returns from under the notice is
    // the first text.
    QTRY_COMPARE_WITH_TIMEOUT(controls.lblDone->status(), kFirstText, kPollBoundMs);
    QVERIFY(!controls.lblDone->failed());
    FinishBackgroundReads();
    // Watched now: no more reads on a timer, and a change shows all the same.
    QSignalSpy listed(controls.File1, &FileList::listed);
    // Ten intervals, half a second. A timer still running would have brought several listings in
    // that time, where none are allowed.
    QTest::qWait(static_cast<int>(10 * kPollInterval.count()));
    QCOMPARE(listed.count(), 0);
    // With the timer shown to be silent, this file can appear only through a watch. It goes into
    // the folder now shown, which is not the refused one when the user has moved on.
    WriteFile(followed / "NEW.TXT", "0\r\n");
    QTRY_VERIFY(ListedNames(*controls.File1).contains("NEW.TXT"));
  }

  void onlyFileSystemsThatReportEveryChangeAreWatched_data() {
    QTest::addColumn<std::uint32_t>("type");
    QTest::addColumn<bool>("watched");
    struct FileSystemRow {
      const char* name;
      std::uint32_t type;
      bool watched;
    };
    const FileSystemRow rows[] = {
        {"ext4", EXT4_SUPER_MAGIC, true},
        {"tmpfs", TMPFS_MAGIC, true},
        {"btrfs", BTRFS_SUPER_MAGIC, true},
        {"NFS", NFS_SUPER_MAGIC, false},
        {"SMB", SMB_SUPER_MAGIC, false},
        {"CIFS", CIFS_SUPER_MAGIC, false},
        {"SMB2", SMB2_SUPER_MAGIC, false},
        {"FUSE", FUSE_SUPER_MAGIC, false},
        {"9P", V9FS_MAGIC, false},
        {"AFS", AFS_SUPER_MAGIC, false},
        {"kAFS", AFS_FS_MAGIC, false},
        {"Ceph", CEPH_SUPER_MAGIC, false},
        {"Coda", CODA_SUPER_MAGIC, false},
    };
    for (const FileSystemRow& row : rows) QTest::newRow(row.name) << row.type << row.watched;
  }

  void onlyFileSystemsThatReportEveryChangeAreWatched() {
    QFETCH(std::uint32_t, type);
    QFETCH(bool, watched);
    // Reports the row's type for every folder, whatever file system the temporary folder is really
    // on, so the outcome does not depend on the machine. Nothing is really refused here, and the
    // types to be watched then get a real watch.
    RefusingWatchSystem watches(RefusingWatchSystem::Refusal::kFileSystem, type);
    const OpenWindow window({}, Following{&watches, kPollInterval});
    QVERIFY(window.exposed);
    QSignalSpy listed(window.controls.File1, &FileList::listed);
    QTest::keyClick(window.controls.File1, Qt::Key_F5);
    QTRY_VERIFY(!listed.isEmpty());
    // The signal's third argument tells whether the folder is watched. It comes with the listing,
    // so waiting for one listing is enough for the notice to be decided as well.
    QCOMPARE(listed.front().at(2).toBool(), watched);
    const QString name = QString::fromStdString(window.root().filename().string());
    QCOMPARE(window.controls.lblDone->status(), watched ? kFirstText : name + kNotWatchedText);
  }

  // Without a watch to hear of the scrambled file, the mark changes as the
  // conversion ends, long before the next read; reads under way while it
  // runs, which may have looked before it, do not take the change back.
  void aScramblingShowsItsMarkAtOnceWithoutAWatch_data() {
    // An hour, 3,600,000 ms, rules out that a timed read makes the change. One millisecond does
    // the opposite and keeps reads going, so some are likely to have looked before the conversion
    // and to arrive after it.
    QTest::addColumn<int>("poll_ms");
    QTest::newRow("no read for an hour") << 3600 * 1000;
    QTest::newRow("reads under way") << 1;
  }

  void aScramblingShowsItsMarkAtOnceWithoutAWatch() {
    QFETCH(int, poll_ms);
    RefusingWatchSystem watches(RefusingWatchSystem::Refusal::kNoWatch);
    const OpenWindow window({}, Following{&watches, std::chrono::milliseconds(poll_ms)});
    QVERIFY(window.exposed);
    FileList& list = *window.controls.File1;
    // Finds the row anew each time, because listings come in between the calls and an index kept
    // from before could be out of date.
    const auto state = [&list] { return RowOf(list, "FR.TXT").data(Qt::ToolTipRole).toString(); };
    QTRY_VERIFY(RowOf(list, "FR.TXT").isValid());
    QCOMPARE(state(), QString("FR.TXT\nnot scrambled yet"));
    DoubleClick(list, "FR.TXT");
    QCOMPARE(window.controls.lblDone->status(), kDoneText);
    // Compared without polling: the mark must already be right when the double-click returns. The
    // comparison after the last reads then shows that an older result has not put the old mark
    // back.
    QCOMPARE(state(), QString("FR.TXT\nscrambled, up to date"));
    FinishBackgroundReads();
    QCOMPARE(state(), QString("FR.TXT\nscrambled, up to date"));
  }

  void f5ReadsTheFoldersAgain() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    QTRY_COMPARE(ListedNames(*window.controls.File1).size(), 3);
    // The reads from the start must be delivered before the spy is made, so that the one listing
    // counted below is due to F5.
    FinishBackgroundReads();
    QSignalSpy listed(window.controls.File1, &FileList::listed);
    QTest::keyClick(window.controls.File1, Qt::Key_F5);
    QTRY_COMPARE(listed.count(), 1);
    // The signal's second argument is the error of the read, 0 when the folder could be listed.
    QCOMPARE(listed.front().at(1).toInt(), 0);
    QCOMPARE(ListedNames(*window.controls.File1).size(), 3);
  }

  // The bytes of a Latin-1 name are kept from the list to the file written.
  void aNameThatIsNotValidInTheLocaleIsListedAndScrambledByteForByte() {
    const OpenWindow window(std::map<std::string, std::string>{{"caf\xE9.TXT", "1\r\n\"caf\xE9\"\r\n"}});
    QVERIFY(window.exposed);
    FileList& list = *window.controls.File1;
    // The row is found by the name as shown, in which the byte \xE9 appears as a backslash, an x
    // and two digits. fileName() must still give back the byte itself, or the file could not be
    // opened.
    DoubleClick(list, "caf\\xE9.TXT");
    QCOMPARE(list.fileName(), QByteArray("caf\xE9.TXT"));
    QCOMPARE(ReadFile(window.root() / "caf\xE9.lgz"), ScrambledBytes(1, {"caf\xE9"}));
    QCOMPARE(window.controls.lblDone->status(), kDoneText);
    QVERIFY2(window.controls.lblDone->toolTip().startsWith("caf\\xE9.TXT \u2192 "),
             qPrintable(window.controls.lblDone->toolTip()));
    QVERIFY(window.controls.lblDone->toolTip().endsWith("caf\\xE9.lgz: 1 string"));
  }

  // A name with control bytes would rewrite a terminal; in the window it is
  // shown escaped, in the list, the label and the tooltip alike.
  void controlBytesInANameAreShownEscaped() {
    // Has an escape byte, a bell and a line feed. The first two are shown by their numbers, \x1B
    // and \x07, the line feed as \n.
    const std::string name = "A\x1B]0;x\x07\nB.TXT";
    // Two strings are announced and one follows, so the conversion fails and the name gets into
    // the label and the tooltip through the error.
    const OpenWindow window(std::map<std::string, std::string>{{name, "2\r\n\"one\"\r\n"}});
    QVERIFY(window.exposed);
    const QString shown = "A\\x1B]0;x\\x07\\nB.TXT";
    DoubleClick(*window.controls.File1, shown);
    const StatusLabel& label = *window.controls.lblDone;
    QVERIFY(label.failed());
    QVERIFY2(label.status().startsWith(shown + ":2: "), qPrintable(label.status()));
    // The slash before the name shows that the tooltip has the whole path, where the status has
    // only the name.
    QVERIFY2(label.toolTip().contains("/" + shown + ":2: "), qPrintable(label.toolTip()));
    for (const QString& text : {label.status(), label.toolTip(), label.accessibleName()}) {
      QVERIFY(!text.contains(QChar(0x1B)) && !text.contains(QChar(0x07)) && !text.contains('\n'));
    }
  }

  void aFolderNamedInLatin1CanBeOpened() {
    const SourcesFolder folder;
    const std::filesystem::path latin = folder.root.path() /
                                        "donn\xE9"
                                        "es";
    std::filesystem::create_directory(latin);
    WriteFile(latin / "DE.TXT", "1\r\n\"ja\"\r\n");
    frmMain form(Q(latin));
    form.show();
    const Controls controls(form);
    QCOMPARE(controls.Dir1->path(), Q(latin));
    QCOMPARE(controls.Dir1->currentIndex().data().toString(), QString("donn\\xE9"
                                                                      "es"));
    QTRY_COMPARE(ListedNames(*controls.File1), QStringList({"DE.TXT"}));
    // The escaped name must be there once. If the read did not recognise the row already made for
    // the path by its bytes, the folder would be listed a second time.
    QTRY_COMPARE(SubfolderNames(*controls.Dir1, controls.Dir1->currentIndex().parent()), QStringList({"donn\\xE9"
                                                                                                      "es",
                                                                                                      "other"}));
    QCOMPARE(static_cast<FolderModel*>(controls.Dir1->model())->filePath(controls.Dir1->currentIndex()), Q(latin));
  }

  void startsOnAFileSelected() {
    const SourcesFolder folder;
    frmMain form(Q(folder.root.path()), "fr.txt");
    form.show();
    const Controls controls(form);
    // Polled, since the file can be selected only when the listing brings its name. The one asked
    // for is the lower-case of the two that differ in case alone.
    QTRY_COMPARE(controls.File1->fileName(), QByteArray("fr.txt"));
    QCOMPARE(controls.File1->currentIndex(), RowOf(*controls.File1, "fr.txt"));
  }

  void tabThenReturnScramblesTheFirstFile() {
    OpenWindow window;
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;
    QTRY_COMPARE(ListedNames(*controls.File1).size(), 3);
    window.form.activateWindow();
    controls.Dir1->setFocus();
    // Sent to the widget that has the focus, as a real key would be, so the Tab really has to
    // leave Dir1. Arriving in File1 must also make its first row, es.Txt, current, or Return would
    // have nothing to act on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), controls.File1);
    QCOMPARE(controls.File1->fileName(), QByteArray("es.Txt"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(ReadFile(window.root() / "es.lgz"), ScrambledBytes(1, {"s\xED"}));
  }

  // Arrow keys move through the tree as in a file manager: a folder passed is
  // not opened; Right opens the current one.
  void arrowKeysInTheTreeDoNotExpandEveryFolder() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    FolderList& tree = *window.controls.Dir1;
    for (const char* name : {"a", "b", "c"})
      std::filesystem::create_directories(window.root() / "other" / name / "inner");
    QTRY_COMPARE(SubfolderNames(tree, FolderIndex(tree, window.root())), QStringList({"other"}));
    tree.setPath(Q(window.root() / "other"));
    QTRY_COMPARE(SubfolderNames(tree, FolderIndex(tree, window.root() / "other")), QStringList({"a", "b", "c"}));
    tree.setFocus();
    // From other the three steps lead to a, b and c. If passing a folder opened it, its "inner"
    // would come next, and the third step would end before c.
    for (int i = 0; i < 3; ++i) QTest::keyClick(&tree, Qt::Key_Down);
    QCOMPARE(tree.path(), Q(window.root() / "other" / "c"));
    QCOMPARE(window.controls.File1->path(), Q(window.root() / "other" / "c"));
    for (const char* name : {"a", "b", "c"})
      QVERIFY2(!tree.isExpanded(FolderIndex(tree, window.root() / "other" / name)), name);
    QTest::keyClick(&tree, Qt::Key_Right);
    QVERIFY(tree.isExpanded(FolderIndex(tree, window.root() / "other" / "c")));
  }

  void shortcutsCloseTheWindow_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Ctrl+Q") << QKeySequence(Qt::CTRL | Qt::Key_Q);
    QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
  }

  void shortcutsCloseTheWindow() {
    QFETCH(QKeySequence, keys);
    OpenWindow window;
    QVERIFY(window.exposed);
    window.form.activateWindow();
    // Shortcuts work only in the active window, and activation may take a while, so the keys have
    // to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&window.form));
    QTest::keySequence(&window.form, keys);
    QVERIFY(!window.form.isVisible());
  }

  // Success and failure differ at a glance, and in what assistive technology
  // hears, as the conversion ends.
  void theLabelTellsWhatHappened() {
    const OpenWindow window(std::map<std::string, std::string>{{"bad.TXT", "3\r\n\"one\"\r\n"}});
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(controls.lblDone);
    QCOMPARE(label->role(), QAccessible::StatusBar);
    // Taken before the first conversion, as the colour with which that of a failure is compared
    // below.
    const QColor normal = controls.lblDone->palette().color(QPalette::WindowText);

    DoubleClick(*controls.File1, "FR.TXT");
    const QString detail = "FR.TXT \u2192 " + QString::fromLocal8Bit(Q(window.root() / "FR.lgz")) + ": 2 strings";
    QCOMPARE(label->text(QAccessible::Name), kDoneText);
    QCOMPARE(label->text(QAccessible::Description), detail);
    QCOMPARE(controls.lblDone->toolTip(), detail);
    QCOMPARE(controls.lblDone->contentsMargins().left(), 0);
    QVERIFY2(AccessibleDescription(*controls.File1, "FR.TXT").startsWith(detail),
             qPrintable(AccessibleDescription(*controls.File1, "FR.TXT")));

    DoubleClick(*controls.File1, "bad.TXT");
    QVERIFY(controls.lblDone->failed());
    QVERIFY(controls.lblDone->palette().color(QPalette::WindowText) != normal);
    // Room for the warning sign at the left.
    QVERIFY(controls.lblDone->contentsMargins().left() >= controls.lblDone->height());
    QVERIFY2(controls.lblDone->status().startsWith("bad.TXT:"), qPrintable(controls.lblDone->status()));
    QVERIFY(controls.lblDone->toolTip().startsWith(QString::fromLocal8Bit(Q(window.root() / "bad.TXT")) + ":"));
    // The description goes on after the error with a semicolon and a space. section keeps what
    // stands before the first of these: "x; y" gives "x".
    QCOMPARE(AccessibleDescription(*controls.File1, "bad.TXT").section("; ", 0, 0), controls.lblDone->toolTip());
  }

  void theWindowIsAFrameAndTheTreeHasNoStrayHeader() {
    OpenWindow window;
    QCOMPARE(QAccessible::queryAccessibleInterface(&window.form)->role(), QAccessible::Window);
    QCOMPARE(window.controls.Dir1->model()->headerData(0, Qt::Horizontal).toString(), QString("Folders"));
  }

  // Beside each source: converted and up to date, older than its source, or
  // not converted; a conversion changes the mark at once.
  void file1MarksEachSourcesState() {
    const SourcesFolder folder;
    const std::filesystem::path root = folder.root.path();
    WriteFile(root / "FR.lgz", "old");
    WriteFile(root / "es.lgz", "old");
    // One reading of the clock for all the times set here. FR.lgz was written just now for a
    // source two hours old, so it is up to date; es.lgz is an hour old and its source half an
    // hour, so it is older. The content "old" plays no part in that.
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(root / "es.lgz", now - std::chrono::hours(1));
    // File times come from a coarse clock, a little behind this one.
    std::filesystem::last_write_time(root / "es.Txt", now - std::chrono::minutes(30));
    std::filesystem::last_write_time(root / "FR.TXT", now - std::chrono::hours(2));
    frmMain form(Q(root));
    form.show();
    FileList& list = *Controls(form).File1;
    const auto state = [&list](const char* name) {
      return RowOf(list, name).data(Qt::AccessibleDescriptionRole).toString();
    };
    QTRY_COMPARE(ListedNames(list).size(), 3);
    QCOMPARE(state("FR.TXT"), QString("scrambled, up to date"));
    QCOMPARE(state("es.Txt"), QString("scrambled, but older than its source"));
    QCOMPARE(state("fr.txt"), QString("not scrambled yet"));
    QVERIFY(RowOf(list, "FR.TXT").data(Qt::DecorationRole).value<QIcon>().cacheKey() !=
            RowOf(list, "fr.txt").data(Qt::DecorationRole).value<QIcon>().cacheKey());
    DoubleClick(list, "es.Txt");
    // Only the end is compared, because after a conversion the description begins with its result.
    QTRY_VERIFY2(state("es.Txt").endsWith("scrambled, up to date"), qPrintable(state("es.Txt")));
    // The source changed later.
    std::filesystem::last_write_time(root / "es.Txt", now + std::chrono::hours(1));
    // An hour ahead of now, so the source is newer than the result just written, however coarse
    // the file times are.
    QTRY_VERIFY2(state("es.Txt").endsWith("scrambled, but older than its source"), qPrintable(state("es.Txt")));
    QCOMPARE(list.fileName(), QByteArray("es.Txt"));
  }

  // Links count as what they lead to.
  void dir1ListsOnlyFoldersAndLinksToThem() {
    const SourcesFolder folder;
    const std::filesystem::path root = folder.root.path();
    // The fifo is there itself and as the target of a link. The links to devices and to nothing
    // complete the kinds that must not be taken for folders; only the link to "other" may show.
    QVERIFY(mkfifo((root / "fifo").c_str(), 0600) == 0);
    std::filesystem::create_symlink(root / "fifo", root / "to fifo");
    std::filesystem::create_symlink("/dev/zero", root / "to zero");
    std::filesystem::create_symlink("/dev/null", root / "to device");
    std::filesystem::create_symlink(root / "other", root / "to folder");
    std::filesystem::create_symlink(root / "gone", root / "to nothing");
    frmMain form(Q(root));
    form.show();
    const FolderList& tree = *Controls(form).Dir1;
    QTRY_COMPARE(SubfolderNames(tree, FolderIndex(tree, root)), QStringList({"other", "to folder"}));
  }

  void anUnreadableFolderSaysSoInTheLabel() {
    if (geteuid() == 0) QSKIP("root lists every folder; the test run repeats this case as another user");
    const OpenWindow window;
    QVERIFY(window.exposed);
    const Controls& controls = window.controls;
    const std::filesystem::path locked = window.root() / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_exec);
    controls.File1->setPath(Q(locked));
    // Taken from strerror and not written out, since its wording can depend on the system and the
    // locale.
    const QString cause = QString::fromLocal8Bit(std::strerror(EACCES));
    QTRY_COMPARE(controls.lblDone->status(), "cannot list locked: " + cause);
    QCOMPARE(controls.lblDone->toolTip(), "cannot list " + QString::fromLocal8Bit(Q(locked)) + ": " + cause);
    QVERIFY(controls.lblDone->failed());
    // Another folder brings the status back.
    controls.File1->setPath(Q(window.root()));
    QTRY_COMPARE(controls.lblDone->status(), kFirstText);
    QVERIFY(!controls.lblDone->failed());
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  }

  // A click never moves the tree sideways; a name cut at its edge is in a
  // tooltip.
  void aClickInTheTreeDoesNotScrollItSideways() {
    const OpenWindow window;
    QVERIFY(window.exposed);
    FolderList& tree = *window.controls.Dir1;
    const std::filesystem::path deep = window.root() / "other" / std::string(60, 'd') / std::string(60, 'e');
    std::filesystem::create_directories(deep);
    tree.setPath(Q(deep));
    FinishBackgroundReads();
    // Without anything to scroll, the position would stay at 0 whatever the click did, and the
    // case would show nothing.
    QVERIFY(tree.horizontalScrollBar()->maximum() > 0);
    // Half way leaves room on both sides, so a move to the left or to the right would be noticed.
    const int sideways = tree.horizontalScrollBar()->maximum() / 2;
    tree.horizontalScrollBar()->setValue(sideways);
    // This helper also calls scrollTo before it clicks, so neither that nor the click may change
    // the horizontal position.
    ChooseFolder(tree, window.root() / "other");
    QCOMPARE(tree.path(), Q(window.root() / "other"));
    QCOMPARE(tree.horizontalScrollBar()->value(), sideways);

    const QModelIndex long_name = FolderIndex(tree, deep.parent_path());
    tree.scrollTo(long_name);
    const QPoint inside = tree.visualRect(long_name).intersected(tree.viewport()->rect()).center();
    // The event is sent directly and does not wait for the mouse to rest. The position inside the
    // viewport finds the row, the global one is where the tooltip opens; the point is in the
    // visible part of a row wider than the view.
    QHelpEvent help(QEvent::ToolTip, inside, tree.viewport()->mapToGlobal(inside));
    QCoreApplication::sendEvent(tree.viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), QString(60, 'd'));
  }
};

}  // namespace lgz::window

// Makes the QApplication that widgets need and runs the class's cases. The file included below
// holds the code moc generates for Q_OBJECT; it comes after the class because it needs the whole
// definition, which is in no header.
QTEST_MAIN(lgz::window::FrmMainTest)
#include "frm_main_test.moc"
