/*
 * Checks the texts built from a monitor's info block: version, revision, model name and option
 * letters, and the clean-up of revision strings they use. Each test makes a small block through
 * chained setters, passes it to one of the text functions, sometimes with a revision record, and
 * compares the exact result, including leading and trailing spaces. The block's family decides
 * first which kind of text applies; model code, variant, options and channels then shape it. The
 * functions get all their input as arguments, so the tests need no order.
 */
#include "process/mon_texts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "kvf/byte_order.h"
#include "process/mon_info.h"

namespace sfygox {
namespace {

// A block of the system's own monitors (family 2) with a model code, variant and identification.
struct Block {
  TMonInfo b{};
  // The four identification bytes appear in the version text as hex in this order, 01020AFF. A
  // block whose first byte is 0xFF counts as having no identification; the 0xFF in last place here
  // does not.
  explicit Block(uint8_t code, uint8_t variant = 0, std::array<uint8_t, 4> ident = {0x01, 0x02, 0x0A, 0xFF}) {
    b[kMiFamily] = 2;
    b[kMiModelCode] = code;
    b[kMiVariant] = variant;
    for (size_t i = 0; i < 4; ++i) b[kMiIdent + i] = ident[i];
  }
  // Raw readings with n channels; channel f gets kind kinds[f-1]. One pressure channel gives class 2.
  Block& Channels(std::initializer_list<uint8_t> kinds) {
    b[kMiHasWaves] = 1;
    b[kMiChannelCount] = static_cast<uint8_t>(kinds.size());
    int f = 1;
    // Channel numbers start at 1 for ChannelKindOffset, hence the separate counter.
    for (uint8_t k : kinds) b[ChannelKindOffset(f++)] = k;
    return *this;
  }
  // The setters return a reference to the block itself, which may be a temporary. Copy the result,
  // as the case tables do, or use it within the same expression; a stored reference would dangle.
  Block& OptionA() {
    PutU16(b, kMiOptionA, 1);
    return *this;
  }
  Block& OptionB() {
    PutU16(b, kMiOptionB, 1);
    return *this;
  }
  Block& Family(uint8_t f) {
    b[kMiFamily] = f;
    return *this;
  }
};

// Builds a revision record of two halves, each with a number byte, a length byte and the text, the
// rest zero. A text must fit into kRevHalfSize - 2 bytes, since nothing here checks its length.
std::array<uint8_t, kRevRecordSize> Rev(const std::string& first, const std::string& second) {
  std::array<uint8_t, kRevRecordSize> r{};
  r[0] = 1;
  r[1] = static_cast<uint8_t>(first.size());
  std::memcpy(r.data() + 2, first.data(), first.size());
  r[kRevHalfSize] = 2;
  r[kRevHalfSize + 1] = static_cast<uint8_t>(second.size());
  std::memcpy(r.data() + kRevHalfSize + 2, second.data(), second.size());
  return r;
}

TEST(MonVersionText, ExamplesOfTheOlderGenerations) {
  struct Case {
    Block block;
    const char* language;
    const char* expected;
    const char* why;
  };
  // The tag in front is the type class: one pressure channel gives -2, three channels -3. Blocks
  // without raw readings are class 1 and get no tag, only the leading space.
  const Case cases[] = {
      {Block(255).Channels({0}), "en", "-2 #01020AFF Rev.Moriva", "class tag 2, serial behind '#'"},
      {Block(254).OptionA(), "en", " #A01020AFF Rev.Tessam", "letters go into the serial outside ru/uk"},
      {Block(254).OptionA(), "ru", " A #01020AFF Rev.Tessam", "ru keeps the letters before the serial"},
      {Block(254).OptionA(), "uk", " A #01020AFF Rev.Tessam", "uk places letters as ru"},
      {Block(255).Channels({0, 2}), "en", "-2 #K01020AFF Rev.Moriva", "tones channel: 'K' joins the serial"},
      {Block(0).Channels({0}), "en", "-2 #01020AFF Rev.Kestra", "oldest generation, no letters outside ru"},
      {Block(0).Channels({0}), "ru", "-2 H #01020AFF Rev.Kestra", "ru shows 'H' when no option applies"},
      {Block(255, 0, {0xFF, 0, 0, 0}).Channels({0, 0, 0}), "en", "-3 # Rev.Moriva", "no identification"},
      {Block(8, 2), "ru", " #01020AFF Rev.Vendal", "the two-channel model has no letters"},
      {Block(255).Family(0), "en", "", "family 0 has no version text"},
      {Block(255).Family(3), "en", "", "a foreign device has no version text"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetMonVersionText(c.block.b, nullptr, c.language), c.expected) << c.why;
  }
}

TEST(MonVersionText, NumberedFamilyAndRevisionStrings) {
  const auto rev = Rev("$Revision: 1.23 $", "$Revision: 4.5 $  $Date: 2015/03/12 10:22:33 $");
  Block numbered = Block(0, 0, {7, 0, 0, 0}).Family(1);
  EXPECT_EQ(GetMonVersionText(numbered.b, nullptr, "en"), " #7");
  EXPECT_EQ(GetMonVersionText(numbered.b, rev.data(), "en"), " #7 $Revision: 1.23 $");
  EXPECT_EQ(GetMonInfoVersionText(numbered.b, rev.data()), " #7 $Revision: 1.23 $");
  // For family 1 the first identification byte decides: 7 gives #7, but 0 gives an empty text even
  // though the other bytes are set.
  EXPECT_EQ(GetMonVersionText(Block(0, 0, {0, 1, 2, 3}).Family(1).b, nullptr, "en"), "");

  Block own = Block(255).Channels({0});
  // The version text uses the first revision string and the revision text the second. For family 2
  // the string is cleaned, which leaves a space where the closing $ stood; family 1 shows it
  // unchanged.
  EXPECT_EQ(GetMonVersionText(own.b, rev.data(), "en"), "-2 #01020AFF Rev.Moriva-1.23 ");
  EXPECT_EQ(GetMonRevisionText(own.b, rev.data()), "Rev.4.5  2015/03/12");
  EXPECT_EQ(GetMonRevisionText(own.b, nullptr), "");
  EXPECT_EQ(GetMonRevisionText(numbered.b, rev.data()), "") << "only the own family has a revision text";
  // The text is not blank, since it contains two $ signs. Removing them leaves its four spaces
  // behind the prefix.
  const auto noSecond = Rev("x", "  $ $ ");
  EXPECT_EQ(GetMonRevisionText(own.b, noSecond.data()), "Rev.    ") << "'$' only is removed after the blank test";
  const auto blankSecond = Rev("x", " \t ");
  EXPECT_EQ(GetMonRevisionText(own.b, blankSecond.data()), "");
}

TEST(MonVersionText, InfoVersionTextOfGetMeasInfo) {
  struct Case {
    Block block;
    const char* expected;
    const char* why;
  };
  // This text takes no language. Variant 0 puts a # before the letters as well as before the
  // serial; variant 1 has neither the first # nor a class tag, but adds -S when there are no raw
  // readings.
  const Case cases[] = {
      {Block(255).Channels({0}), "-2 #H #01020AFF Rev.Moriva", "variant 0: class tag, letters, serial"},
      {Block(254).OptionA(), " #A #01020AFF Rev.Tessam", "variant 0 without a class tag"},
      {Block(255, 1).OptionB(), " B-S #01020AFF Rev.Moriva", "variant 1 without raw readings is class 1"},
      {Block(8, 1).Channels({0}), " H #01020AFF Rev.Vendal", "variant 1 with raw readings"},
      {Block(8, 1, {0xFF, 0, 0, 0}).Channels({0}), " Rev.Vendal", "no identification: no letters, no serial"},
      {Block(255).Family(0), "", "family 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetMonInfoVersionText(c.block.b, nullptr), c.expected) << c.why;
}

TEST(MonModelText, ModelNamesByCodeAndVariant) {
  struct Case {
    Block block;
    const char* english;
    const char* why;
  };
  // Two fallbacks differ: a model code and variant that do not fit together give one text, a
  // family byte beyond the foreign table the other.
  const Case cases[] = {
      {Block(8, 2), "Pulvo Lyra", "code 8 variant 2 has an ECG channel"},
      {Block(8, 3), "Pulvo Lyra", "code 8 variant 3 as well"},
      {Block(8, 0), "Unknown type", "code 8 variant 0 is not a known model"},
      {Block(8, 1), "Pulvo Tamo 2", "code 8 variant 1: its model-table row"},
      {Block(255, 1), "Pulvo Orin", "code 255 variant 1"},
      {Block(254, 1), "Pulvo Tamo", "code 254 variant 1"},
      {Block(254, 2), "Unknown type", "254 knows variants 0 and 1 only"},
      {Block(0, 0), "Pulvo Vesk", "variant 0: foreign table row of the family byte (2)"},
      {Block(0, 0).Family(4), "Schiller", "an imported file's family byte"},
      {Block(0, 0).Family(200), "<Unknown>", "a family byte beyond the table"},
      {Block(0, 2), "Unknown type", "variant 2 of a model without ECG"},
      {Block(7, 1), "Unknown type", "unknown model code"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetMonModelText(c.block.b, 0), c.english) << c.why;
  // Russian names are Windows-1251 bytes.
  EXPECT_EQ(GetMonModelText(Block(8, 2).b, 1), "\xCF\xF3\xEB\xFC\xE2\xEE\xCB\xE8\xF0\xE0");
  EXPECT_EQ(GetMonModelText(Block(7, 1).b, 1), "\xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xFB\xE9 \xF2\xE8\xEF");
}

TEST(MonModelText, VariantAboveThreeCountsAsZeroAndGenerationTable) {
  Block b(8, 1);
  // Code 8 is known with variant 1 but not with 0, so reading 7 as 0 makes the model unknown.
  b.b[kMiVariant] = 7;
  EXPECT_EQ(MonVariant(b.b), 0);
  EXPECT_FALSE(MonModelKnown(b.b));
  EXPECT_EQ(GenerationOfModelCode(0), MonGeneration::Kestra);
  EXPECT_EQ(GenerationOfModelCode(255), MonGeneration::Moriva);
  EXPECT_EQ(GenerationOfModelCode(254), MonGeneration::Tessam);
  EXPECT_EQ(GenerationOfModelCode(8), MonGeneration::Vendal);
  EXPECT_EQ(GenerationOfModelCode(9), MonGeneration::Unknown);
  EXPECT_TRUE(MonHasECG(Block(255).Channels({0, 1}).b));
  EXPECT_FALSE(MonHasECG(Block(255).Channels({0, 2}).b));
}

TEST(MonOptionLetters, LettersOfOwnMonitors) {
  EXPECT_EQ(GetMonOptionLetters(Block(255).b), "H");
  // The letters have a fixed order, whatever the order of the setter calls: A, then K for the tone
  // channel, then B. H stands alone when none of them applies.
  EXPECT_EQ(GetMonOptionLetters(Block(255).OptionA().OptionB().Channels({0, 2}).b), "AKB");
  EXPECT_EQ(GetMonOptionLetters(Block(7).OptionA().b), "") << "not an own model code";
  EXPECT_EQ(GetMonOptionLetters(Block(255).Family(1).b), "") << "not the own family";
}

TEST(FormatVdlRevision, CleansSdkRevisionTexts) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The $ signs and the leading keyword go first, then the time after the date. A date keyword
  // further in is removed with one space before it, so "A  Date:" leaves one space. At the very
  // start the keyword stays, and a date shorter than ten characters is not cut.
  const Case cases[] = {
      {"", ""},
      {" \t ", ""},
      {"$Revision: 1.23 $", "1.23 "},
      {"Rev.7", "7"},
      {"$Revision: 1.23 $  $Date: 2015/03/12 10:22:33 $", "1.23  2015/03/12"},
      {"Date: 2015/03/12 10", "Date: 2015/03/12"},
      {"Date: 2015/03/1", "Date: 2015/03/1"},
      {"A  Date: 2015/03/12 10:22:33", "A 2015/03/12"},
      {"$Revision: 1234 $ $Date: 2010-05-06 12:34:56 $", "1234 2010-05-06"},
      // Without a date keyword nothing is cut from the middle: the text stays as the SDK gave it.
      {"firmware build for the clinic 2010", "firmware build for the clinic 2010"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatVdlRevision(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace sfygox
