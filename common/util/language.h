// The interface language: the default from the user's location and the installed catalogues, the
// names of the installed catalogues, and the table of locations with their languages.
//
// A location is a Windows geographical location identifier (GeoID), the key of the location table that
// earlier versions kept. Here it comes from the territory of the user's locale.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace pulvo {

// The group of interface languages a location can fall back to.
enum TCountryCompatibleGroup {
  ccgUndefined = 0,
  ccgEnglish = 1,
  ccgRussian = 2,
  ccgArabic = 3,
  ccgGerman = 4,
  ccgSpanish = 5,
  ccgItalian = 6,
};

// The GeoID used when the location is unknown (United States).
inline constexpr int kDefaultGeoId = 244;

// The GeoID of an ISO 3166 two-letter territory code; kDefaultGeoId for a territory without a row.
int GeoIdFromTerritory(const QString& territoryCode);
// The GeoID of the territory of the user's locale (QLocale::system()).
int GetUserGeoId();

// The language code of the location's first row; "en" when there is none.
QString GeoIdToLanguageCode(int geo);
// The fall-back language of the location's group ("en", "ru", "de", "es", "it"); empty for none or
// Arabic.
QString GeoIdToGroupLanguage(int geo);
bool GeoIdInGroup(int geo, TCountryCompatibleGroup group);
bool IsRussianLocation();

// The English name of a language code (any case); "New" for a code without a row.
QString LanguageCodeToName(const QString& code);
// The code of a language name (exact comparison); "en" when there is none.
QString LanguageNameToCode(const QString& name);

// The default interface language: the location's language when folder + "LOCALE/" holds a catalogue
// folder of it, else the location group's language when present, else "en". An empty folder means the
// program's own folder (ExeDir).
QString DefaultLanguageCode(const QString& folder = QString());
QString DefaultLanguageCodeForGeo(const QString& folder, int geo);

// The names of the catalogues below folder + "LOCALE/" (every entry but "_empty_"), in name order;
// false when that folder does not exist.
bool ListLanguages(const QString& folder, QStringList& list);

// A language the interface can be given: its code and its name in the interface's language.
struct TInterfaceLanguage {
  QString Code;
  QString Name;
};
// The languages to choose among: English first, then one per catalogue below folder + "LOCALE/" (as
// ListLanguages names them, with their codes; a catalogue the table does not know is named "New" and
// keeps its folder's name as code). The names are translated where they are shown, like every text:
// a Russian interface says "Русский", not "Russian".
QList<TInterfaceLanguage> InterfaceLanguages(const QString& folder);

}  // namespace pulvo
