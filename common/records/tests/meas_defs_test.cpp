// Tables of value kinds, columns, panels, pictures and marks.
#include "records/meas_defs.h"

#include <gtest/gtest.h>

#include "records/boundary_tables.h"

namespace pulvo {
namespace {

TEST(MeasDefs, ChartPanelsAndRegressionValues) {
  struct Case {
    int index;
    // Indexes 0 to 13 are the ends of the valid range; 14 and -1 lie just outside it and give
    // viALL.
    TValue value;
  } charts[] = {{0, viAct}, {1, viSYS}, {8, vidPdt}, {13, viSEVR}, {14, viALL}, {-1, viALL}};
  for (const auto& c : charts) EXPECT_EQ(ChartIdxToValue(c.index), c.value) << c.index;

  // A value that is not in CorrValues gives -1, so callers have to test the result before using it
  // as an index.
  EXPECT_EQ(CorrValueIndex(viMBPao), -1);
  EXPECT_EQ(CorrValueIndex(viSEVR), 18);
  EXPECT_EQ(CorrValueIndex(viAct), 0);
  EXPECT_EQ(CorrValueIndex(viSYS_A), 3);
  // The round trip also proves that the entries differ: a value listed twice could not return both
  // of its positions.
  for (int i = 0; i < kCorrValueCount; ++i) EXPECT_EQ(CorrValueIndex(CorrValues[i]), i);

  EXPECT_EQ(ColumnNames[13], "HR");
  EXPECT_EQ(ColumnInterfaceKeys[13], "tiHRT");
  EXPECT_EQ(ColumnNames[27], "W");
  EXPECT_EQ(ColumnInterfaceKeys[24], "tiQual");
  EXPECT_EQ(ChartPanelNames[8], "(dP/dt)max");
  EXPECT_EQ(ChartInterfaceKeys[1], "ciSYSDIA");
}

TEST(MeasDefs, PicturesOfPositionsAndCauses) {
  struct Position {
    // Code 13 shares picture 6 with code 6, while its neighbours 12 and 14 have no picture and
    // give -1.
    int code, index;
  } positions[] = {{0, 0}, {5, 5}, {6, 6}, {7, 7}, {11, 11}, {12, -1}, {13, 6}, {14, -1}, {-1, -1}};
  for (const auto& p : positions) EXPECT_EQ(BodyPositionIndex(p.code), p.index) << p.code;
  EXPECT_EQ(ResultIconNames[6], "LayBack");

  struct Cause {
    TMeasCause cause;
    // The two functions differ for mcUnknown: the icon index is -2, but the picture is -1 like
    // that of the other causes without one. The last row ties the highest cause to the end of the
    // icon table, so kResultIconCount must be 27.
    int icon, picture;
  } causes[] = {
      {mcUnknown, -2, -1},
      {mcPlanned, 12, 12},
      {mcNotUsed0, -1, -1},
      {mcEventBtnVerifAfterRst, 24, 24},
      {mcNotUsed1, -1, -1},
      {mcEventExternalResetAdaptiveAfterRst, 26, kResultIconCount - 1},
      {16, -1, -1},
  };
  for (const auto& c : causes) {
    EXPECT_EQ(MeasCauseIconIndex(c.cause), c.icon) << int(c.cause);
    EXPECT_EQ(MeasCausePicture(c.cause), c.picture) << int(c.cause);
  }
  EXPECT_EQ(ResultIconNames[26], "externalResetAdaptiveAfterRst");
}

TEST(MeasDefs, QualityMarks) {
  struct Case {
    TMeasQuality quality;
    // The bare 6 shows that a number after the listed qualities is marked like an error, not left
    // unmarked like a reliable reading.
    const char* mark;
  } cases[] = {{mq_NonMeas, "#"},     {mq_Error, "#"},        {mq_OutOfBounds, "?"}, {mq_Motions, "?"},
               {mq_WrongSDRatio, "?"}, {mq_Reliable, ""},     {6, "#"}};
  for (const auto& c : cases) EXPECT_EQ(QualityMark(c.quality), c.mark) << int(c.quality);
}

TEST(BoundaryTables, PortKindsExtensionsAndMarks) {
  // 60 is 4 + 8 + 16 + 32, so read as a bit set it holds elements 2 to 5.
  EXPECT_EQ(DefaultPortDeviceTypes, 60);
  EXPECT_FALSE(SFX_SET_HAS(DefaultPortDeviceTypes, pdt_COM));
  EXPECT_EQ(ImportFileExts[itRPT], ".rpt");
  EXPECT_EQ(ImportFileExts[itVendal], ".sig");
  EXPECT_EQ(MarkDefs[mtIndefined].Color, 0u);
  EXPECT_EQ(MarkDefs[mtEmptStepStart].Color, 0xFF00FFu);
  EXPECT_EQ(MarkDefs[mtPeakRaiseMin].Color, 0x800000u) << "navy: blue in the third byte";
  EXPECT_EQ(MarkDefs[mtInstRaiseMax].Color, 0x000080u) << "maroon: red in the low byte";
  // Green and blue are both at half strength, in the second and third bytes, and the red low byte
  // is zero.
  EXPECT_EQ(MarkDefs[mtIncisura].Color, 0x808000u) << "teal";
  EXPECT_EQ(MarkDefs[mtIncisura].Sign, "Ic");
  EXPECT_EQ(MarkDefs[mtStepPress].Sign, "");
}

}  // namespace
}  // namespace pulvo
