// Pulvowin as it starts, up to its first painted main window: the start-up probe of the start-up
// benchmark. Messages the start would show are written to the standard error output and answered with
// their default button, so that the probe never waits for a user.
#include "first_paint.h"

#include "main_form.h"
#include "program_forms.h"
#include "startup.h"
#include "ui/message_box.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  pulvo::SetMessageBoxHandler([](QWidget*, const QString& text, const QString& caption, unsigned flags) {
    std::fprintf(stderr, "[%s] %s\n", qPrintable(caption), qPrintable(text));
    return (flags & 0x0Fu) == pulvo::MB_OK ? pulvo::IDOK : pulvo::IDNO;
  });
  pulvo::TStartup startup;
  if (!startup.Start()) return 1;
  pulvo::bench::TFirstPaint probe;
  pulvo::Forms().MainForm->installEventFilter(&probe);
  return startup.Run();
}
