// The typed key store of the programs: keys named by paths ("SOFTWARE\PULVO\SYSTEM"), each holding
// named values that are either 32-bit integers or texts. Key paths and value names compare without
// regard to case. One store file per scope:
//  - the user's:   UserConfigFolder()    + "keystore.reg" (~/.config/pulvo/keystore.reg),
//  - the machine's: MachineConfigFolder() + "keystore.reg" (/etc/pulvo/keystore.reg).
//
// The file is text, one section per key and one line per value:
//   [SOFTWARE\PULVO\SYSTEM]
//   "IniSinch"=dword:1
//   "Language"="ru"
// Texts are quoted with \\, \", \n, \r and \t escaped. A write re-reads the file under a lock (on the
// folder that holds it: no lock file is left), applies its changes and replaces the file in one atomic
// step, so stores of several programs can share it. A store left without keys is removed, not kept empty.
// Inside a settings batch (settings_batch.h) reads and writes use one in-memory copy of the store and the
// batch's end writes all its changes at once.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace pulvo {

enum class KeyScope { CurrentUser, LocalMachine };

struct KeyValue {
  enum class Kind { Integer, Text };
  Kind kind = Kind::Integer;
  int32_t integer = 0;
  QString text;

  static KeyValue Integer(int32_t value) { return KeyValue{Kind::Integer, value, QString()}; }
  static KeyValue Text(const QString& value) { return KeyValue{Kind::Text, 0, value}; }
  bool operator==(const KeyValue&) const = default;
};

class KeyStore {
 public:
  explicit KeyStore(QString fileName);
  static KeyStore ForScope(KeyScope scope);
  static QString FileNameOf(KeyScope scope);

  const QString& fileName() const { return fileName_; }

  // Whether the key exists (it may hold no values).
  bool KeyExists(const QString& key) const;
  // The value, or nothing when the key or the value is missing or the file cannot be read.
  std::optional<KeyValue> Read(const QString& key, const QString& name) const;
  // All values of a key in their stored order.
  std::vector<std::pair<QString, KeyValue>> Values(const QString& key) const;
  // Writes the value, creating the key when missing (inside a batch: into the store's copy in memory,
  // written at the batch's end). False when the store cannot be written.
  bool Write(const QString& key, const QString& name, const KeyValue& value);
  // Removes one value (a key left without values goes too). A missing value is no failure. False when
  // the store cannot be written.
  bool DeleteValue(const QString& key, const QString& name);
  // Removes the key with its values and every key below it (a missing key is no failure). False when the
  // store cannot be written.
  bool DeleteKey(const QString& key);
  // Whether this process may write the store: the folder that holds it (or, when it is missing, the
  // nearest folder above it, in which the write would make it) and, where it exists, the file. The machine's store is shared by every user; an ordinary user may only read it.
  bool CanWrite() const;

 private:
  QString fileName_;
};

}  // namespace pulvo
