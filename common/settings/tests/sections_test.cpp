/*
 * Saves and loads the settings against a fresh pulvo.ini and two fresh key stores, and compares
 * what lies in them with what the global records hold afterwards. The first-start test writes
 * everything and checks it key by key against one table of defaults. The other tests go the
 * opposite way: they put a chosen value into the file or a key store, run a loader and look at the
 * record, often saving again to see the stored form. The records are process-wide, so a test that
 * loads back what it has just saved first clears the record or changes the field, or the old value
 * would pass for a loaded one.
 */
#include "sandbox.h"
#include "settings/dicom_password.h"
#include "util/codepage.h"
#include "util/dates.h"
#include "util/exam_id.h"
#include "util/language.h"

#include <sys/stat.h>

namespace pulvo {
namespace {

using Kind = KeyValue::Kind;
// The root a key is expected under: Common keys are looked up in the machine's key store, User
// keys in the user's. This is the layout while UseLOCAL_MACHINE is absent; with it set to 0 the
// common sections move to the user.
enum class Scope { Common, User };

// One saved key as the settings sections name it: section, root, kind, key and the stored text of its
// default (as pulvo.ini holds it).
struct SavedKey {
  QString section;
  Scope scope;
  Kind kind;
  bool isLong;
  QString key;
  // Always text, also for integers, because pulvo.ini holds nothing else; the test turns an
  // integer from the key store into decimal text before comparing.
  QString value;
};

// Every key the start-up writes (SaveAllSettings, SaveInterfaceSettings) and the savers of USER and
// CHRONOSFITEXPORT, with the defaults of an empty store.
std::vector<SavedKey> ExpectedKeys(const QString& program) {
  std::vector<SavedKey> keys;
  // Appends rows that share section, root and kind, so a section with both integers and texts, or
  // with keys in both roots, takes several calls. Names go through QLatin1String and must stay
  // plain ASCII.
  auto add = [&](const char* section, Scope scope, Kind kind, std::initializer_list<std::pair<const char*, QString>> rows,
                 bool isLong = false) {
    for (const auto& [key, value] : rows)
      keys.push_back({QLatin1String(section), scope, kind, isLong, QLatin1String(key), value});
  };
  const Kind I = Kind::Integer, S = Kind::Text;
  const QString no = QStringLiteral("0"), yes = QStringLiteral("1"), empty;

  add("SYSTEM", Scope::Common, I,
      {{"PossiblePortDeviceType", "60"}, {"CurrentInterfaceFormView", no}, {"NotCheckConnections", no},
       {"ABPM_Wizard", no}, {"DefaultInterface", "2"}, {"ComPort", no}, {"AutoSaveConnectionSettings", yes},
       {"AutoSearchUSB", no}, {"AddSpecInterv", no}, {"DefationSpeedSelection", no}, {"BPMType", "2"},
       {"LoadWave", yes}});
  // Language is the one key expected in both roots. The file has no roots, so this row and the
  // next check the same entry of pulvo.ini but different key stores.
  add("SYSTEM", Scope::Common, S, {{"Language", "en"}});
  add("SYSTEM", Scope::User, S, {{"Language", "en"}});
  add("USER", Scope::Common, S, {{"LPU", empty}, {"Physician", empty}, {"AddressL1", empty}, {"AddressL2", empty}});
  // The program folder is passed with its trailing slash, so the archive path is a plain
  // concatenation ending in "/KVF". LastDate is computed when the table is built, which has to be
  // on the day the settings were saved.
  add("ARCHIVE", Scope::Common, S,
      {{"ArcPath", program + "KVF"}, {"DialogDir", empty}, {"AltArcPath", empty},
       {"LastDate", DateLibToStr(TodayDateLib())}});
  add("ARCHIVE", Scope::Common, I, {{"AltArcPath_On", no}, {"ExamCount", no}, {"ErrorNumber", no}});
  add("EXPORT", Scope::User, S, {{"ExportPath", program + "EXPORT"}});
  add("EXPORT", Scope::User, I, {{"ExportFormat", no}});
  add("IMPORT", Scope::Common, I, {{"ImportType", no}, {"KeepOldID", no}, {"AutoImport", no}});
  add("IMPORT", Scope::Common, S,
      {{"ImportPath", empty}, {"ImportPathRPT", empty}, {"ImportPathBPM", empty}, {"ImportPathXLA", empty},
       {"ImportPathBPR", empty}, {"ImportPathAWP", empty}});
  add("HL7", Scope::User, I, {{"HL7Charset", no}, {"HL7RemotePort", no}});
  add("HL7", Scope::User, S,
      {{"HL7RemoteHost", empty}, {"HL7SendingApplication", empty}, {"HL7SendingFacility", empty},
       {"HL7ReceivingApplication", empty}, {"HL7ReceivingFacility", empty}});
  // An unset password is expected as an empty text in both stores, not as a sealed value; the same
  // holds for BPServerToken below. Sealing shows only once there is something to seal.
  add("DICOM", Scope::User, S,
      {{"DICOM_Hostname", empty}, {"DICOM_PortNum", empty}, {"DICOM_AET1", empty}, {"DICOM_AET2", empty},
       {"DICOM_Password", empty}});
  add("DICOM", Scope::User, I, {{"DICOM_ImageType", no}});
  add("BPConnect", Scope::User, I,
      {{"BPConnectEnabled", no}, {"BPConnectScenary", no}, {"BPServerPort", "2224"}, {"PServerPort", "2226"}});
  add("BPConnect", Scope::User, S,
      {{"PServerHost", empty}, {"BPServerAddress", "127.0.0.1"}, {"BPServerToken", empty}, {"BPServerOrigins", empty}});
  // Gives chfChecked_0 to chfChecked_24, each an integer 0.
  for (int n = 0; n < 25; ++n) {
    const QByteArray key = "chfChecked_" + QByteArray::number(n);
    keys.push_back({QStringLiteral("CHRONOSFITEXPORT"), Scope::User, I, false, QString::fromLatin1(key), no});
  }
  add("INTERFACE", Scope::User, I,
      {{"ciAct", yes},    {"ciSYSDIA", yes}, {"ciPP", no},      {"ciHRT", yes},   {"ciDP", no},     {"ciRWTT", no},
       {"ciPWVao", yes},  {"ciAIx", no},     {"cidPdt", no},    {"ciSYSao", no},  {"ciAIxao", no},  {"ciPPA", no},
       {"ciED", no},      {"ciSEVR", no},    {"tiNUM", yes},    {"tiTIME", yes},  {"tiCaus", yes},  {"tiPos", yes},
       {"tiAct", no},     {"tiN_mv", no},    {"tiVBAT", no},    {"tiSYS", yes},   {"tiSYS_A", no},  {"tiMBP", yes},
       {"tiDIA", yes},    {"tiDIA_A", no},   {"tiPP", yes},     {"tiHRT", yes},   {"tiDP", no},     {"tiRWTT", no},
       {"tiPWVao", yes},  {"tiAIx", yes},    {"tidPdt", no},    {"tiSYSao", yes}, {"tiAIxao", yes}, {"tiPPA", yes},
       {"tiED", no},      {"tiSEVR", no},    {"tiQual", yes},   {"tiEX", no},     {"tiCOMM", yes},  {"tiW", yes},
       {"time_line_view", yes}, {"signals_time_line_view", yes}, {"resume_view", no}, {"ControlPosition", yes},
       {"ResumeMemoFontPitch", no}, {"ResumeMemoFontPixelsPerInch", "96"}, {"ResumeMemoFontSize", "10"},
       {"ResumeMemoFontStyle", no}, {"ResumeFormFloat", yes}, {"ResumeFormVisible", no}, {"ResumeFormLeft", "-1"},
       {"ResumeFormTop", "-1"}, {"ResumeFormWidth", "-1"}, {"ResumeFormHeight", "-1"}});
  add("INTERFACE", Scope::User, S, {{"ResumeMemoFont", "Trebuchet MS"}});
  // These two numbers are expected as Kind::Text, unlike the other numbers of the section, and a
  // saver that wrote them as integers would fail the kind check. The space at the end of the first
  // name is part of the key that is looked up.
  add("INTERFACE", Scope::User, S, {{"ResumeMemoFontColor ", "-16777208"}, {"ResumeMemoFontHeight", "-13"}}, true);
  add("SCHEDULER", Scope::User, I,
      {{"MeasIntervActive", "15"}, {"MeasIntervPassive", "30"}, {"MeasIntervSpecial", "20"},
       {"MeasIntervMorning", "15"}, {"ActivePeriodFrom2", "420"}, {"ActivePeriodTo2", "1380"},
       {"SpecialPeriodFrom2", "600"}, {"SpecialPeriodTo2", "600"}, {"MorningPeriodFrom2", "360"},
       {"MorningPeriodTo2", "360"}, {"Sound", yes}, {"DevDataProtected", yes}, {"Indication", no},
       {"EventOrto", yes}, {"Auscult", yes}, {"AuroVerif", yes}});
  add("MEASDATA", Scope::User, I,
      {{"CutoffLoSYS", "70"}, {"CutoffHiSYS", "260"}, {"CutoffLoDIA", "20"}, {"CutoffHiDIA", "150"},
       {"CutoffLoPP", "20"}, {"CutoffHiPP", "150"}, {"CutoffLoHRT", "30"}, {"CutoffHiHRT", "180"}});
  // The periods here are stored in whole hours while the record holds minutes: the stored 7 loads
  // as DAY_From 420, and 6 as SPEC_From 360. A change of the default has to be made in both units.
  add("ANALYSE", Scope::User, I,
      {{"ActivePeriodFrom", "7"}, {"ActivePeriodTo", "23"}, {"SpecialPeriodFrom", "6"}, {"SpecialPeriodTo", "10"},
       {"MorningPeriodFrom", "6"}, {"MorningPeriodTo", "6"},
       {"Bnd_AvgMean_SYS_DAY_H", "140"}, {"Bnd_AvgMean_SYS_NIGHT_H", "125"}, {"Bnd_AvgMean_SYS_SPEC_H", "140"},
       {"Bnd_AvgMean_DIA_DAY_H", "90"}, {"Bnd_AvgMean_DIA_NIGHT_H", "75"}, {"Bnd_AvgMean_DIA_SPEC_H", "90"},
       {"Bnd_AvgMean_SYS_DAY_LL", "100"}, {"Bnd_AvgMean_SYS_NIGHT_LL", "85"}, {"Bnd_AvgMean_SYS_SPEC_LL", "100"},
       {"Bnd_AvgMean_DIA_DAY_LL", "60"}, {"Bnd_AvgMean_DIA_NIGHT_LL", "48"}, {"Bnd_AvgMean_DIA_SPEC_LL", "60"},
       {"Bnd_AvgMean_PP_ALL24_N", "53"}, {"Bnd_AvgStd_SYS_DAY_N", "15"}, {"Bnd_AvgStd_SYS_NIGHT_N", "15"},
       {"Bnd_AvgStd_DIA_DAY_N", "14"}, {"Bnd_AvgStd_DIA_NIGHT_N", "12"}, {"Bnd_HyperTI_SYS_DAY_N", "15"},
       {"Bnd_HyperTI_SYS_NIGHT_N", "15"}, {"Bnd_HyperTI_DIA_DAY_N", "15"}, {"Bnd_HyperTI_DIA_NIGHT_N", "15"},
       {"Bnd_HyperMI_SYS_DAY_N", "15"}, {"Bnd_HyperMI_SYS_NIGHT_N", "15"}, {"Bnd_HyperMI_DIA_DAY_N", "15"},
       {"Bnd_HyperMI_DIA_NIGHT_N", "15"}, {"Bnd_Kab1_SYS_ALL24_N", "56"}, {"Bnd_Kab1_DIA_ALL24_N", "36"},
       {"Bnd_Kab2_SYS_ALL24_N", "10"}, {"Bnd_Kab2_DIA_ALL24_N", "6"},
       {"DubletProc", yes}, {"AdaptPeriod", no}, {"StepCorr", "4"}, {"TestCorrEnable", yes}});
  add("TRENDSOPT", Scope::User, I,
      {{"SYSColor_V04", "5318395"}, {"DIAColor_V04", "368692"}, {"MBPColor_V04", "12161300"},
       {"HRColor_V04", "5570730"}});
  add("REPORT", Scope::User, I,
      {{"ShowSignalsMarks", yes}, {"FillPatDataInDiary", yes}, {"AutoSaveReportSettings", yes},
       {"AutoSaveCorrReportSettings", yes}});
  // One digit for each element of the report arrays: 25 for Contents and 4 for ContParams. The
  // first digit of ContParams depends on the location, so the expected text is "1000" in a Russian
  // one and "0000" elsewhere.
  add("REPORT", Scope::User, S,
      {{"Contents", QString(25, u'0')}, {"ContParams", (IsRussianLocation() ? yes : no) + QStringLiteral("000")}});
  return keys;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own temporary
// folder and, after SetUp, with reset records.
class SectionsTest : public SettingsSandbox {
 protected:
  // Loading comes before saving so that what gets written are the values the loaders produce from
  // empty stores. The last two savers are called by themselves because the start-up savers do not
  // cover USER and CHRONOSFITEXPORT.
  void FirstStart() {
    LoadLanguageSettings();
    LoadAllSettings();
    SaveAllSettings();
    SaveInterfaceSettings();
    SaveUserSettings();
    SaveChronosFitExportSettings();
  }
};

TEST_F(SectionsTest, AnEmptyStoreGivesTheDefaultsAndTheFirstStartWritesEveryKey) {
  FirstStart();
  const std::vector<SavedKey> expected = ExpectedKeys(Program());
  // Number of expected keys by section, index 0 for the machine's store and 1 for the user's.
  // SYSTEM stands in both: 13 keys for the machine, Language alone for the user.
  std::map<QString, int> perScope[2];
  for (const SavedKey& k : expected) {
    const std::string where = (k.section + u'/' + k.key).toStdString();
    // A key missing from the file gives nullopt, which differs even from an empty text. The empty
    // defaults must therefore really have been written, not merely read back as empty.
    EXPECT_EQ(IniValue(k.section, k.key), k.value) << where << " in pulvo.ini";
    const KeyStore store = k.scope == Scope::Common ? MachineStore() : UserStore();
    const std::optional<KeyValue> stored = store.Read(Key(k.section), k.key);
    // Ends the test at the first missing key, since the lines below dereference the value.
    ASSERT_TRUE(stored) << where << " in the key store of its root";
    EXPECT_EQ(stored->kind, k.kind) << where;
    const QString text = stored->kind == Kind::Integer ? QString::number(stored->integer) : stored->text;
    EXPECT_EQ(text, k.value) << where << " in the key store";
    perScope[k.scope == Scope::User][k.section]++;
  }
  // Nothing more than the table: the read-only keys stay unwritten.
  for (int s = 0; s < 2; ++s) {
    // Each key of the table has been found by now, so an equal count proves that the section holds
    // no further value. This needs the table to be free of duplicates: a key listed twice would
    // raise the expected count by one.
    const KeyStore store = s ? UserStore() : MachineStore();
    for (const auto& [section, count] : perScope[s])
      EXPECT_EQ(static_cast<int>(store.Values(Key(section)).size()), count) << section.toStdString();
  }
  // The counts cover only the key stores and the sections of the table. A section that must not
  // exist at all, such as GDT, and a stray entry in the file have to be asked for by name.
  EXPECT_FALSE(MachineStore().Read(Key("SYSTEM"), QStringLiteral("IniSinch")));
  EXPECT_FALSE(UserStore().KeyExists(Key("GDT")));
  EXPECT_FALSE(IniValue(QStringLiteral("SYSTEM"), QStringLiteral("IgnoreLock")));

  // The loaded records themselves.
  EXPECT_EQ(SystemOptions.ArcPath, Program() + QStringLiteral("KVF"));
  EXPECT_EQ(GDTSettings.GDTPath, Program() + QStringLiteral("GDT/"));
  EXPECT_EQ(GDTSettings.PulvoShortName, QStringLiteral("PLVB"));
  // Compares the whole record with a default-constructed one, so the defaults of the loader and
  // the initial values of the members must agree; changing one alone fails here.
  EXPECT_EQ(UserOptions.Analyse, TAnalyseSettings{});
  EXPECT_EQ(UserOptions.Analyse.SPEC_From, 360);
  EXPECT_EQ(SystemOptions.RegType, 2);
  EXPECT_TRUE(SystemOptions.MaskUnusedBits);
  EXPECT_EQ(SystemOptions.DumpLevel, 1);
  EXPECT_EQ(InterfaceSettings.ResumeMemoFontColor, -16777208);
  EXPECT_EQ(LanguageCode, DefaultLanguageCode());
  EXPECT_TRUE(IniSinch);
}

// A value outside its field's range must give the default, not a wrapped number. 70000 does not
// fit a uint16 and would wrap to 4464, yet the port is expected as 2224; 300 in a byte would
// become 44, yet 1 is expected. The range is judged after conversion: 600 hours are 36000 minutes,
// above the int16 limit of 32767, so the period returns to 420, while 8 hours give 480.
TEST_F(SectionsTest, StoredValuesThatDoNotFitFallBack) {
  struct Case {
    const char* section;
    const char* key;
    const char* stored;
    // Called after loading, so it reads the global record as it is then. Returning int lets fields
    // of different widths share one table.
    std::function<int()> field;
    int expected;
    const char* why;
  } cases[] = {
      {"BPConnect", "BPServerPort", "70000", [] { return BPConnectSettings.BPServerPort; }, 2224, "uint16 field"},
      {"HL7", "HL7RemotePort", "70000", [] { return HL7Settings.HL7RemotePort; }, 0, "uint16 field"},
      {"INTERFACE", "ControlPosition", "300", [] { return InterfaceSettings.ControlPosition; }, 1, "byte field"},
      {"ANALYSE", "ActivePeriodFrom", "600", [] { return UserOptions.Analyse.DAY_From; }, 420,
       "600 hours leave the int16 minutes"},
      {"ANALYSE", "ActivePeriodFrom", "8", [] { return UserOptions.Analyse.DAY_From; }, 480, "hours to minutes"},
      {"ANALYSE", "DubletProc", "5", [] { return UserOptions.Analyse.DubletProc; }, 1, "above 1 is 1"},
      {"SCHEDULER", "MeasIntervActive", "40000", [] { return UserOptions.Exam.DAY; }, 15, "int16 field"},
      {"SCHEDULER", "MeasIntervActive", "x1", [] { return UserOptions.Exam.DAY; }, 15, "not a number"},
      {"SYSTEM", "ComPort", "300", [] { return SystemOptions.COMPort; }, 0, "corrected for the library"},
      {"SYSTEM", "LoadWave", "5", [] { return SystemOptions.LoadWave; }, 1, "corrected for the library"},
      {"ARCHIVE", "ExamCount", "-70000", [] { return UserOptions.Exam.ExamCount; }, 0, "int16 field"},
  };
  for (const Case& c : cases) {
    // The records are reset and the file removed for each case, so that neither a field left from
    // the case before nor an earlier key in the file can produce the expected number.
    ResetAllSettings();
    QFile::remove(SettingsFileName());
    PutIni(QLatin1String(c.section), QLatin1String(c.key), QLatin1String(c.stored));
    LoadAllSettings();
    EXPECT_EQ(c.field(), c.expected) << c.section << "/" << c.key << "=" << c.stored << ": " << c.why;
  }

  // A period stored as 8 hours is saved back as 8.
  SaveAnalyseSettings();
  // The last case of the loop left the period at its default, so this save writes 420 / 60 = 7. It
  // is the starting point that makes the 8 below a real change.
  EXPECT_EQ(IniValue(QStringLiteral("ANALYSE"), QStringLiteral("ActivePeriodFrom")), QStringLiteral("7"));
  // The save above also put 7 into the user's key store. Only the file gets the 8, so the final
  // result shows as well that the file is read in preference to the store.
  QFile::remove(SettingsFileName());
  PutIni(QStringLiteral("ANALYSE"), QStringLiteral("ActivePeriodFrom"), QStringLiteral("8"));
  LoadAllSettings();
  SaveAnalyseSettings();
  EXPECT_EQ(IniValue(QStringLiteral("ANALYSE"), QStringLiteral("ActivePeriodFrom")), QStringLiteral("8"));
}

// The two limits are judged as a pair. For 200 and 100 each number could stand alone, but the
// minimum is above the maximum, so both fall back to 20 and 150 instead of one being adjusted to
// the other. The comparison is strict, so 40 and 40 stay.
TEST_F(SectionsTest, CutoffsWithTheMinimumAboveTheMaximumAreReadAsTheirDefaults) {
  struct Case {
    const char* lo;
    const char* hi;
    const char* loValue;
    const char* hiValue;
    // Pointers to members let one loop check a different pair of fields for each row.
    int16_t TAnalyseSettings::*min;
    int16_t TAnalyseSettings::*max;
    int16_t expectedMin, expectedMax;
    const char* why;
  };
  const Case cases[] = {
      {"CutoffLoSYS", "CutoffHiSYS", "500", "-20", &TAnalyseSettings::iSYS_Min, &TAnalyseSettings::iSYS_Max, 70, 260,
       "the minimum above the maximum: both defaults"},
      {"CutoffLoDIA", "CutoffHiDIA", "200", "100", &TAnalyseSettings::iDIA_Min, &TAnalyseSettings::iDIA_Max, 20, 150,
       "the same for DIA"},
      {"CutoffLoPP", "CutoffHiPP", "40", "40", &TAnalyseSettings::iPP_Min, &TAnalyseSettings::iPP_Max, 40, 40,
       "equal limits are kept"},
      {"CutoffLoHRT", "CutoffHiHRT", "45", "170", &TAnalyseSettings::iHRT_Min, &TAnalyseSettings::iHRT_Max, 45, 170,
       "an ordinary pair is kept"},
  };
  // All the pairs go into one file and are loaded once, so the test also shows that a rejected
  // pair leaves its neighbours alone.
  for (const Case& c : cases) {
    PutIni(QStringLiteral("MEASDATA"), QLatin1String(c.lo), QLatin1String(c.loValue));
    PutIni(QStringLiteral("MEASDATA"), QLatin1String(c.hi), QLatin1String(c.hiValue));
  }
  LoadAllSettings();
  for (const Case& c : cases) {
    // The cut-offs are stored under MEASDATA but live in the analysis record.
    EXPECT_EQ(UserOptions.Analyse.*c.min, c.expectedMin) << c.why;
    EXPECT_EQ(UserOptions.Analyse.*c.max, c.expectedMax) << c.why;
  }
}

// Each character stands for the element at its own position. In "1x01" the x makes element 1 false
// without shifting the rest, so the last 1 still lands on element 3; element 4 has no character
// and is false.
TEST_F(SectionsTest, ReportPagesAreReadDigitByDigit) {
  PutIni(QStringLiteral("REPORT"), QStringLiteral("Contents"), QStringLiteral("1x01"));
  PutIni(QStringLiteral("REPORT"), QStringLiteral("ContParams"), QStringLiteral("0111111"));
  LoadReportSettings();
  const auto& c = UserOptions.Report.Contents;
  EXPECT_TRUE(c[0]);
  EXPECT_FALSE(c[1]);
  EXPECT_FALSE(c[2]);
  EXPECT_TRUE(c[3]);
  EXPECT_FALSE(c[4]);
  EXPECT_EQ(UserOptions.Report.ContParams, (std::array<bool, 4>{false, true, true, true}))
      << "positions beyond the elements are skipped";

  // Thirty digits for 25 elements: the surplus is ignored on loading and is gone after saving,
  // which writes exactly 25.
  PutIni(QStringLiteral("REPORT"), QStringLiteral("Contents"), QString(30, u'1'));
  LoadReportSettings();
  for (bool e : UserOptions.Report.Contents) EXPECT_TRUE(e);
  SaveReportSettings();
  EXPECT_EQ(IniValue(QStringLiteral("REPORT"), QStringLiteral("Contents")), QString(25, u'1'));
}

TEST_F(SectionsTest, CommonSectionsFollowUseLocalMachine) {
  // UseLOCAL_MACHINE absent, IniSinch on: common sections below the machine and in the file.
  SystemOptions.ArcPath = QStringLiteral("/archive");
  SaveArchiveSettings();
  SaveInterfaceSettings();
  EXPECT_EQ(MachineStore().Read(Key("ARCHIVE"), QStringLiteral("ArcPath")), KeyValue::Text(QStringLiteral("/archive")));
  // Asks for the whole section, not for one value, so that a copy left under the other root would
  // be noticed.
  EXPECT_FALSE(UserStore().KeyExists(Key("ARCHIVE")));
  EXPECT_EQ(IniValue(QStringLiteral("ARCHIVE"), QStringLiteral("ArcPath")), QStringLiteral("/archive"));
  EXPECT_TRUE(UserStore().Read(Key("INTERFACE"), QStringLiteral("ciAct")));
  EXPECT_FALSE(MachineStore().KeyExists(Key("INTERFACE")));
  EXPECT_TRUE(IniValue(QStringLiteral("INTERFACE"), QStringLiteral("ciAct")));

  // UseLOCAL_MACHINE false: the common sections live with the user.
  UserStore().Write(QStringLiteral("SOFTWARE\\PULVO"), QStringLiteral("UseLOCAL_MACHINE"), KeyValue::Integer(0));
  // The switch sits directly under the program's key, outside any section, and takes effect at
  // once: no loader runs between writing it and the next save.
  EXPECT_FALSE(GetUseLocalMachine());
  SystemOptions.ArcPath = QStringLiteral("/mine");
  SaveArchiveSettings();
  EXPECT_EQ(UserStore().Read(Key("ARCHIVE"), QStringLiteral("ArcPath")), KeyValue::Text(QStringLiteral("/mine")));
}

// The file and the key store are given different host names, so the loaded name tells which of
// them was read. The switch itself has to come from the key store, because it decides whether the
// file is consulted at all.
TEST_F(SectionsTest, IniSinchComesFromTheKeyStoreAndChoosesTheFile) {
  PutIni(QStringLiteral("HL7"), QStringLiteral("HL7RemoteHost"), QStringLiteral("from-file"));
  UserStore().Write(Key("HL7"), QStringLiteral("HL7RemoteHost"), KeyValue::Text(QStringLiteral("from-store")));

  PutIni(QStringLiteral("SYSTEM"), QStringLiteral("IniSinch"), QStringLiteral("0"));
  LoadAllSettings();
  EXPECT_TRUE(IniSinch) << "the file's IniSinch is never read";
  EXPECT_EQ(HL7Settings.HL7RemoteHost, QStringLiteral("from-file"));

  // The switch is put into the machine's store, where the common SYSTEM section lives by default.
  // The loader must take it before the other sections for the same call to read the host from the
  // store.
  MachineStore().Write(Key("SYSTEM"), QStringLiteral("IniSinch"), KeyValue::Integer(0));
  LoadAllSettings();
  EXPECT_FALSE(IniSinch);
  EXPECT_EQ(HL7Settings.HL7RemoteHost, QStringLiteral("from-store"));

  // Without synchronisation, writes leave the file alone.
  HL7Settings.HL7RemoteHost = QStringLiteral("saved");
  // The saver follows the switch as the last load left it: the key store gets the new name and the
  // file keeps its old one.
  SaveHL7Settings();
  EXPECT_EQ(IniValue(QStringLiteral("HL7"), QStringLiteral("HL7RemoteHost")), QStringLiteral("from-file"));
  EXPECT_EQ(UserStore().Read(Key("HL7"), QStringLiteral("HL7RemoteHost")), KeyValue::Text(QStringLiteral("saved")));
}

// Loading the language a second time must pick up what has changed in the file since, not keep the
// code found first.
TEST_F(SectionsTest, StoredLanguageWinsOverTheDefault) {
  LoadLanguageSettings();
  EXPECT_EQ(LanguageCode, DefaultLanguageCode());
  PutIni(QStringLiteral("SYSTEM"), QStringLiteral("Language"), QStringLiteral("ru"));
  LoadLanguageSettings();
  EXPECT_EQ(LanguageCode, QStringLiteral("ru"));
}

// The names of the two quantities form the key, as in CorrCells_SYS_DIA. Names are cut to five
// characters, so they have to differ within those. A cell that was never set reads as unchecked,
// and setting one is stored immediately, without a saver.
TEST_F(SectionsTest, CorrelationCellsLiveInTheUsersKeyStoreOnly) {
  EXPECT_EQ(CorrCellValueName(viSYS), QStringLiteral("SYS"));
  EXPECT_EQ(CorrCellValueName(viCAVIao), QStringLiteral("CAVIa")) << "five characters";
  EXPECT_FALSE(GetCorrCellChecked(viSYS, viDIA));
  SetCorrCellChecked(viSYS, viDIA, true);
  EXPECT_TRUE(GetCorrCellChecked(viSYS, viDIA));
  EXPECT_EQ(UserStore().Read(Key("REPORT"), QStringLiteral("CorrCells_SYS_DIA")), KeyValue::Integer(1));
  // Absent from the file although synchronisation with it is on by default.
  EXPECT_FALSE(IniValue(QStringLiteral("REPORT"), QStringLiteral("CorrCells_SYS_DIA")));
}

TEST_F(SectionsTest, ArchiveCountersSurviveTheDay) {
  ExamCounter = 5;
  ExamErrorNumber = 2;
  SaveArchiveSettings();
  EXPECT_EQ(IniValue(QStringLiteral("ARCHIVE"), QStringLiteral("LastDate")), DateLibToStr(TodayDateLib()));
  EXPECT_EQ(IniValue(QStringLiteral("ARCHIVE"), QStringLiteral("ExamCount")), QStringLiteral("5"));
  // Cleared so that the 5 can only come from the stores.
  ExamCounter = 0;
  LoadAllSettings();
  EXPECT_EQ(ExamCounter, 5);
  EXPECT_EQ(ExamErrorNumber, 2);

  // Only the date changes; ExamCount is still 5 in the file. The counter is restored only if
  // LastDate is today.
  PutIni(QStringLiteral("ARCHIVE"), QStringLiteral("LastDate"), QStringLiteral("01.01.2000"));
  LoadAllSettings();
  EXPECT_EQ(ExamCounter, 0) << "a new day starts from 0";
}

TEST_F(SectionsTest, UserTextsAreStoredAsUtf8AndEarlierForms) {
  UserInfo.LPU = QStringLiteral("Поликлиника №1");
  UserInfo.Physician = QStringLiteral("Петров Пётр Петрович, кардиолог");
  UserInfo.AddrLine1 = QStringLiteral("ул. Ленина, 5");
  SaveUserSettings();
  EXPECT_EQ(IniValue(QStringLiteral("USER"), QStringLiteral("LPU")), QStringLiteral("Поликлиника №1"));
  // The raw bytes are examined because IniValue would decode them and hide the encoding.
  QFile file(SettingsFileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("LPU=\xD0\x9F\xD0\xBE\xD0\xBB")) << "UTF-8 bytes in the file";

  ResetAllSettings();
  LoadAllSettings();
  EXPECT_EQ(UserInfo.LPU, QStringLiteral("Поликлиника №1"));
  // The first 20 characters end just before the comma, so the name survives whole and the
  // profession is lost.
  EXPECT_EQ(UserInfo.Physician, QStringLiteral("Петров Пётр Петрович, кардиолог").left(20)) << "cut to 20";
  EXPECT_EQ(UserInfo.AddrLine1, QStringLiteral("ул. Ленина, 5"));

  // Texts an earlier version stored code-page mapped (the 866 bytes read as 1251 text) read as meant;
  // texts stored as they are stay as they are.
  struct Case {
    QString text;
    bool earlierForm;
    const char* why;
  };
  const Case cases[] = {
      {QStringLiteral("Поликлиника №1"), true, "capitals, small letters, a number sign"},
      {QStringLiteral("Иванова А. В."), true, "a name with initials"},
      {QStringLiteral("ГБУЗ «Городская больница» — Ёлкино"), true, "quotes, a dash and Ё"},
      {QStringLiteral("поликлиника"), false, "small letters of the first half only read alike both ways"},
      {QStringLiteral("ГБУЗ «Городская больница» — Ёлкино"), false, "stored as it is"},
      {QStringLiteral("City Hospital No. 3"), false, "Latin letters are the same in both forms"},
      {QStringLiteral("Ёлкин Пётр"), false, "stored as it is"},
  };
  for (const Case& c : cases) {
    // Builds the earlier form: the text becomes 1251 bytes, these are converted to 866, and the
    // result is read as 1251 again. A capital П goes from byte CF to 8F, which read as 1251 is Џ.
    const QString stored = c.earlierForm ? FromLibText(WinToDosStr(ToLibText(c.text))) : c.text;
    if (c.earlierForm) {
      // A text that the mapping leaves unchanged would prove nothing about recognising the earlier
      // form, so such a case stops the test.
      ASSERT_NE(stored, c.text);
    }
    PutIni(QStringLiteral("USER"), QStringLiteral("AddressL2"), stored);
    LoadAllSettings();
    EXPECT_EQ(UserInfo.AddrLine2, c.text) << c.why << ": " << stored.toStdString();
  }

  // A whole file of an earlier version in code page 1251 (not UTF-8), with the institution code-page
  // mapped and the physician as plain 1251 text.
  const QString lpu = QStringLiteral("Поликлиника №1");
  const QString physician = QStringLiteral("Сидорова Е. А.");
  // The two values are in different forms inside one file, so the form has to be recognised for
  // each value, not once for the file. The physician's name is shorter than the limit of 20 and
  // comes back whole.
  const std::string bytes = "[USER]\r\nLPU=" + WinToDosStr(ToLibText(lpu)) + "\r\nPhysician=" + ToLibText(physician) + "\r\n";
  QFile old(SettingsFileName());
  // Written as raw bytes, since PutIni would store UTF-8, and truncated so that no UTF-8 text of
  // the cases above remains to mix the encodings. The file is closed before loading so that the
  // buffered bytes are on disk.
  ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
  old.write(bytes.data(), static_cast<qint64>(bytes.size()));
  old.close();
  LoadAllSettings();
  EXPECT_EQ(UserInfo.LPU, lpu);
  EXPECT_EQ(UserInfo.Physician, physician);
}

TEST_F(SectionsTest, TheLinksAccessTokenIsNeverStoredInClear) {
  // Latin and Cyrillic letters together show that sealing and opening keep the text's encoding.
  BPConnectSettings.BPServerToken = QStringLiteral("token-Секрет");
  SaveBPConnectSettings();
  const QString stored = UserStore().Read(Key("BPConnect"), QStringLiteral("BPServerToken"))->text;
  EXPECT_TRUE(IsProtectedPassword(stored)) << stored.toStdString();
  EXPECT_FALSE(stored.contains(QStringLiteral("token")));
  // Emptied so that the token can only return by opening the sealed value.
  BPConnectSettings = {};
  LoadAllSettings();
  EXPECT_EQ(BPConnectSettings.BPServerToken, QStringLiteral("token-Секрет"));
  EXPECT_EQ(BPConnectSettings.BPServerAddress, QStringLiteral("127.0.0.1")) << "the server listens on loopback by default";
}

// The password is checked in both places it is saved to, and then the key file: it must exist
// after the save, be readable and writable by its owner alone, and not contain the password.
TEST_F(SectionsTest, DicomPasswordIsNeverStoredInClear) {
  DICOMSettings.DICOM_Password = QStringLiteral("s3cret-Пароль");
  SaveDICOMSettings();
  for (const QString& stored : {IniValue(QStringLiteral("DICOM"), QStringLiteral("DICOM_Password")).value_or(QString()),
                                UserStore().Read(Key("DICOM"), QStringLiteral("DICOM_Password"))->text}) {
    EXPECT_TRUE(IsProtectedPassword(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
  }
  QFile key(PasswordKeyFileName());
  ASSERT_TRUE(key.exists());
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(key.fileName()).constData(), &st), 0);
  // The mask leaves only the permission bits, since st_mode also carries the file type.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_TRUE(key.open(QIODevice::ReadOnly));
  EXPECT_FALSE(key.readAll().contains("s3cret"));

  DICOMSettings = {};
  LoadAllSettings();
  EXPECT_EQ(DICOMSettings.DICOM_Password, QStringLiteral("s3cret-Пароль"));

  // Without the key (another user's settings file), the sealed value reads as empty.
  ASSERT_TRUE(QFile::remove(PasswordKeyFileName()));
  LoadAllSettings();
  EXPECT_EQ(DICOMSettings.DICOM_Password, QString());
}

// A value without the mark is taken as the password itself, so old settings keep working, and the
// next save replaces it with a sealed one that opens to the same text.
TEST_F(SectionsTest, AClearPasswordOfAnEarlierVersionIsMigrated) {
  PutIni(QStringLiteral("DICOM"), QStringLiteral("DICOM_Password"), QStringLiteral("legacy-pw"));
  LoadAllSettings();
  EXPECT_EQ(DICOMSettings.DICOM_Password, QStringLiteral("legacy-pw"));
  SaveDICOMSettings();
  const QString stored = IniValue(QStringLiteral("DICOM"), QStringLiteral("DICOM_Password")).value_or(QString());
  EXPECT_TRUE(IsProtectedPassword(stored));
  EXPECT_FALSE(stored.contains(QStringLiteral("legacy")));
  EXPECT_EQ(UnprotectPassword(stored), QStringLiteral("legacy-pw"));

  // The prefix alone decides that a value counts as sealed. If it then fails to open, the result
  // is empty; the stored text must not be passed on as if it were a clear password.
  PutIni(QStringLiteral("DICOM"), QStringLiteral("DICOM_Password"), QStringLiteral("sodium1:bm90IHNlYWxlZA=="));
  LoadAllSettings();
  EXPECT_EQ(DICOMSettings.DICOM_Password, QString()) << "a marked value that does not open";
}

// The loaded path ends in a slash even when the stored one does not, so a file name can be
// appended directly.
TEST_F(SectionsTest, GdtFolderGetsItsSeparator) {
  PutIni(QStringLiteral("GDT"), QStringLiteral("GDTPath"), QStringLiteral("/srv/gdt"));
  LoadAllSettings();
  EXPECT_EQ(GDTSettings.GDTPath, QStringLiteral("/srv/gdt/"));
}

}  // namespace
}  // namespace pulvo
