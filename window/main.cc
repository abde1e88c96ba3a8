#include <QApplication>

#include "window/frm_main.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  frmMain window;
  window.show();
  return QApplication::exec();
}
