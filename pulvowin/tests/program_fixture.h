// A started Pulvowin: every form created by the start-up over a fake library, settings in a sandbox and
// the archive folder "KVF" in the sandbox's program folder.
#pragma once

#include "frame_fixture.h"
#include "main_form.h"
#include "preparation/edit_analise_form.h"
#include "startup.h"
#include "util/translate.h"

#include <QAction>
#include <QMenuBar>
#include <QSignalSpy>
#include <memory>

namespace pulvo::test {

// The mnemonic letter of each title of the window's menu bar, lower-cased ("&File" gives "f"; a title
// without one gives an empty entry).
inline QStringList MenuMnemonics(QMainWindow* window) {
  QStringList letters;
  for (const QAction* menu : window->menuBar()->actions()) {
    const QString title = menu->text();
    const qsizetype amp = title.indexOf(u'&');
    letters << (amp >= 0 && amp + 1 < title.size() && title[amp + 1] != u'&' ? title.mid(amp + 1, 1).toLower()
                                                                              : QString());
  }
  return letters;
}

class ProgramTest : public SettingsSandbox {
 protected:
  void SetUp() override {
    SettingsSandbox::SetUp();
    // The interface language the program finds in its settings when it starts (empty: English).
    if (!Language.isEmpty()) PutIni(QStringLiteral("SYSTEM"), QStringLiteral("Language"), Language);
    Archive = MakeFolder(QStringLiteral("program/KVF"));
    TStartupServices services = TStartupServices::Default();
    services.IsGuestUser = [] { return false; };
    // The start-up's write-back of every key is the start-up test's business; here it only costs time.
    services.SaveAllSettings = [] {};
    services.SaveInterfaceSettings = [] {};
    services.CatalogueFolder = QStringLiteral(PULVO_TEST_CATALOGUES);
    Startup = std::make_unique<TStartup>(services);
    ASSERT_TRUE(Startup->Start());
    // The start-up made the catalogue over the real library; the tests' exams live in the fake one.
    CreateBPParamManager(Lib);
    SystemOptions.ArcPath = Archive;
    Main = Forms().MainForm;
    ASSERT_NE(Main, nullptr);
    // The analysis parameters, which opening a record without an aorta length brings up, answer Cancel.
    Forms().EditAnaliseForm->ShowModal = [this] {
      ++AnalysisDialogShown;
      return int(QDialog::Rejected);
    };
  }
  void TearDown() override {
    Startup.reset();
    if (!Language.isEmpty()) UseLanguage(QStringLiteral("en"));
    SettingsSandbox::TearDown();
  }

  // A data file of the archive that the fake library knows.
  QString AddExam(const QString& name, const FakeExam& exam = {}) {
    const QString path = Archive + name;
    WriteFile(path);
    Lib.Files[path] = exam;
    return path;
  }

  // Starts the open-file worker on the file and waits for its completion handler.
  bool OpenAndWait(const QString& path) {
    QSignalSpy done(Main, &TMainForm::OpenFileCompleted);
    if (!Main->StartOpenFileThread(path, false)) return false;
    return Completed(done);
  }
  // The open's completion handler has run: a fast worker may have ended while the start still processed
  // pending events.
  static bool Completed(QSignalSpy& done) { return !done.isEmpty() || done.wait(5000); }

  // The interface language the program starts in, as its settings say; English when empty.
  QString Language;
  FakeLibrary Lib;
  MessageRecorder Boxes;
  std::unique_ptr<TStartup> Startup;
  TMainForm* Main = nullptr;
  QString Archive;
  int AnalysisDialogShown = 0;
};

}  // namespace pulvo::test
