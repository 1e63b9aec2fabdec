/* An outside C program: includes only the public header and links libsfygox.so.
 * Checks the calling conventions a C caller relies on. */
#include <sfygox/sfygox.h>

#include <stdio.h>

static int failures = 0;

#define CHECK(cond)                                                \
  do {                                                             \
    if (!(cond)) {                                                 \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      failures++;                                                  \
    }                                                              \
  } while (0)

int main(void) {
  CHECK(GetCurrentWizardState() == SFX_OK);
  if (failures == 0) printf("c_client: all checks passed\n");
  return failures == 0 ? 0 : 1;
}
