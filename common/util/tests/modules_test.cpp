/*
 * Checks how a module name becomes a file path, that an entry point in a real module can be
 * fetched and called, and what message a failed load leaves. The folder the loader searches is
 * state shared by the whole program: a test sets it with SetModuleFolder, and the fixture puts it
 * back afterwards. The successful load uses a probe module from the build, while the failing ones
 * use files the test makes in its temporary folder.
 */
#include "util/folders.h"
#include "util/modules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pulvo {
namespace {

using TProbe = int (*)();

// Each case looks in a folder of its own, so that a module loaded by one case is not taken by the next.
class ModulesTest : public ::testing::Test {
 protected:
  // The empty name brings back the program's own folder. TearDown also runs after a failed ASSERT,
  // so the setting does not leak into the next test.
  void TearDown() override { SetModuleFolder(QString()); }
  QTemporaryDir Dir;
};

TEST_F(ModulesTest, TheFolderIsTheProgramsOwnUnlessATestNamesAnother) {
  EXPECT_EQ(ModuleFolder(), ExeDir());
  // ExeDir() already ends in a slash and Dir.path() does not, hence the slash written out in the
  // second expectation.
  EXPECT_EQ(ModuleFileName(QStringLiteral("pulvo_office")), ExeDir() + QStringLiteral("pulvo_office.so"));
  SetModuleFolder(Dir.path());
  EXPECT_EQ(ModuleFileName(QStringLiteral("pulvo_office")), Dir.path() + QStringLiteral("/pulvo_office.so"));
  SetModuleFolder(QString());
  EXPECT_EQ(ModuleFolder(), ExeDir());
}

TEST_F(ModulesTest, AnEntryIsFoundInTheModuleByItsFullPathAndTheModuleIsLoadedOnce) {
  SetModuleFolder(QStringLiteral(PULVO_TEST_MODULE_DIR));
  QString error;
  const auto probe = ModuleFunction<TProbe>(QStringLiteral("module_probe"), "PulvoModuleProbe", error);
  ASSERT_NE(probe, nullptr) << error.toStdString();
  EXPECT_EQ(probe(), 4711);
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(ModuleFunction<TProbe>(QStringLiteral("module_probe"), "PulvoModuleProbe", error), probe);
}

TEST_F(ModulesTest, AModuleThatCannotServeGivesAnErrorNamingItsFileAndTheReason) {
  QFile junk(Dir.filePath(QStringLiteral("junk.so")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a shared library");
  junk.close();
  // This one exists under the module's file name but is a directory, so a check for mere existence
  // would let it through.
  QDir().mkpath(Dir.filePath(QStringLiteral("folder.so")));
  const QString probeDir = QStringLiteral(PULVO_TEST_MODULE_DIR);
  struct Case {
    QString folder;
    const char* module;
    const char* entry;
    const char* reason;  // a part of the message after the file's name
    const char* why;
  };
  const Case cases[] = {
      {Dir.path(), "absent", "PulvoModuleProbe", "the file is missing", "no such file"},
      {Dir.path(), "folder", "PulvoModuleProbe", "the file is missing", "a folder of that name is no module"},
      {Dir.path(), "junk", "PulvoModuleProbe", "", "not a shared library: the loader's reason"},
      {probeDir, "module_probe", "PulvoNoSuchEntry", "it has no entry point PulvoNoSuchEntry", "a module without the entry"},
  };
  for (const Case& c : cases) {
    SetModuleFolder(c.folder);
    QString error;
    EXPECT_EQ(ModuleEntry(QLatin1String(c.module), c.entry, error), nullptr) << c.why;
    const QString file = QDir::toNativeSeparators(ModuleFileName(QLatin1String(c.module)));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot load the program module %1: ").arg(file))) << c.why << ": " << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.why << ": " << error.toStdString();
    // Something must follow the colon and space, whatever words the system's loader chooses for
    // its reason.
    EXPECT_GT(error.size(), QStringLiteral("Cannot load the program module %1: ").arg(file).size()) << c.why;
  }
}

}  // namespace
}  // namespace pulvo
