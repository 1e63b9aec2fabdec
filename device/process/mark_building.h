// The edit marks the library builds for a raw record: the start, end, pressure and amplitude of each
// pressure step, the pulse peaks, the smoothed step amplitudes and the property mark with the analysis
// stamp; and the lookups through which callers find the marks of a kind, of a step, or of the n-th one.
#pragma once

#include <cstdint>
#include <memory>

#include "process/ed_mark_list.h"
#include "process/meas_process.h"

namespace sfygox {

// Replaces the marks of the list by those of a cleaned step block of its record; clears the evaluated flag.
void BuildMarks(TEdMarkList& list, const TMeasProcess& record, const TProcessBlock& steps);

// A list for a record that has none (a WAVE stored without MARK): null when the cleaned copy of its steps
// holds neither steps nor peaks. The list refers to the record; the record does not own it yet.
std::unique_ptr<TEdMarkList> CreateMarksFromProcess(TMeasProcess& record);

// BuildMarks again from a fresh cleaned copy of the list's record (nothing without a record).
void RebuildMarks(TEdMarkList& list);

// Lookups; positions are 1-based, 0 means none. n is masked with 8191 and step numbers with 63.
uint16_t MarkPos(const TEdMarkList& list, uint8_t kind, int n);
uint8_t MarkStep(const TEdMarkList& list, uint8_t kind, int n);
// s counts the non-empty steps: the step of the s-th amplitude mark.
uint16_t MarkPosOnStep(const TEdMarkList& list, uint8_t kind, int s, int n);
uint16_t CountMarksOnStep(const TEdMarkList& list, uint8_t kind, int s);

}  // namespace sfygox
