// Takes pictures of Arvelo's main window on a vascular exam: the patient data, the measurement table with
// the reliability check, and each result page (stiffness, central aortic pressure with its parameters and
// its pulse waves, ABI, vascular age), and of the report's pages.
//
//   arvelo_screenshot <data file> <folder>
//
// The data file's readings become the exam: the first three arm measurements, the rest ankle measurements.
// It is worked on in a copy in a temporary archive; the settings of the run stay in the environment's
// folders. Writes patient.png, table.png, stiffness.png, central.png, pulse-waves.png, abi.png, age.png,
// system-settings.png (the system settings dialog), report-setup.png, user-settings.png, measurement.png
// (the measurement dialog), report-<n>.png and no-measurements.png (the same data file as an exam whose
// side file lists no measurement) into the folder.
#include "arv_main_form.h"
#include "arv_report_data.h"
#include "arv_report_form.h"
#include "arv_result_pages.h"
#include "arv_startup.h"
#include "report/prepared_report.h"
#include "settings/bp_config.h"
#include "ui/message_box.h"
#include "ui/screenshot_support.h"
#include "ui/system_settings_form.h"
#include "util/translate.h"
#include "vascular/arv_side_file.h"
#include "wait_change_form.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sfygox/sfygox.h>

namespace {

void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

bool Save(QWidget* window, const QString& path) { return pulvo::SaveWindowPicture(window, path); }

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: arvelo_screenshot <data file> <folder>\n");
    return 2;
  }
  const QString file = QString::fromLocal8Bit(argv[1]);
  const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + u'/';
  QDir().mkpath(folder);
  QTemporaryDir work;
  const QString archive = work.filePath(QStringLiteral("KVF"));
  QDir().mkpath(archive);
  const QString copy = archive + QStringLiteral("/ARV0001.kvf");
  QFile::copy(file, copy);
  QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
  {
    const int32_t h = OpenKVFFile(QFile::encodeName(copy).constData());
    if (h <= 0) {
      std::fprintf(stderr, "%s did not open: status %d\n", qPrintable(file), int(GetCurrentWizardState()));
      return 1;
    }
    pulvo::TArvSideFileContent side;
    for (int n = 1; n <= GetMeasCount(h); ++n)
      if (GetMeasType(h, n) == 1) side.Entries.push_back({n, n <= 3 ? pulvo::vmArm : pulvo::vmLeg, pulvo::vsUnknown});
    FreeKVFFile(h);
    pulvo::WriteArvSideFile(pulvo::ArvSideFileName(copy), side);
  }

  pulvo::TArvStartup startup;
  if (!startup.Start()) return 1;
  pulvo::SystemOptions.ArcPath = archive;
  pulvo::SetMessageBoxHandler([](QWidget*, const QString& text, const QString&, unsigned) {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    return pulvo::IDNO;
  });
  pulvo::TarvFrmMain& w = *startup.MainForm();
  // Maximized, as the program shows it, on the screen of the run.
  pulvo::ShowMaximizedOnScreen(&w);
  w.FormShow({pulvo::ArvSideFileName(copy)});
  Settle();

  w.PageControl->setCurrentWidget(w.PatientPage);
  Save(&w, folder + QStringLiteral("patient.png"));
  w.PageControl->setCurrentWidget(w.ResultsPage);
  w.lvMeasList->SelectRow(1);
  Save(&w, folder + QStringLiteral("table.png"));
  pulvo::TArvResultPages& pages = *w.ResultPages;
  pages.Pages->setCurrentWidget(pages.StiffnessPage);
  Save(&w, folder + QStringLiteral("stiffness.png"));
  pages.Pages->setCurrentWidget(pages.CentralPage);
  pages.CentralPages->setCurrentWidget(pages.CentralParamsPage);
  Save(&w, folder + QStringLiteral("central.png"));
  pages.CentralPages->setCurrentWidget(pages.PulseWavePage);
  Save(&w, folder + QStringLiteral("pulse-waves.png"));
  pages.Pages->setCurrentWidget(pages.ABIPage);
  Save(&w, folder + QStringLiteral("abi.png"));
  pages.Pages->setCurrentWidget(pages.AgePage);
  Save(&w, folder + QStringLiteral("age.png"));

  // The system settings dialog as the menu opens it (its question answered Yes).
  pulvo::SetMessageBoxHandler([](QWidget*, const QString& text, const QString&, unsigned) {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    return pulvo::IDYES;
  });
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<pulvo::TSystemSettingsForm*>(QApplication::activeModalWidget())) {
      Save(dialog, folder + QStringLiteral("system-settings.png"));
      dialog->reject();
    }
  });
  w.ActOverallSettings->trigger();
  pulvo::SetMessageBoxHandler([](QWidget*, const QString& text, const QString&, unsigned) {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    return pulvo::IDNO;
  });
  // The report's set-up and the user settings as the menus open them.
  const auto pictureModal = [&](QAction* action, const QString& name) {
    QTimer::singleShot(0, [&, name] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        Save(dialog, folder + name);
        dialog->reject();
      }
    });
    action->trigger();
  };
  pictureModal(w.ActPrint, QStringLiteral("report-setup.png"));
  pictureModal(w.ActExamSettings, QStringLiteral("user-settings.png"));
  // The measurement dialog with its longest status line.
  pulvo::TWaitChangeForm& measurement = pulvo::TheWaitChangeForm();
  measurement.show();
  measurement.ShowInfoState(pulvo::TranslateText("Measurement") + QStringLiteral("...") +
                                pulvo::TranslateText("Downloading the data..."),
                            Qt::blue, true);
  Save(&measurement, folder + QStringLiteral("measurement.png"));
  measurement.hide();

  // The report's pages as the preview draws them.
  w.ReportForm->PreviewForm = nullptr;
  w.BuildReport(true);
  const auto prepared = w.ReportForm->Prepared();
  for (int i = 0; i < prepared->PageCount(); ++i) {
    const pulvo::report::TPreparedPage& page = prepared->Pages[static_cast<size_t>(i)];
    QImage image(page.Size.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    pulvo::report::DrawPage(p, page);
    p.end();
    const QString path = folder + QStringLiteral("report-%1.png").arg(i + 1);
    std::fprintf(stderr, "%s %s\n", image.save(path) ? "saved" : "could not save", qPrintable(path));
  }

  // An exam without measurements: its result page says so under its title.
  w.Exam().SetMustSave(false);
  const QString empty = archive + QStringLiteral("/ARV0002.kvf");
  QFile::copy(file, empty);
  QFile::setPermissions(empty, QFile::permissions(empty) | QFileDevice::WriteOwner);
  pulvo::WriteArvSideFile(pulvo::ArvSideFileName(empty), pulvo::TArvSideFileContent{});
  w.FormShow({empty});
  Settle();
  w.PageControl->setCurrentWidget(w.ResultsPage);
  Save(&w, folder + QStringLiteral("no-measurements.png"));
  w.Exam().SetMustSave(false);
  return 0;
}
