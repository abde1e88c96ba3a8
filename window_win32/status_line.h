#ifndef LGZ_WINDOW_WIN32_STATUS_LINE_H_
#define LGZ_WINDOW_WIN32_STATUS_LINE_H_

#include <windows.h>

#include <string>

#include "window_rules/layout.h"

namespace lgz::window {

// lblDone: one line of status, a static text that ends in an ellipsis when
// the text is wider than the line, with the whole text, or what was done, in
// its tooltip. A failure shows the system's warning sign before the text,
// in the warning colour. A notice covers the status until it is cleared.
class StatusLine {
 public:
  StatusLine(HWND parent, HINSTANCE instance);
  StatusLine(const StatusLine&) = delete;
  StatusLine& operator=(const StatusLine&) = delete;
  ~StatusLine() = default;

  HWND text() const { return text_; }
  void Place(const Rect& pixels, HFONT font, int dpi);

  void SetStatus(const std::string& text);
  // `detail`, what was done, is the tooltip.
  void SetSuccess(const std::string& text, const std::string& detail);
  // `text` is a short form of the failure `whole`.
  void SetFailure(const std::string& text, const std::string& whole);
  void SetNotice(const std::string& text, const std::string& whole);
  void ClearNotice();
  bool failed() const { return message_.failed; }

  // The answer to WM_CTLCOLORSTATIC for the text: the warning colour after a
  // failure.
  HBRUSH Colour(HDC dc) const;

 private:
  struct Message {
    std::string text;
    std::string detail;  // the tooltip; empty for the text itself when cut
    bool failed = false;
  };

  void Present(Message message);
  void Fit();

  HWND text_;
  HWND sign_;
  HWND tooltip_;
  Rect place_;
  Message message_;
  bool notice_ = false;
  Message saved_;  // what a notice covers
};

}  // namespace lgz::window

#endif  // LGZ_WINDOW_WIN32_STATUS_LINE_H_
