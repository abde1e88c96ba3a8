// Writes one of the program's XPM drawings as a PNG file for the icon theme:
//   lgz_write_icon_png SIZE OUT.png
#include <QImage>

#include <iostream>
#include <string_view>

#include "window/icons/key_16.xpm"
#include "window/icons/key_32.xpm"

int main(int argc, char* argv[]) {
  const std::string_view size = argc == 3 ? argv[1] : "";
  if (size != "16" && size != "32") {
    std::cerr << "usage: " << argv[0] << " 16|32 OUT.png\n";
    return 2;
  }
  const QImage image(size == "16" ? key_16_xpm : key_32_xpm);
  if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::cerr << argv[0] << ": cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
