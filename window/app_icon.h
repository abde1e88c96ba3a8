#ifndef LGZ_WINDOW_APP_ICON_H_
#define LGZ_WINDOW_APP_ICON_H_

#include <QIcon>

namespace lgz::window {

// The program's key, drawn at 32 x 32 for the task bar and 16 x 16 for the
// window's caption.
QIcon AppIcon();

}  // namespace lgz::window

#endif  // LGZ_WINDOW_APP_ICON_H_
