/*
 * Typed reads and writes of settings over two layers, the user's own places and the machine's
 * beneath them, each with a settings file and a key store. Every public getter and setter picks a
 * value kind and passes through one template, Get or Set, so the order of places is decided there
 * and the kinds only convert. Get takes the first place that yields a value of the right form, and
 * Beneath does the same for the machine's layer. Set compares the new value with what those two
 * return before it writes or removes anything, so reading and writing must agree on the order. The
 * scope, the attached files and the owner flag steer both and have to be set before the first
 * access.
 */
#include "settings/bp_ini.h"

#include "util/folders.h"

#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace pulvo {

bool IniSinch = true;

SettingsFileError::SettingsFileError(const QString& fileName)
    : std::runtime_error("cannot write the settings file " + fileName.toStdString()) {}

// Parsing in 64 bits lets a number beyond 32 bits be seen and refused instead of wrapping. Empty
// text fails the conversion and gives nothing.
std::optional<int32_t> ParseSettingsNumber(const QString& text) {
  const QString t = text.trimmed();
  bool ok = false;
  qlonglong value = 0;
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    value = t.mid(2).toLongLong(&ok, 16);
  else if (t.startsWith(u'$'))
    value = t.mid(1).toLongLong(&ok, 16);
  else
    value = t.toLongLong(&ok, 10);
  if (!ok || value < INT32_MIN || value > UINT32_MAX) return std::nullopt;
  // A hexadecimal number may fill all 32 bits (as colours do); decimal numbers must fit.
  if (value > INT32_MAX && !(t.startsWith(u'$') || t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)))
    return std::nullopt;
  // The step through uint32_t keeps the bit pattern: "$FF000000" is 4278190080 and becomes
  // -16777216, while the same number in decimal was refused above. Negative decimals come through
  // unchanged.
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

namespace {

const QString kOwnSection = QStringLiteral("SYSTEM");
const QString kOwnKey = QStringLiteral("OwnSettingsOnly");

// The four kinds of values: how each reads from a settings file's text and from a key store's value,
// and how it is stored in both.
struct BoolKind {
  using Type = bool;
  static std::optional<bool> FromText(const QString& text) {
    const std::optional<int32_t> n = ParseSettingsNumber(text);
    return n ? std::optional<bool>(*n != 0) : std::nullopt;
  }
  static std::optional<bool> FromValue(const KeyValue& v) {
    return v.kind == KeyValue::Kind::Integer ? std::optional<bool>(v.integer != 0) : std::nullopt;
  }
  static QString ToText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
  static KeyValue ToValue(bool value) { return KeyValue::Integer(value ? 1 : 0); }
};

struct IntKind {
  using Type = int32_t;
  static std::optional<int32_t> FromText(const QString& text) { return ParseSettingsNumber(text); }
  static std::optional<int32_t> FromValue(const KeyValue& v) {
    return v.kind == KeyValue::Kind::Integer ? std::optional<int32_t>(v.integer) : std::nullopt;
  }
  static QString ToText(int32_t value) { return QString::number(value); }
  static KeyValue ToValue(int32_t value) { return KeyValue::Integer(value); }
};

// A 32-bit number kept as text in both places.
struct LongKind {
  using Type = int32_t;
  // Only the key store form differs from IntKind. A key written as an integer there reads as
  // nothing through this kind, although both read the same text from a settings file.
  static std::optional<int32_t> FromText(const QString& text) { return ParseSettingsNumber(text); }
  static std::optional<int32_t> FromValue(const KeyValue& v) {
    return v.kind == KeyValue::Kind::Text ? ParseSettingsNumber(v.text) : std::nullopt;
  }
  static QString ToText(int32_t value) { return QString::number(value); }
  static KeyValue ToValue(int32_t value) { return KeyValue::Text(QString::number(value)); }
};

struct StringKind {
  using Type = QString;
  // No text is refused, so even an empty one counts as a value and stops the search in lower
  // places.
  static std::optional<QString> FromText(const QString& text) { return text; }
  static std::optional<QString> FromValue(const KeyValue& v) {
    return v.kind == KeyValue::Kind::Text ? std::optional<QString>(v.text) : std::nullopt;
  }
  static QString ToText(const QString& value) { return value; }
  static KeyValue ToValue(const QString& value) { return KeyValue::Text(value); }
};

// A missing file, a missing key and a text of the wrong form all give nothing, so a malformed
// entry lets the next place answer.
template <class Kind>
std::optional<typename Kind::Type> FromFile(const IniFile* file, const QString& section, const QString& name) {
  if (!file) return std::nullopt;
  const std::optional<QString> text = file->Read(section, name);
  return text ? Kind::FromText(*text) : std::nullopt;
}

template <class Kind>
std::optional<typename Kind::Type> FromStore(const KeyStore& store, const QString& key, const QString& name) {
  const std::optional<KeyValue> value = store.Read(key, name);
  return value ? Kind::FromValue(*value) : std::nullopt;
}

}  // namespace

