/*
 * Carries out one installation from a filled-in request and answers how it ended. Run first checks
 * what could forbid it (no archive, no folder, a running program, a refusal by the user), then
 * unpacks the programs and, only if that succeeded, registers them, writes settings and copies the
 * accompanying files. ok_ gates the main stages, and many later steps look at the files in the
 * program folder, so they must follow the unpacking. InstallFolderCopies must also come before
 * MakeShortcuts, which uses what it learned about the desktop. The program and setup folders are
 * joined to file names directly, so both must end with a separator.
 */
#include "installation.h"

#include "install/adapter_access.h"
#include "install/created_folders.h"
#include "install/folder_tree.h"
#include "install/install_record.h"
#include "install/program_names.h"
#include "install/registrations.h"
#include "install/shortcuts.h"
#include "program_archive.h"
#include "settings/bp_ini.h"
#include "settings/key_store.h"
#include "ui/message_box.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace pulvo {
namespace {

using namespace programs;

// InstallAdapterAccess reads the mark of a removed adapter rule here and deletes the key once the
// rule is installed again, so the mark works for one installation only.
const QString kUninstallKey = QStringLiteral("Software\\PULVOUNINST\\");

// The comparison is exact: "ru" and "uk" get the Russian material, while any other text, even
// "ru_RU", gets the English one.
bool IsRussianGroup(const QString& language) { return language == u"ru" || language == u"uk"; }

// Only shows the message. A caller that wants to stop the run must clear ok_ or return itself.
void Error(const QString& text) { ShowMessageBox(text, TranslateText("Error"), MB_ICONERROR); }
void Warning(const QString& text) { ShowMessageBox(text, TranslateText("Warning"), MB_ICONWARNING); }

// Copies the files directly in a folder (no sub-folders) into another. Files already there are replaced,
// or kept when keepExisting is set. False when any copy failed.
bool CopyFolderFiles(const QString& from, const QString& to, bool keepExisting) {
  // mkpath also succeeds for a folder that exists. Once false, ok stays false, but the loop still
  // tries the remaining files.
  bool ok = QDir().mkpath(to);
  for (const QFileInfo& file : QDir(from).entryInfoList(QDir::Files | QDir::Hidden)) {
    const QString target = IncludeBackslash(to) + file.fileName();
    if (QFileInfo::exists(target)) {
      if (keepExisting) continue;
      // QFile::copy does not overwrite, so the old file has to go first; if it cannot be removed,
      // the copy below fails as well.
      ok = QFile::remove(target) && ok;
    }
    ok = QFile::copy(file.absoluteFilePath(), target) && ok;
  }
  return ok;
}

// Copies a folder tree into another folder.
bool CopyTree(const QString& from, const QString& to) {
  bool ok = QDir().mkpath(to);
  // Hidden entries are copied and symbolic links are left out. QFile::copy refuses a target that
  // exists, so the caller must clear the target folder beforehand, as InstallFolderCopies does.
  QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                  QDirIterator::Subdirectories);
  const QDir source(from);
  while (it.hasNext()) {
    const QString path = it.next();
    // The path below the source is kept: from "/m/LOCALE", the file "/m/LOCALE/de/a.txt" goes to
    // "de/a.txt" below the target.
    const QString target = IncludeBackslash(to) + source.relativeFilePath(path);
    if (it.fileInfo().isDir())
      ok = QDir().mkpath(target) && ok;
    else
      ok = QFile::copy(path, target) && ok;
  }
  return ok;
}

// The state of a single run. Run changes the request it holds (the file list, the desktop choice),
// so an object serves one call.
class TInstallation {
 public:
  explicit TInstallation(TInstallRequest request) : r_(std::move(request)) {}
  TInstallOutcome Run();

