#ifndef LGZ_WINDOW_STARTUP_MESSAGES_H_
#define LGZ_WINDOW_STARTUP_MESSAGES_H_

#include <QtGlobal>

#include <string>
#include <vector>

namespace lgz::window {

// While the application object is made: without a display to open the
// window on, Qt would print a page about its plugins and abort. This says so
// in one line instead and ends the program with status 1. Qt's other
// messages of that time are held and passed on once the display is open.
class StartupMessages {
 public:
  StartupMessages();
  StartupMessages(const StartupMessages&) = delete;
  StartupMessages& operator=(const StartupMessages&) = delete;
  ~StartupMessages();

  // The line said when no display answers.
  static std::string NoDisplayText();

 private:
  QtMessageHandler previous_;
};

}  // namespace lgz::window

#endif  // LGZ_WINDOW_STARTUP_MESSAGES_H_
