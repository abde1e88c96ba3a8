#ifndef LGZ_WINDOW_SOURCE_STATE_H_
#define LGZ_WINDOW_SOURCE_STATE_H_

#include <QByteArray>

#include <string_view>
#include <unordered_set>

namespace lgz::window {

// How a language source stands beside its scrambled language file.
enum class SourceState { kNotScrambled, kOlder, kUpToDate };

// How the source `name` in `folder` stands beside its scrambled file now,
// from the modification times of the two; it may wait on the disk.
SourceState SourceStateOf(const QByteArray& folder, const QByteArray& name);

// The same for a source listed among the files `files` of `folder`: a source
// whose scrambled file is not among them costs no look at the disk.
SourceState SourceStateAmong(const QByteArray& folder, const QByteArray& name,
                             const std::unordered_set<std::string_view>& files);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_SOURCE_STATE_H_
