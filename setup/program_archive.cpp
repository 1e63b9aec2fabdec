/*
 * Reads a ZIP file through libzip and unpacks single entries to disk. Open yields an object that
 * holds the archive handle until its destructor; the constructor gathers the file names once.
 * Extract checks the name, finds the entry, streams it through a QSaveFile and sets the permission
 * bits last, so a failure while reading or writing leaves an existing target as it was.
 */
#include "program_archive.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

#include <cstring>

namespace pulvo {
namespace {

// Below the folder, whatever the name says.
bool IsSafeName(const QString& name) {
  // A backslash is refused too, since some systems take it as a folder separator.
  if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\')) return false;
  // Whole parts are compared: "a/../b" is refused, "a..b" passes.
  for (const QString& part : name.split(u'/'))
    if (part == QLatin1String("..")) return false;
  return true;
}

QFile::Permissions PermissionsOf(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0 || system != ZIP_OPSYS_UNIX)
    return permissions;
  // The upper 16 bits hold the Unix mode: 0x81ED0000 gives 0100755, so all three execute bits join
  // the basic read and write ones.
  const unsigned mode = attributes >> 16;
  if (mode & 0100) permissions |= QFile::ExeOwner | QFile::ExeUser;
  if (mode & 0010) permissions |= QFile::ExeGroup;
  if (mode & 0001) permissions |= QFile::ExeOther;
  return permissions;
}

}  // namespace

std::unique_ptr<TProgramArchive> TProgramArchive::Open(const QString& path, QString* error) {
  int code = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
  if (!archive) {
    if (error) {
      zip_error_t e;
      zip_error_init_with_code(&e, code);
      *error = QString::fromLocal8Bit(zip_error_strerror(&e));
      zip_error_fini(&e);
    }
    return nullptr;
  }
  return std::unique_ptr<TProgramArchive>(new TProgramArchive(archive));
}

TProgramArchive::TProgramArchive(zip* archive) : archive_(archive) {
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    // Folder entries end in "/" and are left out; Extract makes the folders it needs.
    if (name && *name && name[std::strlen(name) - 1] != '/') names_ << QString::fromUtf8(name);
  }
}

TProgramArchive::~TProgramArchive() { zip_discard(archive_); }

bool TProgramArchive::Extract(const QString& name, const QString& folder, QString* error) const {
  const auto fail = [&](const QString& why) {
    if (error) *error = name + QStringLiteral(": ") + why;
    return false;
  };
  if (!IsSafeName(name)) return fail(QStringLiteral("the name leaves the program folder"));
  const zip_int64_t index = zip_name_locate(archive_, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
  if (index < 0) return fail(QStringLiteral("not in the archive"));
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0) return fail(QString::fromLocal8Bit(zip_strerror(archive_)));

  const QString target = QDir(folder).filePath(name);
  if (!QDir().mkpath(QFileInfo(target).absolutePath())) return fail(QStringLiteral("the folder cannot be made"));
  zip_file_t* entry = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (!entry) return fail(QString::fromLocal8Bit(zip_strerror(archive_)));
  QSaveFile out(target);
  bool ok = out.open(QIODevice::WriteOnly);
  char buffer[64 * 1024];
  zip_uint64_t total = 0;
  while (ok) {
    const zip_int64_t n = zip_fread(entry, buffer, sizeof buffer);
    if (n < 0) ok = false;
    // 0 is the end of the data and leaves ok true; a negative count has cleared it just above.
    if (n <= 0) break;
    total += static_cast<zip_uint64_t>(n);
    ok = out.write(buffer, n) == n;
  }
  // Copied before zip_fclose, which frees the entry the text belongs to.
  const QString why = ok ? QString() : QString::fromLocal8Bit(zip_file_strerror(entry));
  zip_fclose(entry);
  // Catches an entry that ended early, where the archive records its size.
  if (ok && (stat.valid & ZIP_STAT_SIZE) && total != stat.size) ok = false;
  if (!ok) {
    out.cancelWriting();
    return fail(why.isEmpty() ? out.errorString() : why);
  }
  if (!out.commit()) return fail(out.errorString());
  // An existing target passes its permissions on to the QSaveFile, so the archive's have to be set
  // explicitly.
  QFile::setPermissions(target, PermissionsOf(archive_, static_cast<zip_uint64_t>(index)));
  return true;
}

}  // namespace pulvo