bool HoldsOwnSettingsOnly(const IniFile& file) {
  const std::optional<QString> note = file.Read(kOwnSection, kOwnKey);
  return note && ParseSettingsNumber(*note).value_or(0) != 0;
}

// Changes the file object only; the caller has to flush it, as WriteFile does after its own write.
void MarkOwnSettingsOnly(IniFile& file) { file.Write(kOwnSection, kOwnKey, QStringLiteral("1")); }

TBPIni::TBPIni() { SetCommonSettings(false); }

TBPIni::~TBPIni() {
  // Writes are flushed as they happen; a last flush keeps nothing pending.
  if (FRegIni) FRegIni->Flush();
}

// Sets flag and scope together; SetRegistryKey changes the scope alone.
void TBPIni::SetCommonSettings(bool value) {
  FCommonSettings = value;
  FRegistryKey = value ? KeyScope::LocalMachine : KeyScope::CurrentUser;
}

void TBPIni::SetIniFileName(const QString& name) {
  if (name == FIniFileName) return;
  FIniFileName = name;
  if (FRegIni) FRegIni->Flush();
  FRegIni.reset();
  if (name.isEmpty()) return;
  FRegIni = IniFile::Open(name);
  // With the name cleared, a later call with the same name tries to open the file again instead of
  // returning early.
  if (!FRegIni) FIniFileName.clear();
}

void TBPIni::SetMachineIniFileName(const QString& name) {
  FMachineIniFileName = name;
  // Follows the name, not the success of opening: with an unreadable installation file the store
  // still keeps the user's values apart and reads the machine's key store beneath them.
  FOverMachine = !name.isEmpty();
  FMachineIni = name.isEmpty() ? nullptr : IniFile::Open(name);
}

const KeyStore& TBPIni::Store(KeyScope scope) const {
  // The store file of a scope is decided once per store object: a group of several hundred keys asks for
  // it with every value.
  auto& cached = FStores[scope == KeyScope::LocalMachine ? 1 : 0];
  // A store already placed in slot 0 by SetUserStoreFileName is kept, so another account's
  // settings are read instead of the running user's.
  if (!cached) cached = KeyStore::ForScope(scope);
  return *cached;
}

bool TBPIni::UserKeepsMachineValues() const {
  if (FRegistryKey != KeyScope::LocalMachine) return false;
  if (!FMachineWritable) FMachineWritable = Store(KeyScope::LocalMachine).CanWrite();
  return !*FMachineWritable;
}

// With the installation's file in /srv/app/ and the user's in /home/u/app/, "/srv/app/data"
// becomes "/home/u/app/data" and "/srv/app" becomes "/home/u/app". "/srv/app2" stays as it is,
// because the compared prefix ends in a slash.
QString TBPIni::FromMachineFolder(const QString& text) const {
  if (FIniFileName.isEmpty() || FMachineIniFileName.isEmpty()) return text;
  const QString machine = IncludeBackslash(QFileInfo(FMachineIniFileName).absolutePath());
  const QString own = IncludeBackslash(QFileInfo(FIniFileName).absolutePath());
  if (text + u'/' == machine) return own.chopped(1);
  if (text.startsWith(machine)) return own + text.mid(machine.size());
  return text;
}

