/*
 * Builds one icon from two pixmaps compiled in, so no image file is needed.
 */
#include "window/app_icon.h"

#include <QPixmap>

#include "window/icons/key_16.xpm"
#include "window/icons/key_32.xpm"

namespace lgz::window {

QIcon AppIcon() {
  QIcon icon;
  icon.addPixmap(QPixmap(key_32_xpm));
  icon.addPixmap(QPixmap(key_16_xpm));
  return icon;
}

}  // namespace lgz::window
