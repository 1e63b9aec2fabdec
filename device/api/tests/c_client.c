/* An outside C program: includes only the public header and links libsfygox.so.
 * Checks the calling conventions a C caller relies on. */
#include <sfygox/sfygox.h>

#include <stddef.h>
#include <stdio.h>

#include "c_check.h"

static void status_after_load(void) {
  CHECK(GetCurrentWizardState() == SFX_OK);
  CHECK(GetCurrentWizardState() == SFX_OK); /* reading it does not change it */
  CHECK(sizeof(bool16) == 2 && SFX_TRUE == -1 && SFX_FALSE == 0);
}

static void invalid_handles(void) {
  const int32_t kvf[] = {0, -5, 1, 1000, 1001};
  const int32_t proc[] = {0, -1, 1, 30000, 30001};
  size_t i;
  for (i = 0; i < sizeof kvf / sizeof kvf[0]; i++) {
    SetCodePage(0); /* leaves status 0 */
    CHECK(FreeKVFFile(kvf[i]) == SFX_FALSE);
    CHECK(GetCurrentWizardState() == SFX_BAD_KVF_HANDLE);
  }
  for (i = 0; i < sizeof proc / sizeof proc[0]; i++) {
    SetCodePage(0);
    CHECK(FreeMeasProcess(proc[i]) == SFX_FALSE);
    CHECK(GetCurrentWizardState() == SFX_BAD_PROCESS_HANDLE);
  }
}

static void code_page(void) {
  int32_t wide = 256;
  SetCodePage(1);
  CHECK(GetCurrentWizardState() == SFX_OK);
  CHECK(GetCurrentCodePage() == 1);

  SetCodePage(2);
  CHECK(GetCurrentWizardState() == SFX_VALUE_OUT_OF_RANGE);
  CHECK(GetCurrentCodePage() == 1); /* unchanged */

  SetCodePage(wide); /* only the low byte counts: 0 */
  CHECK(GetCurrentWizardState() == SFX_OK);
  CHECK(GetCurrentCodePage() == 0);

  SetCodePage(257);
  CHECK(GetCurrentCodePage() == 1);
  SetCodePage(0);
}

static void oem_mode(void) {
  CHECK(IsOEMCharSetEnable() == 0);
  FreeKVFFile(0); /* status 30, which the options below must leave */
  EnableOEMCharSet(5);
  CHECK(IsOEMCharSetEnable() == 5); /* kept as given */
  EnableOEMCharSet(SFX_TRUE);
  CHECK(IsOEMCharSetEnable() == SFX_TRUE);
  EnableOEMCharSet(SFX_FALSE);
  CHECK(IsOEMCharSetEnable() == SFX_FALSE);
  SetLocale("ru");
  SetLocale(NULL);
  CHECK(GetCurrentCodePage() == 0);
  CHECK(GetCurrentWizardState() == SFX_BAD_KVF_HANDLE);
}

int main(void) {
  status_after_load();
  invalid_handles();
  code_page();
  oem_mode();
  if (failures == 0) printf("c_client: all checks passed\n");
  return failures == 0 ? 0 : 1;
}
