// Settings written once per batch, atomically, and what happens when a settings file cannot be written:
// the program goes on with the settings in memory, the file is named, and a later batch writes it.
#include "sandbox.h"
#include "settings/bp_ini.h"
#include "util/atomic_file.h"

#include <QDirIterator>
#include <sys/stat.h>

namespace pulvo {
namespace {

// The tests read the inherited `Failures` list, whose entries have the form "path|reason", to
// learn which file could not be written.
class BatchTest : public SettingsFailuresSandbox {
 protected:
  // The files of a folder, hidden ones (the atomic writer's temporary files) included.
  static QStringList FilesIn(const QString& folder) {
    // Without `QDir::Hidden`, names that begin with a dot would be left out, and the search for
    // leftover temporary files in the unwritable case could never fail.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  }
};

TEST_F(BatchTest, FilesStayAsTheyWereUntilTheOutermostBatchEnds) {
  PutIni(QStringLiteral("SYSTEM"), QStringLiteral("Language"), QStringLiteral("ru"));
  // The bytes are taken before any batch opens, so the comparison after the inner batch shows even
  // a rewrite that changes only the layout.
  const QByteArray iniBefore = OnDisk(SettingsFileName());
  {
    TSettingsBatch outer;
    {
      TSettingsBatch inner;
      auto ini = CreateBPIni();
      ini->SetIniFileName(SettingsFileName());
      // The setters take the key first and the section second, while `PutIni` and `KeyStore::Read`
      // take the section first. Each value equals its index, so K7 must read 7 and K49 must read
      // 49.
      for (int i = 0; i < 50; ++i) ini->genSetProfileInt(QStringLiteral("K%1").arg(i), QStringLiteral("TEST"), i);
    }
    {
      // A second store of the same batch sees the first one's values, on both sides.
      auto ini = CreateBPIni();
      ini->SetIniFileName(SettingsFileName());
      // The fallback -1 is none of the stored values 0 to 49, so a value lost between the two
      // stores shows.
      EXPECT_EQ(ini->genGetProfileInt(QStringLiteral("K49"), QStringLiteral("TEST"), -1), 49);
      EXPECT_EQ(UserStore().Read(Key("TEST"), QStringLiteral("K7")), KeyValue::Integer(7));
    }
    EXPECT_EQ(OnDisk(SettingsFileName()), iniBefore) << "the inner batch's end wrote nothing";
    EXPECT_FALSE(QFile::exists(UserStore().fileName()));
  }
  EXPECT_EQ(IniValue(QStringLiteral("TEST"), QStringLiteral("K49")), QStringLiteral("49"));
  EXPECT_EQ(IniValue(QStringLiteral("SYSTEM"), QStringLiteral("Language")), QStringLiteral("ru"));
  KeyStore fresh(UserStore().fileName());
  // K0 holds 0, which must come back as a stored integer and not as a missing value.
  EXPECT_EQ(fresh.Read(Key("TEST"), QStringLiteral("K0")), KeyValue::Integer(0));
  EXPECT_EQ(fresh.Values(Key("TEST")).size(), 50u);
  EXPECT_TRUE(UnsavedSettingsFiles().isEmpty());
  EXPECT_TRUE(Failures.isEmpty());
}

TEST_F(BatchTest, AStoreKeepsWhatAnotherProgramWroteDuringTheBatch) {
  {
    TSettingsBatch batch;
    // The value 1 is never checked: the write of 3 after the drop decides the result, whatever
    // becomes of this one.
    ASSERT_TRUE(UserStore().Write(Key("SYSTEM"), QStringLiteral("Mine"), KeyValue::Integer(1)));
    // Another program writes the store while this batch runs.
    KeyStore other(UserStore().fileName());
    DropHeldSettingsDocuments();
    ASSERT_TRUE(other.Write(Key("SYSTEM"), QStringLiteral("Theirs"), KeyValue::Integer(2)));
    // This write follows the other program's, so the batch's end has to combine both. Writing out
    // a state from before Theirs was stored would lose the 2.
    ASSERT_TRUE(UserStore().Write(Key("SYSTEM"), QStringLiteral("Mine"), KeyValue::Integer(3)));
  }
  KeyStore fresh(UserStore().fileName());
  EXPECT_EQ(fresh.Read(Key("SYSTEM"), QStringLiteral("Theirs")), KeyValue::Integer(2));
  EXPECT_EQ(fresh.Read(Key("SYSTEM"), QStringLiteral("Mine")), KeyValue::Integer(3));
}

TEST_F(BatchTest, UnwritableFilesAreNamedAndTheirValuesStayInMemoryUntilWritten) {
  struct Case {
    const char* folder;  // made read-only
    const char* why;
  };
  const Case cases[] = {
      {"program", "pulvo.ini cannot be replaced in a read-only program folder"},
      {"user/pulvo", "the user's key store cannot be replaced in a read-only configuration folder"},
  };
  // Both cases share one sandbox, so each begins by dropping held documents and clearing the
  // failures. The folder's name is part of the value, which keeps the first case's result from
  // passing for the second's.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DropHeldSettingsDocuments();
    Failures.clear();
    ASSERT_TRUE(QDir().mkpath(Path(c.folder)));
    const QString value = QStringLiteral("new in ") + QLatin1String(c.folder);
    PutIni(QStringLiteral("USER"), QStringLiteral("LPU"), QStringLiteral("old"));
    {
      // The folder must outlive the batch inside it: the write happens when the batch is
      // destroyed, and by then the folder has to be read-only still.
      ReadOnlyFolder readOnly(Path(c.folder));
      {
        TSettingsBatch batch;
        auto ini = CreateBPIni();
        ini->SetIniFileName(SettingsFileName());
        EXPECT_TRUE(ini->genSetProfileString(QStringLiteral("LPU"), QStringLiteral("USER"), value));
      }
      // One setting goes to both the settings file and the key store, but only one of them lies in
      // the locked folder, hence exactly one failure. The assertion also guards the `first()`
      // calls below against an empty list.
      ASSERT_EQ(Failures.size(), 1) << Failures.join(u'\n').toStdString();
      const QString failed = Failures.first().section(u'|', 0, 0);
      EXPECT_TRUE(failed.startsWith(Path(c.folder))) << failed.toStdString();
      EXPECT_FALSE(Failures.first().section(u'|', 1).isEmpty()) << "the system's reason is given";
      EXPECT_EQ(UnsavedSettingsFiles(), QStringList{failed});

      // The program reads on with the value it set.
      auto ini = CreateBPIni();
      ini->SetIniFileName(SettingsFileName());
      EXPECT_EQ(ini->genGetProfileString(QStringLiteral("LPU"), QStringLiteral("USER"), {}), value);
      for (const QString& file : FilesIn(Path(c.folder)))
        EXPECT_FALSE(file.startsWith(u'.')) << "no temporary file is left behind: " << file.toStdString();
    }
    // Writable again: the next batch writes what was held.
    Failures.clear();
    { TSettingsBatch batch; }
    // The batch above sets nothing, so its end alone must have written the held file.
    EXPECT_TRUE(Failures.isEmpty());
    EXPECT_TRUE(UnsavedSettingsFiles().isEmpty());
    // Held documents are dropped so that the reads below have to be answered from the disk, not
    // from memory.
    DropHeldSettingsDocuments();
    auto ini = CreateBPIni();
    ini->SetIniFileName(SettingsFileName());
    EXPECT_EQ(ini->genGetProfileString(QStringLiteral("LPU"), QStringLiteral("USER"), {}), value);
    EXPECT_EQ(UserStore().Read(Key("USER"), QStringLiteral("LPU")), KeyValue::Text(value));
  }
}

TEST(AtomicFile, ReplacesTheFileKeepingItsPermissionsAndLeavesNoTemporaryFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("pulvo.ini"));
  ASSERT_TRUE(WriteFileAtomically(file, "first\n"));
  // Mode 0640 differs from the usual 0644 of a new file and 0600 of a temporary one, so a
  // replacement that did not copy the permissions shows.
  ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(file, "second\n"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("second\n"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
  // The mask removes the file type bits: a regular file's 0100640 becomes 0640.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pulvo.ini")});

  QString error;
  // The missing parent folder is not created; the call returns false and fills the error text.
  EXPECT_FALSE(WriteFileAtomically(dir.filePath(QStringLiteral("missing/pulvo.ini")), "x", &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace pulvo
