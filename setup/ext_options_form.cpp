/*
 * Shows the selectable components as a list of tick boxes and runs it as a modal dialog. The
 * constructor builds one item per selectable row, and each change of an item goes through
 * UpdateOk, which decides whether Ok can be pressed. The form holds a reference to the caller's
 * rows, so these must outlive it; Cancel leaves them untouched, because ticks live in the list
 * alone.
 */
#include "ext_options_form.h"

#include "util/translate.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace pulvo {

TExtOptionsForm::TExtOptionsForm(TExtComponentArr& rows, QWidget* parent) : QDialog(parent), rows_(rows) {
  setObjectName(QStringLiteral("ExtOptionsForm"));
  setWindowTitle(TranslateText("Extended options"));
  auto* group = new QGroupBox(TranslateText("Select protected components for installation"), this);
  CheckList = new QListWidget(group);
  for (const TExtComponentRec& row : rows_) {
    // Rows that are not selectable get no item, so a row's index and its list position can differ:
    // if row 0 is skipped, row 1 becomes item 0.
    if (!row.NeedToSelect) continue;
    auto* item = new QListWidgetItem(row.ComponentName, CheckList);
    item->setCheckState(row.NeedToInstall ? Qt::Checked : Qt::Unchecked);
    // An installed component stays: its box is ticked and cannot be cleared.
    item->setFlags(row.NeedToInstall ? Qt::ItemIsUserCheckable : Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
  }
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(CheckList);

  OkButton = new QPushButton(TranslateText("Ok"), this);
  OkButton->setDefault(true);
  CancelButton = new QPushButton(TranslateText("Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);
  resize(360, 220);

  // Connected after the list is filled, since UpdateOk uses OkButton, which does not exist while
  // the items are made. The call at the end therefore sets the button's first state.
  connect(CheckList, &QListWidget::itemChanged, this, &TExtOptionsForm::UpdateOk);
  connect(OkButton, &QPushButton::clicked, this, &TExtOptionsForm::OkClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  UpdateOk();
}

void TExtOptionsForm::UpdateOk() {
  bool any = false;
  // Fixed boxes of installed components count as well, so one of them is enough to keep Ok
  // enabled.
  for (int i = 0; i < CheckList->count(); ++i) any = any || CheckList->item(i)->checkState() == Qt::Checked;
  OkButton->setEnabled(any);
}

void TExtOptionsForm::OkClick() {
  for (TExtComponentRec& row : rows_) {
    if (row.NeedToSelect && row.NumInSelectList >= 0 && row.NumInSelectList < CheckList->count() &&
        CheckList->item(row.NumInSelectList)->checkState() == Qt::Checked)
      row.NeedToInstall = true;
  }
  accept();
}

bool ExecuteExtOptions(TExtComponentArr& rows, QWidget* parent) {
  TExtOptionsForm form(rows, parent);
  // Closing the window or pressing Escape also ends in a rejection and gives false.
  return form.exec() == QDialog::Accepted;
}

}  // namespace pulvo
