#include "settings/key_store.h"

#include "settings/settings_batch.h"
#include "util/atomic_file.h"
#include "util/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pulvo {
namespace {

constexpr char kStoreFileName[] = "keystore.reg";

struct Key {
  QString path;
  std::vector<std::pair<QString, KeyValue>> values;
};

// Key paths without leading or trailing separators: "\SOFTWARE\PULVO\" names the key SOFTWARE\PULVO.
QString NormalKey(const QString& key) {
  QString k = key;
  while (k.startsWith(u'\\')) k.remove(0, 1);
  while (k.endsWith(u'\\')) k.chop(1);
  return k;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString Quote(const QString& text) {
  QString out = QStringLiteral("\"");
  for (QChar c : text) {
    switch (c.unicode()) {
      case '\\': out += QLatin1String("\\\\"); break;
      case '"': out += QLatin1String("\\\""); break;
      case '\n': out += QLatin1String("\\n"); break;
      case '\r': out += QLatin1String("\\r"); break;
      case '\t': out += QLatin1String("\\t"); break;
      default: out += c;
    }
  }
  return out + u'"';
}

// Reads a quoted text starting at pos (at the opening quote); pos ends after the closing quote.
std::optional<QString> Unquote(const QString& line, qsizetype& pos) {
  if (pos >= line.size() || line[pos] != u'"') return std::nullopt;
  QString out;
  for (++pos; pos < line.size(); ++pos) {
    const QChar c = line[pos];
    if (c == u'"') {
      ++pos;
      return out;
    }
    if (c != u'\\' || pos + 1 >= line.size()) {
      out += c;
      continue;
    }
    const QChar e = line[++pos];
    out += e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e == u't' ? QChar(u'\t') : e;
  }
  return std::nullopt;
}

// The keys of a store file; lines that do not parse are passed over.
std::vector<Key> Parse(const QString& content) {
  std::vector<Key> keys;
  for (const QString& raw : content.split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      keys.push_back(Key{NormalKey(line.mid(1, line.size() - 2)), {}});
      continue;
    }
    if (keys.empty() || !line.startsWith(u'"')) continue;
    qsizetype pos = 0;
    const std::optional<QString> name = Unquote(line, pos);
    if (!name || pos >= line.size() || line[pos] != u'=') continue;
    ++pos;
    KeyValue value;
    if (line.mid(pos).startsWith(QLatin1String("dword:"))) {
      bool ok = false;
      value = KeyValue::Integer(line.mid(pos + 6).toInt(&ok));
      if (!ok) continue;
    } else {
      const std::optional<QString> text = Unquote(line, pos);
      if (!text) continue;
      value = KeyValue::Text(*text);
    }
    keys.back().values.emplace_back(*name, value);
  }
  return keys;
}

QString Format(const std::vector<Key>& keys) {
  QString out = QStringLiteral("; Pulvo key store: typed values by key. Written by the programs.\n");
  for (const Key& key : keys) {
    out += u'\n' + (u'[' + key.path + u']') + u'\n';
    for (const auto& [name, value] : key.values) {
      out += Quote(name) + u'=';
      out += value.kind == KeyValue::Kind::Integer ? QStringLiteral("dword:") + QString::number(value.integer)
                                                   : Quote(value.text);
      out += u'\n';
    }
  }
  return out;
}

// The keys of the store; nothing when the file exists but cannot be read.
std::optional<std::vector<Key>> TryLoad(const QString& fileName) {
  QFile file(fileName);
  if (!file.exists()) return std::vector<Key>{};
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return Parse(QString::fromUtf8(file.readAll()));
}

std::vector<Key> Load(const QString& fileName) { return TryLoad(fileName).value_or(std::vector<Key>{}); }

const Key* FindKey(const std::vector<Key>& keys, const QString& path) {
  const QString wanted = NormalKey(path);
  for (const Key& key : keys)
    if (SameName(key.path, wanted)) return &key;
  return nullptr;
}

void SetValue(std::vector<Key>& keys, const QString& key, const QString& name, const KeyValue& value) {
  Key* target = const_cast<Key*>(FindKey(keys, key));
  if (!target) {
    keys.push_back(Key{NormalKey(key), {}});
    target = &keys.back();
  }
  for (auto& [n, v] : target->values) {
    if (SameName(n, name)) {
      v = value;
      return;
    }
  }
  target->values.emplace_back(name, value);
}

// An exclusive lock on the folder that holds the store, for one read-change-write; released when
// destroyed. The folder itself is locked, so that no lock file is left beside the store.
class StoreLock {
 public:
  explicit StoreLock(const QString& folder) {
    fd_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      const int error = errno;
      ::close(fd_);
      fd_ = -1;
      errno = error;
    }
    if (fd_ < 0) error_ = QString::fromLocal8Bit(std::strerror(errno));
  }
  ~StoreLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool held() const { return fd_ >= 0; }
  const QString& error() const { return error_; }