 private:
  void Repaint() {
    if (r_.processEvents) r_.processEvents();
  }
  // For failures the caller of the installation is to learn of: the cause goes into the outcome
  // and no message is shown here. Refusals that show their own message clear ok_ alone and leave
  // the failed flag untouched.
  void Fail(const QString& cause) {
    out_.cause = cause;
    ok_ = false;
    out_.failed = true;
  }
  bool ChooseComponents(const TProgramArchive& archive);
  void ExtractPrograms(const TProgramArchive& archive);
  void ExtractStandardExamples(const TProgramArchive& archive, const QString& folder);
  // The folders the sample records go into: the archive, and in an installation for every user also the
  // samples folder each user's first archive is copied from.
  QStringList SampleFolders(bool archive) const;
  void CopyUserGuides();
  void InstallAdapterAccess();
  void Register();
  void WriteSettings();
  void InstallFolderCopies();
  void CopyAdditionalExamples();
  void CopyTemplates();
  void MakeShortcuts();
  // Looks at the disk, so a viewer left by an earlier installation counts too. Ask it after
  // ExtractPrograms, or a viewer being installed now is missed.
  bool ViewerInstalled() const { return QFileInfo::exists(r_.destDir + QLatin1String(kPulvoview)); }

  TInstallRequest r_;
  TInstallOutcome out_;
  bool ok_ = true;
  // Set only when this run made the program folder, so that a cancelled component choice does not
  // remove one that was there before.
  bool createdFolder_ = false;
  // Filled by InstallFolderCopies and read by MakeShortcuts.
  TLinkCorrection links_;
};

TInstallOutcome TInstallation::Run() {
  Repaint();
  // The folders this installation will have made, for the uninstaller to remove again.
  const QStringList missingFolders = MissingInstallFolders(r_.places, r_.destDir);
  const QString archivePath = r_.setupDir + QLatin1String(kProgramArchiveName);
  if (!QFileInfo::exists(archivePath)) Fail(TranslateText("Cannot find the file in archive"));

  if (ok_ && !r_.updateInstall && r_.destDir.isEmpty()) {
    Error(TranslateText("The installation directory is not selected"));
    ok_ = false;
  }
  // The folder chosen may be another than the one Setup found at its start.
  if (ok_) {
    // The process list is fetched at this moment, not taken from an earlier check. A process that
    // merely may belong to the installation, because its program file cannot be told, stops the
    // run too.
    if (const std::optional<TRunningProcess> running = PulvoProgramRunning(r_.processes(), r_.destDir)) {
      Error(RunningProgramMessage(*running));
      ok_ = false;
    }
  }

  // An update asks nothing here; if its folder is missing, the mkpath calls for KVF and EXPORT
  // below make it.
  if (ok_ && !r_.updateInstall && !QFileInfo(r_.destDir).isDir()) {
    const QString question = TranslateText("The directory") + QStringLiteral(" \"") + r_.destDir + u'\n' +
                             TranslateText("does not exist. Create it ?");
    // Only Yes installs: a folder the user did not agree to is not made.
    if (ShowMessageBox(question, TranslateText("Confirmation"), MB_YESNO | MB_ICONQUESTION) != IDYES) {
      ok_ = false;
    } else if (!QDir().mkpath(r_.destDir)) {
      Error(TranslateText("An error was occurred while creating the directory"));
      ok_ = false;
    } else {
      createdFolder_ = true;
    }
  }

  // Stays null unless the archive was opened, so every use below has to stand behind a test of
  // ok_.
  std::unique_ptr<TProgramArchive> archive;
  if (ok_) {
    QString why;
    archive = TProgramArchive::Open(archivePath, &why);
    if (!archive) Fail(TranslateText("Archive reading error"));
  }
  // Cancelling is no failure: the run ends at once with closeSetup set and without a message,
  // before anything has been unpacked.
  if (ok_ && !ChooseComponents(*archive)) {
    // Only a folder this run made goes again; one that was there stays.
    if (createdFolder_ && QDir(r_.destDir).isEmpty()) QDir().rmdir(r_.destDir);
    out_.closeSetup = true;
    return out_;
  }

  if (ok_ && !(QDir().mkpath(r_.destDir + QStringLiteral("KVF")) && QDir().mkpath(r_.destDir + QStringLiteral("EXPORT")))) {
    Error(TranslateText("An error was occurred while creating the directory"));
    ok_ = false;
  }
  if (ok_) ExtractPrograms(*archive);
  Repaint();
  // A record that cannot be unpacked clears ok_, which skips the whole block of registrations and
  // copies below.
  if (ok_ && r_.copyStandardExample) {
    // An update leaves the archive as its users keep it.
    for (const QString& folder : SampleFolders(!r_.updateInstall)) ExtractStandardExamples(*archive, folder);
  }
  // Must be set before CopyUserGuides, which adds the guides of PulvoStat by it. It tells what is
  // on the disk, so a copy from an earlier installation counts.
  out_.pulvoStatInstalled = QFileInfo::exists(r_.destDir + QLatin1String(kPulvoStat));

  // From here on the programs are in place. A step that fails shows a message at most and leaves
  // ok_ set, so the remaining steps still run.
  if (ok_) {
    CopyUserGuides();
    InstallAdapterAccess();
    Repaint();
    Register();
    WriteSettings();
    InstallFolderCopies();
    CopyAdditionalExamples();
    CopyTemplates();
    Repaint();
    if (!WriteInstallLog(r_.destDir))
      Error(TranslateText("Cannot write file") + QStringLiteral(": ") + r_.destDir + QLatin1String(kInstallLogName));
    MakeShortcuts();
    // missingFolders was gathered at the start of Run, before any folder was made; gathered here,
    // it would no longer name those this run created.
    KeepCreatedFolders(r_.machine, missingFolders);
    ClearReadOnlyAttributes(r_.destDir);
    RefreshDesktop(r_.places);
  }
  out_.ok = ok_;
  return out_;
}

