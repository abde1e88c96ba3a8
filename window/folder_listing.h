#ifndef LGZ_WINDOW_FOLDER_LISTING_H_
#define LGZ_WINDOW_FOLDER_LISTING_H_

#include <QByteArray>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <vector>

#include "window/entry_name.h"
#include "window_rules/folder_listing.h"

namespace lgz::window {

// A folder's entries, sorted; `error` is the errno of the failure when the
// folder could not be listed (it is gone, is no folder, or may not be read).
struct Listing {
  std::vector<Entry> entries;
  int error = 0;
};

// ListFolder's entries, each named for the lists and sorted as they show them.
Listing ReadFolder(const QByteArray& folder, EntryKind kind, const QByteArray& pattern = {});

// The threads that read folders. They are apart from Qt's global pool because
// the raster paint engine fills large areas on that pool and waits for it:
// a long read there would hold up painting.
QThreadPool& FolderReaders();

// ReadFolder on one of FolderReaders, so that a folder of any size never holds up
// the window: `done` then gets what it returns on `receiver`'s thread, and
// never once `receiver` is gone.
void ReadFolderInBackground(QObject* receiver, const QByteArray& folder, EntryKind kind, const QByteArray& pattern,
                            std::function<void(Listing listing)> done);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_FOLDER_LISTING_H_
