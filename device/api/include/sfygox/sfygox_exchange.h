/* SfygoX: export and import of exchange and foreign formats.
 *
 * Export files are written with CR LF line ends and "." as decimal separator; an export replaces its
 * target files. An import never overwrites: an existing target file ends it with SFX_FILE_EXISTS. */
#ifndef SFYGOX_EXCHANGE_H
#define SFYGOX_EXCHANGE_H

#include "sfygox_records.h"
#include "sfygox_types.h"

/* Exports the KVF file of the request (aFileName) into the export folder (ExportPath), named after the
 * patient identifier. FileType 0: the table "<id>.RPT" and one raw-process file "<name>.CSV" per reading
 * with a stored raw record; 1: the table alone; 2: the text report "<id>.RPT" in the older layout.
 * ExportFormat 0 writes physical values into the raw-process files, 1 and 2 raw integers.
 * Status: 42 a null record or path; 51 another ExportFormat or FileType; 31 no export folder; the file's
 * code when it cannot be opened or read; 33 a target that cannot be removed; 32 a file error; 16 a raw
 * record with a bad layout; 0 done. */
SFX_API bool16 ExportData(const SfxExportRec* rec);

/* Reads a GDT request file into the records (texts byte for byte, cut to the buffers; fields the file
 * does not set keep their values): 0 read, 1 no such file, 2 read error. The status is not changed. */
SFX_API int32_t DecodeGDTInfoFile(const char* path, SfxDataTransferTitleLib* title, SfxGDTPatDataLib* patient);

/* Evaluates the KVF file of the request and writes the GDT result record into export folder + answerName.
 * Status: 42 a null pointer, or aFileName, ExportPath or answerName empty after trimming; 31 no result
 * folder; 19 the KVF file cannot be had or the result file cannot be written; the file's code; 0 done. */
SFX_API bool16 ExportDataToGDT(const SfxExportRec* rec, const char* answerName, const SfxDataTransferTitleLib* title,
                               const SfxGDTPatDataLib* patient);

/* Writes the chronobiology file "<id>.asc" with the value kinds switched on (FileType is not used).
 * Status as ExportData, 19 when the KVF file cannot be had. */
SFX_API bool16 ExportDataToChronosFit(const SfxExportRec* rec, const TExportChronosFitOpt* options);

/* Imports a foreign file (".RPT", ".XLA", ".BPR", ".AWP", or the "device.sig" file of a memory card)
 * into a new KVF file in TargetDir, named by the patient identifier that ImportIDRule settles; NewName
 * receives the new file's path and ID the identifier; CurrentExamCount is advanced by the identifiers made.
 * Status: 42 a null record or buffer; 51 ImportIDRule out of range (or a new name too long for NewName);
 * 31 no such file; 27 an unknown extension or an unsupported variant; 16 a broken layout; 32 a read or
 * write error; 55 the SDK library of the memory card cannot be bound; 33 the target file exists; 0 done. */
SFX_API bool16 ImportData(SfxImportRec* rec);

/* The kind of an ".RPT" file: 3 the system's own table, 2 the older text report, 1 a dated text report,
 * 0 none. Status 0 for a recognised file, 27 unknown content, 32 the file cannot be read, 42 a null path. */
SFX_API uint8_t GetRptFileVersion(const char* path);

#endif