bool TInstallation::ChooseComponents(const TProgramArchive& archive) {
  TExtComponentArr rows = ExtComponents();
  MarkSelectableComponents(rows, archive.Names(), r_.destDir);
  if (ComponentDialogNeeded(rows)) {
    // Only the rows offered for selection are numbered, without gaps: if the second and fourth of
    // four rows are offered, they get 0 and 1.
    int position = 0;
    for (TExtComponentRec& row : rows)
      if (row.NeedToSelect) row.NumInSelectList = position++;
    // Without a selection callback the choice counts as cancelled, just as when the callback
    // answers false.
    if (!r_.selectComponents || !r_.selectComponents(rows)) return false;
  }
  // The result is the answer of the whole method, so false here ends the run like a cancelled
  // dialog. ExtractPrograms then unpacks r_.fileList.
  return AddComponentFiles(rows, r_.fileList);
}

// Stops at the first file that cannot be unpacked; those already written stay in the program
// folder.
void TInstallation::ExtractPrograms(const TProgramArchive& archive) {
  for (const QString& name : r_.fileList) {
    QString why;
    if (!archive.Extract(name, r_.destDir, &why)) {
      Fail(TranslateText("Archive reading error"));
      return;
    }
  }
}

// With archive false and an installation for one user the list is empty, so an update of it
// unpacks no standard samples. With archive true and an installation for every user it holds both
// folders.
QStringList TInstallation::SampleFolders(bool archive) const {
  QStringList folders;
  if (archive) folders << r_.destDir + QStringLiteral("KVF/");
  // The users of an installation for every user each start their archive with copies of the samples. They
  // are kept apart from the program folder's own archive, whose records (root's) are nobody else's.
  if (r_.machine) folders << r_.destDir + QLatin1String(kSampleRecordsFolder) + u'/';
  return folders;
}

