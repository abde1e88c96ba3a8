// Writes the program's icon at one size as a PNG file for the icon theme:
// 16 and 32 from the program's own XPM drawings, other sizes rendered from
// the scalable drawing.
//   lgz_write_icon_png SIZE OUT.png [DRAWING.svg]
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <iostream>

#include "window/icons/key_16.xpm"
#include "window/icons/key_32.xpm"

namespace {

QImage Render(const char* drawing, int size) {
  QSvgRenderer renderer(QString::fromLocal8Bit(drawing));
  if (!renderer.isValid()) return {};
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

}  // namespace

int main(int argc, char* argv[]) {
  bool is_number = false;
  const int size = argc >= 3 ? QByteArray(argv[1]).toInt(&is_number) : 0;
  const bool drawn = size == 16 || size == 32;
  if (!is_number || size <= 0 || argc != (drawn ? 3 : 4)) {
    std::cerr << "usage: " << argv[0] << " 16|32 OUT.png, or " << argv[0] << " SIZE OUT.png DRAWING.svg\n";
    return 2;
  }
  const QGuiApplication application(argc, argv);
  const QImage image = drawn ? QImage(size == 16 ? key_16_xpm : key_32_xpm) : Render(argv[3], size);
  if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::cerr << argv[0] << ": cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
