/* Loads libsfygox.so at run time (its path is the first argument), checks that the start routine ran once per
 * load, unloads it and loads it again. */
#include <sfygox/sfygox_types.h>

#include <dlfcn.h>
#include <stdio.h>

#include "c_check.h"

typedef uint8_t (*StateFn)(void);
typedef bool16 (*FreeFn)(int32_t);

static void* open_library(const char* path, StateFn* state, FreeFn* freeFile) {
  void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (lib == NULL) {
    fprintf(stderr, "dlopen: %s\n", dlerror());
    return NULL;
  }
  /* Object pointers and function pointers convert through a union, as POSIX allows for dlsym. */
  union { void* p; StateFn f; } s = {dlsym(lib, "GetCurrentWizardState")};
  union { void* p; FreeFn f; } f = {dlsym(lib, "FreeKVFFile")};
  *state = s.f;
  *freeFile = f.f;
  return lib;
}

int main(int argc, char** argv) {
  StateFn state;
  FreeFn freeFile;
  void* first;
  void* second;
  if (argc < 2) {
    fprintf(stderr, "usage: %s path/to/libsfygox.so\n", argv[0]);
    return 2;
  }

  first = open_library(argv[1], &state, &freeFile);
  if (first == NULL) return 1;
  CHECK(state != NULL && freeFile != NULL);
  if (state == NULL || freeFile == NULL) return 1;
  CHECK(state() == SFX_OK);
  CHECK(freeFile(-5) == SFX_FALSE);
  CHECK(state() == SFX_BAD_KVF_HANDLE);

  /* A second load of a loaded library only counts a reference: the start routine does not run again. */
  second = open_library(argv[1], &state, &freeFile);
  CHECK(second == first);
  CHECK(state() == SFX_BAD_KVF_HANDLE);
  CHECK(dlclose(second) == 0);
  CHECK(state() == SFX_BAD_KVF_HANDLE);

  /* The last close unloads it (end routine); the next load starts afresh. */
  CHECK(dlclose(first) == 0);
  if (dlopen(argv[1], RTLD_NOW | RTLD_NOLOAD) != NULL) {
    /* A symbol of binding STB_GNU_UNIQUE (readelf -s) marks a library undeletable; -fno-gnu-unique avoids it. */
    fprintf(stderr, "the library stayed loaded after its last dlclose\n");
    return 1;
  }
  first = open_library(argv[1], &state, &freeFile);
  if (first == NULL) return 1;
  CHECK(state() == SFX_OK);
  CHECK(dlclose(first) == 0);

  if (failures == 0) printf("dlopen_client: all checks passed\n");
  return failures == 0 ? 0 : 1;
}
