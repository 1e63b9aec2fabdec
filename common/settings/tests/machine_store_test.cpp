// The machine's key store as an ordinary user meets it: the administrator wrote it, the user may only read
// it. The start-up (which loads every setting and writes it back) names no file it could not write, the
// administrator's values are read, and the user's own changes land in his own store, leaving the
// machine's untouched.
#include "sandbox.h"
#include "settings/bp_ini.h"
#include "util/language.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <utility>

namespace pulvo {
namespace {

class MachineStoreTest : public SettingsFailuresSandbox {
 protected:
  // What every program does at its start: all settings read and written back at once.
  static void StartProgram() {
    DropHeldSettingsDocuments();
    ResetAllSettings();
    LoadAllSettings();
    SaveAllSettings();
  }
};

TEST_F(MachineStoreTest, AnOrdinaryUserReadsTheAdministratorsSettingsAndKeepsHisChangesToHimself) {
  // The administrator's settings: read from the key stores (no settings file), a shared archive and the
  // institution; the user's common settings are the machine's.
  KeyStore machine = MachineStore();
  ASSERT_TRUE(UserStore().Write(QStringLiteral("SOFTWARE\\PULVO"), QStringLiteral("UseLOCAL_MACHINE"), KeyValue::Integer(1)));
  ASSERT_TRUE(machine.Write(Key("SYSTEM"), QStringLiteral("IniSinch"), KeyValue::Integer(0)));
  ASSERT_TRUE(machine.Write(Key("ARCHIVE"), QStringLiteral("ArcPath"), KeyValue::Text(QStringLiteral("/srv/pulvo/KVF"))));
  ASSERT_TRUE(machine.Write(Key("USER"), QStringLiteral("LPU"), KeyValue::Text(QStringLiteral("City clinic"))));
  const QByteArray administrators = OnDisk(machine.fileName());

  ReadOnlyFolder readOnly(Path("machine"));
  StartProgram();
  EXPECT_TRUE(Failures.isEmpty()) << Failures.join(u'\n').toStdString();
  EXPECT_EQ(SystemOptions.ArcPath, QStringLiteral("/srv/pulvo/KVF"));
  EXPECT_EQ(UserInfo.LPU, QStringLiteral("City clinic"));
  EXPECT_FALSE(UserStore().Read(Key("ARCHIVE"), QStringLiteral("ArcPath")))
      << "a value written back unchanged is not copied into the user's store";

  // The user's own archive: kept in his store, read back at the next start; the machine's store stays.
  SystemOptions.ArcPath = Path("mine");
  SaveArchiveSettings();
  EXPECT_TRUE(Failures.isEmpty()) << Failures.join(u'\n').toStdString();
  EXPECT_EQ(UserStore().Read(Key("ARCHIVE"), QStringLiteral("ArcPath")), KeyValue::Text(Path("mine")));
  StartProgram();
  EXPECT_TRUE(Failures.isEmpty()) << Failures.join(u'\n').toStdString();
  EXPECT_EQ(SystemOptions.ArcPath, Path("mine"));
  EXPECT_EQ(UserInfo.LPU, QStringLiteral("City clinic"));
  EXPECT_EQ(OnDisk(machine.fileName()), administrators);
}

TEST_F(MachineStoreTest, AMachineStoreNobodyWroteYetNamesNoFileToAnOrdinaryUser) {
  // The package's programs before the administrator ever started one: /etc/pulvo is missing and its
  // parent may not be written. The settings file (in the user's program folder) is written as always.
  const QString locked = Path("etc");
  ASSERT_TRUE(QDir().mkpath(locked));
  qputenv("PULVO_MACHINE_CONFIG_DIR", QFile::encodeName(locked + QStringLiteral("/pulvo")));
  {
    ReadOnlyFolder readOnly(locked);
    StartProgram();
    SystemOptions.COMPort = 3;
    SaveSystemSettings();
  }
  EXPECT_TRUE(Failures.isEmpty()) << Failures.join(u'\n').toStdString();
  EXPECT_FALSE(QFileInfo::exists(locked + QStringLiteral("/pulvo")));
  EXPECT_EQ(IniValue(QStringLiteral("SYSTEM"), QStringLiteral("ComPort")), QStringLiteral("3"));
  EXPECT_EQ(UserStore().Read(Key("SYSTEM"), QStringLiteral("ComPort")), KeyValue::Integer(3));
}

TEST_F(MachineStoreTest, WhoMayWriteTheMachinesStoreWritesIntoIt) {
  StartProgram();
  SystemOptions.ArcPath = Path("shared");
  SaveArchiveSettings();
  EXPECT_TRUE(Failures.isEmpty()) << Failures.join(u'\n').toStdString();
  EXPECT_EQ(MachineStore().Read(Key("ARCHIVE"), QStringLiteral("ArcPath")), KeyValue::Text(Path("shared")));
  EXPECT_FALSE(UserStore().Read(Key("ARCHIVE"), QStringLiteral("ArcPath")));
}

// ---- An installation for every user -------------------------------------------------------------------

// The installation's folder ("program") with its settings file and the machine's key store ("machine"),
// written by the administrator; two users, each with a program folder and a key store of his own, who
// may write neither. What the administrator set reaches each user where he did not change it himself.
class MachineSettingsTest : public SettingsFailuresSandbox {
 protected:
  void SetUp() override {
    SettingsFailuresSandbox::SetUp();
    qputenv("PULVO_MACHINE_PROGRAM_DIR", QFile::encodeName(Path("program")));
    ASSERT_TRUE(QDir().mkpath(Path("machine")));
  }
  void TearDown() override {
    qunsetenv("PULVO_MACHINE_PROGRAM_DIR");
    SettingsFailuresSandbox::TearDown();
  }

