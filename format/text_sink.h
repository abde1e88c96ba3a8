#ifndef LGZ_FORMAT_TEXT_SINK_H_
#define LGZ_FORMAT_TEXT_SINK_H_

#include <functional>
#include <string_view>

namespace lgz {

// Receives the bytes of a file piece by piece, in order: for output that goes
// to a stream (standard output, a pipe) rather than replacing a file.
using TextSink = std::function<void(std::string_view text)>;

}  // namespace lgz

#endif  // LGZ_FORMAT_TEXT_SINK_H_
