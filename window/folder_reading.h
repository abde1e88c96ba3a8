#ifndef LGZ_WINDOW_FOLDER_READING_H_
#define LGZ_WINDOW_FOLDER_READING_H_

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <optional>

enum class EntryKind { kFiles, kFolders };

// The order both lists show names in: letter case ignored, and names that
// differ only in case in one fixed order, upper case first.
bool ListsBefore(const QString& a, const QString& b);

// The names of the entries of `kind` in `folder` that match `pattern`, letter
// case ignored (an empty pattern matches all), sorted. Hidden folders are
// listed, hidden files are not. Nothing when the folder cannot be listed: it
// is gone, is no folder, or may not be read. Finding that out may wait on the
// disk as long as the listing itself does.
std::optional<QStringList> ReadFolder(const QString& folder, EntryKind kind, const QString& pattern = {});

// The threads that read folders. They are apart from Qt's global pool because
// the raster paint engine fills large areas on that pool and waits for it:
// a long read there would hold up painting.
QThreadPool& FolderReaders();

// ReadFolder on one of FolderReaders, so that a folder of any size never holds up
// the window: `done` then gets what it returns on `receiver`'s thread, and
// never once `receiver` is gone.
void ReadFolderInBackground(QObject* receiver, const QString& folder, EntryKind kind, const QString& pattern,
                            std::function<void(std::optional<QStringList> names)> done);

#endif  // LGZ_WINDOW_FOLDER_READING_H_
