// Where the programs find their files, and small path services.
//
// Two folders matter:
//  - ExeDir, the folder of the program file: what the installation brings (LOCALE catalogues, DICOM
//    tools, templates, user guides) is read from there;
//  - ProgramFolder, the folder the programs write into (pulvo.ini, TEMP, EXPORT, the default KVF
//    archive, the default GDT folder). ProgramFolder decides it, and nothing else does.
// Every folder text here ends with "/".
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace pulvo {

// The folder of the running program file.
QString ExeDir();

// The folder the programs write into: the folder named by the environment variable PULVO_PROGRAM_DIR
// when set; else ExeDir when the user may write there (a copy unpacked into a folder of its own);
// else the per-user data folder ($XDG_DATA_HOME/pulvo, by default ~/.local/share/pulvo). A folder that
// does not exist yet is created on first use. Decided anew at each call, so a test may point it
// elsewhere.
QString ProgramFolder();
// The folder of an installation that holds the sample records for new archives (the Debian package's:
// records are never files of a package, which an upgrade would replace and a removal delete; Setup's for
// every user: the program folder's own archive holds root's records, which are no other user's).
inline constexpr char kSampleRecordsFolder[] = "SAMPLES";

// The program folder of programs whose file lies in exeDir (ProgramFolder is that of ExeDir): the
// installation itself when the process may write it, else the per-user folder (made when missing). When
// that folder has no archive "KVF" yet (its first use), the archive is made with a copy of the
// installation's sample records: those of its folder kSampleRecordsFolder (the package's, and Setup's
// installation for every user), or, where it has none (an installation by an earlier Setup, which put
// them into its own archive only), those of its "KVF" folder. A file is never copied
// over one that exists, and an archive that exists is left as it is.
QString ProgramFolderBeside(const QString& exeDir);

// The settings file in the program folder.
QString SettingsFileName();

// The installation's folder, whose pulvo.ini holds what the administrator set for every user of it:
// PULVO_MACHINE_PROGRAM_DIR when set; else none when PULVO_PROGRAM_DIR names the program folder (a run
// that chose its folder stands on its own); else ExeDir.
QString MachineProgramFolder();
// Whether two paths name the same folder, also under another name (a link to it).
bool IsSameFolder(const QString& a, const QString& b);
// Whether the program folder is the installation's own (MachineProgramFolder): the process is the
// installation's owner (root of an installation for every user, or the user whose folder the installation
// is), whose programs keep their settings in the installation's settings file.
bool ProgramFolderIsInstallation();
// The installation's settings file as it lies beneath the user's own: the pulvo.ini of
// MachineProgramFolder when that is not the program folder (a user of an installation for every user,
// which he may not write, keeps his own settings in a program folder of his own). Empty when the user's
// settings file is the installation's (root, or an installation the user may write) or there is none.
QString MachineSettingsFileName();

// The program folder's own work folders (the default archive "KVF", "EXPORT" and "TEMP") are made when
// they are first needed: a path that names one of them is created when missing. Any other path is left
// as it is (a folder the user chose and that is gone is reported, not made anew). True when the path
// is a folder afterwards.
bool MakeWorkFolderWhenMissing(const QString& path);

// The user's configuration folder of the suite ($XDG_CONFIG_HOME/pulvo, by default ~/.config/pulvo).
QString UserConfigFolder();
// The machine-wide configuration folder (PULVO_MACHINE_CONFIG_DIR when set, else /etc/pulvo).
QString MachineConfigFolder();

// The path with the path separator ("/" here) appended when missing; an empty path stays empty.
QString IncludeBackslash(const QString& path);

// False only when the path lies on a CD/DVD file system (ISO 9660 or UDF); true for an empty path.
bool IsNotCDDrive(const QString& path);

// Set by the Cancel button of the search window; cleared by the caller before a search.
extern bool ImportSearchCancelled;

// The device library's version of a report file (GetRptFileVersion): 1 to 3 for a known kind, 0 for
// anything else.
int LibraryRptFileVersion(const QString& file);

// What the search for another program's files needs from its caller.
struct ImportSearchHooks {
  // Shows the folder being searched (the search window's status label); may be empty.
  std::function<void(const QString& folder)> showFolder;
  // Processes pending window messages, so that Cancel can be pressed; may be empty.
  std::function<void()> processEvents;
  // The version of an RPT file (1 to 3 for a known kind): the device library's by default; cleared,
  // no RPT file is recognised.
  std::function<int(const QString& file)> rptFileVersion = LibraryRptFileVersion;
};

// One mounted file system of /proc/self/mounts.
struct TMountEntry {
  QString Source;  // "/dev/sr0"
  QString Point;   // the mount point, with "/" at the end
  QString Type;    // "iso9660", "ext4" ...
  bool ReadOnly = false;
};
// The mounted file systems in the order the system lists them (mount points unescaped).
QList<TMountEntry> MountedFileSystems();
// A removable medium of the CD/DVD kind: a device's ISO 9660 or UDF file system, or a device mounted
// read-only (as the device library judges a read-only medium).
bool IsCdDvdMount(const TMountEntry& mount);
// The mount points of the CD/DVD media now mounted, each once.
QStringList CdDvdMountPoints();
// Whether the folder is there to be read: it exists and can be listed (a disc taken out leaves its
// folder missing, or an empty mount point that no longer holds it).
bool IsVolumeReadable(const QString& folder);

// The roots searched for another program's files: the mount points of the machine's disks, in the
// order the system lists them, without CD/DVD file systems.
QStringList DiskRoots();

// Searches the roots depth first, in name order, for the folder in which another ABPM program keeps its
// files of the extension (".rpt", ".bpm", ".xla", ".bpr"; anything else means the AWP program). Empty
// when nothing is found or the search was cancelled.
QString FindImportSourceFolder(const QString& extension, const ImportSearchHooks& hooks,
                               const QStringList& roots);
QString FindImportSourceFolder(const QString& extension, const ImportSearchHooks& hooks);

}  // namespace pulvo