  // The administrator's programs work in the installation's folder itself.
  void AsAdministrator() const { Become(Path("program"), Path("root/.config")); }
  void AsUser(const char* name) const {
    const QString home = Path(name);
    Become(home + QStringLiteral("/.local/share/pulvo"), home + QStringLiteral("/.config"));
  }
  static void Become(const QString& programFolder, const QString& configFolder) {
    qputenv("PULVO_PROGRAM_DIR", QFile::encodeName(programFolder));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder));
  }
  QString UserFile(const char* name) const { return Path(name) + QStringLiteral("/.local/share/pulvo/pulvo.ini"); }

  // A start of a program: the language, every setting read and written back.
  static void Start() {
    DropHeldSettingsDocuments();
    ResetAllSettings();
    LoadLanguageSettings();
    LoadAllSettings();
    SaveAllSettings();
    SaveInterfaceSettings();
  }
  // A start of a user, who may write neither the installation's folder nor the machine's store.
  void StartAsUser(const char* name) const {
    AsUser(name);
    ReadOnlyFolder program(Path("program"));
    ReadOnlyFolder machine(Path("machine"));
    Start();
  }
  // A user's start with an earlier version, which read his own settings file alone and wrote every
  // setting back into it.
  void StartedBeforeAsUser(const char* name) const {
    qunsetenv("PULVO_MACHINE_PROGRAM_DIR");
    StartAsUser(name);
    qputenv("PULVO_MACHINE_PROGRAM_DIR", QFile::encodeName(Path("program")));
  }

