/*
 * Checks three layers of settings against files on disk: KeyStore with its keys and typed values,
 * IniFile with sections and texts, and TBPIni, which reads and writes through both. The fixtures
 * derive from SettingsSandbox, whose helpers name the stores and files in use. Tests often write
 * with one object and read with a second one on the same file, so that the file answers and not
 * the first object's memory. The TBPIni tests either plant values underneath and read through it,
 * or write through it and look into both places. The last test needs no files and checks
 * IsGuestUserName against a table.
 */
#include "sandbox.h"
#include "settings/bp_ini.h"

namespace pulvo {
namespace {

using Kind = KeyValue::Kind;

class KeyStoreTest : public SettingsSandbox {};

TEST_F(KeyStoreTest, KeepsKindsNamesAndTexts) {
  KeyStore store = UserStore();
  // The path has a backslash at both ends, while the reads below use Key with "system" and
  // "SYSTEM"; all of these must reach the same key.
  const QString key = QStringLiteral("\\SOFTWARE\\PULVO\\SYSTEM\\");
  ASSERT_TRUE(store.Write(key, QStringLiteral("ComPort"), KeyValue::Integer(-7)));
  // Quotes, a backslash, a line break, a tab and an equals sign are characters a text file may
  // need for its own syntax. The value must come back with each of them unchanged.
  ASSERT_TRUE(store.Write(key, QStringLiteral("Tricky"), KeyValue::Text(QStringLiteral("a \"b\" \\c\nd\te=f"))));
  ASSERT_TRUE(store.Write(key, QStringLiteral("Font "), KeyValue::Text(QStringLiteral("with blank"))));
  ASSERT_TRUE(store.Write(key, QStringLiteral("Кириллица"), KeyValue::Text(QStringLiteral("Ёж"))));

  KeyStore again(store.fileName());  // nothing kept in memory
  EXPECT_EQ(again.Read(Key("system"), QStringLiteral("COMPORT")), KeyValue::Integer(-7))
      << "key paths and names compare without regard to case and outer separators";
  EXPECT_EQ(again.Read(Key("SYSTEM"), QStringLiteral("Tricky")),
            KeyValue::Text(QStringLiteral("a \"b\" \\c\nd\te=f")));
  EXPECT_EQ(again.Read(Key("SYSTEM"), QStringLiteral("Font ")), KeyValue::Text(QStringLiteral("with blank")));
  EXPECT_FALSE(again.Read(Key("SYSTEM"), QStringLiteral("Font"))) << "a trailing blank is part of the name";
  EXPECT_EQ(again.Read(Key("SYSTEM"), QStringLiteral("Кириллица")), KeyValue::Text(QStringLiteral("Ёж")));
  EXPECT_TRUE(again.KeyExists(Key("SYSTEM")));
  EXPECT_FALSE(again.KeyExists(Key("USER")));
  // Reading below a key that does not exist gives an empty result, just as an absent name in an
  // existing key does.
  EXPECT_FALSE(again.Read(Key("USER"), QStringLiteral("LPU")));

  // The name differs from ComPort only in case, and the kind changes from integer to text, so the
  // write must replace kind and content together. Four names were written above, hence the size
  // stays 4, and index 0 shows that the entry keeps its place.
  ASSERT_TRUE(store.Write(Key("SYSTEM"), QStringLiteral("comport"), KeyValue::Text(QStringLiteral("3"))));
  const auto values = store.Values(Key("SYSTEM"));
  ASSERT_EQ(values.size(), 4u) << "a write replaces the value of the same name";
  EXPECT_EQ(values[0].second, KeyValue::Text(QStringLiteral("3")));
}

TEST_F(KeyStoreTest, DeletesAKeyWithTheKeysBelowIt) {
  KeyStore store = UserStore();
  ASSERT_TRUE(store.Write(Key("SYSTEM"), QStringLiteral("ComPort"), KeyValue::Integer(1)));
  ASSERT_TRUE(store.Write(QStringLiteral("SOFTWARE\\PULVO"), QStringLiteral("Version"), KeyValue::Text("1.0")));
  ASSERT_TRUE(store.Write(QStringLiteral("SOFTWARE\\PULVOUNINST"), QStringLiteral("FTDIUNINST"), KeyValue::Integer(1)));
  KeyStore other(store.fileName());  // another program adds a key after this one read the store
  ASSERT_TRUE(other.Write(QStringLiteral("SOFTWARE\\OTHER"), QStringLiteral("x"), KeyValue::Integer(2)));

  // DeleteKey has to start from the file's present content: if store wrote back only what it knew
  // from its own writes, the key OTHER would be lost. The path also differs from the written one
  // in case and outer backslashes.
  ASSERT_TRUE(store.DeleteKey(QStringLiteral("\\Software\\Pulvo\\")));
  KeyStore again(store.fileName());
  EXPECT_FALSE(again.KeyExists(QStringLiteral("SOFTWARE\\PULVO")));
  EXPECT_FALSE(again.KeyExists(Key("SYSTEM"))) << "the keys below it go with it";
  // PULVOUNINST begins with PULVO, so a bare prefix comparison would delete it too. Only a path
  // that goes on with a backslash after PULVO, such as the SYSTEM key, lies below the deleted key.
  EXPECT_TRUE(again.KeyExists(QStringLiteral("SOFTWARE\\PULVOUNINST"))) << "a key whose name only begins alike stays";
  EXPECT_EQ(again.Read(QStringLiteral("SOFTWARE\\OTHER"), QStringLiteral("x")), KeyValue::Integer(2))
      << "keys written meanwhile by another program stay";
  EXPECT_TRUE(store.DeleteKey(QStringLiteral("SOFTWARE\\MISSING"))) << "a missing key is no failure";
}

// A store that holds nothing is no file, and no lock file is left beside it: the probe Setup makes of the
// machine's store and a removal of everything leave the folder as they found it.
TEST_F(KeyStoreTest, LeavesNeitherALockFileNorAnEmptyStore) {
  KeyStore machine = MachineStore();
  const QString lock = machine.fileName() + QStringLiteral(".lock");
  ASSERT_TRUE(machine.Write(QStringLiteral("Software\\PulvoTEST"), QStringLiteral("CheckAccess"), KeyValue::Text("Done")));
  EXPECT_TRUE(machine.KeyExists(QStringLiteral("SOFTWARE\\PULVOTEST"))) << "the probe is the key PulvoTEST below Software";
  EXPECT_TRUE(QFileInfo::exists(machine.fileName()));
  EXPECT_FALSE(QFileInfo::exists(lock));
  ASSERT_TRUE(machine.DeleteKey(QStringLiteral("Software\\PulvoTEST")));
  EXPECT_FALSE(QFileInfo::exists(machine.fileName())) << "the probe taken back leaves no store";

  // An earlier version's lock file goes with the next write, and with the store's last key.
  ASSERT_TRUE(machine.Write(Key("SYSTEM"), QStringLiteral("ComPort"), KeyValue::Integer(1)));
  // The file is created and closed at once, so nobody holds it. The next Write must succeed in
  // spite of it and take it away.
  QFile former(lock);
  ASSERT_TRUE(former.open(QIODevice::WriteOnly));
  former.close();
  ASSERT_TRUE(machine.Write(Key("SYSTEM"), QStringLiteral("Language"), KeyValue::Text("ru")));
  EXPECT_FALSE(QFileInfo::exists(lock));
  // The store is emptied in two steps. While Language is left, the key and the file must stay;
  // deleting the last value removes the key, and with the last key the file goes.
  ASSERT_TRUE(machine.DeleteValue(Key("SYSTEM"), QStringLiteral("ComPort")));
  EXPECT_EQ(machine.Read(Key("SYSTEM"), QStringLiteral("Language")), KeyValue::Text("ru"));
  ASSERT_TRUE(machine.DeleteValue(Key("SYSTEM"), QStringLiteral("Language")));
  EXPECT_FALSE(machine.KeyExists(Key("SYSTEM"))) << "a key without values goes";
  EXPECT_FALSE(QFileInfo::exists(machine.fileName()));
  // Without QDir::Hidden the list would leave out hidden entries, and a leftover file of that sort
  // would pass unnoticed.
  EXPECT_EQ(QDir(Path("machine")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(KeyStoreTest, WriteFailsWhereNoStoreCanBeMade) {
  // A plain file takes the place of a folder, so no folder can be made below it. The write
  // therefore fails whatever rights the user running the tests has, which a read-only folder would
  // not ensure.
  QFile blocker(Path("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  KeyStore store(Path("not-a-folder") + QStringLiteral("/pulvo/keystore.reg"));
  EXPECT_FALSE(store.Write(Key("SYSTEM"), QStringLiteral("x"), KeyValue::Integer(1)));
  EXPECT_FALSE(store.Read(Key("SYSTEM"), QStringLiteral("x")));
}

class IniFileTest : public SettingsSandbox {
 protected:
  // The program folder's pulvo.ini with these bytes; answers its name.
  QString SettingsFileWith(const QByteArray& bytes) const {
    const QString name = Path("program/pulvo.ini");
    QFile f(name);
    // ASSERT_TRUE returns without a value and does not compile in a function that returns a
    // QString, so a failed open is only recorded here and the test goes on.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes may still sit in the buffer after this call. The destructor of f closes the file
    // on return, so they are on disk before a test opens the name.
    f.write(bytes);
    return name;
  }
};

TEST_F(IniFileTest, ReadsAndWritesLikeAnIniFile) {
  const QString name =
      SettingsFileWith("; kept comment\r\n[System]\r\n  Language = ru  \r\nQuoted=\"  padded \"\r\n\r\n[Other]\r\nx=1\r\n");
  auto ini = IniFile::Open(name);
  ASSERT_TRUE(ini);
  // The line was "  Language = ru  ": blanks round the name and the value do not count, and
  // section and name match without regard to case. Quotes keep the blanks, as the next read shows.
  EXPECT_EQ(ini->Read(QStringLiteral("SYSTEM"), QStringLiteral("language")), QStringLiteral("ru"));
  EXPECT_EQ(ini->Read(QStringLiteral("SYSTEM"), QStringLiteral("Quoted")), QStringLiteral("  padded "));
  // The name x exists, but only in the section Other; a read must not stray into the next section.
  EXPECT_FALSE(ini->Read(QStringLiteral("SYSTEM"), QStringLiteral("x")));

  ini->Write(QStringLiteral("SYSTEM"), QStringLiteral("ComPort"), QStringLiteral("3"));
  ini->Write(QStringLiteral("system"), QStringLiteral("LANGUAGE"), QStringLiteral("de"));
  // The value tries to open a section and set IniSinch in it. Each line break must become a blank,
  // so that all of it stays one value of Text; the leading blank must survive as well.
  ini->Write(QStringLiteral("NEW"), QStringLiteral("Text"), QStringLiteral(" lead\n[SYSTEM]\nIniSinch=0"));
  ASSERT_TRUE(ini->Flush());

  auto again = IniFile::Open(name);
  EXPECT_EQ(again->Read(QStringLiteral("SYSTEM"), QStringLiteral("ComPort")), QStringLiteral("3"));
  EXPECT_EQ(again->Read(QStringLiteral("SYSTEM"), QStringLiteral("Language")), QStringLiteral("de"));
  EXPECT_EQ(again->Read(QStringLiteral("NEW"), QStringLiteral("Text")), QStringLiteral(" lead [SYSTEM] IniSinch=0"))
      << "a value cannot add lines or sections";
  EXPECT_FALSE(again->Read(QStringLiteral("SYSTEM"), QStringLiteral("IniSinch")));
  EXPECT_EQ(again->Read(QStringLiteral("Other"), QStringLiteral("x")), QStringLiteral("1"));
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file is opened without QIODevice::Text, so its bytes are compared as they are. The input
  // had CRLF line ends, and this expects plain LF after Flush, even on lines whose text did not
  // change.
  EXPECT_TRUE(f.readAll().startsWith("; kept comment\n[System]\n")) << "lines it does not change stay";
}

// A user's own settings lose the keys he no longer differs in; the rest of the file stays as it was.
TEST_F(IniFileTest, RemovesKeysAndTheSectionsTheyLeaveEmpty) {
  // The name y stands twice in B, so one Remove must take both lines, and the emptied section goes
  // with its header. C loses z first and must still answer for w; only the removal of w empties
  // it. Removing a name that A does not have changes nothing. What is left is A with x=1, without
  // the blank lines that parted the sections.
  const QString name = SettingsFileWith("[A]\nx=1\n\n[B]\ny=2\ny=3\n\n[C]\nz=4\nw=5\n");
  auto ini = IniFile::Open(name);
  ini->Remove(QStringLiteral("b"), QStringLiteral("Y"));
  ini->Remove(QStringLiteral("C"), QStringLiteral("z"));
  ini->Remove(QStringLiteral("A"), QStringLiteral("missing"));
  EXPECT_FALSE(ini->Read(QStringLiteral("B"), QStringLiteral("y"))) << "a key written twice goes whole";
  EXPECT_EQ(ini->Read(QStringLiteral("A"), QStringLiteral("x")), QStringLiteral("1"));
  EXPECT_EQ(ini->Read(QStringLiteral("C"), QStringLiteral("w")), QStringLiteral("5"));
  ini->Remove(QStringLiteral("C"), QStringLiteral("w"));
  EXPECT_EQ(ini->Read(QStringLiteral("A"), QStringLiteral("x")), QStringLiteral("1"));
  ASSERT_TRUE(ini->Flush());
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("[A]\nx=1\n"));
}

TEST_F(IniFileTest, ReadsAWindows1251FileOfAnEarlierVersion) {
  const QString name = Path("program/pulvo.ini");
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // These bytes are not valid UTF-8: CF opens a sequence of two bytes, but E5 cannot continue it.
  // Such a file must be read as Windows-1251 and not give replacement characters.
  f.write("[USER]\r\nPhysician=\xCF\xE5\xF2\xF0\xEE\xE2\r\n");  // "Петров" in 1251
  f.close();
  EXPECT_EQ(IniFile::Open(name)->Read(QStringLiteral("USER"), QStringLiteral("Physician")),
            QStringLiteral("Петров"));
  EXPECT_FALSE(IniFile::Open(Path("program"))) << "a folder is no settings file";
  EXPECT_TRUE(IniFile::Open(Path("program/missing.ini"))) << "a missing file is an empty one";
}

class BPIniTest : public SettingsSandbox {
 protected:
  // Makes a new TBPIni on the sandbox's settings file, owned by the caller. The file name is set
  // for both values of sync, so that a test with false shows the effect of the flag alone and not
  // of an absent file.
  std::unique_ptr<TBPIni> StoreWithFile(bool sync) {
    auto ini = std::make_unique<TBPIni>();
    ini->SetIniFileName(SettingsFileName());
    ini->SetSynchWithIniFile(sync);
    return ini;
  }
};

TEST_F(BPIniTest, SynchronisedReadsComeFromTheFileAlone) {
  // OnlyInRegistry lies in the key store alone, and Both lies in each place with a different text,
  // so every answer tells where it came from. Getting "def" proves that a synchronised read does
  // not fall back to the key store.
  UserStore().Write(Key("HL7"), QStringLiteral("OnlyInRegistry"), KeyValue::Text(QStringLiteral("reg")));
  PutIni(QStringLiteral("HL7"), QStringLiteral("Both"), QStringLiteral("file"));
  UserStore().Write(Key("HL7"), QStringLiteral("Both"), KeyValue::Text(QStringLiteral("reg")));

  auto synced = StoreWithFile(true);
  EXPECT_EQ(synced->genGetProfileString(QStringLiteral("OnlyInRegistry"), QStringLiteral("HL7"), QStringLiteral("def")),
            QStringLiteral("def"));
  EXPECT_EQ(synced->genGetProfileString(QStringLiteral("Both"), QStringLiteral("HL7"), QString()),
            QStringLiteral("file"));

  // The same file and the same store with the flag off: now the key store answers, although the
  // file also has the name.
  auto unsynced = StoreWithFile(false);
  EXPECT_EQ(unsynced->genGetProfileString(QStringLiteral("Both"), QStringLiteral("HL7"), QString()),
            QStringLiteral("reg"));

  TBPIni noFile;  // the flag has no effect without a file
  noFile.SetSynchWithIniFile(true);
  EXPECT_EQ(noFile.genGetProfileString(QStringLiteral("Both"), QStringLiteral("HL7"), QString()), QStringLiteral("reg"));
}

TEST_F(BPIniTest, WritesGoToFileAndStoreWithTheirKinds) {
  auto ini = StoreWithFile(true);
  EXPECT_TRUE(ini->genSetProfileBool(QStringLiteral("B"), QStringLiteral("S"), true));
  EXPECT_TRUE(ini->genSetProfileInt(QStringLiteral("I"), QStringLiteral("S"), -5));
  EXPECT_TRUE(ini->genSetProfileLong(QStringLiteral("L"), QStringLiteral("S"), -16777208));
  EXPECT_TRUE(ini->genSetProfileString(QStringLiteral("T"), QStringLiteral("S"), QStringLiteral("text")));

  // For each name, file is the text expected in the ini file and stored the value expected in the
  // key store. The ini file holds text for all four, but the key store keeps kinds: Bool and Int
  // as integers, Long as decimal text and String as text.
  struct Expect {
    const char* name;
    const char* file;
    KeyValue stored;
  } rows[] = {
      {"B", "1", KeyValue::Integer(1)},
      {"I", "-5", KeyValue::Integer(-5)},
      {"L", "-16777208", KeyValue::Text(QStringLiteral("-16777208"))},
      {"T", "text", KeyValue::Text(QStringLiteral("text"))},
  };
  for (const Expect& e : rows) {
    EXPECT_EQ(IniValue(QStringLiteral("S"), QLatin1String(e.name)), QLatin1String(e.file)) << e.name;
    EXPECT_EQ(UserStore().Read(Key("S"), QLatin1String(e.name)), e.stored) << e.name;
  }

  ini->SetIniOnly(true);
  EXPECT_TRUE(ini->genSetProfileInt(QStringLiteral("FileOnly"), QStringLiteral("S"), 1));
  EXPECT_EQ(IniValue(QStringLiteral("S"), QStringLiteral("FileOnly")), QStringLiteral("1"));
  EXPECT_FALSE(UserStore().Read(Key("S"), QStringLiteral("FileOnly"))) << "IniOnly leaves the key store alone";

  // No ini file is set here, so the key store alone takes the write, and SetCommonSettings sends
  // it to the machine's store. The writes above went to the section S, so a SYSTEM key in the
  // user's store could only come from this write.
  TBPIni machine;
  machine.SetCommonSettings(true);
  EXPECT_TRUE(machine.genSetProfileInt(QStringLiteral("X"), QStringLiteral("SYSTEM"), 3));
  EXPECT_EQ(MachineStore().Read(Key("SYSTEM"), QStringLiteral("X")), KeyValue::Integer(3));
  EXPECT_FALSE(UserStore().KeyExists(Key("SYSTEM")));
}

TEST_F(BPIniTest, WrongKindsAndTextsReadAsTheDefault) {
  KeyStore user = UserStore();
  // A value of the wrong kind gives the default even where it could be converted: the text "1" is
  // no Bool, and the integer 5 is neither a Long nor a String. A Long must be a number to its last
  // character, so "12ab" gives the default 7 and not 12.
  user.Write(Key("S"), QStringLiteral("BoolAsText"), KeyValue::Text(QStringLiteral("1")));
  user.Write(Key("S"), QStringLiteral("LongAsInt"), KeyValue::Integer(5));
  user.Write(Key("S"), QStringLiteral("Long"), KeyValue::Text(QStringLiteral("-13")));
  user.Write(Key("S"), QStringLiteral("LongLetters"), KeyValue::Text(QStringLiteral("12ab")));
  user.Write(Key("S"), QStringLiteral("StrAsInt"), KeyValue::Integer(5));
  // For a Bool in the key store any integer but 0 should count as true, so -3 reads as true
  // against the default false.
  user.Write(Key("S"), QStringLiteral("BoolNonZero"), KeyValue::Integer(-3));
  TBPIni reg;
  const QString s = QStringLiteral("S");
  EXPECT_FALSE(reg.genGetProfileBool(QStringLiteral("BoolAsText"), s, false));
  EXPECT_EQ(reg.genGetProfileLong(QStringLiteral("LongAsInt"), s, 7), 7);
  EXPECT_EQ(reg.genGetProfileLong(QStringLiteral("Long"), s, 7), -13);
  EXPECT_EQ(reg.genGetProfileLong(QStringLiteral("LongLetters"), s, 7), 7);
  EXPECT_EQ(reg.genGetProfileString(QStringLiteral("StrAsInt"), s, QStringLiteral("d")), QStringLiteral("d"));
  EXPECT_TRUE(reg.genGetProfileBool(QStringLiteral("BoolNonZero"), s, false));
  EXPECT_EQ(reg.genGetProfileInt(QStringLiteral("Missing"), QStringLiteral("NoSuchSection"), 9), 9);

  // In the file every value is text and is parsed on reading. "abc" is no number and 3000000000
  // exceeds 2147483647, so both give the default 4; 0x1F is read as hexadecimal, 1 * 16 + 15 = 31.
  // The Bool "2" is true, as any number other than 0 would be in the key store.
  PutIni(s, QStringLiteral("Int"), QStringLiteral("abc"));
  PutIni(s, QStringLiteral("Big"), QStringLiteral("3000000000"));
  PutIni(s, QStringLiteral("Hex"), QStringLiteral("0x1F"));
  PutIni(s, QStringLiteral("Bool"), QStringLiteral("2"));
  PutIni(s, QStringLiteral("Long"), QStringLiteral("-13"));
  auto file = StoreWithFile(true);
  EXPECT_EQ(file->genGetProfileInt(QStringLiteral("Int"), s, 4), 4);
  EXPECT_EQ(file->genGetProfileInt(QStringLiteral("Big"), s, 4), 4) << "a decimal beyond 32 bits";
  EXPECT_EQ(file->genGetProfileInt(QStringLiteral("Hex"), s, 4), 31);
  EXPECT_TRUE(file->genGetProfileBool(QStringLiteral("Bool"), s, false));
  EXPECT_EQ(file->genGetProfileLong(QStringLiteral("Long"), s, 0), -13);
}

TEST_F(BPIniTest, ARefusedFileWriteStopsBeforeTheKeyStore) {
  ASSERT_TRUE(QDir().mkpath(Path("gone")));
  TBPIni ini;
  ini.SetIniFileName(Path("gone/pulvo.ini"));
  ini.SetSynchWithIniFile(true);
  // The name must have been accepted while the folder still existed. Otherwise TBPIni would have
  // no file, and the write below would go to the key store without throwing.
  ASSERT_EQ(ini.IniFileName(), Path("gone/pulvo.ini"));
  ASSERT_TRUE(QDir(Path("gone")).removeRecursively());
  // The file is written before the key store, and its failure leaves by an exception, not by a
  // false result. The key store is therefore not reached and does not get a value that the file
  // lacks.
  EXPECT_THROW(ini.genSetProfileInt(QStringLiteral("X"), QStringLiteral("S"), 1), SettingsFileError);
  EXPECT_FALSE(UserStore().Read(Key("S"), QStringLiteral("X")));
}

TEST_F(BPIniTest, AFileThatCannotBeOpenedLeavesTheStoreWithoutOne) {
  TBPIni ini;
  ini.SetIniFileName(Path("program"));  // a folder
  // A refused name leaves IniFileName empty, which a caller can test. The flag set next then has
  // no effect, and the write succeeds in the key store alone.
  EXPECT_TRUE(ini.IniFileName().isEmpty());
  ini.SetSynchWithIniFile(true);
  EXPECT_TRUE(ini.genSetProfileInt(QStringLiteral("X"), QStringLiteral("S"), 1));
  EXPECT_EQ(UserStore().Read(Key("S"), QStringLiteral("X")), KeyValue::Integer(1));
}

// Blanks round the name do not count, but case does: guest and Guest match, GUEST does not. The
// whole name must match, so guests is not the guest account, and neither is an empty name.
TEST(GuestUser, OnlyTheGuestAccountIsRefused) {
  struct Case {
    QString name;
    bool guest;
  } cases[] = {
      {QStringLiteral("guest"), true},        {QStringLiteral("  guest "), true},
      {QStringLiteral("Guest"), true},        {QStringLiteral("Гость"), true},
      {QStringLiteral("ѓю±ў№"), true},
      {QStringLiteral("GUEST"), false},       {QStringLiteral("guests"), false},
      {QStringLiteral("doctor"), false},      {QString(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsGuestUserName(c.name), c.guest) << c.name.toStdString();
}

}  // namespace
}  // namespace pulvo
