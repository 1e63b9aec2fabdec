// The texts of the printed patient diary in the interface language, from the text file PDiary.txt
// beside the program. For each language the file holds one block that begins with a line "<code>"
// ("<ru>", "<en>") and continues:
//   <Tab1>, at least six lines, </Tab1>       the verification readings table's captions
//   <Tab2>, at least eleven lines, </Tab2>    the diary table's captions and example
//   <RE11>, lines, </RE11>                    the recommendations' title (both pages)
//   <RE12>, lines, </RE12>                    the note on the monitor
//   an opening line, five lines, a closing line   the labels of the five particulars
//   <RE14>, lines, </RE14>                    the instructions for the day of monitoring
//   <RE15> ... </RE15>, <RE22> ... </RE22>, <RE23> ... </RE23>, <RE24> ... </RE24>
// The opening lines are passed over as they stand; every list ends at the first line equal to its
// closing tag. A list whose closing tag is missing before the block ends (the next language's block or
// the end of the file), or a first table with fewer than six lines or a second with fewer than eleven,
// makes the block damaged: nothing of it is taken.
#pragma once

#include <QString>
#include <QStringList>

namespace pulvo {

struct TDiaryTexts {
  QStringList Tab1;     // six lines at least
  QStringList Tab2;     // eleven lines at least
  QStringList RE11, RE12;
  QStringList PatInfo;  // five labels
  QStringList RE14, RE15, RE22, RE23, RE24;
};

enum class TDiaryParse { Ok, NoBlock, Damaged };

// The block of a language code.
TDiaryParse ParseDiaryTemplate(const QStringList& lines, const QString& code, TDiaryTexts& texts);

// The lines of a text file: a byte-order mark selects UTF-8 or UTF-16; without one the text is UTF-8
// when it is valid UTF-8 and Windows-1251 otherwise (files written on the older systems). False when
// the file cannot be read.
bool ReadTextLines(const QString& path, QStringList& lines);

}  // namespace pulvo