// Takes the archive's names ending in ".kvf", in either case. A folder that cannot be made only
// shows a message, while a record that cannot be unpacked fails the installation.
void TInstallation::ExtractStandardExamples(const TProgramArchive& archive, const QString& kvf) {
  if (!QDir().mkpath(kvf)) {
    Error(TranslateText("An error was occurred while creating the directory"));
    return;
  }
  for (const QString& name : archive.Names()) {
    if (!name.endsWith(QLatin1String(".kvf"), Qt::CaseInsensitive)) continue;
    QString why;
    if (!archive.Extract(name, kvf, &why)) {
      Fail(TranslateText("Archive reading error"));
      return;
    }
  }
  // The sample record comes in a Russian and an English version; the other language's one goes.
  if (IsRussianGroup(r_.language)) {
    QFile::remove(kvf + QStringLiteral("sampl_en.kvf"));
  } else {
    // QFile::rename does not overwrite, so the Russian record must be gone before the English one
    // can take its name. Either way the sample ends up as "sampl.kvf".
    QFile::remove(kvf + QStringLiteral("sampl.kvf"));
    QFile::rename(kvf + QStringLiteral("sampl_en.kvf"), kvf + QStringLiteral("sampl.kvf"));
  }
}

void TInstallation::CopyUserGuides() {
  QStringList guides{QStringLiteral("Pulvo_UG_En.pdf"), QStringLiteral("Pulvo_UG_Ru.pdf")};
  if (out_.pulvoStatInstalled) guides << QStringLiteral("PulvoStat_UG_En.pdf") << QStringLiteral("PulvoStat_UG_Ru.pdf");
  const QString doc = ParentFolderOf(r_.setupDir) + QStringLiteral("Doc/");
  for (const QString& guide : guides) {
    const QString target = r_.destDir + guide;
    // The order matters: the guide's presence on the medium is tested before the installed one is
    // removed, so a medium without it leaves the old guide in place.
    const bool copied = QFileInfo::exists(doc + guide) && (!QFileInfo::exists(target) || QFile::remove(target)) &&
                        QFile::copy(doc + guide, target);
    if (copied) continue;
    const QString text = TranslateText("Cannot install\\update help data file") + u' ' + guide;
    if (r_.helpWarningsAsErrors)
      Error(text);
    else
      Warning(text);
  }
}

// The access of the user at the machine to the monitors' USB adapters (adapter_access.h). The rule of
// the medium is installed on a system-wide installation when none is installed, when it differs from the
// installed one and the user agrees, or without asking after the uninstaller removed it.
void TInstallation::InstallAdapterAccess() {
  const QString packaged = AdapterRuleOf(r_.setupDir);
  const std::optional<QString> installed = InstalledAdapterRule();
  // Holds when no rule is installed yet: it is then installed without a question.
  bool install = true;
  bool replaces = false;
  QFile packagedFile(packaged);
  if (!packagedFile.open(QIODevice::ReadOnly)) {
    install = false;
  } else if (installed) {
    // An identical rule needs no work, so both flags become false; a different one sets both,
    // which leads to the question below.
    install = replaces = QString::fromUtf8(packagedFile.readAll()) != *installed;
  }
  KeyStore machineStore = KeyStore::ForScope(KeyScope::LocalMachine);
  const std::optional<KeyValue> removed = machineStore.Read(kUninstallKey, QStringLiteral("FTDIUNINST"));
  // The removal mark overrides the comparison above: the rule is installed even if it is
  // unchanged, and no question is asked.
  if (removed && removed->kind == KeyValue::Kind::Integer && removed->integer != 0) {
    install = true;
    replaces = false;
  }
  if (install && replaces) {
    install = ShowMessageBox(TranslateText("A new version of the monitors' USB access rule was found. Update the rule ?"),
                             TranslateText("Confirmation"), MB_YESNO | MB_ICONQUESTION) == IDYES;
  }
  bool done = false;
  // The file is tested again because the removal mark sets install even when the packaged rule
  // could not be opened.
  if (install && r_.machine && packagedFile.exists()) {
    if (InstallAdapterRule(packaged, r_.places.udevRulesDir)) {
      machineStore.DeleteKey(kUninstallKey);
      done = true;
    } else {
      Error(TranslateText("The monitors' USB access rule failed to install") + u'!');
      // Leaving here keeps the advice below from following the error message.
      return;
    }
  }
  // The advice is for a machine without any rule: one that was already there, even if the user
  // declined to update it, makes it needless.
  if (!done && !InstalledAdapterRule()) {
    Warning(TranslateText("If you use a USB-cable to connect the BP monitor to the PC, your user account needs access "
                          "to the monitor's USB adapter.") +
            QStringLiteral("\n\n") +
            TranslateText("Install Pulvo as root (for all users), or ask the administrator to copy this rule into "
                          "/etc/udev/rules.d:") +
            u' ' + packaged + u'\n' + TranslateText("or to add your account to the group \"dialout\"") + u'.');
  }
}

