// The floor of the start-up benchmark: the least a Qt 6 Widgets program does to paint one main window
// of the same size (an application object and one maximised QMainWindow).
#include "first_paint.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QMainWindow window;
  pulvo::bench::TFirstPaint probe;
  window.installEventFilter(&probe);
  window.showMaximized();
  return QApplication::exec();
}