template <class Kind>
std::optional<typename Kind::Type> TBPIni::Beneath(const QString& name, const QString& section) const {
  std::optional<typename Kind::Type> value;
  if (UsesFile()) value = FromFile<Kind>(FMachineIni.get(), section, name);
  // Without a settings file, a section of the user's scope has nothing beneath it. With one, the
  // machine's key store is asked whichever scope is chosen.
  if (!value && (UsesFile() || FRegistryKey == KeyScope::LocalMachine))
    value = FromStore<Kind>(Store(KeyScope::LocalMachine), KeyPath(section), name);
  if constexpr (std::is_same_v<typename Kind::Type, QString>) {
    if (value) value = FromMachineFolder(*value);
  }
  return value;
}

// If the user's file lacks a key, the installation's file says 5 and the machine's key store 7,
// the result is 5. Nothing is returned when no place answers, which lets Set tell an unset key
// from one stored with the default.
template <class Kind>
std::optional<typename Kind::Type> TBPIni::Get(const QString& name, const QString& section) const {
  if (UsesFile()) {
    // With the settings file in use the key stores are not read, except the machine's beneath a user's
    // own file.
    if (auto own = FromFile<Kind>(FRegIni.get(), section, name)) return own;
    return ReadsBeneathFile() ? Beneath<Kind>(name, section) : std::nullopt;
  }
  if (FOverMachine) {
    if (auto own = FromStore<Kind>(Store(KeyScope::CurrentUser), KeyPath(section), name)) return own;
    return Beneath<Kind>(name, section);
  }
  if (UserKeepsMachineValues()) {
    if (auto own = FromStore<Kind>(Store(KeyScope::CurrentUser), KeyPath(section), name)) return own;
  }
  return FromStore<Kind>(Store(), KeyPath(section), name);
}

bool TBPIni::genGetProfileBool(const QString& name, const QString& section, bool def) const {
  return Get<BoolKind>(name, section).value_or(def);
}

int32_t TBPIni::genGetProfileInt(const QString& name, const QString& section, int32_t def) const {
  return Get<IntKind>(name, section).value_or(def);
}

int32_t TBPIni::genGetProfileLong(const QString& name, const QString& section, int32_t def) const {
  return Get<LongKind>(name, section).value_or(def);
}

QString TBPIni::genGetProfileString(const QString& name, const QString& section, const QString& def) const {
  return Get<StringKind>(name, section).value_or(def);
}

// Skips the user's own value even where he has one.
std::optional<QString> TBPIni::MachineProfileString(const QString& name, const QString& section) const {
  return KeepsOwnOverMachine() ? Beneath<StringKind>(name, section) : std::nullopt;
}

bool TBPIni::WriteFile(const QString& name, const QString& section, const QString& text) {
  if (!UsesFile()) return false;
  // The note must go in before the value, since the first write ends the file's being empty.
  if (KeepsOwnOverMachine() && FRegIni->Empty()) MarkOwnSettingsOnly(*FRegIni);
  FRegIni->Write(section, name, text);
  if (!FRegIni->Flush()) throw SettingsFileError(FIniFileName);
  // False is no failure here: it sends Set on to the key store.
  return FIniOnly;
}

bool TBPIni::WriteRegistry(const QString& name, const QString& section, const KeyValue& value) {
  if (FOverMachine) {
    // The machine's places are only read: the user's own values go into his own store.
    KeyStore own = Store(KeyScope::CurrentUser);
    return own.Write(KeyPath(section), name, value);
  }
  if (UserKeepsMachineValues()) {
    // The comparison is with the value in effect, not with the machine's. If the machine has 5 and
    // the user 7, writing 5 stores 5 in his own key store.
    const std::optional<KeyValue> own = Store(KeyScope::CurrentUser).Read(KeyPath(section), name);
    if ((own ? own : Store().Read(KeyPath(section), name)) == value) return true;  // as it reads already
    KeyStore user = Store(KeyScope::CurrentUser);
    return user.Write(KeyPath(section), name, value);
  }
  KeyStore store = Store();
  return store.Write(KeyPath(section), name, value);
}