  // What Setup writes for every user: the language, the port and the archive, into the installation's
  // settings file and the machine's store, and its install record beside the file.
  void SetupWrites(const QString& language) const {
    QFile record(Path("program/install.log"));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    TBPIni ini;
    ini.SetIniFileName(Path("program/pulvo.ini"));
    ini.SetSynchWithIniFile(true);
    ini.SetCommonSettings(true);
    ini.genSetProfileString(QStringLiteral("Language"), QStringLiteral("SYSTEM"), language);
    ini.genSetProfileInt(QStringLiteral("ComPort"), QStringLiteral("SYSTEM"), 1);
    ini.genSetProfileString(QStringLiteral("ArcPath"), QStringLiteral("ARCHIVE"), Program() + QStringLiteral("KVF/"));
  }
  // The HIS link and a device option the administrator put into the machine's store by hand, where the
  // programs of every user read them.
  void AdministratorWritesTheMachinesStore() const {
    KeyStore machine = MachineStore();
    ASSERT_TRUE(machine.Write(Key("HL7"), QStringLiteral("HL7RemoteHost"), KeyValue::Text(QStringLiteral("his.clinic"))));
    ASSERT_TRUE(machine.Write(Key("HL7"), QStringLiteral("HL7RemotePort"), KeyValue::Integer(2575)));
    ASSERT_TRUE(machine.Write(Key("SYSTEM"), QStringLiteral("AutoSearchUSB"), KeyValue::Integer(1)));
  }
  // A fresh installation as Setup (its settings file in the language given, its install record) or the
  // package (neither) leaves it, and the administrator's store written by hand.
  void FreshInstallation(bool bySetup, const QString& language) const {
    QFile::remove(Path("program/pulvo.ini"));
    QFile::remove(Path("program/install.log"));
    QFile::remove(MachineStore().fileName());
    DropHeldSettingsDocuments();
    if (bySetup) SetupWrites(language);
    AdministratorWritesTheMachinesStore();
  }
  // What the programs see of the administrator's store.
  static void ExpectTheMachinesStoreSeen() {
    EXPECT_EQ(HL7Settings.HL7RemoteHost, QStringLiteral("his.clinic"));
    EXPECT_EQ(HL7Settings.HL7RemotePort, 2575);
    EXPECT_TRUE(SystemOptions.AutoSearchUSB);
  }
  // The values of a settings file or a key store, each as "[section] line", without the bookkeeping the
  // programs keep there (the day's exam counter, the note that a file holds its owner's settings only).
  static QStringList Values(const QString& file) {
    QStringList values;
    QString section;
    for (const QString& raw : QString::fromUtf8(OnDisk(file)).split(u'\n')) {
      const QString line = raw.trimmed();
      if (line.isEmpty() || line.startsWith(u';')) continue;
      if (line.startsWith(u'[')) {
        section = line;
        continue;
      }
      const QString name = line.section(u'=', 0, 0).remove(u'"');
      if (name == QLatin1String("LastDate") || name == QLatin1String("ExamCount") ||
          name == QLatin1String("ErrorNumber") || name == QLatin1String("OwnSettingsOnly"))
        continue;
      values << section + u' ' + line;
    }
    values.sort();
    return values;
  }
  // The HIS link the administrator sets in his User settings.
  void AdministratorSetsTheHisLink(const QString& host, uint16_t port) const {
    AsAdministrator();
    Start();
    HL7Settings.HL7RemoteHost = host;
    HL7Settings.HL7RemotePort = port;
    SaveHL7Settings();
  }
};

TEST_F(MachineSettingsTest, WhatTheAdministratorSetsReachesANewUserAndOneWhoStartedBefore) {
  StartedBeforeAsUser("anna");
  ASSERT_TRUE(IniFile::Open(UserFile("anna"))->Read(QStringLiteral("SYSTEM"), QStringLiteral("ComPort")))
      << "an earlier version wrote every setting into her file";

  SetupWrites(QStringLiteral("ru"));
  AdministratorSetsTheHisLink(QStringLiteral("his.clinic"), 2575);
  for (const char* user : {"boris", "anna"}) {
    SCOPED_TRACE(user);
    StartAsUser(user);
    EXPECT_EQ(LanguageCode, QStringLiteral("ru")) << "the language Setup chose";
    EXPECT_EQ(SystemOptions.COMPort, 1);
    EXPECT_EQ(HL7Settings.HL7RemoteHost, QStringLiteral("his.clinic"));
    EXPECT_EQ(HL7Settings.HL7RemotePort, 2575);
    EXPECT_EQ(SystemOptions.ArcPath, Path(user) + QStringLiteral("/.local/share/pulvo/KVF/"))
        << "the installation's archive stands for the archive of his own program folder";
    auto own = IniFile::Open(UserFile(user));
    for (const auto& [section, key] : {std::pair{"SYSTEM", "Language"}, {"SYSTEM", "ComPort"}, {"HL7", "HL7RemoteHost"},
                                       {"ARCHIVE", "ArcPath"}, {"INTERFACE", "tiNUM"}})
      EXPECT_FALSE(own && own->Read(QLatin1String(section), QLatin1String(key))) << key << " is not his own setting";
    EXPECT_FALSE(UserStore().Read(Key("SYSTEM"), QStringLiteral("Language")));
    EXPECT_FALSE(UserStore().Read(Key("HL7"), QStringLiteral("HL7RemotePort")));
  }

  // A later change by the administrator reaches them too.
  AsAdministrator();
  Start();
  SystemOptions.COMPort = 4;
  SaveSystemSettings();
  for (const char* user : {"boris", "anna"}) {
    StartAsUser(user);
    EXPECT_EQ(SystemOptions.COMPort, 4) << user;
  }
  EXPECT_TRUE(Failures.isEmpty()) << Failures.join(u'\n').toStdString();
}

