// The machine's key store as an ordinary user meets it: the administrator wrote it, the user may only read
// it. The start-up (which loads every setting and writes it back) names no file it could not write, the
// administrator's values are read, and the user's own changes land in his own store, leaving the
// machine's untouched.
#include "sandbox.h"
#include "settings/bp_ini.h"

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

}  // namespace
}  // namespace pulvo
