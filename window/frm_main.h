#ifndef LGZ_WINDOW_FRM_MAIN_H_
#define LGZ_WINDOW_FRM_MAIN_H_

#include <QCoreApplication>
#include <QString>
#include <QWidget>

class FileList;
class FolderList;
class StatusLabel;

// The program's only window: a folder tree, the language sources of the
// chosen folder, and a status line. A double-click on a source converts it
// into its scrambled language file beside it.
class frmMain : public QWidget {
  Q_OBJECT

 public:
  // `program_folder` is where both lists start; the program passes the folder
  // that holds it.
  explicit frmMain(const QString& program_folder = QCoreApplication::applicationDirPath(),
                   QWidget* parent = nullptr);

 private:
  void convertSelectedFile();

  StatusLabel* lblDone;
  FolderList* Dir1;
  FileList* File1;
};

#endif  // LGZ_WINDOW_FRM_MAIN_H_
