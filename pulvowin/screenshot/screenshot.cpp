// Takes pictures of the main window with a record of an archive open, as the user sees it: the
// program starts as usual, opens the archive's first data file through the open-file worker and saves
// the window with the patient page and with the readings page in front.
//
//   pulvowin_screenshot <archive folder> <picture.png>
//
// Writes <picture>.png (readings page), <picture>-patient.png, <picture>-start.png (the start page), the
// graph pages of a record with raw records (<picture>-signals.png, <picture>-signals-marks.png with a
// 22-second window, <picture>-curve.png, <picture>-pulse.png, and the oscillometric curve of every reading
// that has a raw record, <picture>-curve-<row>.png), <picture>-conclusion.png (the table beside
// the charts, the conclusion editor docked), <picture>-conclusion-load.png (the pressure loads beside the
// docked editor) and <picture>-conclusion-load-end.png (the same after Ctrl+End),
// <picture>-conclusion-floating.png (the whole screen with the editor floating, shown again from a place
// stored at 0,0), the reading and event dialogs (<picture>-reading.png,
// <picture>-event.png), the interpretation wizard (<picture>-wizard-step1.png, <picture>-wizard.png), the
// analysis parameters when the record has no aorta length (<picture>-analysis-parameters.png) and
// the settings dialogs (<picture>-options.png, <picture>-options-analysis.png, <picture>-options-<n>.png
// for the further pages, <picture>-system.png) and the small windows (<picture>-wait.png,
// <picture>-progress.png, <picture>-progress-bar.png, <picture>-wait-dialog.png). Messages the program would show are
// written to the standard error output and answered with their default button. Exit code 0 when a
// record was open in the pictures.
#include "ui/window_picture.h"
#include "main_form.h"
#include "options_form.h"
#include "preparation/edit_analise_form.h"
#include "program_forms.h"
#include "settings/bp_config.h"
#include "conclusion/conclusion_editor.h"
#include "conclusion/resume_wizard.h"
#include "exam_library.h"
#include "examination/edit_event_form.h"
#include "examination/edit_meas_form.h"
#include "examination/exam_form.h"
#include "examination/readings_table.h"
#include "exampages/analysis_page.h"
#include "ui/file_open_wait_form.h"
#include "ui/progress_form.h"
#include "ui/wait_dlg_form.h"
#include "startup.h"
#include "ui/message_box.h"
#include "ui/system_settings_form.h"
#include "util/folders.h"

#include <QApplication>
#include "ui/screenshot_support.h"
#include <QLabel>
#include <QProgressBar>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <cstdio>

