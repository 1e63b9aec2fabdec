// One signal panel on generated records: how a reading opens, the zoom steps and moves, the marks by
// the visible span, the crosses and their read-out, the kept view, the scroll bar, and a drawing that
// loses nothing of the signal when thousands of samples meet a few hundred pixel columns.
#include "controls/signals/signal_panels.h"
#include "records/lib_records.h"
#include "signal_test_support.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <memory>

namespace pulvo {
namespace {

using test::App;
using test::CountColor;
using test::OpenRecord;
using test::SamplePath;

class SignalPanelTest : public ::testing::Test {
 protected:
  void SetUp() override { App(); }

  // A shown container over the record, 800 x 327 pixels.
  TBPSignalPanels* Show(const OpenRecord& record) {
    Host = std::make_unique<QWidget>();
    Host->resize(800, 327);
    auto* panels = new TBPSignalPanels(Host.get(), true, record.Handle(), bpspwmAuto, false);
    Host->show();
    QCoreApplication::processEvents();
    return panels;
  }

  static void Expect(const TPlotAxis& axis, double min, double max, const char* why) {
    EXPECT_NEAR(axis.Minimum, min, 1e-6) << why;
    EXPECT_NEAR(axis.Maximum, max, 1e-6) << why;
  }

  // Renders the panel's chart as it is now.
  static QImage Grab(TBPSignalPanel* panel) {
    QImage image(panel->Chart->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    panel->Chart->render(&image);
    return image;
  }

  std::unique_ptr<QWidget> Host;
};

// The first reading of DIP00005 (pressure only) whose record lasts more than 22 and at most 33 seconds.
int ThirtySecondReading(const OpenRecord& record, bool withMarks) {
  return record.FindReading([withMarks](int32_t p) {
    const float last = ::GetSampleTime(p, ::GetNumOfSamples(p) - 1);
    return last > 22 && last <= 33 && (!withMarks || ::CountEdMarks(p, mtStepAmpl) > 0);
  });
}

TEST_F(SignalPanelTest, AThirtySecondRecordOpensAt44SecondsWithItsFullRangeAt33AndItsValuesFitted) {
  OpenRecord record(SamplePath("DIP00005.kvf"));
  ASSERT_TRUE(record.IsOpen());
  const int row = ThirtySecondReading(record, false);
  ASSERT_GT(row, 0);
  TBPSignalPanels* panels = Show(record);
  ASSERT_EQ(panels->Count(), 1);
  panels->FillData(row);
  TBPSignalPanel* panel = panels->GetItems(0);
  Expect(panel->Chart->BottomAxis(), 0, 44, "a new reading opens with 22 steps of 2 s");
  EXPECT_FLOAT_EQ(panel->MRect.MinX, 0);
  EXPECT_FLOAT_EQ(panel->MRect.MaxX, 33);
  // The value axis is fitted to the samples inside the window: the whole record.
  const int32_t p = ::OpenMeasProcess(record.Handle(), row);
  const int n = ::GetNumOfSamples(p);
  const double low = ::GetMinR(p, 1, 0, n - 1), high = ::GetMaxR(p, 1, 0, n - 1);
  ::FreeMeasProcess(p);
  Expect(panel->Chart->LeftAxis(), low, high, "fitted to the new reading");
  EXPECT_EQ(panel->NumOfSamples(), n);
  // The reading's levels come from its row.
  TMeasRecLib rec;
  ASSERT_NE(::GetMeasRec(record.Handle(), row, &rec), SFX_FALSE);
  EXPECT_FLOAT_EQ(panel->Press[0], rec._SYS);
  EXPECT_FLOAT_EQ(panel->Press[1], rec._DIA);
  EXPECT_FLOAT_EQ(panel->Press[2], rec._MBP);
}

TEST_F(SignalPanelTest, StepsNarrowAndWidenAnAxisFromItsMinimum) {
  OpenRecord record(SamplePath("DIP00005.kvf"));
  TBPSignalPanels* panels = Show(record);
  TBPSignalPanel* panel = panels->GetItems(0);
  constexpr auto kTime = TPlotAxisId::Bottom, kValue = TPlotAxisId::Left;
  struct Case {
    TPlotAxisId axis;
    double min, max;
    bool stretch;
    double expectedMax;
    const char* why;
  };
  const Case cases[] = {
      {kTime, 0, 44, true, 33, "44 s (step 9) narrows to 33 s"},
      {kTime, 0, 44, false, 55, "44 s widens to 55 s"},
      {kTime, 10, 40, true, 32, "a 30 s window made by the mouse: 22 s"},
      {kTime, 10, 40, false, 54, "a 30 s window made by the mouse: 44 s"},
      {kTime, 0, 110, false, 110, "the widest window stays"},
      {kTime, 0, 0.22, true, 0.22, "the narrowest window stays"},
      {kValue, 40, 160, true, 140, "120 mmHg fits 10 x 20: one step narrower is 10 x 10"},
      {kValue, 40, 160, false, 540, "one step wider is 10 x 50"},
      {kValue, 40, 40.2, true, 40.2, "the narrowest range stays"},
      {kValue, 40, 540, false, 540, "the widest range stays"},
  };
  for (const Case& c : cases) {
    panel->SetAxisRange(c.axis, c.min, c.max);
    if (c.axis == kTime) {
      if (c.stretch) panel->StretchXNextStep();
      else panel->PressXNextStep();
      EXPECT_NEAR(SignalTimeWindow().Max, c.expectedMax, 1e-9) << c.why << ": kept for all panels";
    } else {
      if (c.stretch) panel->StretchYNextStep();
      else panel->PressYNextStep();
    }
    Expect(panel->Chart->Axis(c.axis), c.min, c.expectedMax, c.why);
  }
}

TEST_F(SignalPanelTest, MarksAppearInShortViewsAndVanishAboveFiftySeconds) {
  OpenRecord record(SamplePath("DIP00005.kvf"));
  const int row = ThirtySecondReading(record, true);
  ASSERT_GT(row, 0);
  TBPSignalPanels* panels = Show(record);
  panels->FillData(row);
  TBPSignalPanel* panel = panels->GetItems(0);
  ASSERT_FALSE(panel->MarksCollector.empty());
  const TMarksElement* starts = nullptr;
  for (const auto& e : panel->MarksCollector)
    if (e->MarkType == mtStepStart) starts = e.get();
  ASSERT_NE(starts, nullptr);
  ASSERT_GT(starts->Count(), 0);
  const double first = starts->A1MarkX.front();
  const QRgb lime = qRgb(0, 255, 0);  // the colour of the step marks

  panel->SetAxisRange(TPlotAxisId::Bottom, first - 2, first + 3);
  QImage image = Grab(panel);
  EXPECT_GT(CountColor(image, panel->Chart->ChartRect(), lime), 0) << "a 5 s view shows the step marks";

  panel->SetAxisRange(TPlotAxisId::Bottom, 0, 33);
  image = Grab(panel);
  EXPECT_GT(CountColor(image, panel->Chart->ChartRect(), lime), 0) << "a 33 s view still shows them";

  panel->SetAxisRange(TPlotAxisId::Bottom, 0, 51);
  image = Grab(panel);
  EXPECT_EQ(CountColor(image, panel->Chart->ChartRect(), lime), 0) << "above 50 s no marks";

  panel->DrawMarks = false;
  panel->SetAxisRange(TPlotAxisId::Bottom, first - 2, first + 3);
  image = Grab(panel);
  EXPECT_EQ(CountColor(image, panel->Chart->ChartRect(), lime), 0) << "switched off for printing";
}

TEST_F(SignalPanelTest, CrossesAreSetByTheMouseAndReadOutWithTheirDifference) {
  OpenRecord record(SamplePath("DIP00005.kvf"));
  const int row = ThirtySecondReading(record, false);
  TBPSignalPanels* panels = Show(record);
  panels->FillData(row);
  TBPSignalPanel* panel = panels->GetItems(0);
  panels->CrossStateAction();
  ASSERT_EQ(panel->CondType, cCross);
  TPlotChart* chart = panel->Chart;
  const QRect r = chart->ChartRect();
  const QPoint a(r.left() + r.width() / 5, r.top() + r.height() / 3);
  const QPoint b(r.left() + r.width() / 2, r.top() + 2 * r.height() / 3);
  QTest::mouseClick(chart, Qt::RightButton, Qt::NoModifier, b);
  QStringList lines = panel->CrossReadOut();
  ASSERT_EQ(lines.size(), 1) << "only cross 2: no difference";
  EXPECT_TRUE(lines[0].startsWith("Meas2: ")) << lines[0].toStdString();

  QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, a);
  lines = panel->CrossReadOut();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("Meas1: "));
  EXPECT_TRUE(lines[1].startsWith("Meas2: "));
  EXPECT_TRUE(lines[2].startsWith("Diff: "));
  const double dt = std::fabs(panel->Cross2.X - panel->Cross1.X), dv = std::fabs(panel->Cross2.Y - panel->Cross1.Y);
  EXPECT_EQ(lines[2], "Diff: " + QString::number(dt, 'f', 2) + ", " + QString::number(dv, 'f', 2));
  EXPECT_NEAR(panel->Cross1.X, chart->PixelToX(a.x()), 1e-4);
  EXPECT_NEAR(panel->Cross1.Y, chart->PixelToY(a.y()), 1e-4);

