/*
 * Holds constant tables of names, keys and units and hands out entries by number. The position in
 * a table is the enum value, so rows must stay in the order of the enums. The lookup functions
 * replace a number outside the table with an entry of empty texts, so callers can pass an
 * unchecked number. The returned references and pointers lead to static data and stay valid while
 * the program runs.
 */
#include "analysis/kind_texts.h"

#include <array>

namespace sfygox {
namespace {

// Empty strings, not null pointers, so a kind without a unit still yields text that can be printed
// or joined.
constexpr TextPair kNone{"", ""};
constexpr TextPair kMmHg{"mmHg", SFX_RU("мм рт.ст.")};
constexpr TextPair kPercent{"%", "%"};

// The Russian short name of viAct begins with a Latin "A", and the Russian units of vidPdt and viRWTT end
// in a Latin "c", as the stored texts have them.
constexpr std::array<TValueKindText, 28> kValueKinds{{
    {"ALL", kNone, kNone, kNone},
    {"SYS", {"Systolic BP", SFX_RU("Систол. АД")}, {"SYS", SFX_RU("САД")}, kMmHg},
    {"DIA", {"Diastolic BP", SFX_RU("Диастол.АД")}, {"DIA", SFX_RU("ДАД")}, kMmHg},
    {"MBP", {"Mean BP", SFX_RU("Среднее АД")}, {"MBP", SFX_RU("СрАД")}, kMmHg},
    {"PP", {"Pulse BP", SFX_RU("Пульсовое АД")}, {"PBP", SFX_RU("ПАД")}, kMmHg},
    {"HR", {"Heart rate", SFX_RU("Част. пульса")}, {"HR", SFX_RU("ЧСС")}, {"Beats/min", SFX_RU("уд./мин")}},
    {"DP", {"Double Product", SFX_RU("Индекс ДП")}, {"DP", SFX_RU("ИДП")}, {"mmHg/min", SFX_RU("мм рт.ст./мин")}},
    {"SYS_A", {"Systolic BP (AUSC)", SFX_RU("Систол. АД (Ауск.)")}, {"SYS_A", SFX_RU("САД_А")}, kMmHg},
    {"DIA_A", {"Diastolic BP (AUSC)", SFX_RU("Диастол.АД (Ауск.)")}, {"DIA_A", SFX_RU("ДАД_А")}, kMmHg},
    {"ACT", {"Activity Index", SFX_RU("Индекс активности")}, {"ACT", SFX_RU("Aкт")}, kNone},
    {"N_mv", {"Pos. changes per minute", SFX_RU("Измен. положения в мин.")}, {"NMV", SFX_RU("N_дв")},
     {"(1/min)", SFX_RU("(1/мин)")}},
    {"Vbat", {"Battery voltage", SFX_RU("Напряжение питания")}, {"VBAT", SFX_RU("Vбат")}, {"V", SFX_RU("В")}},
    {"dPdt", {"(dP/dt)max", "(dP/dt)max"}, {"dPdt", "dPdt"}, {"mmHg/s", SFX_RU("мм рт.ст/c")}},
    {"RWTT", {"Refl. Wave Transit Time", SFX_RU("Время распр. отр. волны")}, {"RWTT", "RWTT"},
     {"ms", SFX_RU("мc")}},
    {"AIx", {"Augmentation Index", SFX_RU("Индекс аугментации")}, {"AIx", "AIx"}, kPercent},
    {"Ssys", {"Systolic Area Index", SFX_RU("Систол. индекс площади")}, {"Ssys", "Ssys"}, kPercent},
    {"Sdia", {"Diastolic Area Index", SFX_RU("Диастол. индекс площади")}, {"Sdia", "Sdia"}, kPercent},
    {"PWVao", {"Est. Pulse Wave Velocity", SFX_RU("Оц. скорость пульс.волны")}, {"PWVao", "PWVao"},
     {"m/s", SFX_RU("м/с")}},
    {"SYSao", {"Aort. Systolic BP", SFX_RU("Аорт. систол. АД")}, {"SYSao", SFX_RU("САДao")}, kMmHg},
    {"DIAao", {"Aort. Diastolic BP", SFX_RU("Аорт. диастол.АД")}, {"DIAao", SFX_RU("ДАДao")}, kMmHg},
    {"MBPao", {"Aort. Mean BP", SFX_RU("Аорт. среднее АД")}, {"MBPao", SFX_RU("СрДao")}, kMmHg},
    {"PPao", {"Aort. Pulse Pressure", SFX_RU("Аорт. пульсовое АД")}, {"PPao", SFX_RU("ПАДao")}, kMmHg},
    {"AIxao", {"Aort. Augmentation Index", SFX_RU("Аорт. индекс аугментации")}, {"AIxao", "AIxao"}, kPercent},
    {"ED", {"Ejection Duration", SFX_RU("Длит. периода изгнания")}, {"ED", "ED"}, {"ms", SFX_RU("мc")}},
    {"PPA", {"PP Amplification", SFX_RU("Амплификация ПД")}, {"PPA", "PPA"}, kPercent},
    {"SEVR", {"SEVR", "SEVR"}, {"SEVR", "SEVR"}, kPercent},
    {"CAVIao", {"CAVIao", "CAVIao"}, {"CAVIao", "CAVIao"}, kNone},
    {"IE", {"IE", "IE"}, {"IE", "IE"}, kNone},
}};

// The fifth row is no time area but the fallback of TimeAreaText. The Russian long name of the
// night ends in a blank, which matters to code that compares or joins it.
constexpr std::array<TTimeAreaText, 5> kTimeAreas{{
    {"ALL24", {"24/48 hours results", SFX_RU("Общее по 24/48 часам")}, {"24 h.", SFX_RU("24 ч.")}},
    {"DAY", {"Awake-time", SFX_RU("Дневные часы")}, {"day", SFX_RU("день")}},
    {"NIGHT", {"Sleep-time", SFX_RU("Ночные часы ")}, {"night", SFX_RU("ночь")}},
    {"SPEC", {"Spec. period", SFX_RU("Спец. интервал")}, {"spec.", SFX_RU("спец.")}},
    {"", kNone, kNone},
}};

// Runs from the lowest zone to the highest, with the norm in the middle at 3, and shares its index
// with kZoneWords. The single letters are the milder zones: 4 is "H", "Possibly high", and 5 is
// "HH", "High".
constexpr std::array<const char*, 6> kBoundKeys{"", "LL", "L", "N", "H", "HH"};

constexpr std::array<TextPair, 6> kZoneWords{{
    kNone,
    {"Low", SFX_RU("пониженное")},
    {"Possibly low", SFX_RU("возм. пониженное")},
    {"Norm", SFX_RU("норма")},
    {"Possibly high", SFX_RU("возм. повышенное")},
    {"High", SFX_RU("повышенное")},
}};

}  // namespace

// Entry 0 doubles as the fallback because its texts are empty; its key "ALL" is not, so an unknown
// kind still has a key. A new kind needs a larger array size as well as a new row.
const TValueKindText& ValueKindText(int v) {
  return kValueKinds[v >= 0 && v < static_cast<int>(kValueKinds.size()) ? v : 0];
}

// Entry 0 is a real area here, so the fallback has to be the extra row 4.
const TTimeAreaText& TimeAreaText(int a) { return kTimeAreas[a >= 0 && a < 4 ? a : 4]; }

// Index 0 serves both the undefined bound and a number out of range, so a caller cannot tell the
// two apart by the result.
const char* BoundKey(int k) { return kBoundKeys[k >= 0 && k < 6 ? k : 0]; }

const TextPair& DefaultZoneWord(int k) { return kZoneWords[k >= 0 && k < 6 ? k : 0]; }

}  // namespace sfygox
