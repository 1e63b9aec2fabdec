#include "standins/exchange_forms.h"

#include "util/translate.h"

#include <QCheckBox>
#include <QLayout>

namespace pulvo {

TSelectAppendModeForm::TSelectAppendModeForm(QWidget* parent) : TStandInDialog(N_("Test ID"), parent) {}
TGDTFileInfoList& TGDTFileInfoList::Instance() {
  static TGDTFileInfoList list;
  return list;
}

TGDTFileInfo* TGDTFileInfoList::FindLastForSetType(const QString& setType, int& index) {
  for (int i = static_cast<int>(FItems.size()) - 1; i >= 0; --i) {
    if (FItems[i].SetType == setType) {
      index = i;
      return &FItems[i];
    }
  }
  index = -1;
  return nullptr;
}

int TGDTFileInfoList::SetTypeCount(const QString& setType) const {
  int count = 0;
  for (const TGDTFileInfo& item : FItems) count += item.SetType == setType ? 1 : 0;
  return count;
}

void TGDTFileInfoList::DeleteFile(int index) {
  if (index >= 0 && index < FItems.size()) FItems.removeAt(index);
}

int TGDTFileInfoList::ExportToGDT(const QString&, const QString&) { return 0; }

TExchDialogForm::TExchDialogForm(QWidget* parent)
    : TStandInDialog(N_("Data exchange"), parent),
      CB_ABPM_Wizard(new QCheckBox(TranslateText("Start Data Preparation Wizard"), this)) {
  layout()->addWidget(CB_ABPM_Wizard);
}

int TExchDialogForm::ShowModal() {
  FResult = 0;
  exec();
  return FResult;
}

}  // namespace pulvo