namespace {

bool Save(QWidget* window, const QString& path) { return pulvo::SaveWindowPicture(window, path); }

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: pulvowin_screenshot <archive folder> <picture.png>\n");
    return 2;
  }
  const QString archive = pulvo::IncludeBackslash(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
  const QString picture = QString::fromLocal8Bit(argv[2]);

  pulvo::PrintMessageBoxes(pulvo::IDNO);

  pulvo::TStartup startup;
  if (!startup.Start()) return 1;
  pulvo::SystemOptions.ArcPath = archive;
  pulvo::TMainForm* main = pulvo::Forms().MainForm;
  // The analysis parameters, which opening a record without an aorta length brings up: pictured, then
  // cancelled.
  pulvo::TEditAnaliseForm* analysis = pulvo::Forms().EditAnaliseForm;
  analysis->ShowModal = [analysis, picture] {
    const QFileInfo shot(picture);
    analysis->show();
    Save(analysis, shot.path() + u'/' + shot.completeBaseName() + QStringLiteral("-analysis-parameters.png"));
    analysis->hide();
    return int(QDialog::Rejected);
  };
  main->show();
  QCoreApplication::processEvents();

  const QStringList files =
      QDir(archive).entryList({QStringLiteral("*.kvf")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  if (files.isEmpty()) {
    std::fprintf(stderr, "no data file in %s\n", qPrintable(archive));
    Save(main, picture);
    return 1;
  }
  const QFileInfo info(picture);
  const QString stem = info.path() + u'/' + info.completeBaseName();
  Save(main, stem + QStringLiteral("-start.png"));
  QSignalSpy done(main, &pulvo::TMainForm::OpenFileCompleted);
  main->StartOpenFileThread(archive + files.first(), false);
  // A fast open may have ended while the start still processed pending events.
  if ((done.isEmpty() && !done.wait(20000)) || main->ExamForm() == nullptr) {
    std::fprintf(stderr, "%s did not open\n", qPrintable(files.first()));
    Save(main, picture);
    return 1;
  }
  Save(main, stem + QStringLiteral("-patient.png"));
  pulvo::TExamForm* exam = main->ExamForm();
  exam->MainPageControl->setCurrentWidget(exam->ExamSheet);
  const bool saved = Save(main, picture);

  // The graph pages of the raw records: the signals (and a narrower window, whose marks carry their
  // signs), the oscillometric curve and the pulse waves.
  if (pulvo::TRawRecordPages* pages = exam->GraphPages) {
    QTabWidget* graphs = exam->GraphPageControl;
    graphs->setCurrentWidget(pages->SignalSheet);
    Save(main, stem + QStringLiteral("-signals.png"));
    pages->SignalSheet->BPSignalPanels->StretchXNextStep();
    pages->SignalSheet->BPSignalPanels->StretchXNextStep();
    Save(main, stem + QStringLiteral("-signals-marks.png"));
    graphs->setCurrentWidget(pages->DomeSheet);
    Save(main, stem + QStringLiteral("-curve.png"));
    graphs->setCurrentWidget(pages->HemoGraphsSheet);
    Save(main, stem + QStringLiteral("-pulse.png"));
    // The curve of every reading with a raw record, each as the user sees it after selecting its row (a
    // raw record stored without marks gets them when it is read).
    graphs->setCurrentWidget(pages->DomeSheet);
    const int32_t fh = exam->GetFileHandle();
    int curves = 0;
    for (int row = 1; row <= pulvo::ExamLib().GetMeasCount(fh); ++row) {
      if (pulvo::ExamLib().GetMeasType(fh, row) != 1 || !pulvo::ExamLib().WaveExist(fh, row)) continue;
      exam->Readings->SelectRow(row);
      Save(main, stem + QStringLiteral("-curve-%1.png").arg(row));
      ++curves;
    }
    std::fprintf(stderr, "%d oscillometric curves pictured\n", curves);
    exam->Readings->SelectRow(1);
    graphs->setCurrentIndex(0);
  }

  // The table beside the charts, with the conclusion editor docked under the pages.
  main->actViewVertical->trigger();
  pulvo::TConclusionEditor* editor = exam->ConclusionEditor();
  editor->setFloating(false);
  main->ViewResume->setChecked(true);
  main->ViewResumeExecute();
  exam->setResumeText(QStringLiteral("24-hour monitoring: mean daytime and night-time pressure within normal limits."));
  Save(main, stem + QStringLiteral("-conclusion.png"));
  // The pressure loads beside the docked editor: the sheet scrolls, its charts keep their plots.
  if (auto* analysis = qobject_cast<pulvo::TAnalysisPage*>(exam->HostedPage(pulvo::TExamForm::epAnalysis))) {
    // The window has the keyboard, as when the user works in it (a virtual display activates nothing).
    QApplication::setActiveWindow(main);
    exam->MainPageControl->setCurrentWidget(exam->AnalysysSheet);
    analysis->AnalysisPage->setCurrentWidget(analysis->TabSheet2);
    Save(main, stem + QStringLiteral("-conclusion-load.png"));
    // Ctrl+End, pressed wherever the change of page left the keyboard, brings the sheet's bottom into view.
    if (QWidget* keyboard = QApplication::focusWidget()) {
      QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
      QCoreApplication::sendEvent(keyboard, &end);
    }
    Save(main, stem + QStringLiteral("-conclusion-load-end.png"));
    exam->MainPageControl->setCurrentWidget(exam->ExamSheet);
  }

  // The editor floating, its place stored at 0,0 by an older version: shown with F5 it stands below the
  // main window's menu, not over the menu, the tool bar and the page tabs. The whole screen is pictured.
  editor->setFloating(true);
  editor->SetFloatingPlace(QRect(QPoint(0, 0), QSize(editor->width(), 320)));
  main->ViewResume->setChecked(false);
  main->ViewResumeExecute();
  main->ViewResume->setChecked(true);
  main->ViewResumeExecute();
  QCoreApplication::processEvents();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QString path = stem + QStringLiteral("-conclusion-floating.png");
    std::fprintf(stderr, "%s %s\n", screen->grabWindow(0).save(path) ? "saved" : "could not save", qPrintable(path));
  }
  editor->setFloating(false);

  // The reading and event dialogs on the record's first reading and first event, and the wizard.
  const int32_t h = exam->GetFileHandle();
  pulvo::TExamLibrary& lib = pulvo::ExamLib();
  for (int row = 1, reading = 0, event = 0; row <= lib.GetMeasCount(h) && !(reading && event); ++row) {
    const int type = lib.GetMeasType(h, row);
    if (type == 1 && !reading) {
      reading = row;
      auto* dialog = new pulvo::TEditMeasForm;
      dialog->FillForm(h, row);
      dialog->show();
      Save(dialog, stem + QStringLiteral("-reading.png"));
      delete dialog;
    } else if (type == 2 && !event) {
      event = row;
      auto* dialog = new pulvo::TEditEventForm;
      dialog->FillEditForm(h, row, exam->FFileName);
      dialog->show();
      Save(dialog, stem + QStringLiteral("-event.png"));
      delete dialog;
    }
  }
  pulvo::TResumeWizard wizard;
  pulvo::TResumeWizardSetupData data;
  data.FileHandle = h;
  data.ResumeMaxLinesCount = exam->FResumeMaxLines;
  data.ValidMeasCount_DAY = exam->FValidMeasCount_DAY;
  data.ValidMeasCount_Night = exam->FValidMeasCount_Night;
  wizard.SetupResumeWizard(data);
  wizard.show();
  wizard.GoToPage(pulvo::TResumeWizard::pgParams1);
  Save(&wizard, stem + QStringLiteral("-wizard-step1.png"));
  wizard.GoToPage(pulvo::TResumeWizard::pgResume);
  Save(&wizard, stem + QStringLiteral("-wizard.png"));
  wizard.hide();

  // The two settings dialogs, shown without blocking.
  pulvo::TOptionsForm* options = pulvo::Forms().OptionsForm;
  options->show();
  Save(options, stem + QStringLiteral("-options.png"));
  options->PageControl->setCurrentIndex(1);
  Save(options, stem + QStringLiteral("-options-analysis.png"));
  // The other pages, by their number.
  for (int page = 2; page < options->PageControl->count(); ++page) {
    options->PageControl->setCurrentIndex(page);
    Save(options, stem + QStringLiteral("-options-%1.png").arg(page + 1));
  }
  options->hide();
  pulvo::TSystemSettingsForm system;
  system.FillControls();
  system.show();
  Save(&system, stem + QStringLiteral("-system.png"));
  system.hide();

  // The small windows: the file-open wait window, the progress window with its label and with its bar
  // (as the automatic import shows it), the wait dialog.
  pulvo::TProgramForms& forms = pulvo::Forms();
  forms.FileOpenWaitForm->show();
  Save(forms.FileOpenWaitForm, stem + QStringLiteral("-wait.png"));
  forms.FileOpenWaitForm->hide();
  forms.ProgressForm->show();
  Save(forms.ProgressForm, stem + QStringLiteral("-progress.png"));
  forms.ProgressForm->Label1->hide();
  forms.ProgressForm->PrBar->setRange(0, 4);
  forms.ProgressForm->PrBar->setValue(2);
  forms.ProgressForm->PrBar->show();
  Save(forms.ProgressForm, stem + QStringLiteral("-progress-bar.png"));
  forms.ProgressForm->hide();
  forms.ProgressForm->Label1->show();
  forms.ProgressForm->PrBar->hide();
  forms.WaitDlgForm->Process(QStringLiteral("Please wait..."));
  Save(forms.WaitDlgForm, stem + QStringLiteral("-wait-dialog.png"));
  forms.WaitDlgForm->Process(QString());
  main->close();
  return saved ? 0 : 1;
}
