// Where the records stay after a removal: the folders of KVF files and exported files that the settings
// of the installation's owner and, in an installation for every user, of each of its users name. The
// removal keeps them all; the last message names them, so that whoever backs up the records finds them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace pulvo {

struct TUserAccount {
  QString name;
  QString home;  // his home folder
  uid_t uid = 0;
};
// The accounts of the machine, from its password database.
QList<TUserAccount> SystemUserAccounts();
using TUserAccountList = QList<TUserAccount> (*)();

// The folders the owner's settings name (the installation's settings file and his key store, read as his
// programs read them) that do not lie in the program folder, each once.
QStringList OwnerRecordFolders(const QString& progDir);

// One line per user of an installation for every user who has used it (his program folder
// ~/.local/share/pulvo or his key store ~/.config/pulvo exists), the running account aside: his name and
// the folders his settings name, or that they cannot be read. Accounts whose home folder does not exist
// are passed over.
QStringList UsersRecordFolders(const QString& progDir, const QList<TUserAccount>& accounts);

}  // namespace pulvo
