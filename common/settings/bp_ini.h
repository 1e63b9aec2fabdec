// TBPIni, the one settings store of the programs: named sections of typed keys (Boolean, integer, long,
// string) over two places, the key store (our registry, below the product key "SOFTWARE\PULVO\" of the
// user's or the machine's scope) and the settings file pulvo.ini.
//
// With synchronisation on (the IniSinch flag) and a settings file attached, reads come from the file
// alone and writes go to the file and then to the key store; with IniOnly the key store is not touched.
// Without a settings file every read and write uses the key store.
//
// Stored forms:   key store                         settings file
//   Boolean       integer value 1 or 0              "1" or "0"   (any non-zero integer reads as true)
//   Integer       integer value                     decimal text
//   Long          text value with decimal digits    decimal text
//   String        text value                        the text
// A value of the other kind in the key store, or a text that is not a number, reads as the default.
//
// The machine's key store holds the settings every user shares; the administrator (root, or Setup's
// installation for every user) writes it. A user who may not write it reads it, and keeps his own changes
// of its values in his own key store under the same key: his value, where he has one, comes before the
// machine's, and a write that leaves the value as it reads (the start-up writes every setting back) is no
// change and writes nothing. So an ordinary user neither meets an error about the machine's store nor
// copies the machine's values into his own.
//
// A user of an installation for every user keeps his settings file in a program folder of his own; the
// installation's settings file (SetMachineIniFileName) then lies beneath it. Such a store keeps the
// user's own settings over the machine's, which it only reads: a key his own place lacks reads as the
// installation's settings file has it, then as the machine's key store has it (with the settings file in
// use; without it, the common sections read the machine's key store beneath his). A text the machine's
// places give that names a place in the installation's folder (its archive, its export folder) names
// the same place in the user's program folder. A write keeps in his own places (his settings file and
// his key store, never the machine's) only what differs from what lies beneath, or, where nothing does,
// from the default the writer gives: a value equal to it is taken out of his places, so that a later
// change by the administrator reaches him. A settings file such a store makes carries the note that it
// holds his own settings only ([SYSTEM] OwnSettingsOnly=1); one without it was written by an earlier
// version and is sorted out before it is written (bp_config.h).
//
// The installation's owner (root of an installation for every user, or the user whose folder the
// installation is) keeps his settings in the installation's settings file itself (SetInstallationOwner).
// He too reads the machine's key store beneath that file, as his users do, and his store writes only
// what he changed: a write that leaves the key as it reads (the start-up writes every setting back) is
// no change and writes nothing, in the file or in a key store, so that neither a default nor a language
// taken from his session reaches the installation's file and the machine's store, where it would hide
// from every user what the administrator set in the machine's store. A changed value goes, as the
// synchronisation says, into the file and into the key store of the chosen scope; one set back to what
// the machine's store (or, where it holds nothing, the default) gives goes from the file. The file
// carries the same note as a user's ([SYSTEM] OwnSettingsOnly=1).
//
// A store lives for one group of reads or writes (CreateBPIni ... destroyed); outside a settings batch
// nothing is cached between stores. Inside one (settings_batch.h) the stores share the files' copies in
// memory and the writes reach the files at the batch's end. Stores are used on the user-interface thread
// only.
#pragma once

#include "settings/ini_file.h"
#include "settings/key_store.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

namespace pulvo {

// Outside a settings batch, the settings file refused a write. The save in progress stops there: the key
// store's copy of that value is not written, the keys written before it stay written. (Inside a batch the
// file is written at the batch's end, which reports a refusal instead of throwing.)
class SettingsFileError : public std::runtime_error {
 public:
  explicit SettingsFileError(const QString& fileName);
};

// The IniSinch flag: true when the program starts; holds [SYSTEM] IniSinch once it has been read.
extern bool IniSinch;

class TBPIni {
 public:
  TBPIni();
  ~TBPIni();
  TBPIni(const TBPIni&) = delete;
  TBPIni& operator=(const TBPIni&) = delete;

  // The machine's scope for true, the user's for false; the next access uses it.
  void SetCommonSettings(bool value);
  // Attaches the settings file (an empty name detaches it). When the file cannot be opened the store
  // has none.
  void SetIniFileName(const QString& name);
  void SetSynchWithIniFile(bool value) { FSynchWithIniFile = value; }
  void SetIniOnly(bool value) { FIniOnly = value; }
  void SetRegistryKey(KeyScope root) { FRegistryKey = root; }
  void SetRegistryPath(const QString& path) { FRegistryPath = path; }
  // The user's key store of another account (the uninstaller reads its users' settings); by default the
  // running user's.
  void SetUserStoreFileName(const QString& fileName) { FStores[0] = KeyStore(fileName); }
  // Puts the installation's settings file beneath this store's own (an empty name: nothing beneath).
  // A file that cannot be read holds nothing.
  void SetMachineIniFileName(const QString& name);
  // The settings file is the installation's own and this store its owner's: the machine's key store lies
  // beneath the file, and a write that leaves a key as it reads writes nothing.
  void SetInstallationOwner(bool value) { FInstallationOwner = value; }
  // The store keeps its user's own settings over the machine's (the installation's file is beneath, or,
  // for the installation's owner, the machine's key store).
  bool KeepsOwnOverMachine() const { return FOverMachine || FInstallationOwner; }

