#ifndef LGZ_WINDOW_WIN32_SOURCE_MARKS_H_
#define LGZ_WINDOW_WIN32_SOURCE_MARKS_H_

#include <windows.h>
#include <commctrl.h>

namespace lgz::window {

// The marks beside the sources, `size` pixels square, in the order of
// SourceState: an empty grey ring for a source not scrambled, an orange disc
// with an exclamation mark for one whose scrambled file is older, a green
// disc with a check for one up to date. The shapes differ as well as the
// colours, as in the Qt window.
HIMAGELIST SourceMarks(int size);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_WIN32_SOURCE_MARKS_H_
