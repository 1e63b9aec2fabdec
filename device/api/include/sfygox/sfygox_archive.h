/* SfygoX: the archive index: the KVF files of a folder with their patient and recording details, cached in
 * the file "index6.kvx" of an index folder (which may differ from the archive folder, so that an archive on
 * a read-only medium can be indexed). */
#ifndef SFYGOX_ARCHIVE_H
#define SFYGOX_ARCHIVE_H

#include "sfygox_records.h"
#include "sfygox_types.h"

/* Builds the index of a folder anew and answers its entry number (the same for the same pair of folders,
 * with or without a trailing "/"). Files whose name and time match their index record are not read again.
 * 31 (-1) when the folder is null or empty, cannot be read, or either folder is longer than 255 characters
 * (refused, not cut); status 0. Without an index folder (null or empty) the index is not stored. */
SFX_API int16_t GetArcIndex(const char* folder, const char* indexFolder);
/* GetArcIndex in steps, so that a window answers while the files are read: BeginArcIndex starts the build
 * on a thread of the library and answers at once (31 (false) for the folders GetArcIndex refuses; status
 * 0); the files open under a KVF handle are taken as their open exams hold them at this call, and the
 * entries stay as they were until the build is ended. ArcIndexInProgress answers whether the build still
 * runs, with how far it is in percent (percent may be null; status 0). EndArcIndex waits for the build
 * (not at all once ArcIndexInProgress answered false) and answers its entry number as GetArcIndex does:
 * 31 (-1) when the folder could not be read, or when no build was begun. A build begun and not ended is
 * ended by the next BeginArcIndex or GetArcIndex. Handles are opened and freed on the caller's thread, as
 * always; the build never looks at them. */
SFX_API bool16 BeginArcIndex(const char* folder, const char* indexFolder);
SFX_API bool16 ArcIndexInProgress(uint8_t* percent);
SFX_API int16_t EndArcIndex(void);
/* Number of files of an entry. 31 (0) for an entry that does not exist; for an entry of more than 32767
 * files, 32767 with status 39 (the files beyond cannot be numbered here: GetArcFileCount32 and the
 * exports below number them all); status 0. */
SFX_API int16_t GetArcFileCount(int16_t entry);
/* Details of file 0..count - 1 of an entry. 42 null record; 39 entry or file out of range; status 0. */
SFX_API bool16 GetPatInfoFromArc(int16_t entry, int16_t file, SfxArcPatInfo* rec);

/* The same without the 16-bit limit, for archives of more than 32767 files: the number of files of an
 * entry (31 (0) for an entry that does not exist; status 0), and the details of file 0..count - 1
 * (as GetPatInfoFromArc). */
SFX_API int32_t GetArcFileCount32(int16_t entry);
SFX_API bool16 GetPatInfoFromArc32(int16_t entry, int32_t file, SfxArcPatInfo* rec);
/* The name of file 0..count - 1 of an entry as the folder holds it, whole (_FileName keeps its first 12
 * bytes), zero-terminated into name, a buffer of size bytes. 42 null name; 39 entry or file out of range,
 * or a buffer too small for the whole name (then empty: a cut name would name another file); status 0. */
SFX_API bool16 GetArcFileName(int16_t entry, int32_t file, char* name, int32_t size);
/* Whether the details of file 0..count - 1 of an entry were read: 0 read; else why the file could not be
 * read, whose details GetPatInfoFromArc then only guesses from its name and time: 16 damaged (not the KVF
 * layout, or its exam fails the checks), 27 another file version, 31 the file vanished while it was
 * listed, 32 the file cannot be opened or read. A file is read under its own name, however long (the index
 * file keeps only the first 12 bytes of it), looked at read-only and never changed.
 * 42 null state; 39 entry or file out of range; status 0. */
SFX_API bool16 GetArcFileState(int16_t entry, int32_t file, uint8_t* state);

#endif
