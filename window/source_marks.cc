/*
 * Draws a round mark for each source state on a transparent pixmap and gathers three sizes of it
 * into one icon, so that Qt can pick the size that fits.
 */
#include "window/source_marks.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace lgz::window {

namespace {

QPixmap DrawMark(SourceState state, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The shapes below are laid out on a 16-unit grid: at size 24 the factor is 1.5, so the ring's
  // 11 units cover 16.5 pixels.
  painter.scale(size / 16.0, size / 16.0);
  // Centred on (8, 8); the 1.5-wide outline reaches from 1.75 to 14.25, inside the grid.
  const QRectF ring(2.5, 2.5, 11, 11);
  switch (state) {
    case SourceState::kNotScrambled:
      // Filled, so that it shows on the selection's colour too.
      painter.setPen(QPen(QColor(128, 128, 128), 1.5));
      painter.setBrush(Qt::white);
      painter.drawEllipse(ring);
      break;
    case SourceState::kOlder:
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(214, 126, 0));
      painter.drawEllipse(ring);
      // The round cap turns the single point into a dot two units wide.
      painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(QPointF(8, 5), QPointF(8, 8.5));
      painter.drawPoint(QPointF(8, 11));
      break;
    case SourceState::kUpToDate: {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(46, 139, 55));
      painter.drawEllipse(ring);
      QPainterPath check;
      check.moveTo(5.2, 8.2);
      check.lineTo(7.2, 10.2);
      check.lineTo(10.8, 6.0);
      painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(check);
      break;
    }
  }
  return pixmap;
}

}  // namespace

QIcon SourceMark(SourceState state) {
  QIcon icon;
  for (const int size : {16, 24, 32}) icon.addPixmap(DrawMark(state, size));
  return icon;
}

}  // namespace lgz::window
