// The file names of the suite's programs and library in a program folder, as the installation, the
// registrations and the checks for running programs name them.
#pragma once

namespace pulvo::programs {

inline constexpr char kPulvowin[] = "pulvowin";
inline constexpr char kPulvoview[] = "pulvoview";
inline constexpr char kPulvoCompare[] = "pulvocompare";
inline constexpr char kPulvoArc[] = "pulvoarc";
inline constexpr char kPulvoQuality[] = "pulvoquality";
inline constexpr char kArvelo[] = "arvelo";
inline constexpr char kArvGenerator[] = "arvgenerator";
inline constexpr char kPulvoUninst[] = "pulvouninst";
inline constexpr char kSetup[] = "setup";
inline constexpr char kLibrary[] = "libsfygox.so";
// Programs of the family that other installations bring into the same folder.
inline constexpr char kPulvoStat[] = "pulvostat";
inline constexpr char kTenvo[] = "tenvo";
inline constexpr char kKinetra[] = "kinetra";
inline constexpr char kPtt[] = "ptt";

// The picture of the suite's entries, in the program folder.
inline constexpr char kIconFile[] = "pulvo.svg";

}  // namespace pulvo::programs
