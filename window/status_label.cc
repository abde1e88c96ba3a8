#include "window/status_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <utility>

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

void StatusLabel::setStatus(const QString& text) { present({text, {}, {}, false}); }

void StatusLabel::setSuccess(const QString& text, const QString& detail) { present({text, {}, detail, false}); }

void StatusLabel::setFailure(const QString& text, const QString& whole) { present({text, whole, whole, true}); }

void StatusLabel::setNotice(const QString& text, const QString& whole) {
  if (!notice_) saved_ = shown_;
  present({text, whole, whole, true});
  notice_ = true;
}

void StatusLabel::clearNotice() {
  if (notice_) present(saved_);
}

void StatusLabel::present(Shown shown) {
  notice_ = false;
  if (shown.whole.isEmpty()) shown.whole = shown.text;
  shown_ = std::move(shown);
  if (shown_.failed) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, WarningColour(colours));
    setPalette(colours);
  } else {
    setPalette(QPalette());
  }
  setAccessibleName(shown_.whole);
  setAccessibleDescription(shown_.detail);
  fit();
}

void StatusLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  fit();
}

void StatusLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!shown_.failed) return;
  QPainter painter(this);
  const QIcon sign = style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this);
  sign.paint(&painter, QRect(0, 0, height(), height()));
}

void StatusLabel::fit() {
  // Room for the warning sign, which is as high as the label.
  setContentsMargins(shown_.failed ? height() + kSignGap : 0, 0, 0, 0);
  const QString shown = fontMetrics().elidedText(shown_.text, Qt::ElideRight, contentsRect().width());
  setText(shown);
  if (!shown_.detail.isEmpty()) {
    setToolTip(shown_.detail);
  } else {
    setToolTip(shown == shown_.whole ? QString() : shown_.whole);
  }
}
