/*
 * Turns the territory of the system locale into a numeric location, and the location into a
 * default interface language and a list of languages to offer. Fixed tables carry the data:
 * territory code to location, location to language code and fallback group, language code to
 * English name. DefaultLanguageCodeForGeo joins the tables with the entries found in the LOCALE
 * folder, so that a language is chosen only when a catalogue for it is there, English excepted.
 * Nothing is cached: the locale and the folder are read again on each call, and the tables are
 * constant.
 */
#include "util/language.h"

#include "util/folders.h"
#include "util/text_marker.h"
#include "util/translate.h"

#include <QDir>
#include <QLocale>
#include <iterator>

namespace pulvo {
namespace {

// One-letter names keep the rows of kRows short enough to read as a table.
constexpr TCountryCompatibleGroup E = ccgEnglish, R = ccgRussian, A = ccgArabic, G = ccgGerman,
                                  U = ccgUndefined;

// The location table in its own order; lookups take the first matching row.
struct Row {
  // Not unique: 301, 46 and 88 each stand in two rows. The repeated rows are equal, so taking the
  // first match loses nothing.
  int geo;
  const char* code;
  // Independent of the code: location 29 has "be" with the Russian group, so Russian is its second
  // choice, while location 21 has "nl" with the German group.
  TCountryCompatibleGroup group;
};
constexpr Row kRows[] = {
    {300, "en", E}, {301, "en", E}, {301, "en", E}, {302, "nl", U}, {303, "en", E}, {304, "en", E},
    {12, "en", E},  {22, "en", E},  {305, "en", E}, {23, "bn", U},  {18, "en", E},  {29, "be", R},
    {21, "nl", G},  {24, "en", E},  {28, "fr", U},  {20, "en", E},  {34, "bo", E},  {26, "es", U},
    {25, "bs", U},  {19, "en", E},  {32, "pt", U},  {114, "en", E}, {35, "bg", U},  {245, "fr", U},
    {39, "en", E},  {55, "fr", U},  {46, "es", U},  {46, "es", U},  {45, "zh", U},  {56, "es", U},
    {59, "el", U},  {75, "cs", U},  {61, "da", U},  {65, "es", U},  {66, "es", U},  {67, "ar", A},
    {70, "et", U},  {77, "fi", U},  {84, "fr", U},  {317, "fr", U}, {318, "fr", U}, {319, "fr", U},
    {88, "ka", U},  {88, "ka", U},  {94, "de", G},  {98, "el", U},  {93, "kl", U},  {323, "es", U},
    {104, "en", E}, {326, "en", E}, {109, "hu", U}, {110, "is", U}, {113, "hi", E}, {111, "id", U},
    {116, "fa", U}, {121, "ar", A}, {68, "ga", E},  {117, "he", U}, {118, "it", U}, {122, "ja", U},
    {137, "kk", R}, {129, "sw", E}, {134, "ko", U}, {136, "ar", A}, {130, "ru", R}, {138, "lo", U},
    {140, "lv", U}, {142, "en", E}, {148, "ar", A}, {145, "de", G}, {141, "lt", U}, {147, "fr", G},
    {149, "fr", U}, {163, "en", E}, {166, "es", U}, {152, "mo", U}, {158, "fr", U}, {154, "mn", U},
    {159, "ar", A}, {176, "nl", U}, {333, "nl", U}, {183, "en", E}, {131, "ko", U}, {177, "nb", U},
    {190, "ur", E}, {191, "pl", U}, {193, "pt", U}, {200, "ro", U}, {203, "ru", R}, {205, "ar", A},
    {215, "en", E}, {143, "sk", U}, {212, "sl", U}, {217, "es", U}, {42, "ta", U},  {221, "sv", U},
    {223, "de", G}, {222, "ar", A}, {228, "tg", R}, {227, "th", U}, {234, "ar", A}, {235, "tr", U},
    {238, "tk", U}, {241, "uk", R}, {224, "ar", A}, {242, "en", E}, {244, "en", E}, {247, "uz", R},
    {253, "it", U}, {249, "es", U}, {251, "vi", U}, {264, "en", E},
};
// Stops the build when a row is lost or added by accident; whoever changes the table on purpose
// changes the number too.
static_assert(std::size(kRows) == 112, "the location table has 112 rows");

struct LanguageName {
  // Must be lower case, because LanguageCodeToName lowers its argument before comparing.
  const char* code;
  const char* name;
};
// Codes and names are both unique here, so a name found by code leads back to the same code. Each
// code used in kRows has an entry; a new language there needs one here as well, or it is shown as
// "New".
constexpr LanguageName kNames[] = {
    {"en", N_("English")},   {"nl", N_("Dutch")},     {"bn", N_("Bengali")},   {"be", N_("Belarusian")},
    {"fr", N_("French")},    {"bo", N_("Tibetan")},   {"es", N_("Spanish")},   {"bs", N_("Bosnian")},
    {"pt", N_("Portuguese")}, {"bg", N_("Bulgarian")}, {"zh", N_("Chinese")},   {"el", N_("Greek")},
    {"cs", N_("Czech")},     {"da", N_("Danish")},    {"ar", N_("Arabic")},    {"et", N_("Estonian")},
    {"fi", N_("Finnish")},   {"ka", N_("Georgian")},  {"de", N_("German")},    {"kl", N_("Greenlandic")},
    {"hu", N_("Hungarian")}, {"is", N_("Icelandic")}, {"hi", N_("Hindi")},     {"id", N_("Indonesian")},
    {"fa", N_("Persian")},   {"ga", N_("Irish")},     {"he", N_("Hebrew")},    {"it", N_("Italian")},
    {"ja", N_("Japanese")},  {"kk", N_("Kazakh")},    {"sw", N_("Swahili")},   {"ko", N_("Korean")},
    {"ru", N_("Russian")},   {"lo", N_("Lao")},       {"lv", N_("Latvian")},   {"lt", N_("Lithuanian")},
    {"mo", N_("Moldavian")}, {"mn", N_("Mongolian")}, {"nb", N_("Norwegian Bokmaal")}, {"ur", N_("Urdu")},
    {"pl", N_("Polish")},    {"ro", N_("Romanian")},  {"sk", N_("Slovak")},    {"sl", N_("Slovenian")},
    {"ta", N_("Tamil")},     {"sv", N_("Swedish")},   {"tg", N_("Tajik")},     {"th", N_("Thai")},
    {"tr", N_("Turkish")},   {"tk", N_("Turkmen")},   {"uk", N_("Ukrainian")}, {"uz", N_("Uzbek")},
    {"vi", N_("Vietnamese")},
};

// The name of a catalogue the table does not know.
constexpr char kNewLanguage[] = N_("New");

// The territories of the table's rows with their GeoIDs. Rows of places without a territory code of
// their own (Ashmore and Cartier, Baker, Howland, Guantanamo) are not reached from a locale.
struct Territory {
  // Must be upper case, because GeoIdFromTerritory raises its argument before comparing.
  const char* iso;
  int geo;
};
constexpr Territory kTerritories[] = {
    {"AI", 300}, {"AQ", 301}, {"AW", 302}, {"AC", 303}, {"AU", 12},  {"BS", 22},  {"BD", 23},
    {"BB", 18},  {"BY", 29},  {"BE", 21},  {"BZ", 24},  {"BJ", 28},  {"BM", 20},  {"BT", 34},
    {"BO", 26},  {"BA", 25},  {"BW", 19},  {"BR", 32},  {"IO", 114}, {"BG", 35},  {"BF", 245},
    {"CA", 39},  {"CF", 55},  {"CL", 46},  {"CN", 45},  {"CU", 56},  {"CY", 59},  {"CZ", 75},
    {"DK", 61},  {"DO", 65},  {"EC", 66},  {"EG", 67},  {"EE", 70},  {"FI", 77},  {"FR", 84},
    {"GF", 317}, {"PF", 318}, {"TF", 319}, {"GE", 88},  {"DE", 94},  {"GR", 98},  {"GL", 93},
    {"HK", 104}, {"HU", 109}, {"IS", 110}, {"IN", 113}, {"ID", 111}, {"IR", 116}, {"IQ", 121},
    {"IE", 68},  {"IL", 117}, {"IT", 118}, {"JP", 122}, {"KZ", 137}, {"KE", 129}, {"KR", 134},
    {"KW", 136}, {"KG", 130}, {"LA", 138}, {"LV", 140}, {"LR", 142}, {"LY", 148}, {"LI", 145},
    {"LT", 141}, {"LU", 147}, {"MG", 149}, {"MT", 163}, {"MX", 166}, {"MD", 152}, {"MC", 158},
    {"MN", 154}, {"MA", 159}, {"NL", 176}, {"AN", 333}, {"NZ", 183}, {"KP", 131}, {"NO", 177},
    {"PK", 190}, {"PL", 191}, {"PT", 193}, {"RO", 200}, {"RU", 203}, {"SA", 205}, {"SG", 215},
    {"SK", 143}, {"SI", 212}, {"ES", 217}, {"LK", 42},  {"SE", 221}, {"CH", 223}, {"SY", 222},
    {"TJ", 228}, {"TH", 227}, {"TN", 234}, {"TR", 235}, {"TM", 238}, {"UA", 241}, {"AE", 224},
    {"GB", 242}, {"US", 244}, {"UZ", 247}, {"VA", 253}, {"VE", 249}, {"VN", 251}, {"ZW", 264},
};

// The result points into the constant table and stays valid for the whole run. It is null for a
// location without a row, which both callers test before reading.
const Row* FindRow(int geo) {
  for (const Row& row : kRows)
    if (row.geo == geo) return &row;
  return nullptr;
}

// An empty folder has to be replaced before the separator is added: IncludeBackslash leaves an
// empty path empty, and "LOCALE/" alone would be looked up in the current working directory. With
// or without a final "/", "/opt/pulvo" gives "/opt/pulvo/LOCALE/".
QString LocaleFolder(const QString& folder) {
  return IncludeBackslash(folder.isEmpty() ? ExeDir() : folder) + QStringLiteral("LOCALE/");
}

// The catalogue entries of the folder, "." and ".." and "_empty_" left out.
QStringList CatalogueEntries(const QString& localeFolder) {
  // Plain files and hidden entries count as well as folders. Sorting by name without regard to
  // case fixes the order in which the languages are listed.
  QStringList entries = QDir(localeFolder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  entries.removeIf([](const QString& e) { return e.compare(QLatin1String("_empty_"), Qt::CaseInsensitive) == 0; });
  return entries;
}

}  // namespace

int GeoIdFromTerritory(const QString& territoryCode) {
  // Makes " de " match "DE" and so give 94. An empty or unlisted code runs through the table and
  // ends at the default, 244.
  const QString iso = territoryCode.trimmed().toUpper();
  for (const Territory& t : kTerritories)
    if (iso == QLatin1String(t.iso)) return t.geo;
  return kDefaultGeoId;
}

int GetUserGeoId() {
  const QLocale locale = QLocale::system();
  return GeoIdFromTerritory(QLocale::territoryToCode(locale.territory()));
}

QString GeoIdToLanguageCode(int geo) {
  const Row* row = FindRow(geo);
  // The fallback keeps the result usable as a catalogue name: it is never empty.
  return QLatin1String(row ? row->code : "en");
}

QString GeoIdToGroupLanguage(int geo) {
  const Row* row = FindRow(geo);
  // Empty means "no second choice"; DefaultLanguageCodeForGeo then adds no further candidate.
  // Groups without a language of their own end the same way through the default branch.
  if (!row) return QString();
  switch (row->group) {
    case ccgEnglish: return QStringLiteral("en");
    case ccgRussian: return QStringLiteral("ru");
    case ccgGerman: return QStringLiteral("de");
    case ccgSpanish: return QStringLiteral("es");
    case ccgItalian: return QStringLiteral("it");
    default: return QString();
  }
}

// Looks at all rows of the location, not just the first as FindRow does, so a location listed
// under two groups would belong to both.
bool GeoIdInGroup(int geo, TCountryCompatibleGroup group) {
  for (const Row& row : kRows)
    if (row.geo == geo && row.group == group) return true;
  return false;
}

// Tests the group, not the country: Kazakhstan (137) and Ukraine (241) are true as well as Russia
// (203).
bool IsRussianLocation() { return GeoIdInGroup(GetUserGeoId(), ccgRussian); }

QString LanguageCodeToName(const QString& code) {
  const QString lower = code.toLower();
  for (const LanguageName& n : kNames)
    if (lower == QLatin1String(n.code)) return QLatin1String(n.name);
  // Doubles as the mark for "not in the table": InterfaceLanguages compares the result with
  // kNewLanguage to tell the two cases apart.
  return QString::fromLatin1(kNewLanguage);
}

// Expects the untranslated English name. A translated name, or "New", matches no entry and gives
// "en".
QString LanguageNameToCode(const QString& name) {
  for (const LanguageName& n : kNames)
    if (name == QLatin1String(n.name)) return QLatin1String(n.code);
  return QStringLiteral("en");
}

QString DefaultLanguageCodeForGeo(const QString& folder, int geo) {
  const QString localeFolder = LocaleFolder(folder);
  if (!QDir(localeFolder).exists()) return QStringLiteral("en");
  const QStringList entries = CatalogueEntries(localeFolder);
  QStringList candidates{GeoIdToLanguageCode(geo)};
  const QString second = GeoIdToGroupLanguage(geo);
  if (!second.isEmpty()) candidates << second;
  // Candidates form the outer loop so that the location's own language wins over the group's,
  // whatever the order of the entries. For location 29 the candidates are "be" and "ru"; with
  // entries "de" and "RU" the first finds nothing and the second matches. The result is "ru", the
  // table's spelling and not the folder's.
  for (const QString& candidate : candidates) {
    for (const QString& entry : entries)
      if (entry.toUpper() == candidate.toUpper()) return candidate;
  }
  return QStringLiteral("en");
}

QString DefaultLanguageCode(const QString& folder) { return DefaultLanguageCodeForGeo(folder, GetUserGeoId()); }

QList<TInterfaceLanguage> InterfaceLanguages(const QString& folder) {
  // English comes first without a catalogue, so the list is never empty, even when the LOCALE
  // folder is missing.
  QList<TInterfaceLanguage> languages{{QStringLiteral("en"), TranslateText(LanguageCodeToName(QStringLiteral("en")))}};
  const QString localeFolder = LocaleFolder(folder);
  if (!QDir(localeFolder).exists()) return languages;
  for (const QString& entry : CatalogueEntries(localeFolder)) {
    const QString name = LanguageCodeToName(entry);
    // A catalogue the table does not know keeps its folder's name as its code.
    const bool known = name != QLatin1String(kNewLanguage);
    // Going through the name brings the code to the table's spelling: an entry "DE" gives "German"
    // and then "de". An entry "xx" keeps "xx", since looking up "New" would turn it into "en".
    languages.push_back({known ? LanguageNameToCode(name) : entry, TranslateText(name)});
  }
  return languages;
}

// Appends to the caller's list without clearing it, and leaves it untouched when the result is
// false. The names stay in English, unlike those of InterfaceLanguages. An existing folder without
// catalogues gives true and adds nothing.
bool ListLanguages(const QString& folder, QStringList& list) {
  const QString localeFolder = LocaleFolder(folder);
  if (!QDir(localeFolder).exists()) return false;
  for (const QString& entry : CatalogueEntries(localeFolder)) list << LanguageCodeToName(entry);
  return true;
}

}  // namespace pulvo
