#include "window/status_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <utility>

#include "window/accessible_role.h"

namespace lgz::window {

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
  SetAccessibleRole(staticMetaObject.className(), QAccessible::StatusBar);
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

void StatusLabel::setStatus(const QString& text) { present({text, {}, {}, false}); }

void StatusLabel::setSuccess(const QString& text, const QString& detail) { present({text, {}, detail, false}); }

void StatusLabel::setFailure(const QString& text, const QString& whole) { present({text, whole, whole, true}); }

void StatusLabel::setNotice(const QString& text, const QString& whole) {
  if (!notice_) saved_ = message_;
  present({text, whole, whole, true});
  notice_ = true;
}

void StatusLabel::clearNotice() {
  if (notice_) present(saved_);
}

void StatusLabel::present(Message message) {
  notice_ = false;
  if (message.whole.isEmpty()) message.whole = message.text;
  message_ = std::move(message);
  if (message_.failed) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, WarningColour(colours));
    setPalette(colours);
  } else {
    setPalette(QPalette());
  }
  setAccessibleName(message_.whole);
  setAccessibleDescription(message_.detail);
  fit();
}

void StatusLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  fit();
}

void StatusLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!message_.failed) return;
  QPainter painter(this);
  const QIcon sign = style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this);
  sign.paint(&painter, QRect(0, 0, height(), height()));
}

void StatusLabel::fit() {
  // Room for the warning sign, which is as high as the label.
  setContentsMargins(message_.failed ? height() + kSignGap : 0, 0, 0, 0);
  const QString fitted = fontMetrics().elidedText(message_.text, Qt::ElideRight, contentsRect().width());
  setText(fitted);
  if (!message_.detail.isEmpty()) {
    setToolTip(message_.detail);
  } else {
    setToolTip(fitted == message_.whole ? QString() : message_.whole);
  }
}

}  // namespace lgz::window
