// The "Pulse wave" page with the stand-in of the outside analysis library beside the device library:
// waves only for readings of good enough quality, and two charts of equal height.
#include "signal_pages/pulse_wave_page.h"
#include "signal_test_support.h"

#include <QSplitter>
#include <QTest>
#include <memory>

namespace pulvo {
namespace {

using test::App;
using test::OpenRecord;
using test::SamplePath;

TEST(PulseWavePage, OnlyReadingsOfGoodEnoughQualityShowTheirPulseWaves) {
  App();
  OpenRecord record(SamplePath("DIP00005.kvf"));
  ASSERT_TRUE(record.IsOpen());
  const int row = record.FindReading([](int32_t) { return true; });
  ASSERT_GT(row, 0);
  TPulseWavePage page(record.Handle());
  page.resize(500, 400);
  page.show();
  struct Case {
    TMeasQuality quality;
    bool waves;
  };
  const Case cases[] = {{mq_NonMeas, false}, {mq_Error, false},       {mq_OutOfBounds, false},
                        {mq_Motions, true},  {mq_WrongSDRatio, true}, {mq_Reliable, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(TPulseWavePage::ShowsPulseWaves(c.quality), c.waves) << int(c.quality);
    page.SetReading(row, c.quality);
    page.Activate();
    EXPECT_EQ(page.Chart_Arm->Series[0].Count() > 0, c.waves) << "quality " << int(c.quality);
    EXPECT_EQ(page.Chart_Aorta->Series[0].Count() > 0, c.waves) << "quality " << int(c.quality);
    // Empty charts say why instead of showing bare axes.
    if (!c.waves) {
      EXPECT_EQ(page.Chart_Arm->EmptyText, QStringLiteral("No pulse wave: the reading is not reliable."))
          << "quality " << int(c.quality);
    }
  }
  // A row without a raw record (an event or a failed reading) shows none either.
  const int event = [&] {
    for (int r = 1; r <= ::GetMeasCount(record.Handle()); ++r)
      if (::WaveExist(record.Handle(), r) == SFX_FALSE) return r;
    return 0;
  }();
  ASSERT_GT(event, 0);
  page.SetReading(event, mq_Reliable);
  EXPECT_EQ(page.Chart_Arm->Series[0].Count(), 0);
  EXPECT_EQ(page.Chart_Aorta->EmptyText, QStringLiteral("No pulse wave: the reading has no raw record."));
  EXPECT_TRUE(page.Chart_Aorta->IsEmpty());
}

TEST(PulseWavePage, TheTwoChartsShareTheHeightAlsoAfterTheSplitterMoved) {
  App();
  TPulseWavePage page(-1);
  page.resize(500, 401);
  page.show();
  QCoreApplication::processEvents();
  auto equal = [&] {
    const QList<int> sizes = page.Splitter1->sizes();
    return sizes.size() == 2 && std::abs(sizes[0] - sizes[1]) <= 1;
  };
  EXPECT_TRUE(equal());
  page.Splitter1->setSizes({300, 95});
  emit page.Splitter1->splitterMoved(300, 1);
  EXPECT_TRUE(equal()) << page.Splitter1->sizes()[0] << " " << page.Splitter1->sizes()[1];
  page.resize(500, 300);
  QCoreApplication::processEvents();
  EXPECT_TRUE(equal());
}

}  // namespace
}  // namespace pulvo
