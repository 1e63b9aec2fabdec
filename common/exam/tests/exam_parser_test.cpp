// The patient base parameters: the free texts of the patient record read as numbers and choices, the
// coded forms written back, and the bad flags.
#include "exam/exam_parser.h"

#include <gtest/gtest.h>

namespace pulvo {
namespace {

// Each parse method has a fallback for text it cannot read: 2 for the age, 89 for the height, 11
// for the weight. These are ordinary numbers, so the bad flag is checked next to the returned
// value.
TEST(ExamParserTest, NumbersWithTheirEmptyValues) {
  struct Case {
    // The member pointer lets one table drive three methods. Nothing ties it to param, so a new
    // case must name the slot that the chosen method fills.
    int (TExamParser::*parse)(const QString&);
    TBaseParam param;
    const char* text;
    int value;
    bool bad;
    const char* why;
  } cases[] = {
      {&TExamParser::ParseAge, parAge, "45", 45, false, "a number"},
      {&TExamParser::ParseAge, parAge, "  +45", 45, false, "leading blanks and a sign"},
      {&TExamParser::ParseAge, parAge, "", 2, true, "empty: the empty age"},
      {&TExamParser::ParseAge, parAge, "4a", 2, true, "not a whole number"},
      {&TExamParser::ParseAge, parAge, "45 ", 2, true, "the whole text must be the number"},
      {&TExamParser::ParseAge, parAge, "-1000", 2, true, "the unreadable marker itself"},
      {&TExamParser::ParseAge, parAge, "99999999999", 2, true, "beyond 32 bits"},
      {&TExamParser::ParseHeight, parHeight, "", 89, true, "the empty height"},
      {&TExamParser::ParseHeight, parHeight, "176", 176, false, "a height"},
      {&TExamParser::ParseWeight, parWeight, "", 11, true, "the empty weight"},
      {&TExamParser::ParseWeight, parWeight, "-5", -5, false, "a sign is taken as it is"},
  };
  for (const Case& c : cases) {
    // A new parser for each case, because a good parse does not clear the flag: with a shared one,
    // height "176" after height "" would still read as bad.
    TExamParser p;
    EXPECT_EQ((p.*c.parse)(QString::fromUtf8(c.text)), c.value) << c.why;
    EXPECT_EQ(p.BadBaseParams()[c.param].IsBad, c.bad) << c.why;
    // Value holds the text as it was passed, not the number: "  +45" parses to 45 but keeps its
    // two blanks.
    EXPECT_EQ(p.BadBaseParams()[c.param].Value, QString::fromUtf8(c.text)) << c.why;
  }
}

// The stored codes, single letters and whole words are all accepted, whatever their case or
// surrounding blanks.
TEST(ExamParserTest, SexInEitherLanguage) {
  struct Case {
    const char* text;
    TSex sex;
  } cases[] = {
      {"ma", sMale},    {"M", sMale},       {"male", sMale},      {"Мужской", sMale}, {"м", sMale},
      {" m ", sMale},   {"fe", sFemale},    {"F", sFemale},       {"female", sFemale}, {"Женский", sFemale},
      {"ж", sFemale},   {"FEMALE", sFemale}, {"und", sUndef},      {"", sUndef},        {"x", sUndef},
  };
  for (const Case& c : cases) {
    TExamParser p;
    EXPECT_EQ(p.ParseSex(QString::fromUtf8(c.text)), c.sex) << c.text;
    // "und" counts as bad like an unknown word, so a sex written back as undefined is flagged when
    // it is read again.
    EXPECT_EQ(p.BadBaseParams()[parSex].IsBad, c.sex == sUndef) << c.text;
  }
  // The written codes "ma" and "fe" are also inputs of the table above, so a written sex reads
  // back as the same value.
  EXPECT_EQ(TExamParser::DeparseSex(sMale), "ma");
  EXPECT_EQ(TExamParser::DeparseSex(sFemale), "fe");
  EXPECT_EQ(TExamParser::DeparseSex(sUndef), "und");
}

// The stored text is arm|circumference|cuff. The three methods each take the whole text and pick
// out their own piece, so a damaged piece leaves the other two readable.
TEST(ExamParserTest, ArmCircumferenceAndCuffFromTheStoredText) {
  struct Case {
    const char* text;
    TArm arm;
    // 15 stands for a circumference that is absent or empty. A written 0 is a number and stays 0,
    // as in "und|0|und".
    int circumference;
    TCuffSize cuff;
    const char* why;
  } cases[] = {
      {"ri|27|AdMe", aRight, 27, csAdultMedium, "the stored form"},
      {"le|30|AdLa", aLeft, 30, csAdultLarge, "left, adult large"},
      {"Right", aRight, 15, csUndef, "a word"},
      {"правая", aRight, 15, csUndef, "Russian right"},
      {"left", aLeft, 15, csUndef, "English left"},
      {"левая", aLeft, 15, csUndef, "Russian left"},
      {"32", aUndef, 32, csUndef, "a bare number is the circumference"},
      {"ri|27", aRight, 27, csUndef, "no cuff piece"},
      {"ri||AdMe", aRight, 15, csAdultMedium, "an empty circumference"},
      {"ri|27|adme", aRight, 27, csUndef, "cuff codes are case-sensitive"},
      {"und|0|und", aUndef, 0, csUndef, "all undefined"},
      {"le|22|ChSm", aLeft, 22, csChildSmall, "child small"},
  };
  for (const Case& c : cases) {
    TExamParser p;
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(p.ParseArm(text), c.arm) << c.why;
    EXPECT_EQ(p.ParseArmCircum(text), c.circumference) << c.why;
    EXPECT_EQ(p.ParseCuffSize(text), c.cuff) << c.why;
    EXPECT_EQ(p.BadBaseParams()[parArm].IsBad, c.arm == aUndef) << c.why;
    EXPECT_EQ(p.BadBaseParams()[parCuffSize].IsBad, c.cuff == csUndef) << c.why;
  }
  // The table has no column for the circumference flag, so the empty middle piece is checked here
  // on its own.
  TExamParser p;
  EXPECT_EQ(p.ParseArmCircum("ri||AdMe"), 15);
  EXPECT_TRUE(p.BadBaseParams()[parArmCircum].IsBad);
}

TEST(ExamParserTest, ArmAndCuffWrittenBack) {
  EXPECT_EQ(TExamParser::DeparseArmAndCuff(aLeft, 30, csThigh), "le|30|Thigh");
  EXPECT_EQ(TExamParser::DeparseArmAndCuff(aUndef, 0, csUndef), "und|0|und");
  EXPECT_EQ(TExamParser::DeparseArmAndCuff(aRight, 27, csAdultMedium), "ri|27|AdMe");
  // The separators stay even when a piece is empty, so the circumference remains the second piece.
  EXPECT_EQ(TExamParser::DeparseArmAndCuff(7, 27, 12), "|27|") << "values outside the enumerations write nothing";
  // Writes and rereads the cuff codes between the two named ends. The loop counts through the
  // enumeration, so a size added outside that range would not be covered.
  for (int cuff = csAdultSmall; cuff <= csChildLarge; ++cuff) {
    TExamParser p;
    EXPECT_EQ(p.ParseCuffSize(TExamParser::DeparseArmAndCuff(aRight, 25, cuff)), cuff) << cuff;
  }
}

// "Poor" is also the beginning of "Poor Reason - monitor", and the Russian pair is alike, so
// matching by the first word alone would confuse sqBad with sqBadMonitor.
TEST(ExamParserTest, SleepQualityOfTheWindowsEntriesAndInRussian) {
  struct Case {
    const char* text;
    TSleepQual quality;
  } cases[] = {
      {"Good", sqGood},
      {"Satisfactory", sqSatis},
      {"Poor", sqBad},
      {"Poor Reason - monitor", sqBadMonitor},
      {"Undefined", sqUndef},
      {"", sqUndef},
      {"Хорошее", sqGood},
      {"Удовлетворительное", sqSatis},
      {"Плохое", sqBad},
      {"Плохое Причина - монитор", sqBadMonitor},
      {"good", sqGood},
  };
  for (const Case& c : cases) {
    TExamParser p;
    EXPECT_EQ(p.ParseSleepQualNight(QString::fromUtf8(c.text)), c.quality) << c.text;
    EXPECT_EQ(p.BadBaseParams()[parSleepQualNight].IsBad, c.quality == sqUndef) << c.text;
  }
}

// The flags belong to the parser object and outlive single calls. Only SetBadBaseParamStatus is
// seen to clear one here.
TEST(ExamParserTest, BadFlagsAccumulateUntilSetOtherwise) {
  TExamParser p;
  EXPECT_EQ(p.BaseParamsCount(), 8);
  EXPECT_FALSE(p.GetBadParamsExist());
  p.ParseAge("");
  p.ParseHeight("");
  p.ParseWeight("70");
  EXPECT_EQ(p.GetBadParamsCount(), 2);
  EXPECT_TRUE(p.GetBadParamsExist());
  p.ParseAge("45");
  EXPECT_TRUE(p.BadBaseParams()[parAge].IsBad) << "a good parse leaves the flag as it was";
  EXPECT_EQ(p.BadBaseParams()[parAge].Value, "45");
  p.SetBadBaseParamStatus(parAge, false);
  p.SetBadBaseParamStatus(parSleepQualNight, true);
  // Still two, but a different two: the age was cleared and the sleep quality set, while the
  // height stayed bad throughout.
  EXPECT_EQ(p.GetBadParamsCount(), 2);
  // Parsing records its input in BadBaseParams and leaves these entries empty.
  for (const TParamParsedValue& v : p.ParamsParsedValue) EXPECT_TRUE(v.ParsedValue.isEmpty());
}

}  // namespace
}  // namespace pulvo
