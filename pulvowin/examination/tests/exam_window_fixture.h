// An examination window on a copy of a generated record, shown in a host widget as the main window shows
// it, and closed without questions at the end of the test.
#pragma once

#include "controls/bp_grid.h"
#include "exam_status_bar.h"
#include "examination/exam_form.h"
#include "examination/readings_table.h"
#include "record_fixture.h"

#include <QFileInfo>
#include <QTabWidget>
#include <QWidget>

namespace pulvo::test {

class ExamWindowTest : public RecordTest {
 protected:
  void TearDown() override {
    Close();
    RecordTest::TearDown();
  }
  // Opens a copy of the record in a new window shown in Host, as the main window does.
  TExamForm* OpenWindow(const QString& name) {
    if (File.isEmpty() || QFileInfo(File).fileName() != QFileInfo(name).fileName()) File = Copy(name);
    const int32_t h = ExamLib().OpenKVFFile(File);
    EXPECT_GT(h, 0) << name.toStdString();
    Form = TExamForm::CreateExamForm(&Host, &Status, h);
    Form->Show(&Host);
    Form->FFileName = File;
    Form->FillPatientData();
    Form->SetTimeSeqValidedMeasIdx(ExamLib().GetTimeSeqValidedMeasIdx(h));
    Form->resize(1200, 800);
    return Form;
  }
  // Destroys the window without questions (the record's handle goes with it).
  void Close() {
    if (Form == nullptr) return;
    Form->SetModified(false);
    ExamLib().UpdateKVFFile(Form->GetFileHandle());
    Form->Close();
    delete Form;
    Form = nullptr;
  }
  TBPGrid& Grid() const { return *Form->Readings->ExamResults; }
  int32_t H() const { return Form->GetFileHandle(); }
  void ToReadings() { Form->MainPageControl->setCurrentWidget(Form->ExamSheet); }

  QWidget Host;
  TExamStatusBar Status;
  TExamForm* Form = nullptr;
  QString File;
};

}  // namespace pulvo::test
