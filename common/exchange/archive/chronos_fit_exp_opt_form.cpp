/*
 * Offers the trends of ChronosFitTrends as a check list and keeps the choice in ChronosFitChecked.
 * A caller sets AFileHandle, calls Init, runs the dialog and then reads the switches. The row
 * number is the common index of trend table, settings and switches, so the list must keep the
 * table's order. FFilling mutes ItemChanged while the code itself changes items.
 */
#include "exchange/archive/chronos_fit_exp_opt_form.h"

#include "exchange/archive/archive_files.h"
#include "settings/bp_config.h"
#include "ui/design.h"
#include "ui/dialog_buttons.h"
#include "ui/message_box.h"
#include "util/translate.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace pulvo {

TChronosFitExpOptForm::TChronosFitExpOptForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ChronosFitExpOptForm"));
  setWindowTitle(TranslateText("Chronos-Fit Export Options"));
  setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
  auto* group = new QGroupBox(TranslateText("Measurement table"), this);
  CheckList = new QListWidget(group);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(CheckList);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(DefaultAndCancelButtons(this, N_("OK"), OkButton, CancelButton));
  resize(260, 470);

  connect(CheckList, &QListWidget::itemChanged, this, &TChronosFitExpOptForm::ItemChanged);
  connect(OkButton, &QPushButton::clicked, this, &TChronosFitExpOptForm::OkButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, [this] { ModResult = 2; });
}

void TChronosFitExpOptForm::showEvent(QShowEvent* event) {
  // Each show starts as cancelled, so closing the window without OK leaves 2 even if an earlier
  // run ended with 1.
  ModResult = 2;
  QDialog::showEvent(event);
}

void TChronosFitExpOptForm::Init() {
  // Items join the list when constructed, so setting their flags and check state emits
  // itemChanged; unmuted, that would run the limit test during filling.
  FFilling = true;
  CheckList->clear();
  for (size_t i = 0; i < ChronosFitTrends.size(); ++i) {
    auto* item = new QListWidgetItem(TranslateText(ChronosFitTrends[i].Name), CheckList);
    const bool available = IsValueAvailable(AFileHandle, ChronosFitTrends[i].Kind);
    item->setFlags(available ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable
                             : Qt::ItemIsUserCheckable);
    item->setCheckState(available && ChronosFitChecked[i] ? Qt::Checked : Qt::Unchecked);
  }
  FFilling = false;
}

int TChronosFitExpOptForm::CheckedCount() const {
  int count = 0;
  for (int i = 0; i < CheckList->count(); ++i) count += CheckList->item(i)->checkState() == Qt::Checked ? 1 : 0;
  return count;
}

void TChronosFitExpOptForm::ItemChanged(QListWidgetItem* item) {
  // The count already includes the item just checked: a fifth check gives 5 and stays, a sixth
  // gives 6 and is taken back below.
  if (FFilling || item->checkState() != Qt::Checked || CheckedCount() <= kMaxTrends) return;
  AppMessageBox(this, TranslateText("5 trends max") + u'!', TranslateText("Information"), MB_ICONINFORMATION);
  FFilling = true;
  item->setCheckState(Qt::Unchecked);
  FFilling = false;
}

void TChronosFitExpOptForm::FillChronosFitExpOpt(std::array<bool, 22>& switches) const {
  // Switches without a row become false, so with a list not yet filled all 22 are false.
  for (int i = 0; i < static_cast<int>(switches.size()); ++i)
    switches[static_cast<size_t>(i)] = i < CheckList->count() && CheckList->item(i)->checkState() == Qt::Checked;
}

void TChronosFitExpOptForm::OkButtonClick() {
  if (CheckedCount() == 0) {
    AppMessageBox(this, TranslateText("No selected trends") + u'!', TranslateText("Information"), MB_ICONINFORMATION);
    return;
  }
  // Every row is stored, so a trend this file does not hold is saved as unchecked.
  for (int i = 0; i < CheckList->count(); ++i) ChronosFitChecked[static_cast<size_t>(i)] = CheckList->item(i)->checkState() == Qt::Checked;
  SaveChronosFitExportSettings();
  ModResult = 1;
  accept();
}

}  // namespace pulvo
