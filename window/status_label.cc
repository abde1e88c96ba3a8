#include "window/status_label.h"

#include <QFontMetrics>

StatusLabel::StatusLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

void StatusLabel::setStatus(const QString& text, const QString& whole) {
  status_ = text;
  whole_ = whole.isEmpty() ? text : whole;
  setAccessibleName(whole_);
  fit();
}

void StatusLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  fit();
}

void StatusLabel::fit() {
  const QString shown = fontMetrics().elidedText(status_, Qt::ElideRight, contentsRect().width());
  setText(shown);
  setToolTip(shown == whole_ ? QString() : whole_);
}
