/* SfygoX: export and import of exchange and foreign formats. */
#ifndef SFYGOX_EXCHANGE_H
#define SFYGOX_EXCHANGE_H

#include "sfygox_records.h"
#include "sfygox_types.h"

/* Exports the KVF file of the request into its format (raw-process text, table). A path that does not fit
 * its field is refused (31). The raw-process files of a record are those its table lists in its last
 * section ("<<<Raw Process Files>>>"): an export replaces only those and gives its new files names that no
 * file in the folder has. */
SFX_API bool16 ExportData(const SfxExportRec* rec);
/* Reads a GDT request file: 0 read, 1 no such file, 2 read error (the file cannot be opened or read, or
 * its lines run on without line ends, so that its fields cannot be told apart). No status. */
#define SFX_GDT_READ 0
#define SFX_GDT_NO_FILE 1
#define SFX_GDT_READ_ERROR 2
SFX_API int32_t DecodeGDTInfoFile(const char* path, SfxDataTransferTitleLib* title, SfxGDTPatDataLib* patient);
/* Writes the GDT answer file (export folder + name) for the KVF file of the request.
 * 42 (a pointer, aFileName or ExportPath null, or a text empty after trimming); 31 a path that does not fit
 * its field, or a name that is not a plain file name of the export folder ("/", "." or ".."); then the
 * writer's code. */
SFX_API bool16 ExportDataToGDT(const SfxExportRec* rec, const char* answerName, const SfxDataTransferTitleLib* title,
                               const SfxGDTPatDataLib* patient);
/* Writes the chronobiology export of the KVF file of the request. */
SFX_API bool16 ExportDataToChronosFit(const SfxExportRec* rec, const TExportChronosFitOpt* options);
/* Reads the newest monitor generation's data of a folder (a memory card) into a new KVF file. */
SFX_API bool16 ImportVendalDataToKVF(const char* sourceFolder, const char* targetPath);
/* Imports a foreign file into a new KVF file, written beside its name and renamed into place only when
 * whole: a failed import leaves nothing behind. A path that does not fit its field is refused (31). */
SFX_API bool16 ImportData(SfxImportRec* rec);
/* Version of a report file; status 27 content not recognised, 31 no such file (or a null or longer path),
 * 32 a file that cannot be read, or 0. */
SFX_API uint8_t GetRptFileVersion(const char* path);

#endif
