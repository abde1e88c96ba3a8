#ifndef LGZ_WINDOW_SOURCE_MARKS_H_
#define LGZ_WINDOW_SOURCE_MARKS_H_

#include <QIcon>

#include "window_rules/source_state.h"

namespace lgz::window {

// The mark beside a source's name: a check for a scrambled file as new as its
// source, an exclamation mark for one older than its source, an empty ring for
// none. The shapes differ as well as the colours.
QIcon SourceMark(SourceState state);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_SOURCE_MARKS_H_
