// The 44 measurement errors of a reading: the error index a reading row keeps, the codes under which the
// exports, a foreign text format and the monitors know it, and its name in both library languages.
#pragma once

#include <cstdint>
#include <string>

#include <sfygox/sfygox_enums.h>
#include "analysis/text_pair.h"

namespace sfygox {

inline constexpr int kErrIdxCount = 44;

struct TErrDef {
  TErrIdx index;
  int16_t ownCode;      // written into the CSV and raw-process exports
  int16_t altCode;      // the code of the foreign text report format; -1 for none
  int16_t monitorCode;  // the code the monitor link reports
  TextPair name;
};

// The row of an index; an index beyond the table gives the row of eiUNKNOWN.
const TErrDef& ErrDef(int index);

TErrIdx ErrIdxByCode(int code);
TErrIdx ErrIdxByAltCode(int code);
TErrIdx MeasErrorIdx(int monitorCode);
// 0 gives eiOK, anything else eiSYSABS (files that carry only an error flag).
TErrIdx ErrIdxFromFlag(int flag);
// The error codes of the XML instrument files.
TErrIdx ErrIdxFromXlaCode(int code);

// "E" and the own code in at least two digits ("E05", "E80", "E255"); empty for eiOK.
std::string MeasErrorCodeText(int index);
// The name in the given language; empty for eiOK.
std::string MeasErrorName(int index, int language);
// Code text, ": " and the name; empty for eiOK.
std::string MeasErrorDescription(int index, int language);

}  // namespace sfygox
