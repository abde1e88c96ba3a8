#include "window/frm_main.h"

#include <QApplication>
#include <QFile>

#include <exception>
#include <filesystem>
#include <string>

#include "conversion/convert_language_file.h"
#include "conversion/error.h"
#include "window/app_icon.h"
#include "window/file_list.h"
#include "window/folder_list.h"
#include "window/status_label.h"

namespace {

// The window was laid out in twips, at 15 to the pixel.
constexpr QRect Twips(int left, int top, int width, int height) {
  return QRect(left / 15, top / 15, width / 15, height / 15);
}

constexpr QSize kClientArea(6540 / 15, 4185 / 15);
constexpr QRect kLabelDesign = Twips(750, 600, 2895, 255);
constexpr QRect kFolderListGeometry = Twips(270, 1080, 2205, 2340);
constexpr QRect kFileListGeometry = Twips(2790, 1140, 3315, 2235);

const char kFirstText[] = "Double Click on a file to encrypt it";
const char kWorkingText[] = "Working...";
const char kDoneText[] = "Done.  Double Click another file to encrypt it.";

// The label keeps its designed place but reaches across to the file list's
// right edge, so that its texts are not cut at the designed width.
QRect LabelGeometry() {
  QRect geometry = kLabelDesign;
  geometry.setRight(kFileListGeometry.right());
  return geometry;
}

std::string LocalBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

frmMain::frmMain(const QString& program_folder, QWidget* parent)
    : QWidget(parent), lblDone(new StatusLabel(this)), Dir1(new FolderList(this)), File1(new FileList(this)) {
  setWindowTitle("Encrypt Language Files");
  setWindowIcon(AppIcon());
  setFixedSize(kClientArea);

  lblDone->setObjectName("lblDone");
  lblDone->setGeometry(LabelGeometry());
  lblDone->setAccessibleDescription("Status");
  lblDone->setStatus(kFirstText);

  Dir1->setObjectName("Dir1");
  Dir1->setGeometry(kFolderListGeometry);
  Dir1->setAccessibleName("Folders");
  Dir1->setAccessibleDescription("The folder whose language sources are listed");

  File1->setObjectName("File1");
  File1->setGeometry(kFileListGeometry);
  File1->setAccessibleName("Language sources");
  File1->setAccessibleDescription("Double-click a file, or press Return on it, to encrypt it");
  File1->setPattern("*.TXT");

  setTabOrder(Dir1, File1);

  // Each list passes on only a real change of folder, so these two stop as
  // soon as both show the same one.
  connect(Dir1, &FolderList::pathChanged, File1, &FileList::setPath);
  connect(File1, &FileList::pathChanged, Dir1, &FolderList::setPath);
  connect(File1, &FileList::fileActivated, this, &frmMain::convertSelectedFile);

  Dir1->setPath(program_folder);
}

void frmMain::convertSelectedFile() {
  const BusyCursor busy;
  lblDone->setStatus(kWorkingText);
  lblDone->repaint();
  try {
    lgz::ConvertLanguageFile(std::filesystem::path(LocalBytes(File1->path())), LocalBytes(File1->fileName()));
    lblDone->setStatus(kDoneText);
  } catch (const lgz::Error& error) {
    // The list shows the folder already; the label names the file alone so
    // that the cause has room, and the tooltip gives the whole path.
    const lgz::Error in_folder(error.path().filename(), error.message(), error.line());
    lblDone->setStatus(QString::fromLocal8Bit(in_folder.what()), QString::fromLocal8Bit(error.what()));
  } catch (const std::exception& error) {
    lblDone->setStatus(QString::fromLocal8Bit(error.what()));
  }
}
