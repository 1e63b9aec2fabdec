// Takes pictures of Pulvoview as the user sees it: the start page, and the main window with a record
// opened from the command line, normally and embedded.
//
//   pulvoview_screenshot <record.kvf> <picture.png> [/embedded]
//
// Writes <picture>-start.png (before the record opens), <picture>.png (the record open), and the record's
// pages: <picture>-abpm.png (readings and trends), -analysis.png and -regressions.png. Messages the
// program would show go to the standard error output and are answered with their default button.
#include "examination/exam_form.h"
#include "main_form.h"
#include "program_forms.h"
#include "ui/message_box.h"
#include "viewer_start.h"

#include <QApplication>
#include "ui/screenshot_support.h"
#include <QFileInfo>
#include <QSignalSpy>
#include <QTabWidget>
#include <cstdio>

namespace {

bool Save(QWidget* window, const QString& path) { return pulvo::SaveWindowPicture(window, path); }

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: pulvoview_screenshot <record.kvf> <picture.png> [/embedded]\n");
    return 2;
  }
  const QString record = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  const QFileInfo picture(QString::fromLocal8Bit(argv[2]));
  pulvo::PrintMessageBoxes(pulvo::IDNO);
  QStringList arguments{record};
  if (argc > 3) arguments << QString::fromLocal8Bit(argv[3]);
  const pulvo::TViewerCommandLine line = pulvo::ParseViewerCommandLine(arguments);
  pulvo::TProgramVariant variant = pulvo::ViewerVariant(line);
  pulvo::TStartup startup(pulvo::TStartupServices::Default(), variant);
  if (!startup.Start()) return 1;
  pulvo::TMainForm* main = pulvo::Forms().MainForm;
  // Maximized, as the program shows it, on the screen of the run.
  pulvo::ShowMaximizedOnScreen(main);
  Save(main, pulvo::PicturePart(picture.filePath(), QStringLiteral("start")));
  QSignalSpy done(main, &pulvo::TMainForm::OpenFileCompleted);
  variant.AfterShow();
  if (done.isEmpty() && !done.wait(10000)) return 1;
  pulvo::TExamForm* exam = main->ExamForm();
  Save(main, picture.filePath());
  if (exam == nullptr) return 1;
  const std::pair<QWidget*, const char*> pages[] = {
      {exam->ExamSheet, "abpm"}, {exam->AnalysysSheet, "analysis"}, {exam->CorrSheet, "regressions"}};
  for (const auto& [page, part] : pages) {
    exam->MainPageControl->setCurrentWidget(page);
    Save(main, pulvo::PicturePart(picture.filePath(), QLatin1String(part)));
  }
  return 0;
}
