// The DICOM password is never stored in clear. It is sealed with a secret key (XSalsa20-Poly1305 from
// libsodium) kept in a file only its user may read (UserConfigFolder() + "dicom.key", mode 0600, made on
// first use), and stored as the marker "sodium1:" followed by base64 of nonce and sealed text.
//
// A stored value without the marker is a clear password written by an earlier version: it is taken as
// it is and stored sealed at the next save. A marked value that does not open (another user's key, a
// damaged text) reads as empty.
#pragma once

#include <QString>
#include <optional>

namespace pulvo {

inline constexpr char kProtectedPasswordMarker[] = "sodium1:";

// The password as stored; nothing when it cannot be sealed (no key file can be made), in which case the
// caller stores nothing in its place.
std::optional<QString> ProtectPassword(const QString& password);
// The password from its stored form.
QString UnprotectPassword(const QString& stored);
// Whether the stored form is a sealed one.
bool IsProtectedPassword(const QString& stored);

// The key file's path.
QString PasswordKeyFileName();

}  // namespace pulvo