// The package's installation: no settings file in the installation's folder, the administrator wrote
// the machine's key store alone.
TEST_F(MachineSettingsTest, TheMachinesStoreAloneReachesTheUsers) {
  KeyStore machine = MachineStore();
  ASSERT_TRUE(machine.Write(Key("SYSTEM"), QStringLiteral("Language"), KeyValue::Text(QStringLiteral("ru"))));
  ASSERT_TRUE(machine.Write(Key("HL7"), QStringLiteral("HL7RemoteHost"), KeyValue::Text(QStringLiteral("his.clinic"))));
  ASSERT_TRUE(machine.Write(Key("HL7"), QStringLiteral("HL7RemotePort"), KeyValue::Integer(2575)));
  StartAsUser("boris");
  EXPECT_EQ(LanguageCode, QStringLiteral("ru"));
  EXPECT_EQ(HL7Settings.HL7RemoteHost, QStringLiteral("his.clinic"));
  EXPECT_EQ(HL7Settings.HL7RemotePort, 2575);
  EXPECT_FALSE(QFileInfo::exists(Path("program/pulvo.ini")));
}

TEST_F(MachineSettingsTest, AUsersOwnChangeWinsForHimAlone) {
  SetupWrites(QStringLiteral("ru"));
  AdministratorSetsTheHisLink(QStringLiteral("his.clinic"), 2575);
  const QByteArray installation = OnDisk(Path("program/pulvo.ini"));
  const QByteArray machine = OnDisk(MachineStore().fileName());

  StartAsUser("anna");
  {
    ReadOnlyFolder program(Path("program"));
    ReadOnlyFolder machineFolder(Path("machine"));
    LanguageCode = DefaultLanguageCode();  // back to the language an empty store has
    SystemOptions.COMPort = 3;
    HL7Settings.HL7RemotePort = 2600;
    SaveAllSettings();
  }
  StartAsUser("boris");
  EXPECT_EQ(LanguageCode, QStringLiteral("ru"));
  EXPECT_EQ(SystemOptions.COMPort, 1);
  EXPECT_EQ(HL7Settings.HL7RemotePort, 2575);
  EXPECT_EQ(OnDisk(Path("program/pulvo.ini")), installation) << "the users write nothing of the machine's";
  EXPECT_EQ(OnDisk(MachineStore().fileName()), machine);

  AsAdministrator();
  Start();
  SystemOptions.COMPort = 4;
  SaveSystemSettings();
  StartAsUser("anna");
  EXPECT_EQ(LanguageCode, DefaultLanguageCode()) << "her choice, though it is the default";
  EXPECT_EQ(SystemOptions.COMPort, 3) << "her own port, not the administrator's later one";
  EXPECT_EQ(HL7Settings.HL7RemotePort, 2600);
  EXPECT_EQ(HL7Settings.HL7RemoteHost, QStringLiteral("his.clinic")) << "what she did not change";
  StartAsUser("boris");
  EXPECT_EQ(SystemOptions.COMPort, 4);

  // Set back to the machine's value, the port is the administrator's again.
  StartAsUser("anna");
  {
    ReadOnlyFolder program(Path("program"));
    ReadOnlyFolder machineFolder(Path("machine"));
    SystemOptions.COMPort = 4;
    SaveSystemSettings();
  }
  EXPECT_FALSE(IniFile::Open(UserFile("anna"))->Read(QStringLiteral("SYSTEM"), QStringLiteral("ComPort")));
  AsAdministrator();
  Start();
  SystemOptions.COMPort = 5;
  SaveSystemSettings();
  StartAsUser("anna");
  EXPECT_EQ(SystemOptions.COMPort, 5);
  EXPECT_TRUE(Failures.isEmpty()) << Failures.join(u'\n').toStdString();
}

// The two ways an installation for every user is made.
const struct {
  bool bySetup;
  const char* why;
} kInstallations[] = {
    {true, "Setup's installation: its settings file holds the language, the port and the archive"},
    {false, "the package's installation: no settings file"},
};

