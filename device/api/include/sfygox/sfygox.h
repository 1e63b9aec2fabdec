/* SfygoX: the device library of the Pulvo suite.
 * The one header a caller includes. The functions are grouped by family in the headers below. */
#ifndef SFYGOX_H
#define SFYGOX_H

#include "sfygox_types.h"
#include "sfygox_enums.h"
#include "sfygox_records.h"

/* Status of the last call; never changes it. */
SFX_API uint8_t GetCurrentWizardState(void);

#include "sfygox_analysis.h"
#include "sfygox_archive.h"
#include "sfygox_exam.h"
#include "sfygox_exchange.h"
#include "sfygox_files.h"
#include "sfygox_monitor.h"
#include "sfygox_options.h"
#include "sfygox_process.h"

#endif
