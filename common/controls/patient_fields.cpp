/*
 * Builds translated pick lists from fixed tables of English words and handles whole-number edits
 * in which one reserved value means empty. The tables hold source text that is translated on each
 * call, and an entry's position is its meaning, so entries must not be reordered. Only the stored
 * sleep quality bypasses translation.
 */
#include "controls/patient_fields.h"

#include "controls/bp_spin_edit.h"
#include "util/translate.h"

#include <QComboBox>
#include <algorithm>
#include <cmath>

namespace pulvo {
namespace {

// Entries 3 and 4 share a word; only the suffix added for index 4 tells them apart.
constexpr const char* kSleepQualities[] = {N_("Undefined"), N_("Good"), N_("Satisfactory"), N_("Poor"), N_("Poor")};
constexpr const char* kSleepMonitorReason = N_("Reason - monitor");
// Rows with fewer than three words are padded with null pointers, which CuffSizeNames skips: row 1
// gives "Adult Small".
constexpr const char* kCuffWords[][3] = {{N_("Undefined")},
                                         {N_("Adult"), N_("Small")},
                                         {N_("Adult"), N_("Humeral"), N_("Medium")},
                                         {N_("Adult"), N_("Humeral"), N_("Large")},
                                         {N_("Humeral"), N_("Extra large")},
                                         {N_("Thigh")},
                                         {N_("Child"), N_("Small")},
                                         {N_("Child"), N_("Medium")},
                                         {N_("Child"), N_("Large")}};

}  // namespace

QStringList CuffSizeNames() {
  QStringList names;
  for (const auto& words : kCuffWords) {
    QStringList parts;
    for (const char* word : words)
      if (word != nullptr) parts << TranslateText(word);
    names << parts.join(u' ');
  }
  return names;
}

void FillCuffSizeList(QComboBox* list) {
  // Read before clear(), which drops the choice; a box without one (-1) ends on entry 0.
  const int index = list->currentIndex();
  list->clear();
  list->addItems(CuffSizeNames());
  list->setCurrentIndex(std::max(0, index));
}

QStringList SleepQualityNames() {
  QStringList names;
  for (const char* quality : kSleepQualities) names << TranslateText(quality);
  names.last() += u' ' + TranslateText(kSleepMonitorReason);
  return names;
}

QString SleepQualityStoredText(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kSleepQualities))) return QString();
  QString text = QString::fromLatin1(kSleepQualities[index]);
  if (index == 4) text += u' ' + QString::fromLatin1(kSleepMonitorReason);
  return text;
}

TBPSpinEdit* PatientSpinEdit(QWidget* parent, int min, int rangeMin, int rangeMax, int max) {
  auto* spin = new TBPSpinEdit(parent);
  spin->SetValueType(bpInteger);
  spin->SetDelta(1);
  spin->SetEmptyStateText(TranslateText("N/A"));
  spin->SetMinValue(static_cast<float>(min));
  spin->SetMaxValue(static_cast<float>(max));
  spin->SetMinRangeValue(static_cast<float>(rangeMin));
  spin->SetMaxRangeValue(static_cast<float>(rangeMax));
  return spin;
}

void SetPatientSpinValue(TBPSpinEdit* edit, int value, int emptyValue) {
  // The number is set even for an empty value, and the empty state comes last so that SetValue
  // cannot override it.
  edit->SetIsEmpty(false);
  edit->SetValue(static_cast<float>(value));
  if (value == emptyValue) edit->SetIsEmpty(true);
}

QString PatientSpinText(const TBPSpinEdit* edit) {
  // Ties round to even in the default rounding mode: 72.5 gives "72", 73.5 gives "74".
  return edit->IsEmpty() ? QString() : QString::number(static_cast<int>(std::nearbyint(edit->GetValue())));
}

}  // namespace pulvo