void TInstallation::Register() {
  WriteProductValue(r_.machine, QStringLiteral("Version"), r_.versionText);
  WriteProductValue(r_.machine, QStringLiteral("Edition"), QLatin1String(kInstallerEdition));
  // Programs that were not chosen have no file in the folder and get no registration.
  for (const QString& program : AppPathPrograms()) {
    if (QFileInfo::exists(r_.destDir + program)) RegisterAppPath(r_.places, r_.destDir + program);
  }
  const QString icon = r_.destDir + QLatin1String(kIconFile);
  // The handler follows ViewerInstalled, as the file types in MakeShortcuts do, so the default
  // program and the menu entry that declares the type agree: the viewer if present, otherwise
  // Pulvowin.
  RegisterFileType(r_.places, QStringLiteral("kvf"), QStringLiteral("Pulvo Monitoring Data"), icon,
                   ProgramEntryId(KvfHandlerProgram(ViewerInstalled())),
                   QByteArrayLiteral("PULVODATA"));
  if (QFileInfo::exists(r_.destDir + QLatin1String(kArvelo)))
    RegisterFileType(r_.places, QStringLiteral("arv"), QStringLiteral("Arvelo Office Data"), icon,
                     ProgramEntryId(QLatin1String(kArvelo)));
  if (QFileInfo::exists(r_.destDir + QLatin1String(kPulvoUninst)))
    RegisterUninstallEntry(r_.places, r_.destDir + QLatin1String(kPulvoUninst), icon);
}

void TInstallation::WriteSettings() {
  try {
    TBPIni ini;
    ini.SetIniFileName(r_.destDir + QStringLiteral("pulvo.ini"));
    ini.SetSynchWithIniFile(true);
    ini.SetCommonSettings(r_.machine);
    ini.genSetProfileString(QStringLiteral("Language"), QStringLiteral("SYSTEM"), r_.language);
    // An update writes only the language and keeps the port and archive path already set. A new
    // installation points the archive path at the program folder's KVF only when the standard
    // samples were asked for.
    if (!r_.updateInstall) {
      ini.genSetProfileInt(QStringLiteral("ComPort"), QStringLiteral("SYSTEM"), 1);
      if (r_.copyStandardExample)
        ini.genSetProfileString(QStringLiteral("ArcPath"), QStringLiteral("ARCHIVE"), r_.destDir + QStringLiteral("KVF/"));
    }
  } catch (const SettingsFileError&) {
    // The programs start with their defaults when the settings file is missing.
  }
}

void TInstallation::InstallFolderCopies() {
  const struct {
    const char* folder;
    const char* error;
  } copies[] = {{"LOCALE", N_("Localization ERROR!")}, {"DICOM", N_("DICOM ERROR!")}};
  for (const auto& copy : copies) {
    const QString target = r_.destDir + QLatin1String(copy.folder);
    // The old copy goes first because CopyTree cannot overwrite; this also drops files that the
    // new medium no longer has.
    QDir(target).removeRecursively();
    const QString source = r_.setupDir + QLatin1String(copy.folder);
    // A medium without the source folder is no error: the target is then made and stays empty.
    if (!QDir().mkpath(target) || (QFileInfo(source).isDir() && !CopyTree(source, target)))
      Error(TranslateText(copy.error));
  }
  // Deletes the old menu entries, so it must run before MakeShortcuts writes the new ones. What it
  // finds on the desktop also decides whether launchers of Pulvowin and PulvoCompare are made
  // again.
  links_ = CorrectLinks(r_.places);
  if (links_.errors) ShowMessageBox(TranslateText("Some errors in lnkCorrection"), TranslateText("Warning"), MB_ICONWARNING);
  // An update replaces the requested choice: desktop launchers are made only if one of Pulvowin
  // was found there.
  if (r_.updateInstall) r_.desktopIcons = links_.mainProgramFound;
}

