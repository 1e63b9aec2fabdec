/*
 * Shows one reading as a large curve above three columns of step charts, two charts to a column.
 * The current step number is the shared state: keys, clicks and a change of reading set it and
 * then call ShowStep, which hands it to the drawing code together with all the charts. The marks
 * are drawn after each chart from the same reading number.
 */
#include "signal_pages/oscil_curve_page.h"

#include "controls/signals/signal_scales.h"
#include "util/rounding.h"

#include <QGuiApplication>
#include <QPalette>

namespace pulvo {

TOscilCurvePage::TOscilCurvePage(int32_t fileHandle, QWidget* parent) : TRawRecordPage(fileHandle, parent) {
  setObjectName(QStringLiteral("DomeSheet"));
  BigDomeChart = new TPlotChart(this);
  PrepareOscilCurveChart(BigDomeChart);
  BigDomeChart->OnAfterDraw = [this](QPainter& p) {
    DrawOscilCurveMarks(FFileHandle, BigDomeChart, p, FCurMeasNum, FCurStepNum);
  };
  // The click arrives in pixels and is converted to the chart's horizontal axis before the step is
  // looked up.
  BigDomeChart->OnClick = [this](QPointF at) { SelectStepAt(BigDomeChart->PixelToX(at.x())); };
  const QColor neighbour = QGuiApplication::palette().color(QPalette::Button);
  for (size_t i = 0; i < 3; ++i) {
    ChM[i] = new TPlotChart(this);
    ChD[i] = new TPlotChart(this);
    PrepareStepChart(ChM[i]);
    PrepareStepChart(ChD[i]);
    TPlotChart* step = ChM[i];
    // The chart pointer is captured by value, because the local variable is gone when the chart is
    // painted later.
    step->OnAfterDraw = [this, step](QPainter& p) { DrawOscilStepChart(FFileHandle, step, p, FCurMeasNum); };
    // The current step stands out in white between its neighbours.
    for (TPlotChart* chart : {ChM[i], ChD[i]}) {
      const QColor back = i == 1 ? QColor(Qt::white) : neighbour;
      chart->BackColor = back;
      chart->BackWallColor = back;
      chart->ChartMargins = QMargins(2, 2, 6, 2);
    }
  }
  // Right and Left move the step; in the conclusion editor they move its cursor.
  AddKeyAction(QKeySequence(Qt::Key_Right), [this] { NextStep(); }, Qt::Key_Right);
  AddKeyAction(QKeySequence(Qt::Key_Left), [this] { PrevStep(); }, Qt::Key_Left);
}

void TOscilCurvePage::Activate() {
  FCurStepNum = 1;
  ShowStep();
  SetActionsActive(true);
}

// A step number chosen in the previous reading is not carried over; the new one starts at step 1.
void TOscilCurvePage::ReadingChanged() {
  FCurStepNum = 1;
  ShowStep();
}

void TOscilCurvePage::ShowStep() { ShowOscilCurveStep(FFileHandle, BigDomeChart, ChM, FCurStepNum, FCurMeasNum, ChD); }

void TOscilCurvePage::NextStep() {
  ++FCurStepNum;
  ShowStep();
}

void TOscilCurvePage::PrevStep() {
  --FCurStepNum;
  ShowStep();
}

void TOscilCurvePage::SelectStepAt(double x) {
  const std::vector<double> xs = CurvePointPositions(BigDomeChart);
  // With fewer than two curve points the click is ignored and the current step stays.
  if (xs.size() < 2) return;
  FCurStepNum = CurveStepAt(xs, x);
  ShowStep();
}

void TOscilCurvePage::resizeEvent(QResizeEvent*) {
  const int h = height(), w = width();
  const int third = w / 3;
  // The last row takes what the two rounded heights leave, so the rows always add up to the full
  // height: 800 gives 520, 182 and 98.
  const int curve = static_cast<int>(RoundHalfEven(0.65 * h));
  const int steps = static_cast<int>(RoundHalfEven(0.65 * (h - curve)));
  const int derivs = h - curve - steps;
  BigDomeChart->setGeometry(0, 0, w, curve);
  for (int i = 0; i < 3; ++i) {
    ChM[static_cast<size_t>(i)]->setGeometry(i * third, curve, third, steps);
    ChD[static_cast<size_t>(i)]->setGeometry(i * third, curve + steps, third, derivs);
  }
}

}  // namespace pulvo