  // A right click above the value range but inside the time range moves only the time of cross 2.
  const float oldY = panel->Cross2.Y;
  const QPoint above(r.left() + r.width() / 2, r.top() - 3);
  QTest::mouseClick(chart, Qt::RightButton, Qt::NoModifier, above);
  EXPECT_NEAR(panel->Cross2.X, chart->PixelToX(above.x()), 1e-4);
  EXPECT_FLOAT_EQ(panel->Cross2.Y, oldY);

  // Zooming to the crosses: their rectangle widened by 5 % on each side.
  const float t1 = std::min(panel->Cross1.X, panel->Cross2.X), t2 = std::max(panel->Cross1.X, panel->Cross2.X);
  panels->ToCrossClick();
  Expect(chart->BottomAxis(), t1 - 0.05 * (t2 - t1), t2 + 0.05 * (t2 - t1), "zoomed to the crosses");

  // Leaving the mode clears the crosses.
  panels->HandStateAction();
  EXPECT_TRUE(panel->CrossReadOut().isEmpty());
  EXPECT_FLOAT_EQ(panel->Cross1.X, -1000);
  EXPECT_FLOAT_EQ(panel->Cross2.Y, -1000);
}

TEST_F(SignalPanelTest, MovesStayInsideTheRecordAndDraggingFollowsTheMouse) {
  OpenRecord record(SamplePath("DIP00005.kvf"));
  const int row = ThirtySecondReading(record, false);
  TBPSignalPanels* panels = Show(record);
  panels->FillData(row);
  TBPSignalPanel* panel = panels->GetItems(0);
  TPlotChart* chart = panel->Chart;

  // The 44 s window is wider than the 33 s record: the first move shows the whole record.
  panels->MoveGraph(gdRight, gsSlow);
  Expect(chart->BottomAxis(), 0, 33, "pinned to the record");
  // Moving left from the start stays at the start with the window's width.
  panel->SetAxisRange(TPlotAxisId::Bottom, 0, 10);
  panels->MoveGraph(gdLeft, gsFast);
  Expect(chart->BottomAxis(), 0, 10, "pinned to the start");
  // A slow move to the right shifts by 5 pixels' worth of time.
  const double perPixel = 10.0 / chart->ChartRect().width();
  panels->MoveGraph(gdRight, gsSlow);
  Expect(chart->BottomAxis(), 5 * perPixel, 10 + 5 * perPixel, "five pixels later");

  // In the hand mode the signal follows a drag: 40 pixels to the left shows later times.
  panels->HandStateAction();
  panel->SetAxisRange(TPlotAxisId::Bottom, 5, 15);
  const QPoint from = chart->ChartRect().center();
  QTest::mousePress(chart, Qt::LeftButton, Qt::NoModifier, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(from - QPoint(40, 0)), chart->mapToGlobal(QPointF(from - QPoint(40, 0))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(chart, &move);
  QTest::mouseRelease(chart, Qt::LeftButton, Qt::NoModifier, from - QPoint(40, 0));
  const double shift = 40 * 10.0 / chart->ChartRect().width();
  Expect(chart->BottomAxis(), 5 + shift, 15 + shift, "dragged 40 pixels");
}

TEST_F(SignalPanelTest, TheScrollBarFollowsTheWindowAndScrollsIt) {
  OpenRecord record(SamplePath("DIP00005.kvf"));
  const int row = ThirtySecondReading(record, false);
  TBPSignalPanels* panels = Show(record);
  panels->FillData(row);
  TBPSignalPanel* panel = panels->GetItems(0);
  QScrollBar* bar = panels->SignalsScrollBar;
  QCoreApplication::processEvents();
  EXPECT_TRUE(bar->isHidden()) << "the whole record fits the window: nothing to scroll";
  panels->StretchXNextStep();
  panels->StretchXNextStep();  // 22 s of a 33 s record
  panel->DrawData();
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 11);
  bar->setValue(5);
  Expect(panel->Chart->BottomAxis(), 5, 27, "scrolled to 5 s");
  panel->ScrollX(5);
  Expect(panel->Chart->BottomAxis(), 5, 27, "scrolling to the current position does nothing");
}

TEST_F(SignalPanelTest, TheKeptViewSurvivesTheNextReadingAndOtherwiseEachOpensAt44Seconds) {
  OpenRecord record(SamplePath("DIP00005.kvf"));
  const int first = ThirtySecondReading(record, false);
  const int next = record.FindReading([](int32_t) { return true; }, first + 1);
  ASSERT_GT(next, 0);
  TBPSignalPanels* panels = Show(record);
  panels->FillData(first);
  TBPSignalPanel* panel = panels->GetItems(0);
  panel->SetAxisRange(TPlotAxisId::Bottom, 10, 20);
  panel->SetAxisRange(TPlotAxisId::Left, 50, 90);
  panel->SaveCurrentRect();
  panels->SaveRClick();
  panels->FillData(next);
  Expect(panel->Chart->BottomAxis(), 10, 20, "R keeps the time window");
  Expect(panel->Chart->LeftAxis(), 50, 90, "R keeps the value range unfitted");
  panels->SaveRClick();
  panels->FillData(first);
  Expect(panel->Chart->BottomAxis(), 0, 44, "without R a reading opens at 44 s");
}

TEST_F(SignalPanelTest, AWidenedWindowSurvivesTheNextLayout) {
  // Every time-axis step is kept as the program's window, so that a later layout of the container
  // (a resize) does not take the panels back to an older window.
  OpenRecord record(SamplePath("DIP00001.kvf"));
  TBPSignalPanels* panels = Show(record);
  panels->FillData(record.FindReading([](int32_t) { return true; }));
  struct Case {
    std::function<void()> step;
    double max;
    const char* why;
  };
  const Case cases[] = {
      {[&] { panels->PressXNextStep(); }, 55, "compressed"},
      {[&] { panels->StretchXNextStep(); }, 44, "stretched"},
      {[&] { panels->UndoZoomX(); }, 33, "fitted to the record"},
  };
  for (const Case& c : cases) {
    c.step();
    Host->resize(Host->width() + 10, Host->height());
    QCoreApplication::processEvents();
    for (TBPSignalPanel* panel : panels->Panels())
      Expect(panel->Chart->BottomAxis(), 0, c.max, c.why);
  }
}

TEST_F(SignalPanelTest, TheReducedDrawingCoversThePixelsOfEverySample) {
  // Each pixel column draws where the signal enters it, its extremes and where it leaves; drawn with
  // every sample the same signal must cover the same pixels, give or take one pixel. In a window that
  // cuts the record, the samples outside it only lead the line to the plot's edges.
  OpenRecord record(SamplePath("DIP00001.kvf"));
  const int row = record.FindReading([](int32_t p) { return ::GetNumOfSamples(p) > 3000; });
  ASSERT_GT(row, 0);
  TBPSignalPanels* panels = Show(record);
  panels->FillData(row);
  struct Case {
    int channel;
    double from, to;  // the window; to 0: the whole record
    const char* why;
  };
  const Case cases[] = {
      {0, 0, 0, "the pressure, whole"},
      {1, 0, 0, "the spiky ECG, whole"},
      {0, 10, 20, "the pressure, cut on both sides"},
      {1, 12.3, 17.9, "the ECG, cut on both sides"},
  };
  for (const Case& c : cases) {
    TBPSignalPanel* panel = panels->GetItems(c.channel);
    panel->DrawMarks = false;
    panel->Press = {0, 0, 0};
    if (c.to > 0) panel->SetAxisRange(TPlotAxisId::Bottom, c.from, c.to);
    else panel->UndoZoomX();
    panel->SetAxisRange(TPlotAxisId::Left, panel->MRect.MinY, panel->MRect.MaxY);
    TPlotChart* chart = panel->Chart;
    const QRect r = chart->ChartRect();
    if (c.to == 0) {
      ASSERT_GT(panel->NumOfSamples(), 2 * r.width()) << "more samples than columns";
    }
    const QImage drawn = Grab(panel);

    QImage reference(chart->size(), QImage::Format_RGB32);
    reference.fill(Qt::white);
    {
      QPainter p(&reference);
      p.setClipRect(QRectF(r.left(), r.top(), r.width() + 1, r.height() + 1));
      p.setPen(QPen(Qt::black, 1));
      QPolygonF line;
      for (size_t i = 0; i < panel->Xarr.size(); ++i)
        line << QPointF(chart->XToPixel(panel->Xarr[i]), chart->YToPixel(panel->Yarr[i]));
      p.drawPolyline(line);
    }
    // Black pixels inside the plot and on its right edge, where samples after a window would pile up if
    // they were clamped there (the axes are black too, so their lines stay out).
    const QRect inside = r.adjusted(2, 1, 1, -1);
    auto black = [](const QImage& image, int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0; };
    auto near = [&](const QImage& image, int x, int y) {
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          if (image.rect().contains(x + dx, y + dy) && black(image, x + dx, y + dy)) return true;
      return false;
    };
    int referencePixels = 0, missing = 0, extra = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
      for (int x = inside.left(); x <= inside.right(); ++x) {
        if (black(reference, x, y)) {
          ++referencePixels;
          if (!near(drawn, x, y)) ++missing;
        }
        if (black(drawn, x, y) && !near(reference, x, y)) ++extra;
      }
    }
    EXPECT_GT(referencePixels, r.width() / 2) << c.why;
    EXPECT_EQ(missing, 0) << c.why << ": pixels of the signal the reduced drawing lost";
    EXPECT_EQ(extra, 0) << c.why << ": pixels the reduced drawing made up";
  }
}

// The tools of the strip at the design's places where the panel has room, and all on the strip, smaller
// and closer, on a panel as low as a third of a low signal display (the quality check's tone channel).
TEST(SignalPanelTools, EveryToolStaysOnTheStripOfALowPanel) {
  App();
  struct Case {
    int height;
    bool designPlaces;
  } cases[] = {{200, true}, {120, true}, {112, false}, {104, false}, {100, false}};
  for (const Case& c : cases) {
    QWidget host;
    host.resize(600, c.height);
    auto* panel = new TBPSignalPanel(&host);
    panel->BuildPanel();
    panel->setGeometry(0, 0, 600, c.height);
    host.show();
    QCoreApplication::processEvents();
    int i = 0;
    for (QToolButton* tool : {panel->_StepUp, panel->_StepDown, panel->_UndoZoomY, panel->_ToCross}) {
      const QWidget* strip = tool->parentWidget();
      EXPECT_TRUE(strip->rect().contains(tool->geometry()))
          << c.height << " px: tool " << i << " at " << tool->y() << "+" << tool->height() << " on a strip of "
          << strip->height();
      EXPECT_GE(tool->height(), 18) << c.height << " px: tool " << i;
      if (c.designPlaces) {
        EXPECT_EQ(tool->geometry(), QRect(3, 21 + 24 * i, 22, 22)) << c.height << " px: tool " << i;
      }
      ++i;
    }
  }
}

}  // namespace
}  // namespace pulvo
