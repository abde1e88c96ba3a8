#ifndef LGZ_WINDOW_FRM_MAIN_H_
#define LGZ_WINDOW_FRM_MAIN_H_

#include <QByteArray>
#include <QTimer>
#include <QWidget>

#include <chrono>

#include "window/watch_system.h"

namespace lgz::window {

class FileList;
class FolderList;
class StatusLabel;

// How the lists follow the disk: through the watches of `watches`, and where
// the listed folder cannot be watched, by reading it again `poll_interval`
// after each read of it.
struct Following {
  WatchSystem* watches = &WatchSystem::Default();
  std::chrono::milliseconds poll_interval{3000};
};

// The program's only window: a folder tree, the language sources of the
// chosen folder, and a status line. A double-click on a source scrambles it
// into its scrambled language file beside it.
class frmMain : public QWidget {
  Q_OBJECT

 public:
  // Both lists start at `start_folder` (bytes, as the file system has them),
  // with the file `start_file` in it selected when given.
  explicit frmMain(const QByteArray& start_folder, const QByteArray& start_file = {},
                   const Following& following = {}, QWidget* parent = nullptr);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void scrambleSelectedFile();
  void showListingOutcome(const QByteArray& folder, int error, bool watched);
  void rereadFolders();

  StatusLabel* lblDone;
  FolderList* Dir1;
  FileList* File1;
  bool scrambling_ = false;
  QTimer poll_;
  // The listed folder when no watch follows it, once the label has said so.
  QByteArray unwatched_;
  bool listing_failed_ = false;
};

}  // namespace lgz::window

#endif  // LGZ_WINDOW_FRM_MAIN_H_
