/* SfygoX: KVF files and their exams: opening, storing and packing a file, the monitor texts and recording
 * header of an exam, its patient data and its conclusion. An open file is a handle 1..1000 from OpenKVFFile
 * until FreeKVFFile.
 *
 * Each description lists the statuses in the order they are tested; "status 0" means the call sets status 0
 * on success, "status left" that it leaves the previous status on success. */
#ifndef SFYGOX_FILES_H
#define SFYGOX_FILES_H

#include "sfygox_records.h"
#include "sfygox_types.h"

/* ---- Files ---- */

/* Opens the KVF file at path (at most 255 characters, not mapped), reads and evaluates its exam.
 * 42 null path; 31 no such file or a longer path (refused, never cut); 16 damaged, 27 unknown version,
 * 32 read error; status 0. Result the handle, or -1 (also when all 1000 handles are open).
 * Opening never writes into the file: a file whose raw-record marks fail their checks is opened with those
 * marks left aside (they are computed again) and its repair waits for the next UpdateKVFFile
 * (IsKVFFileRepaired). A temporary file "<name>.tmp" beside it that no save is writing is removed. */
SFX_API int32_t OpenKVFFile(const char* path);

/* Opens the KVF file at path for reading only, as OpenKVFFile does, but the file is never written, nor are
 * its attributes changed: its exam is evaluated and its extended values are computed in memory only, and
 * UpdateKVFFile answers 19 for it. Other programs may read the file meanwhile; none can write it. */
SFX_API int32_t OpenKVFFileReadOnly(const char* path);

/* Frees the file and its exam. Raw records opened from it stay open and usable, but those of their
 * functions that need the file then fail with SFX_BAD_KVF_HANDLE.
 * An invalid handle: SFX_BAD_KVF_HANDLE, false. On success the status is left as it was. */
SFX_API bool16 FreeKVFFile(int32_t h);

/* Writes the exam back into its file: the file is written anew beside itself ("<name>.tmp", never through
 * a link nor over a name that exists, else a unique name beside it), given the old file's mode, owner (where
 * the process may set it) and extended attributes, synced and renamed over the old one, so that a crash or a
 * full disk leaves the old file or the new one, never a mix. A path that is a symbolic link has the file it
 * names written (in that file's folder); the link stays. A file opened with a repair waiting is first kept as
 * it was, beside it as "<name>.damaged" (or "<name>-2.damaged" ... when that exists). 30; 19 when the file
 * was not (or not surely) written: the file stays as it was, KVFDataChanged stays true and the handle stays
 * usable; status 0. 19 also, with nothing written, for a file with more than one name (hard links: a new
 * file would leave the other names with the old content) and for a file that another program has changed
 * or replaced since it was opened (saving would mix its content with the exam held here). */
SFX_API bool16 UpdateKVFFile(int32_t h);

/* The file failed its checks when it was opened and the library holds it repaired; the repair reaches the
 * file with the next UpdateKVFFile, after which this answers false. A file opened read-only is told the
 * same way, but its repair stays in memory: the file needs repairing by a program that may write it.
 * 30; status 0. */
SFX_API bool16 IsKVFFileRepaired(int32_t h);

/* The exam holds changes not yet written. 30; status 0. */
SFX_API bool16 KVFDataChanged(int32_t h);

/* Packs the file named by the record (written anew without unused space beside it, then renamed over it,
 * as UpdateKVFFile writes it). 42 null record; 31 null file name or one that does not fit its buffer; then
 * the pack's code: 16, 26, 27, 33, 34, 36, 39, 49 as they are, 42 for a missing file (31), 19 for a write
 * error (32), a file held by another (its attributes unchanged) or a file with more than one name; status 0
 * on success. */
SFX_API bool16 PackKVFFile(const SfxPackKVFFileRec* rec);

/* Archive-index details of an open file: _FileName empty, _PatID (8), _PatName (16, written form),
 * _DateInit, _NTrial, _WavesPresent, _EcgPresent, _PatAge, _MonType; _MeasTime is left as it was.
 * 42 null record; 30; status left. */
SFX_API bool16 GetPatInfoFromKVFFile(int32_t h, SfxArcPatInfo* rec);

/* ---- Monitor texts and recording header ---- */

/* The version text of the monitor that recorded the file (at most 53 characters), for the caller's
 * two-letter language code ("ru" and "uk" place the option letters differently). The text belongs to the
 * library and stays valid until the next call; never free it. 30 (an empty text); status left. */
SFX_API const char* GetMonVersion(int32_t h, const char* languageCode);

/* The recording header into the record, with the monitor's model and version texts (_MonType 74,
 * _MonTypeShrt 22, _MonVersion 53, _EmergencyVer 53) and lock state. 30; 42 record or one of its six text
 * pointers null; status 0. */
SFX_API bool16 GetMeasInfo(int32_t h, SfxBPInfoLib* rec);

/* Day (active), special and morning period of the exam, minutes after midnight. 30; status 0. */
SFX_API bool16 SetActivePeriodLimits(int32_t h, int16_t start, int16_t end);
SFX_API bool16 SetSpecialPeriodLimits(int32_t h, int16_t start, int16_t end);
SFX_API bool16 SetMorningPeriodLimits(int32_t h, int16_t start, int16_t end);

/* ---- Patient data and conclusion ---- */

/* Texts passed in are read up to their zero byte and never beyond the width of their field. */

/* The surname (cut to 16 characters). 42 null text; 30; 51 a "|" in the name (the stored name separates
 * its parts with it), nothing changed; status 0. */
SFX_API bool16 SetPatientName(int32_t h, const char* name);
/* Family, first and middle name. 42 record or a text null; 30; 51 a "|" in any of the three, nothing
 * changed; status 0. */
SFX_API bool16 SetFullPatientName(int32_t h, const SfxFullPatientNameLib* rec);
/* Family, first and middle name, 50 characters each. 42; 30; status 0. */
SFX_API bool16 GetFullPatientName(int32_t h, SfxFullPatientNameLib* rec);
/* The patient identifier, cut to 8 characters. 42 null text; 30; status 0. */
SFX_API bool16 SetPatientId(int32_t h, const char* id);
/* Age in years (byte argument). 30; status 0. */
SFX_API bool16 SetPatientAge(int32_t h, int32_t age);
/* The conclusion text into a buffer of at least 4095 bytes (4094 characters and a zero byte).
 * 30; status left. */
SFX_API bool16 GetResumeData(int32_t h, char* buffer);
/* Replaces the conclusion text; a null text sets an empty conclusion. Texts longer than 4094 characters
 * are refused (42), so that every stored conclusion comes back whole. 30; 42; status left. The exam is not
 * marked changed. */
SFX_API bool16 SetResumeData(int32_t h, const char* text);
/* The 17 patient fields. 42 record or one of its 17 text pointers null; 30; status 0. */
SFX_API bool16 GetPatData(int32_t h, SfxPatDataLib* rec);
SFX_API bool16 SetPatData(int32_t h, const SfxPatDataLib* rec);

#endif
