// The patient fields the examination window and the vascular program share: the lists of cuff sizes and
// sleep qualities, the sleep quality as a record stores it, and the whole-number spin edits of age,
// height, weight and arm circumference, whose lowest value means "not entered".
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

namespace pulvo {

class TBPSpinEdit;

// The nine cuff sizes in the order of TCuffSize, each its words translated and joined by blanks.
QStringList CuffSizeNames();
// Fills a list with the cuff sizes, keeping its choice.
void FillCuffSizeList(QComboBox* list);
// The five sleep qualities in the order of TSleepQual, translated ("Poor Reason - monitor" last).
QStringList SleepQualityNames();
// The sleep quality as the record stores it: the English entry text, whatever the interface language,
// so that every language reads it back (the parser knows the English words). Empty outside 0..4.
QString SleepQualityStoredText(int index);

// A whole-number spin edit with its limits (min is the parser's empty value) and its normal range, shown
// "N/A" when empty.
TBPSpinEdit* PatientSpinEdit(QWidget* parent, int min, int rangeMin, int rangeMax, int max);
// Shows a parsed value: empty when it is the parser's empty value.
void SetPatientSpinValue(TBPSpinEdit* edit, int value, int emptyValue);
// The value rounded to a whole number as text, empty when the edit is empty.
QString PatientSpinText(const TBPSpinEdit* edit);

}  // namespace pulvo
