/*
 * Seals a password for storage under a per-user secret key and opens it again. Sealing and opening
 * both get the key through LoadKey, which reads the key file and, for sealing only, makes one when
 * it is missing. The two directions must agree on one layout: nonce first, then tag and
 * ciphertext, all in base64 behind the marker.
 */
#include "settings/dicom_password.h"

#include "util/folders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <array>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pulvo {
namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// The checks run on the open descriptor, so they hold for the very file that is read. The key is
// meaningful only when this returns true.
bool ReadKey(const QByteArray& path, Key& key) {
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            st.st_size == static_cast<off_t>(key.size());
  // A key others could read is no secret any more; it is still the key of the stored value, so it is
  // used, and its rights are narrowed.
  if (ok && (st.st_mode & 077) != 0) ::fchmod(fd, 0600);
  ok = ok && ::read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
  ::close(fd);
  return ok;
}

bool CreateKey(const QByteArray& path, Key& key) {
  randombytes_buf(key.data(), key.size());
  // O_EXCL makes this fail when the file already exists, so a key that sealed earlier values is
  // not overwritten.
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  ::close(fd);
  // A partial file would fail ReadKey's size check and, by existing, keep LoadKey from making a
  // new key.
  if (!ok) ::unlink(path.constData());
  return ok;
}

// The user's key; made when missing and create is set.
bool LoadKey(Key& key, bool create) {
  if (sodium_init() < 0) return false;
  const QByteArray path = QFile::encodeName(PasswordKeyFileName());
  if (ReadKey(path, key)) return true;
  // A file that exists but was refused by ReadKey stays as it is, since a new key could not open
  // values sealed with the old one.
  if (!create || QFile::exists(QFile::decodeName(path))) return false;
  const QString folder = UserConfigFolder();
  if (!QDir().mkpath(folder)) return false;
  ::chmod(QFile::encodeName(folder).constData(), 0700);
  // Another program may have made it meanwhile; then its key is the one.
  return CreateKey(path, key) || ReadKey(path, key);
}

}  // namespace

QString PasswordKeyFileName() { return UserConfigFolder() + QStringLiteral("dicom.key"); }

bool IsProtectedPassword(const QString& stored) { return stored.startsWith(QLatin1String(kProtectedPasswordMarker)); }

std::optional<QString> ProtectPassword(const QString& password) {
  if (password.isEmpty()) return QString();
  Key key;
  if (!LoadKey(key, true)) return std::nullopt;
  const QByteArray plain = password.toUtf8();
  // An 8-byte password gives 24 + 16 + 8 = 48 bytes, which become 64 base64 characters.
  QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
  // A fresh nonce for each call; it is not secret and is stored because opening needs it.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.constData()),
                        static_cast<unsigned long long>(plain.size()), nonce, key.data());
  sodium_memzero(key.data(), key.size());
  return QLatin1String(kProtectedPasswordMarker) + QString::fromLatin1(sealed.toBase64());
}

QString UnprotectPassword(const QString& stored) {
  if (!IsProtectedPassword(stored)) return stored;
  // sizeof counts the terminating zero, so 9 - 1 skips the marker's 8 characters. Invalid base64
  // yields an empty array, which the size check below turns away.
  const QByteArray sealed =
      QByteArray::fromBase64(stored.mid(int(sizeof kProtectedPasswordMarker) - 1).toLatin1(),
                             QByteArray::AbortOnBase64DecodingErrors);
  // Keeps the size of plain from going negative.
  if (sealed.size() < static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) return QString();
  Key key;
  if (!LoadKey(key, false)) return QString();
  const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
  const auto* box = nonce + crypto_secretbox_NONCEBYTES;
  const qsizetype boxSize = sealed.size() - crypto_secretbox_NONCEBYTES;
  QByteArray plain(boxSize - crypto_secretbox_MACBYTES, '\0');
  const bool opened = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), box,
                                                 static_cast<unsigned long long>(boxSize), nonce, key.data()) == 0;
  sodium_memzero(key.data(), key.size());
  return opened ? QString::fromUtf8(plain) : QString();
}

}  // namespace pulvo
