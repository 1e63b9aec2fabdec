/*
 * Exports one data file in the chosen format to a folder and reports the outcome. Showing the form
 * loads the folder from the settings; OK runs Export, which hands the file to ExportDataFile
 * directly or, for Chronos-Fit, first goes through the trend options in ExportChronosFit. Both
 * paths leave the reason of a failure in LastOperationStatus for OkButtonClick to show.
 * ExpFileName must be set before the form is shown, and AFileHandle may carry an already open
 * handle of that file.
 */
#include "exchange/archive/export_form.h"

#include "exchange/archive/archive_files.h"
#include "exchange/archive/chronos_fit_exp_opt_form.h"
#include "settings/bp_config.h"
#include "ui/design.h"
#include "ui/dialog_buttons.h"
#include "ui/message_box.h"
#include "ui/system_settings_form.h"
#include "util/codepage.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <sfygox/sfygox.h>

namespace pulvo {

TFrmExport::TFrmExport(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmExport"));
  setWindowTitle(TranslateText("Data export"));
  setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
  LastOperationStatus = QStringLiteral("State was not detected");

  FileTypeBox = new QComboBox(this);
  // The row number is the export type: Export compares it with eftChronosFit and passes it on to
  // ExportDataFile. Reordering or inserting entries here would change which format is written.
  FileTypeBox->addItems({QStringLiteral("RPT ") + TranslateText("and") + QStringLiteral(" CSV"), QStringLiteral("RPT"),
                         QStringLiteral("RPT (PC340)"), QStringLiteral("Chronos-Fit")});
  FolderEdit = new QLineEdit(this);
  FolderButton = new QToolButton(this);
  FolderButton->setText(QStringLiteral("..."));

  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(FolderEdit, 1);
  folderRow->addWidget(FolderButton);
  auto* form = new QFormLayout;
  form->addRow(TranslateText("File type"), FileTypeBox);
  form->addRow(TranslateText("Export folder"), folderRow);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(DefaultAndCancelButtons(this, N_("OK"), OkButton, CancelButton));
  resize(420, 130);

  // The result is compared with QDialog::Accepted in ExportChronosFit, so a replacement must
  // return a dialog result and leave ModResult at 1 for the export to go on.
  RunOptionsForm = [](TChronosFitExpOptForm* options) {
    PlaceFormAtCursor(options, false, 0, 0, true);
    return options->exec();
  };
  ChooseFolder = [this](const QString& start) {
    return QFileDialog::getExistingDirectory(this, TranslateText("Export folder"), start);
  };
  // Typed text does not change the folder: it goes back to the folder at once.
  connect(FolderEdit, &QLineEdit::textEdited, this, [this] { FolderEdit->setText(ExportPathStr); });
  connect(FolderButton, &QToolButton::clicked, this, [this] {
    const QString folder = ChooseFolder(ExportPathStr);
    if (folder.isEmpty()) return;
    ExportPathStr = folder;
    FolderEdit->setText(folder);
  });
  connect(OkButton, &QPushButton::clicked, this, &TFrmExport::OkButtonClick);
}

void TFrmExport::showEvent(QShowEvent* event) {
  PrepareShow();
  QDialog::showEvent(event);
}

void TFrmExport::PrepareShow() {
  setWindowTitle(TranslateText("Data export") + QStringLiteral(" - ") + QFileInfo(ExpFileName).fileName());
  // Read anew at each show, so a folder picked with the button lasts only until the form is shown
  // again; this form does not write it back to the settings.
  ExportPathStr = ImpExOptions.ExportPath;
  FolderEdit->setText(ExportPathStr);
  ChronosFitCancel = false;
}

void TFrmExport::OkButtonClick() {
  const bool done = Export();
  // Cancelling the trend options makes Export return false as well; the flag keeps that from being
  // reported as a failed export. The form closes in each of the three cases.
  if (!ChronosFitCancel) {
    if (done)
      ShowMessageBox(TranslateText("Data has been saved") + u' ' + TranslateText("In") + QStringLiteral("\n\n") +
                         ExportPathStr,
                     TranslateText("Information"), MB_ICONINFORMATION);
    else
      ShowMessageBox(TranslateText("File export failed") + QStringLiteral(":\n\n") + TranslateText(LastOperationStatus),
                     TranslateText("Error"), MB_ICONERROR);
  }
  accept();
}

bool TFrmExport::Export() {
  bool done = false;
  // Reset first, so that a failure without a reason of its own does not show the text of an
  // earlier export.
  LastOperationStatus = QStringLiteral("State was not detected");
  try {
    if (FileTypeBox->currentIndex() == eftChronosFit) {
      done = ExportChronosFit();
    } else {
      const uint8_t state = ExportDataFile(ExpFileName, ExportPathStr, FileTypeBox->currentIndex());
      done = state == 0;
      // SFX_FILE_NOT_FOUND is reported as a missing export folder; other states get the library's
      // text.
      if (!done)
        LastOperationStatus = state == SFX_FILE_NOT_FOUND ? QStringLiteral("Export path does not exist")
                                                          : DeviceResultText(state);
    }
  } catch (const std::exception&) {
    LastOperationStatus = QStringLiteral("State was not detected");
    done = false;
  }
  // A handle given by the caller serves one export and is forgotten here, not freed. The next
  // Chronos-Fit export opens the file by its name unless a new handle is set.
  AFileHandle = -1;
  return done;
}

bool TFrmExport::ExportChronosFit() {
  int32_t handle = AFileHandle;
  bool ownHandle = false;
  if (handle == -1) {
    handle = OpenKVFFile(ToLibPath(ExpFileName).c_str());
    // Only a handle opened here may be freed here; one given in AFileHandle still belongs to the
    // caller.
    ownHandle = handle > 0;
    if (handle < 0) {
      LastOperationStatus = QStringLiteral("File reading error! File might be used by other software.");
      return false;
    }
  }
  // The handle this form opened is freed however the export ends.
  struct Release {
    int32_t h;
    bool own;
    ~Release() {
      if (own) FreeKVFFile(h);
    }
  } release{handle, ownHandle};

  // Declared after release, so the options form is destroyed before the handle it refers to is
  // freed. The unique_ptr deletes the form on each return, although it may also have a parent
  // window.
  auto options = std::make_unique<TChronosFitExpOptForm>(QApplication::activeWindow());
  options->AFileHandle = handle;
  options->Init();
  // Both must hold: the dialog was accepted, and its OK handler found at least one checked trend
  // and set ModResult to 1.
  if (RunOptionsForm(options.get()) != QDialog::Accepted || options->ModResult != 1) {
    ChronosFitCancel = true;
    return false;
  }
  std::array<bool, 22> switches{};
  options->FillChronosFitExpOpt(switches);
  // The export works from the file name; the handle above served the options form, to find which
  // trends the file holds.
  const uint8_t state = ExportDataFile(ExpFileName, ExportPathStr, eftChronosFit, switches);
  if (state == 0) return true;
  LastOperationStatus = state == SFX_FILE_NOT_FOUND ? QStringLiteral("Export path does not exist") : DeviceResultText(state);
  return false;
}

}  // namespace pulvo
