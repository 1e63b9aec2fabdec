// What the library tells callers about the monitor that recorded a file (or the one it has open): the
// generation of its model code, its model name, option letters, version and revision texts, all read from
// the 227-byte monitor information block and the 324-byte revision record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sfygox {

// Monitor generations (the callers' TEnumPlatformId) and the model-table row of each.
enum class MonGeneration : uint8_t { Unknown = 0, Kestra, Moriva, Tessam, Vendal };

struct MonGenerationRow {
  uint8_t modelCode;
  MonGeneration generation;
  const char* name;  // as the version texts show it
  uint8_t modelRow;  // row of the model-name table
};

inline constexpr std::array<MonGenerationRow, 4> kMonGenerations{{
    {0, MonGeneration::Kestra, "Kestra", 1},
    {255, MonGeneration::Moriva, "Moriva", 2},
    {254, MonGeneration::Tessam, "Tessam", 3},
    {8, MonGeneration::Vendal, "Vendal", 4},
}};

// The generation of a model code; Unknown for any code not in the table.
MonGeneration GenerationOfModelCode(uint8_t code);

// The revision record: two 162-byte halves, each a kind byte and a length-prefixed text.
inline constexpr std::size_t kRevRecordSize = 324;
inline constexpr std::size_t kRevHalfSize = 162;
using RevRecordView = std::span<const uint8_t, kRevRecordSize>;
// The text of the first (second) half, whatever its kind byte says.
std::string FirstRevisionString(RevRecordView rev);
std::string SecondRevisionString(RevRecordView rev);

// Predicates on the block.
uint8_t MonVariant(std::span<const uint8_t> info);  // 0..3, any other value 0
bool MonHasECG(std::span<const uint8_t> info);
bool MonModelKnown(std::span<const uint8_t> info);

// The texts. language: the library's text language (0 English, 1 Russian: Windows-1251 bytes).
// languageCode: the caller's two-letter code; "ru" and "uk" place the option letters differently.
std::string GetMonModelText(std::span<const uint8_t> info, uint8_t language);
std::string GetMonOptionLetters(std::span<const uint8_t> info);
std::string GetMonVersionText(std::span<const uint8_t> info, const uint8_t* rev, std::string_view languageCode);
std::string GetMonInfoVersionText(std::span<const uint8_t> info, const uint8_t* rev);
std::string GetMonRevisionText(std::span<const uint8_t> info, const uint8_t* rev);

// The revision text of the newest generation's SDK in the form the version texts show it: "$" signs and the
// words "Revision: " and "Rev." removed, and the time of day that follows "Date:" dropped.
std::string FormatVdlRevision(std::string_view text);

}  // namespace sfygox
