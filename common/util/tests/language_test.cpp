/*
 * Checks how the interface language is chosen from a location number and the catalogue folders
 * below LOCALE, and how languages are looked up and listed. The choice tries the location's own
 * language, then its group's language, and ends at English. The folders are built anew in
 * temporary places, so installed catalogues have no influence.
 */
#include "util/language.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pulvo {
namespace {

// A program folder with LOCALE/<entry> folders.
class LocaleFolder {
 public:
  // An entry becomes an empty folder: the name alone makes a catalogue here.
  explicit LocaleFolder(std::initializer_list<const char*> entries) {
    for (const char* e : entries) QDir(dir_.path()).mkpath(QStringLiteral("LOCALE/") + QLatin1String(e));
  }
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

// Belarus (29) shows the order: with be and ru present be wins, with ru alone the group's language
// is taken. Germany with only en present ends at en.
TEST(DefaultLanguageCode, PicksFromTheInstalledCatalogues) {
  struct Case {
    std::vector<const char*> entries;
    bool withLocale;
    int geo;
    const char* expected;
    const char* why;
  } cases[] = {
      {{"ru"}, false, 203, "en", "no LOCALE folder: en whatever the location"},
      {{"ru", "en"}, true, 203, "ru", "Russia with a Russian catalogue"},
      {{"ru"}, true, 29, "ru", "Belarus: be is missing, the group's ru is present"},
      {{"be", "ru"}, true, 29, "be", "the location's own language comes first"},
      {{"en"}, true, 94, "en", "Germany without a German catalogue stays en"},
      {{"DE"}, true, 223, "de", "folder names compare without regard to case"},
      {{"ar", "_empty_"}, true, 67, "ar", "Egypt: Arabic has no group fall-back but its own catalogue"},
      {{"ru"}, true, kDefaultGeoId, "en", "an unknown location counts as the United States"},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so catalogues of an earlier one cannot be found.
    QTemporaryDir dir;
    if (c.withLocale)
      for (const char* e : c.entries) QDir(dir.path()).mkpath(QStringLiteral("LOCALE/") + QLatin1String(e));
    EXPECT_EQ(DefaultLanguageCodeForGeo(dir.path(), c.geo), QLatin1String(c.expected)) << c.why;
  }
}

TEST(DefaultLanguageCode, FollowsTheLocaleTerritory) {
  EXPECT_EQ(GeoIdFromTerritory(QStringLiteral("RU")), 203);
  EXPECT_EQ(GeoIdFromTerritory(QStringLiteral("by")), 29);
  EXPECT_EQ(GeoIdFromTerritory(QStringLiteral("DE")), 94);
  EXPECT_EQ(GeoIdFromTerritory(QStringLiteral("AT")), kDefaultGeoId) << "a territory without a row";
  EXPECT_EQ(GeoIdFromTerritory(QString()), kDefaultGeoId) << "the C locale has no territory";
  LocaleFolder folder({"ru", "en", "de"});
  // The machine's own location is unknown to the test, so the short form is compared with the long
  // form given that same location.
  EXPECT_EQ(DefaultLanguageCode(folder.path()), DefaultLanguageCodeForGeo(folder.path(), GetUserGeoId()));
}

TEST(LanguageTable, LooksUpCodesNamesAndGroups) {
  EXPECT_EQ(LanguageCodeToName(QStringLiteral("RU")), QStringLiteral("Russian"));
  EXPECT_EQ(LanguageCodeToName(QStringLiteral("xx")), QStringLiteral("New"));
  EXPECT_EQ(LanguageNameToCode(QStringLiteral("Russian")), QStringLiteral("ru"));
  EXPECT_EQ(LanguageNameToCode(QStringLiteral("russian")), QStringLiteral("en")) << "names compare exactly";
  EXPECT_EQ(GeoIdToLanguageCode(21), QStringLiteral("nl")) << "Belgium";
  // The group's language can differ from the location's own: Belgium has nl itself, but falls back
  // to de.
  EXPECT_EQ(GeoIdToGroupLanguage(21), QStringLiteral("de")) << "Belgium's group is German";
  EXPECT_EQ(GeoIdToGroupLanguage(67), QString()) << "the Arabic group has no fall-back";
  EXPECT_EQ(GeoIdToGroupLanguage(999), QString());
  EXPECT_EQ(GeoIdToLanguageCode(999), QStringLiteral("en"));
  EXPECT_TRUE(GeoIdInGroup(241, ccgRussian)) << "Ukraine";
  EXPECT_FALSE(GeoIdInGroup(94, ccgRussian));
}

TEST(ListLanguages, NamesTheCatalogueFolders) {
  LocaleFolder folder({"ru", "en", "_EMPTY_", "xx"});
  QStringList names;
  ASSERT_TRUE(ListLanguages(folder.path(), names));
  // An unknown folder is listed as "New", while _EMPTY_ is left out.
  EXPECT_EQ(names, (QStringList{QStringLiteral("English"), QStringLiteral("Russian"), QStringLiteral("New")}));

  QTemporaryDir bare;
  QStringList none;
  // Without a LOCALE folder the answer is false and the list stays empty.
  EXPECT_FALSE(ListLanguages(bare.path(), none));
  EXPECT_TRUE(none.isEmpty());
}

// The languages to choose among carry their codes: English first, a catalogue the table does not know
// under its folder's name.
TEST(InterfaceLanguages, CarryTheirCodes) {
  LocaleFolder folder({"ru", "DE", "_EMPTY_", "xx"});
  QStringList codes, names;
  for (const TInterfaceLanguage& language : InterfaceLanguages(folder.path())) {
    codes << language.Code;
    names << language.Name;
  }
  // English is offered although no en folder was made. The others follow in the order of their
  // codes, which are given in small letters: DE becomes de, and xx stays although its name is only
  // "New".
  EXPECT_EQ(codes, (QStringList{"en", "de", "ru", "xx"}));
  EXPECT_EQ(names, (QStringList{"English", "German", "Russian", "New"}));
}

}  // namespace
}  // namespace pulvo
