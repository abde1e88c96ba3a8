#ifndef LGZ_WINDOW_STATUS_LABEL_H_
#define LGZ_WINDOW_STATUS_LABEL_H_

#include <QLabel>
#include <QString>

// A one-line label that never clips a text mid-letter: a text wider than the
// label ends in an ellipsis, and the whole text is then in its tooltip and
// always in its accessible name.
class StatusLabel : public QLabel {
  Q_OBJECT

 public:
  explicit StatusLabel(QWidget* parent = nullptr);

  // Shows `text`; `whole`, when given, is the longer form that the tooltip
  // and assistive technology offer instead of `text`.
  void setStatus(const QString& text, const QString& whole = {});
  const QString& status() const { return status_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fit();

  QString status_;
  QString whole_;
};

#endif  // LGZ_WINDOW_STATUS_LABEL_H_
