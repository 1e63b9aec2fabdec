/*
 * Builds the wizard's pages in code and drives one TKVFArcMerge from them. Leaving a page hands
 * its edits to the merge object, which accepts or refuses them, so the last page is reached with
 * the folders and code already stored. Entering that page queues the merge, which runs on the GUI
 * thread and reports through callbacks to the bar and the log. FMerging and the merge object's
 * IsAllDone together decide whether a merge may start and whether the window may close.
 */
#include "arc_merge_wizard.h"

#include "settings/bp_config.h"
#include "ui/design.h"
#include "ui/message_box.h"
#include "util/folders.h"
#include "util/translate.h"
#include "util/version.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace pulvo {

TfrmMain::TfrmMain(QWidget* parent) : QWizard(parent), FKVFArcMerge(std::make_unique<TKVFArcMerge>()) {
  setObjectName(QStringLiteral("frmMain"));
  setWizardStyle(QWizard::ClassicStyle);
  setOption(QWizard::NoBackButtonOnLastPage);
  setOption(QWizard::NoCancelButtonOnLastPage);
  setFont(DesignFont(QStringLiteral("Tahoma"), 11));
  setButtonText(QWizard::BackButton, TranslateText("< &Back"));
  setButtonText(QWizard::NextButton, TranslateText("&Next >"));
  setButtonText(QWizard::FinishButton, TranslateText("&Finish"));
  setButtonText(QWizard::CancelButton, TranslateText("Cancel"));
  setButtonText(QWizard::HelpButton, TranslateText("&Help"));
  setWindowTitle(QStringLiteral("PulvoArc   ") + ProgramVersionText());
  resize(560, 420);

  ChooseFolder = [this](const QString& start) {
    return QFileDialog::getExistingDirectory(this, TranslateText("Archive"), start);
  };
  // The Make functions create the edits, the bar and the log used below, so the pages come first.
  // QWizard goes through them by rising id.
  setPage(kMainPage, MakeMainPage());
  setPage(kSourcePage, MakeSourcePage());
  setPage(kProcessPage, MakeProcessPage());

  // The main archive is the programs' archive unless the user chooses another one.
  if (!SystemOptions.ArcPath.trimmed().isEmpty()) JvDirectoryEditMainArc->setText(SystemOptions.ArcPath);

  TKVFArcMerge& merge = *FKVFArcMerge;
  // The callbacks use the wizard's widgets directly, as Merge_Start calls them on the thread it
  // was started from.
  merge.OnProgress = [this](int percent) { ProgressBarMergeProcessing->setValue(percent); };
  merge.OnLog = [this](const QString& line) { MemoProcessing->appendPlainText(line); };
  merge.OnStep = [this] {
    ProgressBarMergeProcessing->update();
    MemoProcessing->update();
    update();
    // The merge blocks the event loop, so pending repaints are handled here. Clicks and keys are
    // held back, or the user could act on the wizard in the middle of a file.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
}

TfrmMain::~TfrmMain() = default;

QWidget* TfrmMain::FolderRow(QLineEdit* edit) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* browse = new QToolButton(row);
  browse->setText(QStringLiteral("..."));
  layout->addWidget(edit, 1);
  layout->addWidget(browse);
  // ChooseFolder is looked up at each click, so one assigned after construction is used too.
  connect(browse, &QToolButton::clicked, this, [this, edit] {
    const QString folder = ChooseFolder(edit->text());
    // An empty answer means the choice was cancelled, and the edit keeps its text.
    if (!folder.isEmpty()) edit->setText(IncludeBackslash(folder));
  });
  return row;
}

QWizardPage* TfrmMain::MakeMainPage() {
  auto* page = new QWizardPage;
  page->setTitle(TranslateText("Welcome to PulvoArc"));
  page->setSubTitle(TranslateText("This program will help you to merge two different archives of kvf files in one") + u'.');
  JvDirectoryEditMainArc = new QLineEdit;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(TranslateText("Select the Main Archive of kvf files") + u':'));
  layout->addWidget(FolderRow(JvDirectoryEditMainArc));
  layout->addStretch(1);
  return page;
}

