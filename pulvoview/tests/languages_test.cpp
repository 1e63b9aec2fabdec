// Pulvoview's window cuts none of its texts in Russian or English: its start page and a record open.
#include "viewer_start.h"

#include "controls/text_fit.h"
#include "frame_fixture.h"
#include "main_form.h"
#include "program_forms.h"
#include "settings/bp_config.h"
#include "ui/about_prog_form.h"
#include "util/translate.h"

#include <QSignalSpy>

namespace pulvo::test {
namespace {

class ViewerLanguagesTest : public SettingsSandbox {
 protected:
  void TearDown() override {
    Startup.reset();
    FrameVariant() = TFrameVariant();
    TAboutProgForm::SetProgramName(QStringLiteral("Pulvowin"));
    UseLanguage(QStringLiteral("en"));
    SettingsSandbox::TearDown();
  }
  FakeLibrary Lib;
  MessageRecorder Boxes;
  std::unique_ptr<TStartup> Startup;
};

TEST_F(ViewerLanguagesTest, NoTextOfTheWindowIsCut) {
  const QString archive = MakeFolder(QStringLiteral("records"));
  const QString file = archive + QStringLiteral("A0001.kvf");
  WriteFile(file);
  Lib.Files[file] = FakeExam{};
  for (const char* language : {"ru", "en"}) {
    const TViewerCommandLine line = ParseViewerCommandLine({});
    TStartupServices services = TStartupServices::Default();
    services.IsGuestUser = [] { return false; };
    services.CatalogueFolder = QStringLiteral(PULVO_TEST_CATALOGUES);
    services.LoadLanguageSettings = [language] { LanguageCode = QLatin1String(language); };
    TProgramVariant variant = ViewerVariant(line);
    Startup = std::make_unique<TStartup>(services, variant);
    ASSERT_TRUE(Startup->Start());
    CreateBPParamManager(Lib);
    TMainForm* main = Forms().MainForm;
    main->resize(1280, 800);
    main->show();
    variant.AfterShow();
    QStringList cut = CutTexts(main);
    EXPECT_TRUE(cut.isEmpty()) << language << " start: " << cut.join(QStringLiteral("; ")).toStdString();

    main->ChooseKvfFile = [&](const QString&) { return file; };
    QSignalSpy done(main, &TMainForm::OpenFileCompleted);
    main->FileOpenKVF->trigger();
    ASSERT_TRUE(!done.isEmpty() || done.wait(5000)) << language;
    ASSERT_NE(main->ExamForm(), nullptr) << language;
    cut = CutTexts(main);
    EXPECT_TRUE(cut.isEmpty()) << language << " with a record: " << cut.join(QStringLiteral("; ")).toStdString();
    main->FileCloseAct->trigger();
    main->hide();
    Startup.reset();
    FrameVariant() = TFrameVariant();
  }
}

}  // namespace
}  // namespace pulvo::test
