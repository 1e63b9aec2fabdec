/*
 * Reads where the KVF archive and the exports lie from settings and turns them into text for the
 * last message. Both queries give RecordFoldersOf a program folder and a key store file and tidy
 * the paths it returns. For the owner, folders inside the program folder are dropped. For the
 * other accounts, each home supplies its own pair of paths, and the result is one line per user.
 */
#include "record_folders.h"

#include "settings/bp_config.h"
#include "settings/key_store.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace pulvo {
namespace {

// The folders, each once, without those below the program folder (which the message names itself).
QStringList Outside(const QString& progDir, const TRecordFolders& folders) {
  const QString program = QDir::cleanPath(progDir);
  QStringList list;
  for (const QString& folder : {folders.archive, folders.exports}) {
    const QString clean = QDir::cleanPath(folder);
    // The slash keeps a sibling out of the match: with /opt/pulvo as program folder,
    // /opt/pulvo/KVF is dropped but /opt/pulvo2/KVF is listed.
    if (clean.isEmpty() || clean == program || clean.startsWith(program + u'/') || list.contains(clean)) continue;
    list << clean;
  }
  return list;
}

}  // namespace

QList<TUserAccount> SystemUserAccounts() {
  QList<TUserAccount> accounts;
  ::setpwent();
  while (const passwd* entry = ::getpwent()) {
    if (!entry->pw_name || !entry->pw_dir) continue;
    // The entry's memory may be overwritten by the next getpwent call, so the strings are copied
    // here.
    accounts.append({QFile::decodeName(entry->pw_name), QFile::decodeName(entry->pw_dir), entry->pw_uid});
  }
  ::endpwent();
  return accounts;
}

QStringList OwnerRecordFolders(const QString& progDir) {
  const std::optional<TRecordFolders> folders =
      RecordFoldersOf({progDir, progDir, KeyStore::FileNameOf(KeyScope::CurrentUser)});
  return folders ? Outside(progDir, *folders) : QStringList();
}

QStringList UsersRecordFolders(const QString& progDir, const QList<TUserAccount>& accounts) {
  QStringList lines;
  for (const TUserAccount& account : accounts) {
    if (account.uid == ::geteuid() || account.home.isEmpty() || !QFileInfo(account.home).isDir()) continue;
    const QString home = IncludeBackslash(account.home);
    const QString programFolder = home + QStringLiteral(".local/share/pulvo/");
    const QString store = home + QStringLiteral(".config/pulvo/keystore.reg");
    // In a home that cannot be searched, an absent folder looks like a forbidden one, so such an
    // account is reported as unreadable, not passed over.
    const bool searchable = ::access(QFile::encodeName(home).constData(), R_OK | X_OK) == 0;
    if (searchable && !QFileInfo(programFolder).isDir() && !QFileInfo::exists(store)) continue;  // never used it
    const std::optional<TRecordFolders> folders =
        searchable ? RecordFoldersOf({progDir, programFolder, store}) : std::nullopt;
    if (!folders) {
      lines << TranslateText("%1: his settings cannot be read").arg(account.name);
      continue;
    }
    QStringList named;
    // Unlike the owner's list, folders inside the user's program folder stay in; an archive and
    // export folder that coincide are named once.
    for (const QString& folder : {folders->archive, folders->exports}) {
      const QString clean = QDir::cleanPath(folder);
      if (!named.contains(clean)) named << clean;
    }
    lines << account.name + QStringLiteral(": ") + named.join(QStringLiteral(", "));
  }
  return lines;
}

}  // namespace pulvo