QWizardPage* TfrmMain::MakeSourcePage() {
  auto* page = new QWizardPage;
  page->setSubTitle(
      TranslateText("Select the Source Archive of kvf files and enter its three letter codename") + u'.');
  JvDirectoryEditSecondArc = new QLineEdit;
  EditEnterCode = new QLineEdit;
  // Shorter codes are possible while typing; SetMergeCode insists on all three letters when the
  // page is left.
  EditEnterCode->setMaxLength(3);
  EditEnterCode->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,3}")), EditEnterCode));
  // Letters are taken in upper case.
  connect(EditEnterCode, &QLineEdit::textEdited, this, [this](const QString& text) {
    // textEdited is emitted for the user's edits but not for setText, so the call below does not
    // come back here.
    if (text == text.toUpper()) return;
    // setText moves the cursor to the end. With b typed between A and C the cursor is at 2, would
    // jump to 3, and is put back.
    const int cursor = EditEnterCode->cursorPosition();
    EditEnterCode->setText(text.toUpper());
    EditEnterCode->setCursorPosition(cursor);
  });
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(TranslateText("Source Archive of kvf files") + u':'));
  layout->addWidget(FolderRow(JvDirectoryEditSecondArc));
  layout->addWidget(new QLabel(TranslateText("Codename for the Source Archive") + u':'));
  layout->addWidget(EditEnterCode);
  layout->addStretch(1);
  return page;
}

QWizardPage* TfrmMain::MakeProcessPage() {
  auto* page = new QWizardPage;
  page->setSubTitle(TranslateText("The process of merging the Main Archive and the Source Archive") + u'.');
  page->setFinalPage(true);
  LabProcessing = new QLabel(TranslateText("Progress"));
  ProgressBarMergeProcessing = new QProgressBar;
  // Matches the percentages from MergePercent, which end at 100 with the last file.
  ProgressBarMergeProcessing->setRange(0, 100);
  ProgressBarMergeProcessing->setValue(0);
  MemoProcessing = new QPlainTextEdit;
  MemoProcessing->setReadOnly(true);
  MemoProcessing->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(LabProcessing);
  layout->addWidget(ProgressBarMergeProcessing);
  layout->addWidget(MemoProcessing, 1);
  return page;
}

// QWizard calls this before it leaves a page by Next or Finish; false keeps the page. The setters
// test and store in one step, so a refused value leaves the earlier one in place.
bool TfrmMain::validateCurrentPage() {
  TKVFArcMerge& merge = *FKVFArcMerge;
  const auto warn = [](const char* text) {
    ShowMessageBox(TranslateText(text) + u'!', TranslateText("Warning"), MB_ICONWARNING);
  };
  switch (currentId()) {
    case kMainPage:
      // Must be stored before the source page is checked, because SetSecondArcPath refuses the
      // folder that is already the main archive.
      if (!merge.SetMainArcPath(JvDirectoryEditMainArc->text().trimmed())) {
        warn(N_("Wrong Archive path"));
        return false;
      }
      return true;
    case kSourcePage: {
      if (!merge.SetMergeCode(EditEnterCode->text())) {
        warn(N_("Wrong codename"));
        return false;
      }
      if (!merge.SetSecondArcPath(JvDirectoryEditSecondArc->text().trimmed())) {
        warn(N_("Wrong Archive path"));
        return false;
      }
      return true;
    }
    default:
      return true;
  }
}

void TfrmMain::initializePage(int id) {
  QWizard::initializePage(id);
  // The merge runs once the page is on the screen.
  if (id == kProcessPage) QTimer::singleShot(0, this, &TfrmMain::RunMerge);
}

void TfrmMain::RunMerge() {
  // FMerging stops a second start while the merge is handling events, IsAllDone one after it has
  // ended.
  if (FMerging || FKVFArcMerge->IsAllDone()) return;
  // Set before Merge_Start, whose OnStep handles events that may reach done() or this method.
  FMerging = true;
  if (QAbstractButton* finish = button(QWizard::FinishButton)) finish->setEnabled(false);
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // Returns when the whole run is over. A merge refused because the main archive is locked counts
  // as done too.
  FKVFArcMerge->Merge_Start();
  // Override cursors are stacked, so each one set needs its own restore.
  QApplication::restoreOverrideCursor();
  if (QAbstractButton* finish = button(QWizard::FinishButton)) finish->setEnabled(true);
  FMerging = false;
}

// Finish, Cancel and closing the window all end here. During a merge the call is dropped, which
// keeps the wizard and its widgets in place for the callbacks.
void TfrmMain::done(int result) {
  if (FMerging) return;
  // The question appears only while no merge has ended; any answer but yes keeps the wizard open.
  if (!FKVFArcMerge->IsAllDone() &&
      ShowMessageBox(TranslateText("Are you sure you want to exit?"), TranslateText("Confirmation"),
                     MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  QWizard::done(result);
}

}  // namespace pulvo
