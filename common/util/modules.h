// The suite's own modules: shared libraries beside the programs that hold work few runs do and that
// needs large outside libraries (the office document writers, the voice-note player). A program loads
// a module by its full path when the work is first asked for, never at its start, and keeps it loaded
// until it ends, so that starting a program does not map those libraries.
#pragma once

#include <QString>

namespace pulvo {

// The file of a module: ModuleFolder() + name + ".so".
QString ModuleFileName(const QString& name);

// The folder modules are loaded from: ExeDir(), unless a test, whose program file lies elsewhere, named
// another one (an empty folder restores ExeDir()).
QString ModuleFolder();
void SetModuleFolder(const QString& folder);

// The entry point of a module, loading the module on its first use; nullptr when the module file is
// missing, cannot be loaded or lacks the entry point, with error filled by a translated text that names
// the module file and the reason.
void* ModuleEntry(const QString& module, const char* entry, QString& error);

// The same, typed: the entry point as a function of the type Fn.
template <typename Fn>
Fn ModuleFunction(const QString& module, const char* entry, QString& error) {
  return reinterpret_cast<Fn>(ModuleEntry(module, entry, error));
}

}  // namespace pulvo
