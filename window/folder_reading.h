#ifndef LGZ_WINDOW_FOLDER_READING_H_
#define LGZ_WINDOW_FOLDER_READING_H_

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <vector>

enum class EntryKind { kFiles, kFolders };

// How a language source stands beside its scrambled language file.
enum class SourceState { kNotConverted, kOlder, kUpToDate };

// One entry of a folder: its name byte for byte as the file system holds it,
// which is what the conversion gets, and as the lists show it.
struct Entry {
  QByteArray name;
  QString shown;
  // `shown` with letter case folded, once, for sorting.
  QString folded;
  SourceState state = SourceState::kNotConverted;  // files only
};

// `name` (or any text from a file or the file system) decoded from the
// locale, bytes that do not decode and control bytes shown as visible escapes
// (\xE9), whole up to the longest path.
QString ShownName(const QByteArray& name);
Entry EntryNamed(const QByteArray& name);

// The order both lists show names in: letter case ignored, and names that
// differ only in case in one fixed order, upper case first; names shown alike
// by their bytes.
bool ListsBefore(const Entry& a, const Entry& b);

// A folder's entries, sorted; `error` is the errno of the failure when the
// folder could not be listed (it is gone, is no folder, or may not be read).
struct Listing {
  std::vector<Entry> entries;
  int error = 0;
};

// The entries of `kind` in `folder` that match `pattern` (an empty one
// matches all), hidden ones too. Links count as what they lead to: a link is a
// folder only when it leads to one. Everything else that matches is a file,
// FIFOs and devices too, so that the conversion can say why it refuses them.
// Files get their state from the modification times of source and target.
// Finding this out may wait on the disk as long as the listing itself does.
Listing ReadFolder(const QByteArray& folder, EntryKind kind, const QByteArray& pattern = {});

// How the source `name` in `folder` stands beside its scrambled file now, as
// ReadFolder would find it; it may wait on the disk.
SourceState SourceStateOf(const QByteArray& folder, const QByteArray& name);

// The threads that read folders. They are apart from Qt's global pool because
// the raster paint engine fills large areas on that pool and waits for it:
// a long read there would hold up painting.
QThreadPool& FolderReaders();

// ReadFolder on one of FolderReaders, so that a folder of any size never holds up
// the window: `done` then gets what it returns on `receiver`'s thread, and
// never once `receiver` is gone.
void ReadFolderInBackground(QObject* receiver, const QByteArray& folder, EntryKind kind, const QByteArray& pattern,
                            std::function<void(Listing listing)> done);

#endif  // LGZ_WINDOW_FOLDER_READING_H_