void TInstallation::CopyAdditionalExamples() {
  // Unlike the standard samples, these also go into the archive on an update, since existing
  // records are kept.
  if (!r_.copyAdditionalExamples) return;
  // Records of the user's archive are never replaced by samples of the same name.
  for (const QString& folder : SampleFolders(true)) {
    if (!QDir().mkpath(folder) || !CopyFolderFiles(SamplesDirFor(r_.setupDir, r_.language), folder, true))
      Error(TranslateText("Error copying files") + QStringLiteral(": ") + QStringLiteral("Samples"));
  }
}

void TInstallation::CopyTemplates() {
  const QString target = r_.destDir + QStringLiteral("Templates");
  const QString templates = TemplatesDirFor(r_.setupDir, r_.language);
  bool ok = QDir().mkpath(target);
  // Templates of the same name are replaced and others stay. For a language without templates the
  // path is empty, and an empty Templates folder is no error.
  if (ok && !templates.isEmpty() && QFileInfo(templates).isDir()) ok = CopyFolderFiles(templates, target, false);
  if (!ok) Error(TranslateText("Error copying files") + QStringLiteral(": ") + QStringLiteral("Templates"));
}

void TInstallation::MakeShortcuts() {
  // Comes first so that an existing launcher of Arvelo already has its fixed name when
  // CreateShortcuts writes the new ones.
  RenameLinks(r_.places);
  // programs stays empty, so the entries follow the files found in the program folder.
  // nameLanguages stays empty too, so names are given in the current language alone and the
  // read-me entry is a plain link.
  TShortcutRequest request;
  request.programFolder = r_.destDir;
  request.icon = r_.destDir + QLatin1String(kIconFile);
  request.desktop = r_.desktopIcons;
  request.startMenu = r_.startMenu;
  request.fileTypes = SuiteFileTypes(ViewerInstalled());
  QString desktopProblem;
  CreateShortcuts(r_.places, request, links_, &desktopProblem);
  if (!desktopProblem.isEmpty()) Warning(desktopProblem);
}

}  // namespace

// The other material lies beside the setup folder: "/media/cd/SETUP/" gives "/media/cd/", with the
// separator that the callers below rely on.
QString ParentFolderOf(const QString& setupDir) {
  QDir dir(setupDir);
  dir.cdUp();
  return IncludeBackslash(dir.absolutePath());
}

QString SamplesDirFor(const QString& setupDir, const QString& language) {
  return ParentFolderOf(setupDir) + (IsRussianGroup(language) ? QStringLiteral("SAMPLES.RU/") : QStringLiteral("SAMPLES.EN/"));
}

// An empty answer means that the language has no templates, and CopyTemplates then copies nothing.
QString TemplatesDirFor(const QString& setupDir, const QString& language) {
  return IsRussianGroup(language) ? ParentFolderOf(setupDir) + QStringLiteral("TEMPLATES.RU/") : QString();
}

QString AdapterRuleOf(const QString& setupDir) {
  return ParentFolderOf(setupDir) + QStringLiteral("UTILS/udev/") + QLatin1String(kAdapterRuleName);
}

// The request is taken by value, so the changes made during the run do not reach the caller, who
// learns the result from the outcome.
TInstallOutcome RunInstallation(TInstallRequest request) { return TInstallation(std::move(request)).Run(); }

}  // namespace pulvo
