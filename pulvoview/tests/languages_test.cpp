// Pulvoview's window cuts none of its texts in Russian or English: its start page and a record open.
#include "viewer_program_fixture.h"

#include "controls/text_fit.h"
#include "main_form.h"
#include "program_forms.h"
#include "settings/bp_config.h"

#include <QSignalSpy>

namespace pulvo::test {
namespace {

using ViewerLanguagesTest = ViewerProgramTest;

// Each language gets a whole start and end of the viewer, since the forms take their texts when
// they are built. The record is registered once and opened in both rounds.
TEST_F(ViewerLanguagesTest, NoTextOfTheWindowIsCut) {
  const QString archive = MakeFolder(QStringLiteral("records"));
  const QString file = archive + QStringLiteral("A0001.kvf");
  WriteFile(file);
  Lib.Files[file] = FakeExam{};
  for (const char* language : {"ru", "en"}) {
    // A fatal failure inside Start only leaves Start, so the macro ends the test here too, before
    // the forms are used.
    ASSERT_NO_FATAL_FAILURE(Start({}, QLatin1String(language)));
    CreateBPParamManager(Lib);
    TMainForm* main = Forms().MainForm;
    main->resize(1280, 800);
    main->show();
    Variant.AfterShow();
    QStringList cut = CutTexts(main);
    EXPECT_TRUE(cut.isEmpty()) << language << " start: " << cut.join(QStringLiteral("; ")).toStdString();

    main->ChooseKvfFile = [&](const QString&) { return file; };
    QSignalSpy done(main, &TMainForm::OpenFileCompleted);
    main->FileOpenKVF->trigger();
    // The open may finish inside trigger(); waiting then for a second signal would run out of
    // time.
    ASSERT_TRUE(!done.isEmpty() || done.wait(5000)) << language;
    ASSERT_NE(main->ExamForm(), nullptr) << language;
    cut = CutTexts(main);
    EXPECT_TRUE(cut.isEmpty()) << language << " with a record: " << cut.join(QStringLiteral("; ")).toStdString();
    main->FileCloseAct->trigger();
    main->hide();
    // The next round needs these forms gone first. TearDown calls End again, which finds nothing
    // left to free.
    End();
  }
}

}  // namespace
}  // namespace pulvo::test
