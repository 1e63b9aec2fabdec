/*
 * Runs the packing dialog from showing to report. Each showing resets the choice and the outcome,
 * and OK then takes one of two paths, a single file or the whole folder. Both paths catch
 * exceptions and report by message box, after which the dialog closes as accepted even when
 * packing failed or was declined. The dialog result therefore says nothing about success.
 * PackFileName must be set before the form is shown, since the caption, the single pack and the
 * folder path are all taken from it.
 */
#include "exchange/archive/pack_form.h"

#include "exchange/archive/archive_files.h"
#include "ui/design.h"
#include "ui/dialog_buttons.h"
#include "ui/message_box.h"
#include "util/translate.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pulvo {

TFrmPack::TFrmPack(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmPack"));
  setWindowTitle(TranslateText("Pack file"));
  setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
  PackSelected = new QRadioButton(TranslateText("Pack selected file"), this);
  PackAll = new QRadioButton(TranslateText("Pack all Archive files"), this);
  PackSelected->setChecked(true);
  Note = new QLabel(TranslateText("Packing removes results of the analysis of signals from the file"), this);
  Note->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PackSelected);
  layout->addWidget(PackAll);
  layout->addWidget(Note);
  layout->addLayout(DefaultAndCancelButtons(this, N_("OK"), OkButton, CancelButton));
  resize(340, 150);
  LastOperationStatus = QStringLiteral("State was not detected");
  connect(OkButton, &QPushButton::clicked, this, &TFrmPack::OkButtonClick);
}

void TFrmPack::showEvent(QShowEvent* event) {
  PrepareShow();
  QDialog::showEvent(event);
}

// Runs from showEvent, so a form shown again does not carry over mrDone or the "all files" choice
// from its last use.
void TFrmPack::PrepareShow() {
  mrDone = false;
  setWindowTitle(TranslateText("Pack file") + QStringLiteral(" - ") + QFileInfo(PackFileName).fileName());
  PackSelected->setChecked(true);
}

void TFrmPack::OkButtonClick() {
  if (PackSelected->isChecked())
    PackOne();
  else
    PackAllFiles();
  accept();
}

// PackDataFile reports a refusal by returning false with its reason in failure; an exception
// leaves done false and puts a general text there, so both end in the same error box.
void TFrmPack::PackOne() {
  QString failure;
  bool done = false;
  try {
    done = PackDataFile(PackFileName, failure);
  } catch (const std::exception&) {
    failure = QStringLiteral("State was not detected");
  }
  if (done) {
    mrDone = true;
    ShowMessageBox(TranslateText("File packed successfully") + u'.', TranslateText("Information"), MB_ICONINFORMATION);
    return;
  }
  // Kept untranslated; the translation is made only for the message box.
  LastOperationStatus = failure;
  ShowMessageBox(TranslateText("File pack failed") + QStringLiteral(":\n") + TranslateText(LastOperationStatus),
                 TranslateText("Error"), MB_ICONERROR);
}

void TFrmPack::PackAllFiles() {
  // Asked whenever a file is open, without checking that it lies in the folder to be packed. Any
  // answer but Yes leaves before a file is touched.
  if (!OpenedFile.isEmpty()) {
    const QString question = TranslateText("File") + QStringLiteral(" \"") + QFileInfo(OpenedFile).fileName() +
                             QStringLiteral("\" ") + TranslateText("is open") + u' ' + TranslateText("and") + u' ' +
                             TranslateText("cannot be packed") + QStringLiteral(".\n") + TranslateText("Continue?");
    if (ShowMessageBox(question, TranslateText("Warning"), MB_YESNO | MB_ICONWARNING) != IDYES) return;
  }
  // Override cursors stack, so this needs exactly one restore. The catch below lets the exception
  // path reach it too.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TPackFolderResult result;
  bool failed = false;
  try {
    // The progress callback ignores its counts and only lets the window repaint. User input is
    // held back, so OK or Cancel cannot be clicked again in the middle of the run.
    result = PackFolderFiles(QFileInfo(PackFileName).absolutePath(), OpenedFile,
                             [](int, int) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
  } catch (const std::exception&) {
    failed = true;
    LastOperationStatus = QStringLiteral("State was not detected");
  }
  QApplication::restoreOverrideCursor();
  const QString text = QString::number(result.Packed) + u' ' + TranslateText("of") + u' ' + QString::number(result.Found) +
                       u' ' + TranslateText("files packed") + u'.';
  if (failed) {
    ShowMessageBox(text + u'\n' + TranslateText(LastOperationStatus), TranslateText("Error"), MB_ICONERROR);
    return;
  }
  mrDone = true;
  // Files the library refused are named, so that none is taken for packed.
  const QString refused =
      result.Failed.isEmpty() ? QString() : u'\n' + TranslateText("Not packed") + QStringLiteral(": ") + result.Failed.join(QStringLiteral(", "));
  ShowMessageBox(text + refused, TranslateText("Information"), MB_ICONINFORMATION);
}

}  // namespace pulvo
