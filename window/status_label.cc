#include "window/status_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include "window/accessible_role.h"

namespace {

constexpr int kSignGap = 4;

// Red that stands out from the window's background in light and dark styles.
QColor WarningColour(const QPalette& palette) {
  return palette.color(QPalette::Window).lightness() < 128 ? QColor(255, 120, 110) : QColor(176, 0, 32);
}

}  // namespace

StatusLabel::StatusLabel(QWidget* parent) : QLabel(parent) {
  // Screen readers announce what a status bar says; a plain label is read
  // only when the user goes to it.
  SetAccessibleRole("StatusLabel", QAccessible::StatusBar);
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

void StatusLabel::setStatus(const QString& text) { present(text, {}, {}, false); }

void StatusLabel::setSuccess(const QString& text, const QString& detail) { present(text, {}, detail, false); }

void StatusLabel::setFailure(const QString& text, const QString& whole) { present(text, whole, whole, true); }

void StatusLabel::setNotice(const QString& text, const QString& whole) {
  if (!notice_) saved_ = Shown{status_, whole_, detail_, failed_};
  present(text, whole, whole, true);
  notice_ = true;
}

void StatusLabel::clearNotice() {
  if (!notice_) return;
  present(saved_.text, saved_.whole, saved_.detail, saved_.failed);
}

void StatusLabel::present(const QString& text, const QString& whole, const QString& detail, bool failed) {
  notice_ = false;
  status_ = text;
  whole_ = whole.isEmpty() ? text : whole;
  detail_ = detail;
  failed_ = failed;
  if (failed_) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, WarningColour(colours));
    setPalette(colours);
  } else {
    setPalette(QPalette());
  }
  setContentsMargins(failed_ ? height() + kSignGap : 0, 0, 0, 0);
  setAccessibleName(whole_);
  setAccessibleDescription(detail_);
  fit();
}

void StatusLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  if (failed_) setContentsMargins(height() + kSignGap, 0, 0, 0);
  fit();
}

void StatusLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!failed_) return;
  QPainter painter(this);
  const QIcon sign = style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this);
  sign.paint(&painter, QRect(0, 0, height(), height()));
}

void StatusLabel::fit() {
  const QString shown = fontMetrics().elidedText(status_, Qt::ElideRight, contentsRect().width());
  setText(shown);
  if (!detail_.isEmpty()) {
    setToolTip(detail_);
  } else {
    setToolTip(shown == whole_ ? QString() : whole_);
  }
}
