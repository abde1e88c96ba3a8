#ifndef LGZ_WINDOW_STATUS_LABEL_H_
#define LGZ_WINDOW_STATUS_LABEL_H_

#include <QLabel>
#include <QString>

namespace lgz::window {

// A one-line status label that never clips a text mid-letter: a text wider
// than the label ends in an ellipsis, and the whole text is then in its
// tooltip and always in its accessible name. A failure shows in the warning
// colour behind a warning sign. Assistive technology meets it as a status bar.
class StatusLabel : public QLabel {
  Q_OBJECT

 public:
  explicit StatusLabel(QWidget* parent = nullptr);

  // Shows `text`, whole in the tooltip when it does not fit.
  void setStatus(const QString& text);
  // Shows `text` after a success; `detail`, what was done, is its tooltip
  // and accessible description.
  void setSuccess(const QString& text, const QString& detail);
  // Shows `text`, a short form of the failure `whole`, as a warning.
  void setFailure(const QString& text, const QString& whole);
  // Shows the failure `text` (short) and `whole` over the status until
  // clearNotice, which brings the status back, or until the next status.
  void setNotice(const QString& text, const QString& whole);
  void clearNotice();
  const QString& status() const { return message_.text; }
  bool failed() const { return message_.failed; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Message {
    QString text;
    QString whole;  // the text that does not fit; empty for `text` itself
    QString detail;
    bool failed = false;
  };

  void present(Message message);
  void fit();

  Message message_;
  bool notice_ = false;
  Message saved_;  // what a notice covers
};

}  // namespace lgz::window

#endif  // LGZ_WINDOW_STATUS_LABEL_H_