 private:
  int fd_ = -1;
  QString error_;
};

// The lock file that earlier versions kept beside the store.
QString FormerLockFile(const QString& storeFile) { return storeFile + QStringLiteral(".lock"); }

// Removes the key and the keys below it; true when there was any.
bool RemoveKeys(std::vector<Key>& keys, const QString& key) {
  const QString wanted = NormalKey(key);
  const QString below = wanted + u'\\';
  const auto gone = std::remove_if(keys.begin(), keys.end(), [&](const Key& k) {
    return SameName(k.path, wanted) || k.path.startsWith(below, Qt::CaseInsensitive);
  });
  const bool any = gone != keys.end();
  keys.erase(gone, keys.end());
  return any;
}

// Takes one value out of the key; a key left without values goes too (the keys below it stay).
bool RemoveValue(std::vector<Key>& keys, const QString& key, const QString& name) {
  Key* target = const_cast<Key*>(FindKey(keys, key));
  if (!target) return false;
  auto& values = target->values;
  const auto gone = std::remove_if(values.begin(), values.end(), [&](const auto& v) { return SameName(v.first, name); });
  if (gone == values.end()) return false;
  values.erase(gone, values.end());
  if (values.empty()) keys.erase(keys.begin() + (target - keys.data()));
  return true;
}

// A value to write, a value to remove, or a key to remove with the keys below it.
struct PendingWrite {
  enum class Kind { SetValue, RemoveValue, RemoveKey };
  Kind kind = Kind::SetValue;
  QString key;
  QString name;
  KeyValue value;
};

void Apply(std::vector<Key>& keys, const std::vector<PendingWrite>& writes) {
  for (const PendingWrite& w : writes) {
    switch (w.kind) {
      case PendingWrite::Kind::SetValue: SetValue(keys, w.key, w.name, w.value); break;
      case PendingWrite::Kind::RemoveValue: RemoveValue(keys, w.key, w.name); break;
      case PendingWrite::Kind::RemoveKey: RemoveKeys(keys, w.key); break;
    }
  }
}

// The store's values as the programs see them: the file as read, with the writes not yet in the file.
class TKeyStoreDocument final : public TSettingsDocument {
 public:
  using TSettingsDocument::TSettingsDocument;
  std::vector<Key> keys;
  std::vector<PendingWrite> writes;

  void Set(const QString& key, const QString& name, const KeyValue& value) {
    if (const Key* k = FindKey(keys, key)) {
      for (const auto& [n, v] : k->values)
        if (SameName(n, name) && v == value) return;  // unchanged: nothing to write
    }
    SetValue(keys, key, name, value);
    writes.push_back({PendingWrite::Kind::SetValue, key, name, value});
    MarkDirty();
  }

  void RemoveOne(const QString& key, const QString& name) {
    if (!RemoveValue(keys, key, name)) return;
    writes.push_back({PendingWrite::Kind::RemoveValue, key, name, KeyValue()});
    MarkDirty();
  }

  void Remove(const QString& key) {
    if (!RemoveKeys(keys, key)) return;
    writes.push_back({PendingWrite::Kind::RemoveKey, key, QString(), KeyValue()});
    MarkDirty();
  }

