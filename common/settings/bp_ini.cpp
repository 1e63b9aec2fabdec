#include "settings/bp_ini.h"

#include <QFile>

#include <pwd.h>
#include <unistd.h>

namespace pulvo {

bool IniSinch = true;

SettingsFileError::SettingsFileError(const QString& fileName)
    : std::runtime_error("cannot write the settings file " + fileName.toStdString()) {}

namespace {

// A whole number as the settings file and the key store's text values hold it: decimal with an
// optional sign, or hexadecimal after "0x" or "$"; blanks around it are ignored.
std::optional<int32_t> ParseNumber(const QString& text) {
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
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace

TBPIni::TBPIni() { SetCommonSettings(false); }

TBPIni::~TBPIni() {
  // Writes are flushed as they happen; a last flush keeps nothing pending.
  if (FRegIni) FRegIni->Flush();
}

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
  if (!FRegIni) FIniFileName.clear();
}

const KeyStore& TBPIni::Store(KeyScope scope) const {
  // The store file of a scope is decided once per store object: a group of several hundred keys asks for
  // it with every value.
  auto& cached = FStores[scope == KeyScope::LocalMachine ? 1 : 0];
  if (!cached) cached = KeyStore::ForScope(scope);
  return *cached;
}

bool TBPIni::UserKeepsMachineValues() const {
  if (FRegistryKey != KeyScope::LocalMachine) return false;
  if (!FMachineWritable) FMachineWritable = Store(KeyScope::LocalMachine).CanWrite();
  return !*FMachineWritable;
}

std::optional<KeyValue> TBPIni::ReadRegistry(const QString& name, const QString& section) const {
  if (UserKeepsMachineValues()) {
    if (std::optional<KeyValue> own = Store(KeyScope::CurrentUser).Read(KeyPath(section), name)) return own;
  }
  return Store().Read(KeyPath(section), name);
}

bool TBPIni::genGetProfileBool(const QString& name, const QString& section, bool def) const {
  if (UsesFile()) {
    const std::optional<QString> text = FRegIni->Read(section, name);
    const std::optional<int32_t> number = text ? ParseNumber(*text) : std::nullopt;
    return number ? *number != 0 : def;
  }
  const std::optional<KeyValue> v = ReadRegistry(name, section);
  return v && v->kind == KeyValue::Kind::Integer ? v->integer != 0 : def;
}

int32_t TBPIni::genGetProfileInt(const QString& name, const QString& section, int32_t def) const {
  if (UsesFile()) {
    const std::optional<QString> text = FRegIni->Read(section, name);
    const std::optional<int32_t> number = text ? ParseNumber(*text) : std::nullopt;
    return number.value_or(def);
  }
  const std::optional<KeyValue> v = ReadRegistry(name, section);
  return v && v->kind == KeyValue::Kind::Integer ? v->integer : def;
}

int32_t TBPIni::genGetProfileLong(const QString& name, const QString& section, int32_t def) const {
  std::optional<QString> text;
  if (UsesFile()) {
    text = FRegIni->Read(section, name);
  } else {
    const std::optional<KeyValue> v = ReadRegistry(name, section);
    if (v && v->kind == KeyValue::Kind::Text) text = v->text;
  }
  const std::optional<int32_t> number = text ? ParseNumber(*text) : std::nullopt;
  return number.value_or(def);
}

QString TBPIni::genGetProfileString(const QString& name, const QString& section, const QString& def) const {
  if (UsesFile()) return FRegIni->Read(section, name).value_or(def);
  const std::optional<KeyValue> v = ReadRegistry(name, section);
  return v && v->kind == KeyValue::Kind::Text ? v->text : def;
}

bool TBPIni::WriteFile(const QString& name, const QString& section, const QString& text) {
  if (!UsesFile()) return false;
  FRegIni->Write(section, name, text);
  if (!FRegIni->Flush()) throw SettingsFileError(FIniFileName);
  return FIniOnly;
}

bool TBPIni::WriteRegistry(const QString& name, const QString& section, const KeyValue& value) {
  if (UserKeepsMachineValues()) {
    if (ReadRegistry(name, section) == value) return true;  // as it reads already: nothing changes
    KeyStore own = Store(KeyScope::CurrentUser);
    return own.Write(KeyPath(section), name, value);
  }
  KeyStore store = Store();
  return store.Write(KeyPath(section), name, value);
}

bool TBPIni::genSetProfileBool(const QString& name, const QString& section, bool value) {
  if (WriteFile(name, section, value ? QStringLiteral("1") : QStringLiteral("0"))) return true;
  return WriteRegistry(name, section, KeyValue::Integer(value ? 1 : 0));
}

bool TBPIni::genSetProfileInt(const QString& name, const QString& section, int32_t value) {
  if (WriteFile(name, section, QString::number(value))) return true;
  return WriteRegistry(name, section, KeyValue::Integer(value));
}

bool TBPIni::genSetProfileLong(const QString& name, const QString& section, int32_t value) {
  if (WriteFile(name, section, QString::number(value))) return true;
  return WriteRegistry(name, section, KeyValue::Text(QString::number(value)));
}

bool TBPIni::genSetProfileString(const QString& name, const QString& section, const QString& value) {
  if (WriteFile(name, section, value)) return true;
  return WriteRegistry(name, section, KeyValue::Text(value));
}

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

bool IsGuestUser() {
  const passwd* user = getpwuid(geteuid());
  if (!user || !user->pw_name) return false;
  return IsGuestUserName(QFile::decodeName(user->pw_name));
}

}  // namespace pulvo
