#include "window/frm_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShortcut>

#include <functional>
#include <string>
#include <system_error>
#include <utility>

#include "window/accessible_role.h"
#include "window/app_icon.h"
#include "window/scramble_run.h"
#include "window/file_list.h"
#include "window/folder_list.h"
#include "window/entry_name.h"
#include "window/status_label.h"
#include "window_rules/layout.h"
#include "window_rules/name_pattern.h"
#include "window_rules/texts.h"

namespace lgz::window {

namespace {

// Qt lays out in logical pixels and scales them to the screen itself.
constexpr QRect Pixels(const Rect& twips) {
  const Rect pixels = ToPixels(twips, kLogicalDpi);
  return QRect(pixels.left, pixels.top, pixels.width, pixels.height);
}

// The focused list shows it by its frame in the highlight colour, which the
// style's own thin focus line does not do plainly enough. Style sheets name
// a class in a namespace with "--" for "::".
const char kFocusFrames[] =
    "lgz--window--FolderList, lgz--window--FileList { border: 2px solid palette(mid); }"
    "lgz--window--FolderList:focus, lgz--window--FileList:focus { border: 2px solid palette(highlight); }";

// The notice `text` about `folder`: the label names it as the lists do, its
// tooltip by its whole path.
void ShowFolderNotice(StatusLabel& label, const QByteArray& folder,
                      const std::function<std::string(const std::string& folder)>& text) {
  const auto notice = [&text](const QByteArray& named) {
    return QString::fromLocal8Bit(text(DisplayName(named).toLocal8Bit().toStdString()));
  };
  // The folder's path is normal: no trailing slash, and "/" has no name.
  const QByteArray name = folder.mid(folder.lastIndexOf('/') + 1);
  label.setNotice(notice(name.isEmpty() ? folder : name), notice(folder));
}

class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

frmMain::frmMain(const QByteArray& start_folder, const QByteArray& start_file, const Following& following,
                 QWidget* parent)
    : QWidget(parent),
      lblDone(new StatusLabel(this)),
      Dir1(new FolderList(*following.watches, this)),
      File1(new FileList(*following.watches, this)) {
  // Assistive technology takes a top-level widget for a plain panel; this
  // one is the program's window, a frame.
  SetAccessibleRole(staticMetaObject.className(), QAccessible::Window);
  setWindowTitle(kCaption);
  setWindowIcon(AppIcon());
  setFixedSize(Pixels(kClientAreaTwips).size());
  setStyleSheet(kFocusFrames);

  lblDone->setObjectName("lblDone");
  lblDone->setGeometry(Pixels(kStatusLineTwips));
  lblDone->setStatus(kFirstText);

  Dir1->setObjectName("Dir1");
  Dir1->setGeometry(Pixels(kDir1Twips));
  Dir1->setAccessibleName("Folders");
  Dir1->setAccessibleDescription("The folder whose language sources are listed");

  File1->setObjectName("File1");
  File1->setGeometry(Pixels(kFile1Twips));
  File1->setAccessibleName("Language sources");
  File1->setAccessibleDescription("Double-click a file, or press Return on it, to encrypt it");
  File1->setPattern(kSourcePattern);

  setTabOrder(Dir1, File1);

  for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::Key_Escape)}) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
  }
  connect(new QShortcut(QKeySequence::Refresh, this), &QShortcut::activated, this, &frmMain::rereadFolders);
  poll_.setSingleShot(true);
  poll_.setInterval(following.poll_interval);
  connect(&poll_, &QTimer::timeout, this, &frmMain::rereadFolders);
  // The folder listed next is read anew, and its own read says whether it
  // needs reading again.
  connect(File1, &FileList::pathChanged, &poll_, &QTimer::stop);

  // Each list passes on only a real change of folder, so these two stop as
  // soon as both show the same one.
  connect(Dir1, &FolderList::pathChanged, File1, &FileList::setPath);
  connect(File1, &FileList::pathChanged, Dir1, &FolderList::setPath);
  connect(File1, &FileList::fileActivated, this, &frmMain::scrambleSelectedFile);
  connect(File1, &FileList::listed, this, &frmMain::showListingOutcome);

  Dir1->setPath(start_folder);
  if (!start_file.isEmpty()) File1->selectFile(start_file);
}

void frmMain::closeEvent(QCloseEvent* event) {
  // The window stays until its job ends, which it always waits for: closed
  // now, it would vanish while the process goes on writing.
  if (scrambling_) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void frmMain::scrambleSelectedFile() {
  if (scrambling_) return;
  const QByteArray folder = File1->path();
  const QByteArray name = File1->fileName();
  scrambling_ = true;
  const BusyCursor busy;
  lblDone->setStatus(kWorkingText);
  // Painted now: a job that ends before the waiting loop turns would never
  // show "Working..." otherwise.
  lblDone->repaint();
  const ScrambleOutcome outcome = RunScramble(folder, name);
  scrambling_ = false;
  if (outcome.succeeded) {
    lblDone->setSuccess(kDoneText, outcome.detail);
  } else {
    lblDone->setFailure(outcome.label, outcome.detail);
  }
  File1->setState(name, outcome.state);
  File1->announce(name, outcome.detail);
}

void frmMain::showListingOutcome(const QByteArray& folder, int error, bool watched) {
  // A folder that no watch follows is read again a while after each read, so
  // that the lists follow it all the same. A read that fails tells nothing
  // of the watch: such a folder goes on being read again.
  const bool unwatched = error == 0 ? !watched : folder == unwatched_;
  if (unwatched) {
    poll_.start();
  } else {
    poll_.stop();
  }
  if (error != 0) {
    listing_failed_ = true;
    const std::string cause = std::generic_category().message(error);
    ShowFolderNotice(*lblDone, folder, [&cause](const std::string& named) { return CannotListText(named, cause); });
    return;
  }
  const bool failure_noticed = std::exchange(listing_failed_, false);
  if (!unwatched) {
    unwatched_.clear();
    lblDone->clearNotice();
  } else if (folder != unwatched_) {
    // Said once for the folder: the statuses that follow, and its reads,
    // leave it at that.
    unwatched_ = folder;
    ShowFolderNotice(*lblDone, folder, NotWatchedText);
  } else if (failure_noticed) {
    lblDone->clearNotice();
  }
}

void frmMain::rereadFolders() {
  Dir1->reread();
  File1->reread();
}

}  // namespace lgz::window
