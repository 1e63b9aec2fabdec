/*
 * Finds shared modules by full path, opens them on demand and looks up functions in them. The
 * folder and the open handles sit in one shared state behind a mutex. SetModuleFolder changes
 * where later lookups search, and ModuleEntry goes from file name to handle to symbol, reporting
 * the step that failed.
 */
#include "util/modules.h"

#include "util/folders.h"
#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <dlfcn.h>
#include <mutex>

namespace pulvo {
namespace {

struct TModules {
  std::mutex Mutex;
  QString Folder;                 // empty: ExeDir()
  QHash<QString, void*> Handles;  // by file name; a module once loaded stays loaded
};

TModules& Modules() {
  static TModules modules;
  return modules;
}

QString CannotLoad(const QString& file, const QString& reason) {
  return TranslateText("Cannot load the program module %1: %2").arg(QDir::toNativeSeparators(file), reason);
}

}  // namespace

QString ModuleFolder() {
  TModules& m = Modules();
  std::lock_guard lock(m.Mutex);
  return m.Folder.isEmpty() ? ExeDir() : m.Folder;
}

void SetModuleFolder(const QString& folder) {
  TModules& m = Modules();
  std::lock_guard lock(m.Mutex);
  m.Folder = IncludeBackslash(folder);
}

QString ModuleFileName(const QString& name) { return ModuleFolder() + name + QStringLiteral(".so"); }

void* ModuleEntry(const QString& module, const char* entry, QString& error) {
  // Must come before the lock: ModuleFileName takes the same mutex through ModuleFolder, and one
  // thread cannot lock a std::mutex twice.
  const QString file = ModuleFileName(module);
  TModules& m = Modules();
  std::lock_guard lock(m.Mutex);
  void* handle = m.Handles.value(file);
  // The key is the full path, so after a change of folder the same module name is looked up and
  // loaded anew.
  if (handle == nullptr) {
    if (!QFileInfo(file).isFile()) {
      error = CannotLoad(file, TranslateText("the file is missing"));
      return nullptr;
    }
    // By its full path only: a library of the same name elsewhere on the search path is never taken.
    handle = ::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = ::dlerror();
      error = CannotLoad(file, QString::fromLocal8Bit(reason != nullptr ? reason : "dlopen"));
      return nullptr;
    }
    m.Handles.insert(file, handle);
  }
  void* function = ::dlsym(handle, entry);
  // The handle stays in the table even then, so a later call can ask for another entry without
  // loading again.
  if (function == nullptr) error = CannotLoad(file, TranslateText("it has no entry point %1").arg(QLatin1String(entry)));
  return function;
}

}  // namespace pulvo
