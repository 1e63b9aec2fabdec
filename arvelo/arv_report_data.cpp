/*
 * Turns the calculated values of an examination into what the report prints. The two table
 * functions start from the stiffness tables and add the ankle's reading and the indexes made from
 * it, and FillReportPage3 writes captions and values into the report record. ChartPicture records
 * a chart as a picture at a given size. The functions keep no state between calls; results go out
 * through return values and reference arguments.
 */
#include "arv_report_data.h"

#include "controls/signals/plot_chart.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QPainter>

namespace pulvo {

TResultTable ReportTable1(TArvInfo& arv) {
  TResultTable t = StiffnessTable1(arv, vsUnknown, vmArm);
  const QString sys =
      TranslateText(ValueShortNames[viSYS]) + QStringLiteral(", ") + TranslateText(ValueUnits[viSYS]) + QStringLiteral(" (");
  t.SetText(0, 1, sys + TranslateText("Arm") + u')');
  // Row 1 already holds the arm's SYS and only gets a new caption; inserting at 2 moves the later
  // rows down and makes room for the ankle.
  t.InsertRow(2);
  t.SetText(0, 2, sys + TranslateText("Ankle") + u')');
  const TMeasValue ankle = arv.GetCalculatedValue(vmLeg, vsUnknown, viSYS);
  t.SetText(1, 2, ankle.IsValueValid ? FormatParamValue(viSYS, ankle.MeasValue) : QStringLiteral("-"));
  t.Cell(1, 2).Color = ValueColor(arv, vmLeg, vsUnknown, viSYS);
  return t;
}

TResultTable ReportTable2(TArvInfo& arv, bool& warningVisible, QString& warning) {
  const TResultTable stiffness = StiffnessTable2(arv, vsUnknown, vmArm);
  // Of these five rows, 3 and 4 are filled below, so the copied table should bring rows 0 to 2
  // only.
  TResultTable t(5, stiffness.ColumnWidths(), 0, 1);
  for (int r = 0; r < stiffness.RowCount(); ++r)
    for (int c = 0; c < stiffness.ColCount(); ++c) t.Cell(c, r) = stiffness.Cell(c, r);
  t.SetText(0, 3, TranslateText("Brachial-ankle index (BAI)"));
  t.SetText(0, 4, TranslateText("Ankle-brachial index (ABI)"));
  warningVisible = false;
  warning.clear();
  const TMeasValue ankle = arv.GetCalculatedValue(vmLeg, vsUnknown, viSYS);
  const TMeasValue arm = arv.GetCalculatedValue(vmArm, vsUnknown, viSYS);
  // Each reading is a divisor once, the ankle's for BAI and the arm's for ABI, so neither may be
  // 0.
  const bool both = ankle.IsValueValid && arm.IsValueValid && ankle.MeasValue != 0 && arm.MeasValue != 0;
  const QString dash = QStringLiteral("-");
  if (both) {
    const TAnkleAmplitudeCheck check =
        CheckAnkleAmplitudes(arv.MaxStepAmplitude(arv.GetValueMeasNum(vmLeg, vsUnknown, viSYS)),
                             arv.MaxStepAmplitude(arv.GetValueMeasNum(vmArm, vsUnknown, viSYS)));
    if (check.Measured) {
      if (check.LowAmplitude) {
        t.SetText(1, 3, dash);
        t.SetText(2, 3, dash);
        warningVisible = true;
        warning = LowAnkleAmplitudeText();
        if (check.LowRatio) warning += u'\n' + LowAmplitudeRatioText(check.Ratio);
      } else {
        const double bai = static_cast<double>(arm.MeasValue) / ankle.MeasValue;
        t.SetText(1, 3, IndexText(bai));
        t.SetText(2, 3, BAIClassText(bai));
        // A low ratio alone keeps the BAI and adds a warning, which then turns the ABI into a dash
        // below.
        if (check.LowRatio) {
          warningVisible = true;
          warning = LowAmplitudeRatioText(check.Ratio);
        }
      }
    }
  } else {
    t.SetText(1, 3, dash);
    t.SetText(2, 3, dash);
  }
  if (both && !warningVisible) {
    // With arm 130 and ankle 143 the ABI is 1.1 and the BAI about 0.91.
    const double abi = static_cast<double>(ankle.MeasValue) / arm.MeasValue;
    t.SetText(1, 4, IndexText(abi));
    t.SetText(2, 4, ABIClassText(abi));
  } else {
    t.SetText(1, 4, dash);
    t.SetText(2, 4, dash);
  }
  return t;
}

void FillReportPage3(TArvInfo& arv, TarvReportSetupData& data) {
  const std::vector<TAgeValue> values = VascularAgeValues(arv, vsUnknown);
  // Both arrays must follow the order of VascularAgeValues, since entries are matched by position
  // alone.
  QString* captions[] = {&data.Page3SYSCaption, &data.Page3DIACaption, &data.Page3SYSaoCaption,
                         &data.Page3DIAaoCaption, &data.Page3AIxCaption, &data.Page3PPACaption};
  QString* texts[] = {&data.Page3SYSValue, &data.Page3DIAValue, &data.Page3SYSaoValue,
                      &data.Page3DIAaoValue, &data.Page3AIxValue, &data.Page3PPAValue};
  for (size_t i = 0; i < values.size() && i < std::size(captions); ++i) {
    *captions[i] = values[i].Caption;
    // A missing value prints as "---" alone.
    *texts[i] = values[i].Text.startsWith(QLatin1String(kMissingText)) ? QString::fromLatin1(kMissingText) : values[i].Text;
  }
}

std::shared_ptr<const QPicture> ChartPicture(const TPlotChart& chart, const QSize& size) {
  // A copy is resized and drawn, so the chart passed in keeps its size.
  TPlotChart copy;
  copy.Title = chart.Title;
  copy.TitleFont = chart.TitleFont;
  copy.BottomAxis() = chart.BottomAxis();
  copy.LeftAxis() = chart.LeftAxis();
  copy.Series = chart.Series;
  copy.resize(size);
  auto picture = std::make_shared<QPicture>();
  {
    // The inner block ends the painter before the picture is used; recording is finished only
    // then.
    QPainter p(picture.get());
    copy.render(&p);
  }
  picture->setBoundingRect(QRect(QPoint(0, 0), size));
  return picture;
}

}  // namespace pulvo