bool TBPIni::RemoveOwn(const QString& name, const QString& section) {
  if (UsesFile()) {
    FRegIni->Remove(section, name);
    if (!FRegIni->Flush()) throw SettingsFileError(FIniFileName);
    // With IniOnly the key store is left alone, as it is on a write.
    if (FIniOnly) return true;
  }
  // What the owner set back to the machine's value is the machine store's value already: that store stays.
  if (FInstallationOwner && FRegistryKey == KeyScope::LocalMachine && !UserKeepsMachineValues()) return true;
  KeyStore own = Store(KeyScope::CurrentUser);
  return own.DeleteValue(KeyPath(section), name);
}

// Suppose the owner's file has 3, the machine's key store 5 and the default is 1. Writing 3 does
// nothing, 5 takes the key out of the file, and 8 goes on to the writes below. The test for no
// change must come first.
template <class Kind>
bool TBPIni::Set(const QString& name, const QString& section, const typename Kind::Type& value,
                 const std::optional<typename Kind::Type>& unset) {
  if (FInstallationOwner) {
    // As it reads (the start-up writes every setting back): no change of his, nothing is written.
    std::optional<typename Kind::Type> now = Get<Kind>(name, section);
    if (!now) now = unset;
    if (now && *now == value) return true;
    // Set back to what lies beneath the file: the file's own value goes.
    std::optional<typename Kind::Type> beneath = UsesFile() ? Beneath<Kind>(name, section) : std::nullopt;
    // Without a file the chosen key store is itself the place written, so for the owner nothing
    // counts as lying beneath.
    if (!beneath && UsesFile()) beneath = unset;
    if (beneath && *beneath == value) return RemoveOwn(name, section);
  }
  if (FOverMachine) {
    // What the user did not change from what lies beneath is not his own setting.
    std::optional<typename Kind::Type> beneath = Beneath<Kind>(name, section);
    // With nothing beneath and no default given, every value is stored.
    if (!beneath) beneath = unset;
    if (beneath && *beneath == value) return RemoveOwn(name, section);
  }
  if (WriteFile(name, section, Kind::ToText(value))) return true;
  return WriteRegistry(name, section, Kind::ToValue(value));
}

// In all four setters unset must equal the default the reader passes. If a writer gave 5 and the
// reader 10, saving 5 over an unset key would store nothing and read back as 10.
bool TBPIni::genSetProfileBool(const QString& name, const QString& section, bool value, std::optional<bool> unset) {
  return Set<BoolKind>(name, section, value, unset);
}

bool TBPIni::genSetProfileInt(const QString& name, const QString& section, int32_t value,
                              std::optional<int32_t> unset) {
  return Set<IntKind>(name, section, value, unset);
}

bool TBPIni::genSetProfileLong(const QString& name, const QString& section, int32_t value,
                               std::optional<int32_t> unset) {
  return Set<LongKind>(name, section, value, unset);
}

bool TBPIni::genSetProfileString(const QString& name, const QString& section, const QString& value,
                                 std::optional<QString> unset) {
  return Set<StringKind>(name, section, value, unset);
}

// No file is attached yet, so the store uses the key stores until SetIniFileName succeeds. The
// flag is copied, and a later change of IniSinch does not reach stores already made.
std::unique_ptr<TBPIni> CreateBPIni() {
  auto ini = std::make_unique<TBPIni>();
  ini->SetSynchWithIniFile(IniSinch);
  return ini;
}

bool IsGuestUserName(const QString& name) {
  const QString n = name.trimmed();
  // The Russian name also as older systems handed it over in the wrong code page.
  return n == QLatin1String("guest") || n == QLatin1String("Guest") || n == QStringLiteral("Гость") ||
         n == QStringLiteral("ѓю±ў№");
}

// Goes by the effective user. An account without a passwd entry counts as no guest.
bool IsGuestUser() {
  const passwd* user = getpwuid(geteuid());
  if (!user || !user->pw_name) return false;
  return IsGuestUserName(QFile::decodeName(user->pw_name));
}

}  // namespace pulvo