// The administrator's programs work in the installation's folder and read its settings file; beneath it
// he sees the machine's store as every user does, and his start (which writes every setting back) writes
// into the file and the store only what he changed: no default hides from the users what the store says,
// and nothing he set in the store by hand is set back.
TEST_F(MachineSettingsTest, TheAdministratorsStartKeepsTheMachinesSettingsForEveryUser) {
  for (const auto& c : kInstallations) {
    SCOPED_TRACE(c.why);
    FreshInstallation(c.bySetup, QStringLiteral("en"));
    const QStringList installation = Values(Path("program/pulvo.ini"));
    const QStringList machine = Values(MachineStore().fileName());

    AsAdministrator();
    Start();
    ExpectTheMachinesStoreSeen();
    SaveAllSettings();  // "Apply" of a settings dialog in which he changed nothing
    EXPECT_EQ(Values(Path("program/pulvo.ini")), installation);
    EXPECT_EQ(Values(MachineStore().fileName()), machine);

    AsAdministrator();
    Start();
    ExpectTheMachinesStoreSeen();
    StartAsUser("boris");
    ExpectTheMachinesStoreSeen();
  }
  EXPECT_TRUE(Failures.isEmpty()) << Failures.join(u'\n').toStdString();
}

// What he changes himself reaches his users, and setting it back to the machine's value gives them the
// machine's value again.
TEST_F(MachineSettingsTest, WhatTheAdministratorChangesHimselfReachesHisUsers) {
  SetupWrites(QStringLiteral("en"));
  AdministratorWritesTheMachinesStore();
  AsAdministrator();
  Start();
  HL7Settings.HL7RemotePort = 2600;
  SystemOptions.AutoSearchUSB = false;
  SaveAllSettings();
  EXPECT_EQ(IniFile::Open(Path("program/pulvo.ini"))->Read(QStringLiteral("HL7"), QStringLiteral("HL7RemotePort")),
            QStringLiteral("2600"));
  StartAsUser("boris");
  EXPECT_EQ(HL7Settings.HL7RemotePort, 2600);
  EXPECT_FALSE(SystemOptions.AutoSearchUSB);
  EXPECT_EQ(HL7Settings.HL7RemoteHost, QStringLiteral("his.clinic"));

  AsAdministrator();
  Start();
  HL7Settings.HL7RemotePort = 2575;
  SaveHL7Settings();
  EXPECT_FALSE(IniFile::Open(Path("program/pulvo.ini"))->Read(QStringLiteral("HL7"), QStringLiteral("HL7RemotePort")))
      << "the machine's value again: the file's own goes";
  StartAsUser("boris");
  EXPECT_EQ(HL7Settings.HL7RemotePort, 2575);
  EXPECT_TRUE(Failures.isEmpty()) << Failures.join(u'\n').toStdString();
}

// The administrator's start of an earlier version wrote every setting into the installation's file (and
// the common ones into the machine's store), its defaults and his session's language among them, which
// hid the machine's store from every user. His next start sorts the file out once: the defaults go, what
// he set stays, and Setup's language is the administrator's choice, not a default.
TEST_F(MachineSettingsTest, AnInstallationFileAnEarlierAdministratorsStartFilledIsSortedOutOnce) {
  for (const auto& c : kInstallations) {
    SCOPED_TRACE(c.why);
    FreshInstallation(c.bySetup, DefaultLanguageCode());
    // The earlier version: his programs read the installation's file alone and wrote every setting back.
    qunsetenv("PULVO_MACHINE_PROGRAM_DIR");
    AsAdministrator();
    Start();
    SystemOptions.COMPort = 4;  // what he set himself
    SaveSystemSettings();
    qputenv("PULVO_MACHINE_PROGRAM_DIR", QFile::encodeName(Path("program")));
    ASSERT_EQ(IniFile::Open(Path("program/pulvo.ini"))->Read(QStringLiteral("HL7"), QStringLiteral("HL7RemoteHost")),
              QString());
    StartAsUser("boris");
    ASSERT_EQ(HL7Settings.HL7RemoteHost, QString()) << "the fault: the written-back default hides the link";

    // (The device option he had set by hand in the store, the earlier start set back there for good.)
    AsAdministrator();
    Start();
    EXPECT_EQ(HL7Settings.HL7RemoteHost, QStringLiteral("his.clinic"));
    EXPECT_EQ(HL7Settings.HL7RemotePort, 2575);
    EXPECT_EQ(SystemOptions.COMPort, 4);
    auto installation = IniFile::Open(Path("program/pulvo.ini"));
    EXPECT_FALSE(installation->Read(QStringLiteral("HL7"), QStringLiteral("HL7RemotePort")));
    EXPECT_FALSE(installation->Read(QStringLiteral("INTERFACE"), QStringLiteral("tiNUM")));
    EXPECT_EQ(installation->Read(QStringLiteral("SYSTEM"), QStringLiteral("ComPort")), QStringLiteral("4"));
    const std::optional<QString> language = installation->Read(QStringLiteral("SYSTEM"), QStringLiteral("Language"));
    const std::optional<KeyValue> machineLanguage = MachineStore().Read(Key("SYSTEM"), QStringLiteral("Language"));
    if (c.bySetup) {
      EXPECT_EQ(language, DefaultLanguageCode()) << "Setup's language is the administrator's choice";
      EXPECT_EQ(machineLanguage, KeyValue::Text(DefaultLanguageCode()));
    } else {
      EXPECT_FALSE(language) << "his session's language is no setting of the machine";
      EXPECT_FALSE(machineLanguage);
    }
    StartAsUser("boris");
    EXPECT_EQ(HL7Settings.HL7RemoteHost, QStringLiteral("his.clinic"));
    EXPECT_EQ(HL7Settings.HL7RemotePort, 2575);
    EXPECT_EQ(SystemOptions.COMPort, 4);

    // Sorted out once: what he sets later to a default stays his setting.
    AsAdministrator();
    Start();
    HL7Settings.HL7RemoteHost.clear();
    SaveHL7Settings();
    AsAdministrator();
    Start();
    EXPECT_EQ(HL7Settings.HL7RemoteHost, QString());
  }
  EXPECT_TRUE(Failures.isEmpty()) << Failures.join(u'\n').toStdString();
}

