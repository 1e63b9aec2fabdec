// A fixture that keeps an installation inside a fresh temporary folder: the home folder with its base
// folders (data, configuration, desktop), the machine's folders (data, configuration, key store, udev
// rules) and an installation medium made by the test. The machine's key store can be made unwritable, so
// that an installation works for the user alone (as for anyone but root).
#pragma once

#include "install/install_places.h"
#include "install/running_programs.h"
#include "settings/settings_batch.h"
#include "ui/message_box.h"
#include "util/translate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zip.h>

#include <optional>
#include <unistd.h>
#include <thread>

namespace pulvo {

// A file of the fake program archive.
struct TArchiveFile {
  QByteArray bytes;
  unsigned mode = 0644;
};

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "install_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class InstallSandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    ASSERT_TRUE(dir_.isValid());
    for (const char* name : kVariables) saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    Put("HOME", Path("home"));
    Put("XDG_DATA_HOME", Path("home/.local/share"));
    Put("XDG_CONFIG_HOME", Path("home/.config"));
    Put("XDG_DATA_DIRS", Path("system/share") + QStringLiteral(":/usr/share"));
    Put("XDG_CONFIG_DIRS", Path("system/xdg"));
    Put("PULVO_UDEV_RULES_DIR", Path("system/udev"));
    // xdg-mime answers from the freedesktop.org files only when no desktop session is named.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "XDG_SESSION_DESKTOP", "MATE_DESKTOP_SESSION_ID"})
      qunsetenv(name);
    UseMachineScope(false);
    ASSERT_TRUE(QDir().mkpath(Path("home/Desktop")));
    InitTranslation(QStringLiteral(PULVO_TEST_CATALOGUES));
    UseLanguage(QStringLiteral("en"));
    DropHeldSettingsDocuments();
    previousBoxes_ = SetMessageBoxHandler([this](QWidget*, const QString& text, const QString& caption, unsigned flags) {
      boxes_ << caption + QStringLiteral(": ") + text;
      boxFlags_ << flags;
      if ((flags & 0x0F) == 0) return IDOK;
      return answers_.isEmpty() ? IDYES : answers_.takeFirst();
    });
  }

  void TearDown() override {
    SetMessageBoxHandler(previousBoxes_);
    DropHeldSettingsDocuments();
    for (auto it = saved_.begin(); it != saved_.end(); ++it) {
      if (it.value())
        qputenv(it.key(), *it.value());
      else
        qunsetenv(it.key());
    }
  }

  // The machine's key store writable (as root) or not (as a user).
  void UseMachineScope(bool machine) {
    Put("PULVO_MACHINE_CONFIG_DIR", machine ? Path("system/etc/pulvo") : QStringLiteral("/dev/null/pulvo"));
  }

  QString Path(const char* relative) const { return dir_.filePath(QLatin1String(relative)); }
  QString Path(const QString& relative) const { return dir_.filePath(relative); }

  static void Put(const char* name, const QString& value) { qputenv(name, QFile::encodeName(value)); }

  // What an outside tool writes to its standard output, trimmed.
  static QString ToolOutput(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (exitCode) *exitCode = process.exitCode();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
  }

  static bool WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  }
  static QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Writes the program archive with libzip, each file with its permission bits.
  static bool WriteArchive(const QString& path, const QMap<QString, TArchiveFile>& files) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    for (auto it = files.begin(); it != files.end(); ++it) {
      const QByteArray& bytes = it.value().bytes;
      zip_source_t* source = zip_source_buffer(archive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
      const zip_int64_t index = zip_file_add(archive, it.key().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
      if (index < 0) {
        zip_source_free(source);
        zip_discard(archive);
        return false;
      }
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       (0100000u | it.value().mode) << 16);
    }
    return zip_close(archive) == 0;
  }

  // The files of a small program archive: programs (scripts that end at once), the library, the
  // read-me files, the picture and both standard sample records; extra ones are added.
  static QMap<QString, TArchiveFile> ArchiveFiles(const QStringList& extraPrograms = {}) {
    QMap<QString, TArchiveFile> files;
    for (const QString& program : QStringList{QStringLiteral("pulvowin"), QStringLiteral("pulvouninst")} + extraPrograms)
      files[program] = {"#!/bin/sh\nexit 0\n", 0755};
    files[QStringLiteral("libsfygox.so")] = {"library", 0755};
    files[QStringLiteral("readme.txt")] = {"ru", 0644};
    files[QStringLiteral("readme_enu.txt")] = {"en", 0644};
    files[QStringLiteral("pulvo.svg")] = {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", 0644};
    files[QStringLiteral("sampl.kvf")] = {"PULVODATA russian sample", 0644};
    files[QStringLiteral("sampl_en.kvf")] = {"PULVODATA english sample", 0644};
    return files;
  }

  static QStringList BaseFileList() {
    return {QStringLiteral("pulvowin"), QStringLiteral("libsfygox.so"), QStringLiteral("readme.txt"),
            QStringLiteral("readme_enu.txt"), QStringLiteral("pulvouninst"), QStringLiteral("pulvo.svg")};
  }

  // A whole medium below "medium": the setup folder with the archive, LOCALE and DICOM, and beside it
  // the guides, the additional samples, the Russian templates and the adapters' rule. Answers the setup
  // folder.
  QString MakeMedium(const QMap<QString, TArchiveFile>& files) {
    const QString setup = Path("medium/setup/");
    EXPECT_TRUE(WriteArchive(setup + QStringLiteral("kvinstw.kvz"), files));
    WriteFile(setup + QStringLiteral("LOCALE/ru/LC_MESSAGES/Pulvo.mo"), "catalogue");
    WriteFile(setup + QStringLiteral("DICOM/dcm_shema.xml"), "<template/>");
    WriteFile(Path("medium/Doc/Pulvo_UG_En.pdf"), "%PDF en");
    WriteFile(Path("medium/Doc/Pulvo_UG_Ru.pdf"), "%PDF ru");
    WriteFile(Path("medium/SAMPLES.EN/EXTRA001.kvf"), "PULVODATA additional english");
    WriteFile(Path("medium/SAMPLES.RU/EXTRA002.kvf"), "PULVODATA additional russian");
    WriteFile(Path("medium/TEMPLATES.RU/norm.rtf"), "{\\rtf1 template}");
    WriteFile(Path("medium/UTILS/udev/70-pulvo-monitors.rules"), "SUBSYSTEM==\"usb\", TAG+=\"uaccess\"\n");
    return setup;
  }

  // A process that runs under a program name of the suite until the guard ends.
  class RunningProgram {
   public:
    RunningProgram(const QString& folder, const QString& name) {
      const QString copy = folder + u'/' + name;
      QDir().mkpath(folder);
      QFile::copy(QStringLiteral("/bin/sleep"), copy);
      process_.start(copy, {QStringLiteral("30")});
      process_.waitForStarted();
      // The new process shows its program file once exec has run.
      for (int i = 0; i < 200 && !Runs(name); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~RunningProgram() {
      process_.kill();
      process_.waitForFinished();
    }
    qint64 pid() const { return process_.processId(); }

   private:
    static bool Runs(const QString& name) {
      for (const TRunningProcess& p : OwnProcesses())
        if (p.program == name) return true;
      return false;
    }
    QProcess process_;
  };

  // The running processes this test started: the machine's other programs (other tests among them) are
  // not this test's business.
  static QList<TRunningProcess> OwnProcesses() {
    QList<TRunningProcess> own;
    for (const TRunningProcess& p : RunningProcesses())
      if (p.parent == ::getpid()) own << p;
    return own;
  }

  // What the message boxes said ("caption: text"), and the answers the questions get in turn (Yes when
  // none is left).
  QStringList boxes_;
  QList<unsigned> boxFlags_;  // the flags of each box, in turn
  QList<int> answers_;

  bool SaidSomething(const QString& part) const {
    for (const QString& box : boxes_)
      if (box.contains(part)) return true;
    return false;
  }

  QTemporaryDir dir_;

 private:
  static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS",
                                               "XDG_CONFIG_DIRS", "PULVO_UDEV_RULES_DIR", "PULVO_MACHINE_CONFIG_DIR",
                                               "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"};
  QMap<const char*, std::optional<QByteArray>> saved_;
  MessageBoxHandler previousBoxes_;
};

}  // namespace pulvo
