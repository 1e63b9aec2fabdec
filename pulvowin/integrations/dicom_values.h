// The values the program writes into DICOM data sets: each must fit the value representation (VR) of its
// element, or the object is not made. A backslash separates the values of an element in every VR but the
// texts (ST), so it cannot stand inside one value; control characters stand in none but the texts; each
// VR has its length in characters. And the unique identifiers of new objects.
#pragma once

#include <QString>

namespace pulvo {

enum class TDicomVr { AE, CS, DA, TM, LO, SH, PN, ST, UI };

// Empty when the value may stand as one value of an element of the VR; else the reason, naming the
// field (a name the user knows, as "Patient ID").
QString DicomValueProblem(TDicomVr vr, const QString& value, const QString& field);

// A new unique identifier of the form 2.25.<UUID as one decimal number> (PS3.5, B.2): unique by
// construction, without a root of our own.
QString NewDicomUid();

}  // namespace pulvo