  const QString& IniFileName() const { return FIniFileName; }
  bool SynchWithIniFile() const { return FSynchWithIniFile; }
  bool CommonSettings() const { return FCommonSettings; }
  KeyScope RegistryKey() const { return FRegistryKey; }

  bool genGetProfileBool(const QString& name, const QString& section, bool def) const;
  int32_t genGetProfileInt(const QString& name, const QString& section, int32_t def) const;
  int32_t genGetProfileLong(const QString& name, const QString& section, int32_t def) const;
  QString genGetProfileString(const QString& name, const QString& section, const QString& def) const;
  // The text the machine's places give beneath the user's own (KeepsOwnOverMachine); nothing otherwise.
  std::optional<QString> MachineProfileString(const QString& name, const QString& section) const;

  // True when the value was written (inside a batch: taken for writing). Throw SettingsFileError when the
  // settings file refuses it outside a batch. unset is what the key reads as when no place holds it (the
  // reader's default); a store that keeps its user's own settings over the machine's compares with it.
  bool genSetProfileBool(const QString& name, const QString& section, bool value,
                         std::optional<bool> unset = std::nullopt);
  bool genSetProfileInt(const QString& name, const QString& section, int32_t value,
                        std::optional<int32_t> unset = std::nullopt);
  bool genSetProfileLong(const QString& name, const QString& section, int32_t value,
                         std::optional<int32_t> unset = std::nullopt);
  bool genSetProfileString(const QString& name, const QString& section, const QString& value,
                           std::optional<QString> unset = std::nullopt);

 private:
  bool UsesFile() const { return (FSynchWithIniFile || FIniOnly) && FRegIni != nullptr; }
  QString KeyPath(const QString& section) const { return FRegistryPath + section; }
  const KeyStore& Store() const { return Store(FRegistryKey); }
  const KeyStore& Store(KeyScope scope) const;
  // The machine's scope is chosen and this process may not write the machine's store.
  bool UserKeepsMachineValues() const;
  // The value as the store reads it, of a kind of the .cpp file; nothing when no place holds it in a form
  // of that kind.
  template <class Kind>
  std::optional<typename Kind::Type> Get(const QString& name, const QString& section) const;
  // What lies beneath the user's own places for the key.
  template <class Kind>
  std::optional<typename Kind::Type> Beneath(const QString& name, const QString& section) const;
  template <class Kind>
  bool Set(const QString& name, const QString& section, const typename Kind::Type& value,
           const std::optional<typename Kind::Type>& unset);
  // A text of the machine's places, with a place in the installation's folder moved into the user's.
  QString FromMachineFolder(const QString& text) const;
  // The file part of a write; true when the write ends there.
  bool WriteFile(const QString& name, const QString& section, const QString& text);
  bool WriteRegistry(const QString& name, const QString& section, const KeyValue& value);
  // Takes the key out of the user's own places (for the installation's owner: out of the file, and out of
  // his own key store where the key lives there, never out of the machine's).
  bool RemoveOwn(const QString& name, const QString& section);
  // The machine's places lie beneath what the settings file holds.
  bool ReadsBeneathFile() const { return FOverMachine || FInstallationOwner; }

  QString FIniFileName;
  bool FSynchWithIniFile = false;
  std::unique_ptr<IniFile> FRegIni;
  KeyScope FRegistryKey = KeyScope::CurrentUser;
  QString FRegistryPath = QStringLiteral("\\SOFTWARE\\PULVO\\");
  bool FCommonSettings = false;
  bool FIniOnly = false;
  mutable std::optional<KeyStore> FStores[2];  // the user's and the machine's, once asked for
  mutable std::optional<bool> FMachineWritable;  // asked once per store object
  QString FMachineIniFileName;
  std::unique_ptr<IniFile> FMachineIni;  // the installation's settings file, only read
  bool FOverMachine = false;
  bool FInstallationOwner = false;
};

// The note in a user's own settings file that it holds his own settings only: what an earlier version
// wrote there (every setting, at each start) has been sorted out (bp_config.h).
bool HoldsOwnSettingsOnly(const IniFile& file);
void MarkOwnSettingsOnly(IniFile& file);

// A whole number as the settings file and the key store's text values hold it: decimal with an optional
// sign, or hexadecimal after "0x" or "$"; blanks around it are ignored.
std::optional<int32_t> ParseSettingsNumber(const QString& text);

// A new store that synchronises with the settings file as the IniSinch flag says. FreeBPIni is the
// unique_ptr's end.
std::unique_ptr<TBPIni> CreateBPIni();

// Whether a user name is the guest account's ("guest"; blanks around it do not count).
bool IsGuestUserName(const QString& name);
// Whether the program runs under the guest account; such a user may not start the programs.
bool IsGuestUser();

}  // namespace pulvo
