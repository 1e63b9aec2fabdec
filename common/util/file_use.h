// What keeps a data file from opening for writing, as a program needs it to say why: whether the file
// is there, whether this user may read it and write it, and whether another program holds it (every
// program of the suite holds an open data file with an advisory lock: shared to read, exclusive to write).
#pragma once

#include <QString>
#include <cstdint>

namespace pulvo {

struct TFileUse {
  bool Exists = false;
  bool Readable = false;
  bool Writable = false;
  // Another open of the file holds a lock on it (another program, or another handle of this one).
  bool Held = false;
  // The user may read the file but not write it: it opens for reading only.
  bool ReadOnly() const { return Exists && Readable && !Writable; }
};

// Looks at the file without changing it: it is opened to read and to write and closed again at once, and
// an exclusive lock is tried (and given back) to learn whether anybody holds it.
TFileUse ProbeFileUse(const QString& path);

// Whether an open for writing that the device library refused with this state failed only because the
// user may read the file but not write it: the one answer every program gives to "may this file be
// written?" after a refused open, and so whether to open it for reading only (or to say why not).
bool RefusedAsReadOnly(const QString& path, uint8_t state);

// The message for a data file refused because it is read-only, by a program that opens nothing for
// reading only, translated, with the file's path on a line of its own.
QString ReadOnlyRefusalText(const QString& path);

// The message for a data file that did not open, translated, with the file's path on a line of its own:
// "File damaged!" for a damaged file or one of another version (states 16 and 27); for a file that could
// not be read (state 32) "File reading error! File might be used by other software." only when another
// program holds it, else "File reading error"; else the device library's text of the state.
QString OpenFailureText(const QString& path, uint8_t state);

// The notice of a data file opened for reading only, translated.
QString ReadOnlyFileNotice();

// What keeps a file from being written now the way every save writes one (a new file made beside it and
// renamed over it), translated, with the system's words in brackets: no file can be created in its
// folder (the folder is another user's, read-only or gone), or the file itself may not be written.
// Empty when neither holds (a full disk, for one). To learn it, a file is made in the folder and removed
// at once, exclusively and never through a link.
QString WriteRefusalReason(const QString& path);

// The line that says which file could not be written and why, translated: "Cannot write the file
// <path>: <why>", the why being what keeps the file from being written (WriteRefusalReason) or, when
// nothing does, the reason given (the system's words of the failed write, or the device library's text
// of its state).
QString WriteFailureText(const QString& path, const QString& reason);

// The message for a data file the device library could not write, translated: the library's text of its
// state, then "Cannot write the file <path>: <why>" when something keeps the file from being written
// (WriteRefusalReason), else the file's path alone, as an open's failure names it.
QString SaveFailureText(const QString& path, uint8_t state);

}  // namespace pulvo
