/*
 * Shows a record's readings in a table, lets the user switch their measuring site, and hands the
 * rows to the generator. FArvRecordArr holds the state and the table is drawn from it, item i
 * showing element i, so a change goes into the array first and FillRow then redraws the item. A
 * successful load replaces the rows, the file name and the read-only flag together, which also
 * enables generating. FFilling is set while the code itself writes to the table, so that the
 * change signals this raises are not taken for clicks of the user.
 */
#include "arv_generator_form.h"

#include "settings/bp_config.h"
#include "ui/message_box.h"
#include "util/file_use.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pulvo {
namespace {

// Index 0 is the arm and 1 the ankle, as FillRow picks them. The texts are stored untranslated and
// go through TranslateText when a row is drawn.
const char* const kModeNames[] = {N_("Arm"), N_("Ankle")};

QString Quoted(const QString& path) { return u'"' + QDir::toNativeSeparators(path) + u'"'; }

}  // namespace

// Texts are translated here once, so the language has to be chosen before the window is built.
TfrArvGeneratorMain::TfrArvGeneratorMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frArvGeneratorMain"));
  setWindowTitle(TranslateText("Arv generator"));
  actLoadKvf = new QAction(TranslateText("Load Kvf"), this);
  actGenerateArv = new QAction(TranslateText("Generate Arv"), this);
  actClose = new QAction(TranslateText("Close"), this);
  connect(actLoadKvf, &QAction::triggered, this, &TfrArvGeneratorMain::LoadKvfExecute);
  connect(actGenerateArv, &QAction::triggered, this, &TfrArvGeneratorMain::GenerateArvExecute);
  connect(actClose, &QAction::triggered, this, &QWidget::close);

  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  FileGroup = new QGroupBox(central);
  auto* groupColumn = new QVBoxLayout(FileGroup);
  lvKVF = new QTreeWidget(FileGroup);
  lvKVF->setRootIsDecorated(false);
  lvKVF->setUniformRowHeights(true);
  lvKVF->setHeaderLabels({TranslateText("No."), TranslateText("Time"), TranslateText("SYS"), TranslateText("DIA"),
                          TranslateText("Arm") + u'/' + TranslateText("Ankle")});
  lvKVF->setToolTip(TranslateText("Double click on record for changinh Arm/Ankle"));
  lvKVF->header()->setSectionsClickable(false);
  // Each column as wide as its heading (in the interface language) and its values, so that all five
  // show side by side.
  lvKVF->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  groupColumn->addWidget(lvKVF);
  column->addWidget(FileGroup, 1);
  auto* buttons = new QHBoxLayout;
  for (QAction* a : {actLoadKvf, actGenerateArv, actClose}) {
    auto* b = new QPushButton(a->text(), central);
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    // A QPushButton does not follow an action by itself, so its enabled state is copied whenever
    // the action reports a change.
    connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
    buttons->addWidget(b);
  }
  column->addLayout(buttons);
  setCentralWidget(central);
  resize(520, 480);

  connect(lvKVF, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item, int) { ToggleRow(lvKVF->indexOfTopLevelItem(item)); });
  // Qt emits itemChanged for changes made by code as well as by the user; ItemChanged tells them
  // apart by FFilling.
  connect(lvKVF, &QTreeWidget::itemChanged, this, &TfrArvGeneratorMain::ItemChanged);
  // Returns an empty string when the user cancels the dialog, which LoadKvfExecute takes as
  // nothing to load.
  ChooseFile = [this] {
    return QFileDialog::getOpenFileName(this, TranslateText("Load Kvf"), SystemOptions.ArcPath,
                                        QStringLiteral("kvf files (*.kvf)"));
  };
  // Has to come after the buttons are connected: the action's change to disabled is what greys out
  // its button.
  UpdateActions();
}

void TfrArvGeneratorMain::UpdateActions() {
  // Nothing to generate before a record is loaded.
  actGenerateArv->setEnabled(!FCurrentKVFFileName.isEmpty());
}

