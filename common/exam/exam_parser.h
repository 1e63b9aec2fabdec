// The patient's base parameters (TExamParser): the record keeps age, sex, height, weight, the arm with
// its circumference and the cuff, and the night's sleep quality as short free texts. The parser turns
// them into numbers and enumerations, writes them back in the system's coded form, and remembers which
// of the eight parameters were unreadable (the bad parameters) so that the preparation wizard can ask
// for them. It also keeps one display text per parameter, written and read by its users.
//
// Stored forms: sex "und", "ma", "fe"; arm and cuff in one text "<arm>|<circumference>|<cuff>", the arm
// "und", "ri" or "le" and the cuff "und" or one of the cuff codes ("ri|27|AdMe").
//
// The text parsers trim their text and compare without regard to case (any alphabet), except the cuff
// codes, which are case-sensitive and looked for in the untrimmed text. A parse stores its text as the
// parameter's last value; only a failed parse sets the bad flag (a good one leaves it as it was).
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace pulvo {

enum TBaseParam : uint8_t {
  parAge,
  parSex,
  parHeight,
  parWeight,
  parArm,
  parArmCircum,
  parCuffSize,
  parSleepQualNight
};
inline constexpr int kBaseParamCount = 8;

enum TSex : uint8_t { sUndef, sMale, sFemale };
enum TArm : uint8_t { aUndef, aRight, aLeft };
enum TCuffSize : uint8_t {
  csUndef,
  csAdultSmall,
  csAdultMedium,
  csAdultLarge,
  csExtralarge,
  csThigh,
  csChildSmall,
  csChildMedium,
  csChildLarge
};
enum TSleepQual : uint8_t { sqUndef, sqGood, sqSatis, sqBad, sqBadMonitor };

// Cuff codes by TCuffSize 1..8 (entry 0 unused).
inline constexpr const char* kCuffCodes[] = {"", "AdSm", "AdMe", "AdLa", "Extra", "Thigh", "ChSm", "ChMe", "ChLa"};

struct TParamStatusAndValue {
  bool IsBad = false;
  QString Value;  // the last text given to the parameter's parse
};
using TBaseParams = std::array<TParamStatusAndValue, kBaseParamCount>;

struct TParamParsedValue {
  QString ParsedValue;
};
using TParamsParsedValue = std::array<TParamParsedValue, kBaseParamCount>;

class TExamParser {
 public:
  TExamParser() = default;

  // The number given when a text cannot be read; the examination window shows a field holding it empty.
  static constexpr int EmptyAge = 2;
  static constexpr int EmptyHeight = 89;
  static constexpr int EmptyWeight = 11;
  static constexpr int EmptyArmCircum = 15;
  // What ParseStrToInt answers for a text that is not a whole number.
  static constexpr int kNotANumber = -1000;

  int BaseParamsCount() const { return FBaseParamsCount; }
  const TBaseParams& BadBaseParams() const { return FBadBaseParams; }
  bool GetBadParamsExist() const { return GetBadParamsCount() > 0; }
  int GetBadParamsCount() const;

  // The whole text as a 32-bit integer (leading blanks and a sign allowed), else -1000.
  static int ParseStrToInt(const QString& text);

  int ParseAge(const QString& text);
  int ParseHeight(const QString& text);
  int ParseWeight(const QString& text);
  TSex ParseSex(const QString& text);
  static QString DeparseSex(TSex sex);
  TArm ParseArm(const QString& text);
  int ParseArmCircum(const QString& text);
  TCuffSize ParseCuffSize(const QString& text);
  // "<arm>|<circumference>|<cuff>"; an arm or cuff outside its enumeration writes nothing for that piece.
  static QString DeparseArmAndCuff(int arm, int circumference, int cuff);
  TSleepQual ParseSleepQualNight(const QString& text);

  void SetBadBaseParamStatus(TBaseParam param, bool bad) { FBadBaseParams[param].IsBad = bad; }

  // The display text of each parameter (filled by the examination window, printed by the report).
  TParamsParsedValue ParamsParsedValue;

 private:
  int ParseNumber(TBaseParam param, const QString& text, int emptyValue);
  void Remember(TBaseParam param, const QString& text) { FBadBaseParams[param].Value = text; }
  void MarkBad(TBaseParam param) { FBadBaseParams[param].IsBad = true; }

  int FBaseParamsCount = kBaseParamCount;
  TBaseParams FBadBaseParams{};
};

}  // namespace pulvo
