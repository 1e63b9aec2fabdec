// "Print patient`s history": the diary the patient takes home with the monitor, two A4 pages with the
// patient's particulars, the recommendations for the day of monitoring, a table for the verification
// readings before and after the monitoring and a table for the time, activity and symptoms of the day.
// The texts come from PDiary.txt in the interface language (built-in English texts when it has none);
// the particulars are filled in when the user asks for it. Each caller makes its own dialog, sets the
// particulars, shows it and frees it.
#pragma once

#include "report/report_engine.h"
#include "report/report_template.h"
#include "reports/diary_template.h"

#include <QDialog>
#include <QString>
#include <memory>

class QAction;
class QCheckBox;
class QPushButton;

namespace pulvo {

class TFrxForm;
class TReportPreviewForm;

class TFrmPDiary : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmPDiary(QWidget* parent = nullptr);
  ~TFrmPDiary() override;

  void SetPatName(const QString& text) { FPatName = text; }
  void SetDyagnos(const QString& text) { FDyagnos = text; }
  void SetStartDate(const QString& text) { FStartDate = text; }
  void SetRepNum(const QString& text) { FRepNum = text; }
  void SetTestID(const QString& text) { FTestID = text; }

  // Prints (true) or previews the diary.
  void PrintOrPreviewDiary(bool print);
  // Reads the texts of a language into the template; a missing or damaged file or a language without
  // texts is reported and leaves the built-in texts.
  void LoadDiaryTemplate(const QString& languageCode);
  // What the report does before its first page: the texts of the interface language, the particulars
  // and their places after their labels.
  void PatDiaryBeforePrint();
  // What showing the dialog does: the check box only with a test identifier, its state from the settings.
  void FormShow();
  void LoadFillPatientDataChoice();
  void StoreFillPatientDataChoice();

  report::TReportTemplate& PatDiary() { return FTemplate; }
  report::TReportEngine& Engine() { return *FEngine; }

  // Where the texts are read; PDiary.txt beside the program unless set otherwise.
  QString DiaryFile;
  // The program's preview window and export module unless set otherwise.
  TReportPreviewForm* PreviewForm = nullptr;
  TFrxForm* ExportModule = nullptr;

  QCheckBox* cbFillngPD;
  QPushButton* btnPrint;
  QPushButton* btnPrev;
  QPushButton* btnReportCancel;
  QAction* actPrint;
  QAction* actPrev;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildTemplate();
  void ApplyTexts(const TDiaryTexts& texts);
  void PrintOrPreviewClicked(bool print);

  report::TReportTemplate FTemplate;
  std::unique_ptr<report::TReportEngine> FEngine;
  QString FPatName, FDyagnos, FStartDate, FRepNum, FTestID;
};

}  // namespace pulvo
