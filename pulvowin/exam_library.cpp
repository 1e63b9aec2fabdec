/*
 * Keeps a replaceable library pointer it does not own; while that is null, calls go to
 * SfygoxLibrary().
 */
#include "exam_library.h"

namespace pulvo {
namespace {
TExamLibrary* g_library = nullptr;
}  // namespace

TExamLibrary& ExamLib() { return g_library != nullptr ? *g_library : SfygoxLibrary(); }

void SetExamLib(TExamLibrary* library) { g_library = library; }

}  // namespace pulvo
