// Text code pages of the programs.
//
// The device library takes and gives 8-bit texts in Windows-1251; the programs hold texts as QString.
// ToLibText/FromLibText are the one place where the two meet. Paths are no such texts: a file or folder
// name goes to the library, and comes back from it, as the file system's own bytes (UTF-8 here),
// unchanged, so that a folder named in any alphabet opens; ToLibPath/FromLibPath carry them. WinToDosStr/DosToWinStr map 8-bit texts
// between Windows-1251 and DOS 866 with the same byte maps the library uses for KVF files, so that a text
// mapped here reads back the same through the library.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace pulvo {

// Each byte through the 1251 -> 866 map when convert is set; otherwise the text unchanged.
std::string WinToDosStr(std::string_view text, bool convert = true);
// Each byte through the 866 -> 1251 map when convert is set; otherwise the text unchanged.
std::string DosToWinStr(std::string_view text, bool convert = true);

// A program text as Windows-1251 bytes for the library. A character 1251 cannot hold becomes "?".
std::string ToLibText(const QString& text);
// Windows-1251 bytes from the library as a program text. The one unassigned byte (0x98) becomes "?".
QString FromLibText(std::string_view bytes);
// A zero-terminated library buffer; a null pointer gives an empty text.
QString FromLibText(const char* bytes);
// Bytes of a Windows code page (1251, 1252 ...) as a program text; a byte the code page does not assign
// becomes "?", and a code page this system does not know is read as 1251.
QString FromWindowsCodePage(std::string_view bytes, int codePage);

// A program text as bytes of a character set iconv knows by name ("ISO-8859-5" ...); a character the set
// cannot hold becomes "?", and a set iconv does not know gives an empty text.
std::string ToCharset(const QString& text, const char* charset);
// Bytes of such a character set as a program text; a byte the set does not assign becomes "?".
QString FromCharset(std::string_view bytes, const char* charset);

// A path as the file system's bytes for the library, and a path the library gives back.
std::string ToLibPath(const QString& path);
QString FromLibPath(const char* bytes);

}  // namespace pulvo
