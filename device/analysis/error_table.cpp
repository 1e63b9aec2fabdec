/*
 * Translates between error indexes, the numeric codes of several sources, and display texts. One
 * table built at compile time serves both directions: ErrDef subscripts it by index, and the code
 * lookups scan it for a matching field and return the index kept in the row. Both agree only while
 * each row stands at the position of its own index. The XML codes have a separate switch because
 * they number errors differently.
 */
#include "analysis/error_table.h"

#include <array>
#include <cstdio>

namespace sfygox {
namespace {

constexpr TextPair kNoText{"", ""};
// Shared names mean that a text can't be traced back to one index: eiTWOMIN and eiOUTMEM both use
// this one and differ only in their codes.
constexpr TextPair kTwoMinutes{"2 min. exceeded", SFX_RU("Длит. > 2 минут")};
constexpr TextPair kLowBattery{"Low battery", SFX_RU("Разряд батарей")};
constexpr TextPair kUndefined{"Undefined error", SFX_RU("Неопред. помеха")};
constexpr TextPair kCuffApplication{"Cuff application error", SFX_RU("Неплотн. манжета")};

// The initializer fills rows 0 to 20 and the statements after it rows 21 to 43. The loops derive
// index and codes from one counter, so i = 3 in the first gives eiHDWFAIL4 with own code 63 and
// alternate code 103.
constexpr std::array<TErrDef, kErrIdxCount> MakeTable() {
  std::array<TErrDef, kErrIdxCount> t{{
      {eiOK, 0, 0, 0, kNoText},
      {eiCANCEL, 80, 80, 80, {"Cancelled", SFX_RU("Отмена измерения")}},
      {eiBATFAIL, 81, 81, 81, kLowBattery},
      {eiCUFFABS, 82, 82, 82, {"Cuff not found", SFX_RU("Отсоед. манжета")}},
      {eiCBLEED, 83, 83, 83, {"Air leak", SFX_RU("Утечка воздуха")}},
      {eiTUBCON, 84, 84, 84, {"Tube compressed", SFX_RU("Пережата трубка")}},
      {eiPRS300, 85, 85, 85, {"SYS too High", SFX_RU("Превышение САД")}},
      {eiLOWSIG, 86, 86, 86, {"No signal", SFX_RU("Отсут. сигнала")}},
      {eiTWOMIN, 87, 87, 87, kTwoMinutes},
      {eiBADBELL, 88, 88, 88, {"No oscill. curve", SFX_RU("Недостр. колокол")}},
      {eiMOVEMENTS, 89, 89, 89, {"Movements?", SFX_RU("Помехи от движ.")}},
      {eiERRROM, 90, 90, 90, kNoText},
      {eiERRRAM, 91, 91, 91, {"Not uploaded", SFX_RU("Не запрограммир.")}},
      {eiOUTMEM, 92, 92, 92, kTwoMinutes},
      {eiLOWBAT, 93, 93, 93, kLowBattery},
      {eiDIAABS, 94, 94, 94, {"DIA not found", SFX_RU("Не опр. диастола")}},
      {eiSYSABS, 95, 95, 95, {"SYS not found", SFX_RU("Не опр. систола")}},
      {eiHRTABS, 96, 96, 96, {"Pulse not found", SFX_RU("Не найден пульс")}},
      {eiARTIFACT, 97, 97, 97, {"Arrhythmia?", SFX_RU("Помехи / аритмия")}},
      {eiMONFULL, 98, 98, 98, {"Mem overload", SFX_RU("Память заполнена")}},
      {eiCUFFNOTDEFL, 99, 99, 99, {"Pneumatics error", SFX_RU("Сбой пневматики")}},
  }};
  // eiHDWFAIL1..8: own and monitor codes 60..67, alternate codes 100..107.
  for (int i = 0; i < 8; ++i)
    t[21 + i] = {static_cast<TErrIdx>(eiHDWFAIL1 + i), static_cast<int16_t>(60 + i), static_cast<int16_t>(100 + i),
                 static_cast<int16_t>(60 + i), kUndefined};
  // The -1 marks a row without an alternate code.
  t[29] = {eiTHINCUFF0, 58, -1, 58, kCuffApplication};
  t[30] = {eiTHINCUFF1, 59, -1, 59, kCuffApplication};
  // eiHDWFAIL9..20: codes 68..79, no alternate code.
  for (int i = 0; i < 12; ++i)
    t[31 + i] = {static_cast<TErrIdx>(eiHDWFAIL9 + i), static_cast<int16_t>(68 + i), -1, static_cast<int16_t>(68 + i),
                 kUndefined};
  t[43] = {eiUNKNOWN, 255, 255, 255, {"<UNKNOWN>", SFX_RU("<НЕИЗВЕСТНАЯ>")}};
  return t;
}

constexpr std::array<TErrDef, kErrIdxCount> kErrors = MakeTable();

// The member pointer selects which code column is compared. The first match wins, and a code found
// in no row gives eiUNKNOWN.
template <typename Field>
TErrIdx FirstWith(int code, Field field) {
  for (const TErrDef& e : kErrors)
    if (e.*field == code) return e.index;
  return eiUNKNOWN;
}

}  // namespace

// An index such as 50 or -1 gives row 43, so the reference is valid for any int.
const TErrDef& ErrDef(int index) { return kErrors[index >= 0 && index < kErrIdxCount ? index : eiUNKNOWN]; }

TErrIdx ErrIdxByCode(int code) { return FirstWith(code, &TErrDef::ownCode); }
TErrIdx ErrIdxByAltCode(int code) {
  // Without this test a code of -1 would match the first row that has no alternate code,
  // eiTHINCUFF0.
  if (code < 0) return eiUNKNOWN;
  return FirstWith(code, &TErrDef::altCode);
}
TErrIdx MeasErrorIdx(int monitorCode) { return FirstWith(monitorCode, &TErrDef::monitorCode); }
TErrIdx ErrIdxFromFlag(int flag) { return flag == 0 ? eiOK : eiSYSABS; }

// The same number can mean something else here than in the table: 60 is eiERRRAM in these files,
// but the own code of eiHDWFAIL1.
TErrIdx ErrIdxFromXlaCode(int code) {
  switch (code) {
    case 51: return eiBATFAIL;
    case 60: return eiERRRAM;
    case 120: case 121: case 140: case 150: case 162: case 171: case 172: case 182: case 191: case 192:
      return eiARTIFACT;
    case 122: return eiTUBCON;
    case 123: return eiCUFFABS;
    case 124: case 125: return eiCANCEL;
    case 126: return eiTWOMIN;
    case 127: case 128: return eiCBLEED;
    case 130: case 239: return eiPRS300;
    case 160: case 161: case 170: case 180: case 181: case 190: return eiLOWSIG;
    case 198: case 238: return eiDIAABS;
    case 199: return eiSYSABS;
    default: return eiUNKNOWN;
  }
}

// An index beyond the table gives "E255" through the fallback of ErrDef; only eiOK gives an empty
// text.
std::string MeasErrorCodeText(int index) {
  if (index == eiOK) return "";
  char buf[16];
  std::snprintf(buf, sizeof buf, "E%02d", ErrDef(index).ownCode);
  return buf;
}

std::string MeasErrorName(int index, int language) {
  if (index == eiOK) return "";
  return ErrDef(index).name.In(language);
}

// eiOK needs its own exit, or the separator would be left standing alone. Index eiCUFFABS gives
// "E82: " followed by its name.
std::string MeasErrorDescription(int index, int language) {
  if (index == eiOK) return "";
  return MeasErrorCodeText(index) + ": " + MeasErrorName(index, language);
}

}  // namespace sfygox
