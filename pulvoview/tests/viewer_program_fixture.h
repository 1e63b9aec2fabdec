// The viewer started as its start makes it, on a command line and in a language, over the frame's test
// library; afterwards its forms are freed, the frame's variant and the program name are the main
// program's again and the language is English.
#pragma once

#include "viewer_start.h"

#include "frame_fixture.h"
#include "main_form.h"
#include "ui/about_prog_form.h"
#include "util/translate.h"

#include <memory>

namespace pulvo::test {

class ViewerProgramTest : public SettingsSandbox {
 protected:
  void TearDown() override {
    End();
    TAboutProgForm::SetProgramName(QStringLiteral("Pulvowin"));
    UseLanguage(QStringLiteral("en"));
    SettingsSandbox::TearDown();
  }
  // Starts the viewer; Variant holds what its start does once the window shows.
  void Start(const QStringList& arguments, const QString& language) {
    TStartupServices services = TStartupServices::Default();
    services.IsGuestUser = [] { return false; };
    services.CatalogueFolder = QStringLiteral(PULVO_TEST_CATALOGUES);
    services.LoadLanguageSettings = [language] { LanguageCode = language; };
    Variant = ViewerVariant(ParseViewerCommandLine(arguments));
    Startup = std::make_unique<TStartup>(services, Variant);
    ASSERT_TRUE(Startup->Start());
  }
  // Ends the viewer started last.
  void End() {
    Startup.reset();
    FrameVariant() = TFrameVariant();
  }

  FakeLibrary Lib;
  MessageRecorder Boxes;
  std::unique_ptr<TStartup> Startup;
  TProgramVariant Variant;
};

}  // namespace pulvo::test
