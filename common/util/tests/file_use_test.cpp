// Why a file cannot be saved: its folder takes no new file, or the file itself may not be written; the
// message names the file with that cause, or with the reason the failed write gave when nothing else
// keeps it from being written.
#include "util/file_use.h"
#include "read_only_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace pulvo {
namespace {

// Expected texts take the system's own wording for an error code, so the tests hold whatever
// language the C library answers in.
QString SystemWords(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// A locked folder is named as the cause even when the file in it already exists, and a missing
// folder is reported in the same words with a different system error.
TEST(WriteRefusal, NamesTheFolderOrTheFileThatKeepsASaveFromBeingWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString open = dir.filePath(QStringLiteral("open"));
  const QString locked = dir.filePath(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkpath(open) && QDir().mkpath(locked));
  const auto make = [](const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("data");
  };
  make(open + QStringLiteral("/A5.kvf"));
  make(locked + QStringLiteral("/A5.kvf"));
  // Never created, so looking at it gives ENOENT.
  const QString gone = dir.filePath(QStringLiteral("gone"));
  // Stands for the reason a failed write would report. In the table it also marks the case where
  // WriteRefusalReason has to answer an empty text and WriteFailureText falls back to this one.
  const QString full = QStringLiteral("No space left on device");
  struct Case {
    QString path;
    bool lockFolder;
    QString reason;
    const char* why;
  } cases[] = {
      {locked + QStringLiteral("/A5.kvf"), true,
       QStringLiteral("no file can be created in its folder %1 (%2)").arg(locked, SystemWords(EACCES)),
       "the folder is another user's, the file his own"},
      {locked + QStringLiteral("/new.arv"), true,
       QStringLiteral("no file can be created in its folder %1 (%2)").arg(locked, SystemWords(EACCES)),
       "a new file in such a folder"},
      {gone + QStringLiteral("/A5.kvf"), false,
       QStringLiteral("no file can be created in its folder %1 (%2)").arg(gone, SystemWords(ENOENT)),
       "a folder that is gone"},
      {open + QStringLiteral("/A5.kvf"), false, full, "nothing keeps it from being written: the write's own reason"},
  };
  for (const Case& c : cases) {
    QString reason, text;
    {
      // The guard lives only to the end of this block: both texts are gathered while the folder is
      // locked, and the checks run after it is gone.
      std::optional<ReadOnlyFolder> guard;
      if (c.lockFolder) guard.emplace(locked);
      reason = WriteRefusalReason(c.path);
      text = WriteFailureText(c.path, full);
    }
    EXPECT_EQ(reason, c.reason == full ? QString() : c.reason) << c.why;
    EXPECT_EQ(text, QStringLiteral("Cannot write the file %1: %2").arg(c.path, c.reason)) << c.why;
  }
  // Hidden entries are listed too, since a trial file with a leading dot would otherwise go
  // unnoticed.
  for (const QString& folder : {open, locked})
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"A5.kvf"})
        << "the look leaves nothing behind in " << folder.toStdString();
}

TEST(WriteRefusal, AFileTheUserMayNotWriteIsNamedAsSuch) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("A5.kvf"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Closed before the guard below changes what may be done with the file.
  f.close();
  UnwritableFile unwritable(file);
  // The folder still takes new files here, so only the file itself can be the cause; without a
  // file of another user there is nothing to test.
  if (!unwritable.Foreign()) GTEST_SKIP() << "only root can give the test a file of another user";
  EXPECT_EQ(WriteRefusalReason(file), QStringLiteral("the file may not be written (%1)").arg(SystemWords(EACCES)));
}

}  // namespace
}  // namespace pulvo
