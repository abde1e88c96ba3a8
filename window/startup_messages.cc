#include "window/startup_messages.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace lgz::window {

namespace {

// The context's strings live in the library that logged them, for as long
// as the program runs.
struct Held {
  QtMsgType type;
  const char* file;
  int line;
  const char* function;
  const char* category;
  QString message;
};

std::vector<Held>& HeldMessages() {
  static std::vector<Held> held;
  return held;
}

// Qt's own threads (the display connection's, D-Bus's) may report while
// the application is being made.
std::mutex& HeldMessagesLock() {
  static std::mutex lock;
  return lock;
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    // Nothing is left to do should standard error fail too.
    (void)std::fputs(StartupMessages::NoDisplayText().c_str(), stderr);
    (void)std::fflush(stderr);
    std::_Exit(1);
  }
  const std::lock_guard lock(HeldMessagesLock());
  HeldMessages().push_back(Held{type, context.file, context.line, context.function, context.category, message});
}

}  // namespace

StartupMessages::StartupMessages() : previous_(qInstallMessageHandler(Hold)) {}

StartupMessages::~StartupMessages() {
  qInstallMessageHandler(previous_);
  std::vector<Held> held_messages;
  {
    const std::lock_guard lock(HeldMessagesLock());
    held_messages = std::exchange(HeldMessages(), {});
  }
  for (const Held& held : held_messages) {
    if (held.type == QtDebugMsg) continue;
    qt_message_output(held.type, QMessageLogContext(held.file, held.line, held.function, held.category), held.message);
  }
}

std::string StartupMessages::NoDisplayText() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string reason =
      display != nullptr && *display != '\0'   ? std::string("no display answers at DISPLAY=") + display
      : wayland != nullptr && *wayland != '\0' ? std::string("no display answers at WAYLAND_DISPLAY=") + wayland
                                               : std::string("no display, DISPLAY is not set");
  return "encrypt-language-files: cannot open the window: " + reason + "; lgz scrambles language sources without one\n";
}

}  // namespace lgz::window
