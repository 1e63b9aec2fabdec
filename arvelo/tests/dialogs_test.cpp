// The vascular program's shared dialogs: the archive browser lists only the records that have a vascular
// side file, offers nothing but opening one, and the chosen exam opens; the CD/DVD manager looks for side
// files; the user settings show only the export folder and the user's data, and OK stores them; the system
// settings show only the archive folder and the language.
#include "arv_startup.h"
#include "arvelo_fixture.h"
#include "exchange/archive/archive_browser.h"
#include "exchange/archive/cd_manager_form.h"
#include "options_form.h"
#include "settings/bp_config.h"
#include "ui/system_settings_form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace pulvo {
namespace {

using testing::ArveloTest;

TEST_F(ArveloTest, TheArchiveListsOnlyExamsWithASideFileAndOpensTheChosenOne) {
  ArchivedExam("exam.kvf", {1, 2, 3}, {4, 5});
  // Records of the blood-pressure archive without a side file: the vascular program must not offer them.
  CopyTo("exam.kvf", Archive(), QStringLiteral("ABPM0002.kvf"));
  CopyTo("change.kvf", Archive(), QStringLiteral("ABPM0003.kvf"));
  ConnectArvMainForm(*Window, nullptr);
  Window->UpdateActions();
  ASSERT_TRUE(Window->ChooseArchiveExam);

  struct Seen {
    bool shown = false;
    int rows = -1;
    bool exam = false, withoutSideFile = false;
    bool deleteShown = true, exportShown = true, packShown = true;
  } seen;
  QTimer::singleShot(0, [&seen] {
    auto* browser = qobject_cast<TSelectFileFromArcForm*>(QApplication::activeModalWidget());
    if (browser == nullptr) return;
    seen.shown = true;
    seen.rows = browser->RowCount();
    seen.withoutSideFile = browser->SelectRow(QStringLiteral("ABPM0002.kvf")) ||
                           browser->SelectRow(QStringLiteral("ABPM0003.kvf"));
    seen.deleteShown = !browser->DeleteButton->isHidden();
    seen.exportShown = !browser->ExportButton->isHidden();
    seen.packShown = !browser->PackButton->isHidden();
    // Delete, export and pack are not offered: their keys leave every file where it is (a command still
    // offered would show its own dialog, so only the hidden ones are tried).
    seen.exam = browser->SelectRow(QStringLiteral("ARV0001.kvf"));
    if (!seen.deleteShown) browser->DeleteFile();
    if (!seen.exportShown) browser->ExportFile();
    if (!seen.packShown) browser->PackFile();
    browser->SelectFile();
    if (browser->isVisible()) browser->reject();
  });
  Window->ActArchive->trigger();

  ASSERT_TRUE(seen.shown) << "the archive browser was not shown";
  EXPECT_EQ(seen.rows, 1);
  EXPECT_TRUE(seen.exam) << "the exam with its side file is listed";
  EXPECT_FALSE(seen.withoutSideFile) << "records without a side file are not listed";
  EXPECT_FALSE(seen.deleteShown);
  EXPECT_FALSE(seen.exportShown);
  EXPECT_FALSE(seen.packShown);
  EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(u'|').toStdString();
  EXPECT_TRUE(QFile::exists(Archive() + QStringLiteral("ARV0001.kvf")));

  TArvInfo& exam = Window->Exam();
  ASSERT_FALSE(exam.NewExam()) << "the chosen exam opens";
  EXPECT_EQ(exam.MeasCount(), 5);
  EXPECT_EQ(Window->windowTitle(), QStringLiteral("Arvelo Office - ARV0001.arv"));
}

TEST_F(ArveloTest, TheCdDvdManagerLooksForSideFiles) {
  EXPECT_FALSE(Window->CDManager->isVisible()) << "hidden without its dialog";
  ConnectArvMainForm(*Window, nullptr);
  Window->UpdateActions();
  EXPECT_TRUE(Window->CDManager->isVisible());
  const QList<TCDManagerForm*> managers = Window->findChildren<TCDManagerForm*>();
  ASSERT_EQ(managers.size(), 1);
  EXPECT_TRUE(managers.front()->Arvelo);
}

TEST_F(ArveloTest, TheUserSettingsShowOnlyTheExportAndUserPagesAndStoreThem) {
  EXPECT_FALSE(Window->ActExamSettings->isVisible()) << "hidden without its dialog";
  ConnectArvMainForm(*Window, nullptr);
  Window->UpdateActions();
  EXPECT_TRUE(Window->ActExamSettings->isVisible());

  const QString exportFolder = Path("other");
  QStringList shownPages;
  QString firstPage;
  for (const char* physician : {"Dr. Tomas Lind", "Dr. Ana Ruiz"}) {
    shownPages.clear();
    QTimer::singleShot(0, [&, physician] {
      auto* options = qobject_cast<TOptionsForm*>(QApplication::activeModalWidget());
      if (options == nullptr) return;
      for (int page = 0; page < options->PageControl->count(); ++page)
        if (options->PageControl->isTabVisible(page)) shownPages << options->PageControl->tabText(page);
      firstPage = options->PageControl->tabText(options->PageControl->currentIndex());
      options->PhysicianE->setText(QLatin1String(physician));
      options->ExportPathDE->setText(exportFolder);
      options->OKBtnClick();
      if (options->isVisible()) options->reject();
    });
    Window->ActExamSettings->trigger();
    EXPECT_EQ(shownPages, (QStringList{QStringLiteral("Export parameters"), QStringLiteral("User")})) << physician;
    EXPECT_EQ(firstPage, QStringLiteral("Export parameters")) << physician;
    EXPECT_EQ(UserInfo.Physician, QLatin1String(physician)) << "OK stores the user page";
    EXPECT_EQ(ImpExOptions.ExportPath, exportFolder);
  }
  EXPECT_EQ(Window->findChildren<TOptionsForm*>().size(), 1) << "made once";
  EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(u'|').toStdString();
}

TEST_F(ArveloTest, TheSystemSettingsShowOnlyTheArchiveFolderAndTheLanguage) {
  QStringList shown;
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TSystemSettingsForm*>(QApplication::activeModalWidget());
    if (form == nullptr) return;
    for (QWidget* control : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!control->isVisibleTo(form)) continue;
      if (auto* label = qobject_cast<QLabel*>(control)) shown << label->text();
      else if (auto* button = qobject_cast<QAbstractButton*>(control)) shown << button->text();
      else if (qobject_cast<QLineEdit*>(control) != nullptr || qobject_cast<QComboBox*>(control) != nullptr)
        shown << QString::fromLatin1(control->metaObject()->className());
    }
    form->reject();
  });
  Answers = {IDYES};  // "This could affect the system stability! ..."
  Window->ActOverallSettings->trigger();
  shown.sort();
  EXPECT_EQ(shown, (QStringList{QStringLiteral("..."), QStringLiteral("Apply"), QStringLiteral("Archive path:"),
                                QStringLiteral("Cancel"), QStringLiteral("Language"), QStringLiteral("QComboBox"),
                                QStringLiteral("QLineEdit")}));
}

}  // namespace
}  // namespace pulvo