bool TfrArvGeneratorMain::LoadKVF(const QString& fileName) {
  // The namespace is needed because this method's own name hides the free function.
  TLoadResult r = pulvo::LoadKVF(fileName);
  switch (r.Outcome) {
    case TLoadOutcome::FileNotFound:
      ShowMessageBox(TranslateText("File not found."), TranslateText("Error"), MB_ICONERROR);
      return false;
    case TLoadOutcome::SideFileExists:
      ShowMessageBox(TranslateText("File ") + Quoted(ArvSideFileName(fileName)) + TranslateText(" already exists."),
                     TranslateText("Error"), MB_ICONERROR);
      return false;
    case TLoadOutcome::OpenFailed:
      ShowMessageBox(OpenFailureText(fileName, r.State), TranslateText("File open error"), MB_ICONERROR);
      return false;
    case TLoadOutcome::Loaded:
      break;
  }
  // Members are touched only from here on, after the refusals have returned, so a failed load
  // leaves the earlier record complete.
  FArvRecordArr = std::move(r.Rows);
  FCurrentKVFFileName = fileName;
  FReadOnly = r.ReadOnly;
  FillForm();
  UpdateActions();
  return true;
}

void TfrArvGeneratorMain::FillForm() {
  // Set before the table is touched, since setting flags, texts and check states on an item in the
  // table emits itemChanged.
  FFilling = true;
  lvKVF->clear();
  for (size_t i = 0; i < FArvRecordArr.size(); ++i) {
    auto* item = new QTreeWidgetItem(lvKVF);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    FillRow(static_cast<int>(i));
  }
  // The data file is never written here; one the user may not write is named so.
  FileGroup->setTitle(TranslateText("File ") + Quoted(FCurrentKVFFileName) +
                      (FReadOnly ? QStringLiteral(" (") + TranslateText("read only") + u')' : QString()));
  FFilling = false;
}

void TfrArvGeneratorMain::FillRow(int row) {
  QTreeWidgetItem* item = lvKVF->topLevelItem(row);
  if (item == nullptr || row >= static_cast<int>(FArvRecordArr.size())) return;
  const TArvRecord& r = FArvRecordArr[static_cast<size_t>(row)];
  // The earlier value is put back at the end, not false: when FillForm calls this in its loop, the
  // flag must stay set for the remaining rows.
  const bool filling = FFilling;
  FFilling = true;
  item->setCheckState(0, r.Enabled ? Qt::Checked : Qt::Unchecked);
  item->setText(0, QString::number(r.MeasNum));
  item->setText(1, RecordTimeText(r.Time));
  item->setText(2, QString::number(r.SYS));
  item->setText(3, QString::number(r.DIA));
  item->setText(4, TranslateText(kModeNames[r.MeasMode == vmLeg ? 1 : 0]));
  FFilling = filling;
}

void TfrArvGeneratorMain::ItemChanged(QTreeWidgetItem* item, int column) {
  // The check boxes only show whether a reading is included; a click does not change it.
  if (FFilling || column != 0) return;
  // Redrawing from the array restores the box: a reading with Enabled false that was just ticked
  // is unticked again.
  FillRow(lvKVF->indexOfTopLevelItem(item));
}

void TfrArvGeneratorMain::ToggleRow(int row) {
  // Also covers the -1 that indexOfTopLevelItem gives for an item that is not at the top level.
  if (row < 0 || row >= static_cast<int>(FArvRecordArr.size())) return;
  uint8_t& mode = FArvRecordArr[static_cast<size_t>(row)].MeasMode;
  mode = mode == vmArm ? vmLeg : vmArm;
  FillRow(row);
}

void TfrArvGeneratorMain::LoadKvfExecute() {
  const QString file = ChooseFile ? ChooseFile() : QString();
  if (!file.isEmpty()) LoadKVF(file);
}

void TfrArvGeneratorMain::GenerateArvExecute() {
  const QString caption = TranslateText("Generate...");
  // The disabled action keeps the user from getting here without a record, but the method is
  // public and can be called directly.
  if (FCurrentKVFFileName.isEmpty()) {
    ShowMessageBox(TranslateText("Load a data file first."), caption, MB_ICONERROR);
    return;
  }
  const QString side = ArvSideFileName(FCurrentKVFFileName);
  // Loading refuses a record that has a side file, so one found here appeared after the load, for
  // example from generating twice in a row. Any answer but yes leaves it untouched.
  if (QFileInfo::exists(side) &&
      ShowMessageBox(TranslateText("File ") + Quoted(side) + TranslateText(" already exists. Continue"), caption,
                     MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  QString error;
  if (!GenerateArv(side, FArvRecordArr, &error)) {
    ShowMessageBox(TranslateText("File ") + Quoted(side) + TranslateText(" could not be written") + QStringLiteral(": ") +
                       error,
                   caption, MB_ICONERROR);
    return;
  }
  ShowMessageBox(TranslateText("File ") + Quoted(side) + TranslateText(" generated"), caption, MB_ICONINFORMATION);
}

}  // namespace pulvo
