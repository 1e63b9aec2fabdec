/*
 * Decides between machine and user settings by a trial write instead of asking for the user's
 * identity, and stores the answer for the programs.
 */
#include "install/machine_scope.h"

#include "settings/key_store.h"

namespace pulvo {

bool CanUseLocalMachine() {
  KeyStore store = KeyStore::ForScope(KeyScope::LocalMachine);
  const QString probe = QStringLiteral("Software\\PulvoTEST");
  // The key is deleted only after a successful write; a failed deletion also answers false.
  return store.Write(probe, QStringLiteral("CheckAccess"), KeyValue::Text(QStringLiteral("Done"))) &&
         store.DeleteKey(probe);
}

TMachineScope SetUseLocalMachine() {
  TMachineScope scope;
  scope.machine = CanUseLocalMachine();
  KeyStore user = KeyStore::ForScope(KeyScope::CurrentUser);
  scope.stored = user.Write(QStringLiteral("Software\\PULVO"), QStringLiteral("UseLOCAL_MACHINE"),
                            KeyValue::Integer(scope.machine ? 1 : 0));
  return scope;
}

}  // namespace pulvo