// The administrator's programs in a session of another language (a process of its own, whose folder is
// the installation, with the catalogue of that language beside it): the session's language is his
// programs' language, and no setting of the machine.
TEST_F(MachineSettingsTest, AnAdministratorsStartInARussianSessionWritesNoLanguage) {
  const QString installation = Path("installation");
  ASSERT_TRUE(QDir().mkpath(installation + QStringLiteral("/LOCALE/ru/LC_MESSAGES")));
  const QString probe = installation + QStringLiteral("/settings_start_probe");
  ASSERT_TRUE(QFile::copy(QStringLiteral(PULVO_SETTINGS_START_PROBE), probe));
  AdministratorWritesTheMachinesStore();

  // A start of the probe in the installation's folder: as its owner, or as a user of it.
  const auto start = [&](const char* locale, const QString& programFolder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_MESSAGES", "LC_NUMERIC", "LC_TIME", "PULVO_PROGRAM_DIR",
                             "PULVO_MACHINE_PROGRAM_DIR"})
      environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LANG"), QLatin1String(locale));
    environment.insert(QStringLiteral("LC_ALL"), QLatin1String(locale));
    if (!programFolder.isEmpty()) {
      environment.insert(QStringLiteral("PULVO_PROGRAM_DIR"), programFolder);
      environment.insert(QStringLiteral("PULVO_MACHINE_PROGRAM_DIR"), installation);
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(probe, {});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  };

  AsAdministrator();
  const QStringList seen = start("ru_RU.UTF-8", QString());
  EXPECT_TRUE(seen.contains(QStringLiteral("Language=ru"))) << "his session's language: " << seen.join(u' ').toStdString();
  EXPECT_TRUE(seen.contains(QStringLiteral("HL7RemoteHost=his.clinic"))) << seen.join(u' ').toStdString();
  auto file = IniFile::Open(installation + QStringLiteral("/pulvo.ini"));
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->Read(QStringLiteral("SYSTEM"), QStringLiteral("Language")));
  EXPECT_FALSE(file->Read(QStringLiteral("HL7"), QStringLiteral("HL7RemoteHost")));
  EXPECT_FALSE(MachineStore().Read(Key("SYSTEM"), QStringLiteral("Language")));

  AsUser("boris");
  const QStringList users = start("en_US.UTF-8", Path("boris/.local/share/pulvo"));
  EXPECT_TRUE(users.contains(QStringLiteral("Language=en"))) << users.join(u' ').toStdString();
  EXPECT_TRUE(users.contains(QStringLiteral("HL7RemoteHost=his.clinic"))) << users.join(u' ').toStdString();
  EXPECT_TRUE(users.contains(QStringLiteral("HL7RemotePort=2575"))) << users.join(u' ').toStdString();
}

}  // namespace
}  // namespace pulvo
