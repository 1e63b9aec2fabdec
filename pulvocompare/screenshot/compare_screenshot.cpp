// Takes pictures of PulvoCompare as the user sees it: the start page, the opening dialog with a pair of
// records, every page of the comparison, the parameter comparison, the report dialog and both report
// pages in the preview.
//
//   pulvocompare_screenshot <older.kvf> <newer.kvf> <picture.png>
//
// Writes <picture>-start.png, <picture>-open.png, <picture>-<page>.png for the six pages
// (statistics, load, fall, morning, hourly, parameters), <picture>-report.png and
// <picture>-preview-1.png and -2.png, the report made from the first page; <picture>-report-page-1.png and
// -2.png are its pages whole; <picture>-open-failed.png the opening dialog after the newer record was
// opened again from a damaged file. Messages go to the standard error output.
#include "compare_forms.h"
#include "compare_main_form.h"
#include "compare_start.h"
#include "files_open_form.h"
#include "report_form.h"

#include "report/prepared_report.h"
#include "report/report_preview_form.h"
#include "ui/message_box.h"

#include <QApplication>
#include "ui/screenshot_support.h"
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

QString Name(const QFileInfo& picture, const char* part) {
  return pulvo::PicturePart(picture.filePath(), QLatin1String(part));
}

bool Save(QWidget* window, const QString& path) { return pulvo::SaveWindowPicture(window, path); }

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: pulvocompare_screenshot <older.kvf> <newer.kvf> <picture.png>\n");
    return 2;
  }
  const QString older = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  const QString newer = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
  const QFileInfo picture(QString::fromLocal8Bit(argv[3]));
  pulvo::PrintMessageBoxes(pulvo::IDNO);
  using namespace pulvo::compare;
  pulvo::TStartup startup(CompareServices(), CompareVariant());
  if (!startup.Start()) return 1;
  TMainForm* main = CompareForms().MainForm;
  // Maximized, as the program shows it, on the screen of the run.
  pulvo::ShowMaximizedOnScreen(main);
  Save(main, Name(picture, "start"));

  TFrmFilesOpen* dialog = CompareForms().FrmFilesOpen;
  dialog->show();
  dialog->FromAnyplace->click();
  QStringList answers{newer, older};
  dialog->ChooseFile = [answers](const QString&) mutable { return answers.takeFirst(); };
  dialog->ButOpen2->click();
  dialog->ButOpen1->click();
  Save(dialog, Name(picture, "open"));
  dialog->ButCompare->click();
  if (main->GetFHandler(1) <= 0 || main->GetFHandler(2) <= 0) return 1;

  const char* pages[] = {"statistics", "load", "fall", "morning", "hourly", "parameters"};
  for (int i = 0; i < main->Tabs->count(); ++i) {
    main->Tabs->setCurrentIndex(i);
    Save(main, Name(picture, pages[i]));
  }
  main->Tabs->setCurrentIndex(4);
  main->ShowHourlyView(hvDiff);
  Save(main, Name(picture, "hourly-difference"));

  // The report is made from the first page, as from any other: it is the same from every page.
  main->Tabs->setCurrentIndex(0);
  TFrmReport* report = CompareForms().FrmReport;
  QTimer::singleShot(0, [&] {
    Save(report, Name(picture, "report"));
    report->PreviewClick();
  });
  pulvo::TReportPreviewForm* preview = CompareForms().ReportPreviewForm;
  QTimer::singleShot(300, [&] {
    // Maximized, as the program shows it.
    pulvo::ShowMaximizedOnScreen(preview);
    Save(preview, Name(picture, "preview-1"));
    preview->Preview->Next();
    Save(preview, Name(picture, "preview-2"));
    preview->close();
  });
  report->Execute();
  // The report's pages whole, as they print.
  const auto prepared = report->Engine().Prepared();
  for (int i = 0; prepared && i < prepared->PageCount(); ++i) {
    const pulvo::report::TPreparedPage& page = prepared->Pages[static_cast<size_t>(i)];
    QImage image(page.Size.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      pulvo::report::DrawPage(painter, page);
    }
    const QString path = Name(picture, QStringLiteral("report-page-%1").arg(i + 1).toLatin1().constData());
    std::fprintf(stderr, "%s %s\n", image.save(path) ? "saved" : "could not save", qPrintable(path));
  }

  // The newer record opened again from a damaged file: the dialog keeps nothing of the record before.
  QTemporaryDir scratch;
  const QString damaged = scratch.filePath(QStringLiteral("DAMAGED.kvf"));
  {
    QFile file(damaged);
    if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(4096, 'Z'));
  }
  dialog->show();
  QStringList again{newer, damaged};
  dialog->ChooseFile = [again](const QString&) mutable { return again.takeFirst(); };
  dialog->ButOpen2->click();
  dialog->ButOpen2->click();
  Save(dialog, Name(picture, "open-failed"));
  dialog->hide();
  return 0;
}
