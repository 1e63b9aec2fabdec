/* SfygoX public interface: basic types, export macro and status codes.
 *
 * Conventions of every export:
 *  - booleans are 16-bit: 0 false, -1 true; an argument counts as true when its 16 bits are not all zero;
 *  - counts and indexes are signed 16-bit, -1 meaning none or failure where a function says so;
 *  - byte arguments are declared int32_t and taken modulo 256 (only their low byte counts);
 *  - reals are IEEE single precision;
 *  - texts are zero-terminated 8-bit strings in code page Windows-1251 (or 866 when OEM text is on),
 *    written into caller buffers cut to a fixed width;
 *  - paths (file and folder names, in arguments and in records) are no texts: they carry the file
 *    system's own bytes (UTF-8 on Linux), taken and given back unchanged, never mapped between code pages,
 *    so that a folder or file named in any alphabet is found;
 *  - after the call, GetCurrentWizardState() tells the status of the call (SFX_OK on success). */
#ifndef SFYGOX_TYPES_H
#define SFYGOX_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
#define SFX_EXTERN_C extern "C"
#else
#define SFX_EXTERN_C
#endif

#if defined(SFYGOX_BUILDING)
#define SFX_API SFX_EXTERN_C __attribute__((visibility("default")))
#else
#define SFX_API SFX_EXTERN_C
#endif

typedef int16_t bool16;
#define SFX_TRUE ((bool16)-1)
#define SFX_FALSE ((bool16)0)

/* The status byte (WizardStateCode) left by every export. */
enum SfxStatus {
  SFX_OK = 0,
  SFX_SEARCHING = 1,
  SFX_DOWNLOAD_CANCELLED_SAVED = 2,
  SFX_DATA_SAVED = 3,
  SFX_MONITOR_PROGRAMMED = 4,
  SFX_DOWNLOADING = 5,
  SFX_PROGRAMMING = 6,
  SFX_MONITOR_NOT_FOUND = 7,
  SFX_COM_PORT_ABSENT = 8,
  SFX_COM_PORT_IN_USE = 9,
  SFX_COMMUNICATION_ERROR = 10,
  SFX_UNKNOWN_FIRMWARE = 11,
  SFX_MONITOR_NOT_PROGRAMMED = 13,
  SFX_MONITOR_HOLDS_DATA = 14,
  SFX_DATA_DAMAGED = 16,
  SFX_MONITOR_BLOCKED = 17,
  SFX_HARDWARE_FAILURE = 18,
  SFX_FILE_SAVE_ERROR = 19,
  SFX_NIGHT_PROGRAMMING_REFUSED = 20,
  SFX_USER_ABORT = 21,
  SFX_WRONG_PATIENT_ID = 22,
  SFX_DUPLICATE_ID = 23,
  SFX_WRONG_PATIENT_AGE = 24,
  SFX_WRONG_PROGRAMMING = 25,
  SFX_NOT_ENOUGH_MEMORY = 26,
  SFX_UNKNOWN_FILE_VERSION = 27,
  SFX_NO_COM_PORT = 28,
  SFX_SEVERAL_USB_CONVERTERS = 29,
  SFX_BAD_KVF_HANDLE = 30,
  SFX_FILE_NOT_FOUND = 31,
  SFX_FILE_READ_ERROR = 32,
  SFX_FILE_EXISTS = 33,
  SFX_BAD_READING_NUMBER = 34,
  SFX_INCORRECT_TIME = 35,
  SFX_NO_RAW_RECORD = 36,
  SFX_RAW_RECORD_DAMAGED = 37,
  SFX_BAD_PROCESS_HANDLE = 38,
  SFX_VALUE_OUT_OF_RANGE = 39,
  SFX_BAD_SAMPLE_NUMBER = 40,
  SFX_BAD_SIGNAL_SOURCE = 41,
  SFX_NULL_ARGUMENT = 42,
  SFX_BUSY = 43,
  SFX_NO_MONITOR = 44,
  SFX_PACK_FAILURE = 49,
  SFX_BAD_PARAMETER = 51,
  SFX_BLUETOOTH_NOT_FOUND = 52,
  SFX_USB_NOT_CONNECTED = 53,
  SFX_INVALID_INTERFACE_KIND = 54,
  SFX_SDK_NOT_BOUND = 55,
  SFX_MONITOR_NOT_SUPPORTED = 56,
  SFX_DATA_STRUCTURE_ERROR = 57,
  SFX_HID_NOT_CONNECTED = 58,
  SFX_INTERFACE_NOT_FOUND = 59
};

#endif
