// The comparison program started as its start makes it, in a language, over the records folder of the
// comparison tests' sandbox, and a pair of records chosen in its opening dialog; its forms are freed and
// the language set back to English afterwards.
#pragma once

#include "compare_fixture.h"
#include "compare_start.h"
#include "files_open_form.h"
#include "ui/about_prog_form.h"
#include "util/translate.h"

#include <QPushButton>
#include <QRadioButton>
#include <memory>

namespace pulvo::compare::test {

class CompareProgramTest : public CompareTest {
 protected:
  void TearDown() override {
    Startup.reset();
    TAboutProgForm::SetProgramName(QStringLiteral("Pulvowin"));
    UseLanguage(QStringLiteral("en"));
    CompareTest::TearDown();
  }
  // Starts the program in the language (a program started before ends first).
  void Start(const QString& language) {
    Startup.reset();
    FreeBPParamManager();
    SystemOptions.ArcPath = Records;
    TStartupServices services = CompareServices();
    services.IsGuestUser = [] { return false; };
    services.CatalogueFolder = QStringLiteral(PULVO_TEST_CATALOGUES);
    services.LoadLanguageSettings = [language] { LanguageCode = language; };
    Startup = std::make_unique<TStartup>(services, CompareVariant());
    ASSERT_TRUE(Startup->Start());
    SystemOptions.ArcPath = Records;
  }

  // Chooses two records of different patients from any folder in the opening dialog, the newer first,
  // as a user does; the dialog then shows them with its warning.
  void ChooseTwoPatients(TFrmFilesOpen& dialog, const QString& suffix) {
    const QString older = Copy(Sample("DIP00001.kvf"), QStringLiteral("OLD%1.kvf").arg(suffix));
    const QString newer = Copy(Sample("DIP00005.kvf"), QStringLiteral("NEW%1.kvf").arg(suffix));
    dialog.FromAnyplace->click();
    dialog.ClearExamData();
    QStringList answers{newer, older};
    dialog.ChooseFile = [answers](const QString&) mutable { return answers.takeFirst(); };
    dialog.ButOpen2->click();
    dialog.ButOpen1->click();
  }

  std::unique_ptr<TStartup> Startup;
};

}  // namespace pulvo::compare::test