 protected:
  // The writes go onto the file as it is now, under the lock, so that values another program wrote
  // meanwhile stay. A store left without keys is removed rather than kept empty.
  bool WriteFile(QString& error) override {
    const QString folder = QFileInfo(FileName()).absolutePath();
    if (!QFileInfo(folder).isDir()) {
      // No store yet: writes that leave it empty (a removal, a probe written and taken back) make none.
      std::vector<Key> made;
      Apply(made, writes);
      if (made.empty()) {
        keys.clear();
        writes.clear();
        return true;
      }
      if (!QDir().mkpath(folder)) {
        error = QStringLiteral("the folder %1 cannot be created").arg(folder);
        return false;
      }
    }
    StoreLock lock(folder);
    if (!lock.held()) {
      error = lock.error();
      return false;
    }
    // A store that exists but cannot be read is not replaced by one holding these values alone.
    std::optional<std::vector<Key>> current = TryLoad(FileName());
    if (!current) {
      error = QStringLiteral("the file cannot be read");
      return false;
    }
    Apply(*current, writes);
    if (!current->empty()) {
      if (!WriteFileAtomically(FileName(), Format(*current).toUtf8(), &error)) return false;
    } else if (QFileInfo::exists(FileName()) && !QFile::remove(FileName())) {
      error = QStringLiteral("the file cannot be removed");
      return false;
    }
    // An earlier version's lock file is left over from its writes: it goes when the store is written.
    QFile::remove(FormerLockFile(FileName()));
    keys = std::move(*current);
    writes.clear();
    return true;
  }
};

QString DocumentKey(const QString& fileName) { return QStringLiteral("keys:") + fileName; }

// The store's document: the one held in memory, or one read now (held when a batch runs).
std::shared_ptr<TKeyStoreDocument> Document(const QString& fileName) {
  const QString key = DocumentKey(fileName);
  if (auto held = std::static_pointer_cast<TKeyStoreDocument>(HeldSettingsDocument(key))) return held;
  auto document = std::make_shared<TKeyStoreDocument>(fileName);
  document->keys = Load(fileName);
  if (SettingsBatchActive()) HoldSettingsDocument(key, document);
  return document;
}

}  // namespace

KeyStore::KeyStore(QString fileName) : fileName_(std::move(fileName)) {}

QString KeyStore::FileNameOf(KeyScope scope) {
  const QString folder = scope == KeyScope::CurrentUser ? UserConfigFolder() : MachineConfigFolder();
  return folder + QLatin1String(kStoreFileName);
}

KeyStore KeyStore::ForScope(KeyScope scope) { return KeyStore(FileNameOf(scope)); }

bool KeyStore::KeyExists(const QString& key) const { return FindKey(Document(fileName_)->keys, key) != nullptr; }

std::optional<KeyValue> KeyStore::Read(const QString& key, const QString& name) const {
  const auto document = Document(fileName_);
  const Key* found = FindKey(document->keys, key);
  if (!found) return std::nullopt;
  for (const auto& [n, value] : found->values)
    if (SameName(n, name)) return value;
  return std::nullopt;
}

std::vector<std::pair<QString, KeyValue>> KeyStore::Values(const QString& key) const {
  const auto document = Document(fileName_);
  const Key* found = FindKey(document->keys, key);
  return found ? found->values : std::vector<std::pair<QString, KeyValue>>{};
}

bool KeyStore::Write(const QString& key, const QString& name, const KeyValue& value) {
  const auto document = Document(fileName_);
  document->Set(key, name, value);
  if (SettingsBatchActive()) return true;
  QString error;
  return SaveSettingsDocumentNow(DocumentKey(fileName_), *document, error);
}

bool KeyStore::CanWrite() const {
  // Asked with the process's effective rights (AT_EACCESS), as the write itself will be made.
  const auto allowed = [](const QString& path, int mode) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
  };
  if (QFileInfo::exists(fileName_) && !allowed(fileName_, W_OK)) return false;
  QFileInfo folder(QFileInfo(fileName_).absolutePath());
  while (!folder.exists() && !folder.isRoot()) folder = QFileInfo(folder.absolutePath());
  return folder.isDir() && allowed(folder.absoluteFilePath(), W_OK | X_OK);
}

bool KeyStore::DeleteValue(const QString& key, const QString& name) {
  const auto document = Document(fileName_);
  document->RemoveOne(key, name);
  if (SettingsBatchActive()) return true;
  QString error;
  return SaveSettingsDocumentNow(DocumentKey(fileName_), *document, error);
}

bool KeyStore::DeleteKey(const QString& key) {
  const auto document = Document(fileName_);
  document->Remove(key);
  if (SettingsBatchActive()) return true;
  QString error;
  return SaveSettingsDocumentNow(DocumentKey(fileName_), *document, error);
}

}  // namespace pulvo
