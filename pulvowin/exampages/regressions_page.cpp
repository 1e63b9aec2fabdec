/*
 * Shows how two value kinds of a record correlate, as a chart with the figures beside it. The
 * state is three choices: the bottom value, the left value and the time area. The constructor
 * builds the widgets and menus, sets the starting choices and fills the page. Afterwards CorrMI
 * and SelectInterval store a new choice, move the check mark and call FillCorrelationPage, which
 * has the chart, the figures and the reading count worked out afresh from the three fields.
 */
#include "exampages/regressions_page.h"

#include "controls/charts/analysis_charts.h"
#include "controls/charts/bp_chart.h"
#include "exam/text_grid.h"
#include "records/meas_defs.h"
#include "records/value_presence.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

// Makes an empty label for a computed figure; its text can be selected with the mouse, so the
// number can be copied.
QLabel* Figure(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QLabel* Caption(QWidget* parent, const char* text) {
  auto* label = new QLabel(TranslateText(text), parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace

TRegressionsPage::TRegressionsPage(int32_t fileHandle, QWidget* parent) : QWidget(parent), FFileHandle(fileHandle) {
  setObjectName(QStringLiteral("RegressionsView"));
  auto* layout = new QHBoxLayout(this);

  // The chart with its axis captions and menu buttons.
  GrCorrPanel = new QWidget(this);
  GrCorrPanel->setObjectName(QStringLiteral("GrCorrPanel"));
  auto* grid = new QGridLayout(GrCorrPanel);
  grid->setContentsMargins(0, 0, 0, 0);
  CorrChart = new TBPChart(GrCorrPanel);
  CorrChart->setObjectName(QStringLiteral("CorrChart"));
  SetupCorrelationChart(*CorrChart, false);
  // Both axis captions stay empty here. FillCorrelationPage writes them, so they follow the chosen
  // kinds.
  YCorrLabel = new QLabel(GrCorrPanel);
  YCorrLabel->setObjectName(QStringLiteral("YCorrLabel"));
  XCorrLabel = new QLabel(GrCorrPanel);
  XCorrLabel->setObjectName(QStringLiteral("XCorrLabel"));
  for (QLabel* label : {XCorrLabel, YCorrLabel}) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  sbLCorr3 = new QToolButton(GrCorrPanel);
  sbLCorr3->setObjectName(QStringLiteral("sbLCorr3"));
  sbBCorr3 = new QToolButton(GrCorrPanel);
  sbBCorr3->setObjectName(QStringLiteral("sbBCorr3"));
  sbLCorr3->setArrowType(Qt::RightArrow);
  sbBCorr3->setArrowType(Qt::UpArrow);
  auto* yBox = new QVBoxLayout;
  yBox->addStretch(1);
  yBox->addWidget(YCorrLabel);
  yBox->addWidget(sbLCorr3);
  yBox->addStretch(1);
  auto* xBox = new QHBoxLayout;
  xBox->addStretch(1);
  xBox->addWidget(XCorrLabel);
  xBox->addWidget(sbBCorr3);
  xBox->addStretch(1);
  grid->addLayout(yBox, 0, 0);
  grid->addWidget(CorrChart, 0, 1);
  grid->addLayout(xBox, 1, 1);
  // The stretch goes to the chart's cell alone, so the captions and buttons keep their size and
  // the chart takes the spare room.
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(0, 1);
  layout->addWidget(GrCorrPanel);

  // The figures and the periods.
  auto* figures = new QWidget(this);
  auto* col = new QVBoxLayout(figures);
  CorrLabel = Figure(figures, "CorrLabel");
  Line1Label = Figure(figures, "Line1Label");
  Line2Label = Figure(figures, "Line2Label");
  MPar1Label = Figure(figures, "MPar1Label");
  MPar2Label = Figure(figures, "MPar2Label");
  SigPar1Label = Figure(figures, "SigPar1Label");
  SigPar2Label = Figure(figures, "SigPar2Label");
  CountLabel = Figure(figures, "CountLabel");
  col->addWidget(Caption(figures, N_("Correlation coefficient:")));
  auto* r = new QHBoxLayout;
  r->addWidget(new QLabel(QStringLiteral("R = "), figures));
  r->addWidget(CorrLabel, 1);
  col->addLayout(r);
  col->addWidget(Caption(figures, N_("Regression lines:")));
  col->addWidget(Line1Label);
  col->addWidget(Line2Label);
  col->addWidget(Caption(figures, N_("Sample mean:")));
  col->addWidget(MPar1Label);
  col->addWidget(MPar2Label);
  col->addWidget(Caption(figures, N_("Standard deviation:")));
  col->addWidget(SigPar1Label);
  col->addWidget(SigPar2Label);
  auto* count = new QHBoxLayout;
  count->addWidget(Caption(figures, N_("Number of readings")));
  count->addWidget(CountLabel, 1);
  col->addLayout(count);
  col->addSpacing(12);
  auto* periods = new QHBoxLayout;
  FIntervals = new QButtonGroup(this);
  FIntervals->setExclusive(true);
  const char* names[] = {N_("All"), N_("Day"), N_("Night"), N_("Spec.")};
  for (int i = 0; i < 4; ++i) {
    auto* button = new QToolButton(figures);
    button->setObjectName(QStringLiteral("IntervCorrBtn%1").arg(i + 1));
    button->setText(TranslateText(names[i]));
    button->setCheckable(true);
    // Ids run from 1 and match the object names, while the array index and the time area run from
    // 0. "Night" has i = 2, so it gets id 3 and the name IntervCorrBtn3, and SelectInterval turns
    // the id back into area 2.
    FIntervals->addButton(button, i + 1);
    periods->addWidget(button);
    IntervCorrBtn[static_cast<size_t>(i)] = button;
  }
  periods->addStretch(1);
  col->addLayout(periods);
  col->addStretch(1);
  layout->addWidget(figures, 1);
  connect(FIntervals, &QButtonGroup::idClicked, this, &TRegressionsPage::SelectInterval);

  // Must come before RefreshCorrButtonState, which reads the entries of both menus. Throughout the
  // page, tag 0 means the bottom axis (X) and tag 1 the left axis (Y).
  BuildMenus();
  connect(sbBCorr3, &QToolButton::clicked, this, [this] { OpenMenu(0); });
  connect(sbLCorr3, &QToolButton::clicked, this, [this] { OpenMenu(1); });
  // The actions open the same menus as the two buttons, so a choice made either way ends in
  // CorrMI.
  actSelectX = new QAction(this);
  actSelectX->setObjectName(QStringLiteral("actSelectX"));
  actSelectY = new QAction(this);
  actSelectY->setObjectName(QStringLiteral("actSelectY"));
  connect(actSelectX, &QAction::triggered, this, [this] { OpenMenu(0); });
  connect(actSelectY, &QAction::triggered, this, [this] { OpenMenu(1); });

  RefreshCorrButtonState();
  // Checking a button from code does not send idClicked, so the matching time area is set and the
  // page filled by hand. The filling comes last because it writes to the chart and labels made
  // above.
  IntervCorrBtn[0]->setChecked(true);
  FCorrInterv = taALL24;
  FillCorrelationPage();
}

TRegressionsPage::~TRegressionsPage() = default;

// Builds one menu per axis with the entries in the order of CorrValues. RefreshCorrButtonState and
// CorrMI find an entry by its position, so a separator or an extra entry in between would shift
// them against the array.
void TRegressionsPage::BuildMenus() {
  for (int tag = 0; tag < 2; ++tag) {
    auto* menu = new QMenu(this);
    menu->setObjectName(tag == 0 ? QStringLiteral("pmBCorr") : QStringLiteral("pmLCorr"));
    // Each menu has a group of its own, so one kind is checked per axis and the same kind may be
    // checked on both.
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    const TValue current = tag == 0 ? FCorrBottomValue : FCorrLeftValue;
    for (int i = 0; i < kCorrValueCount; ++i) {
      const TValue kind = CorrValues[static_cast<size_t>(i)];
      QAction* item = menu->addAction(TranslateText(ValueShortNames[kind]) + QStringLiteral(", ") +
                                      TranslateText(ValueLongNames[kind]));
      item->setData(i);
      item->setCheckable(true);
      item->setChecked(kind == current);
      group->addAction(item);
      // The tag and index are captured by value because both loop variables are gone when the
      // entry is triggered.
      connect(item, &QAction::triggered, this, [this, tag, i] { CorrMI(tag, i); });
    }
    pms[static_cast<size_t>(tag)] = menu;
  }
}

// Both menus list the same kinds in the same order, so one look into the record settles the entry
// in each. Kinds without valid values are greyed out.
void TRegressionsPage::RefreshCorrButtonState() {
  const QList<QAction*> x = pms[0]->actions(), y = pms[1]->actions();
  for (int i = 0; i < kCorrValueCount && i < x.size() && i < y.size(); ++i) {
    const bool held = HoldsValidValues(FFileHandle, CorrValues[static_cast<size_t>(i)]);
    x[i]->setEnabled(held);
    y[i]->setEnabled(held);
  }
}

// Takes 0 for the bottom axis and any other number for the left one; a position outside CorrValues
// changes nothing. A call with 1 and 2 puts CorrValues[2] on the left axis and checks the third
// entry of that menu.
void TRegressionsPage::CorrMI(int bottomOrLeft, int valueOrder) {
  if (valueOrder < 0 || valueOrder >= kCorrValueCount) return;
  const TValue kind = CorrValues[static_cast<size_t>(valueOrder)];
  if (bottomOrLeft == 0)
    FCorrBottomValue = kind;
  else
    FCorrLeftValue = kind;
  const QList<QAction*> items = pms[static_cast<size_t>(bottomOrLeft == 0 ? 0 : 1)]->actions();
  // A click has already checked the entry, but a direct call has not. setChecked does not send
  // triggered, so this method is not entered again.
  if (valueOrder < items.size()) items[valueOrder]->setChecked(true);
  FillCorrelationPage();
}

void TRegressionsPage::SelectInterval(int button) {
  if (button < 1 || button > 4) return;
  // Relies on the first four TTimeArea values standing in button order: all, day, night, special.
  FCorrInterv = static_cast<TTimeArea>(button - 1);
  IntervCorrBtn[static_cast<size_t>(button - 1)]->setChecked(true);
  FillCorrelationPage();
}

// The X menu opens at its button's upper right corner, the Y menu at its button's lower left corner.
void TRegressionsPage::OpenMenu(int tag) {
  QToolButton* button = tag == 0 ? sbBCorr3 : sbLCorr3;
  const QPoint at = tag == 0 ? button->mapToGlobal(button->rect().topRight())
                             : button->mapToGlobal(button->rect().bottomLeft());
  // popup returns at once; the choice arrives later through the entry's triggered signal.
  pms[static_cast<size_t>(tag)]->popup(at);
}

void TRegressionsPage::FillCorrelationPage() {
  XCorrLabel->setText(TranslateText(ValueShortNames[FCorrBottomValue]));
  YCorrLabel->setText(TranslateText(ValueShortNames[FCorrLeftValue]));
  // Figures that are not computed keep -1000, which the table shows as its empty form.
  TCorrRecord corr{-1000, -1000, -1000, -1000, -1000, 0, 0, 0, 0, 0};
  TTextGrid figures;
  // Draws into the chart and fills both the text table and the record, from which the labels below
  // are then set.
  FillCorrelationTable(FFileHandle, *CorrChart, FCorrBottomValue, figures, corr, FCorrInterv, FCorrLeftValue);
  CountLabel->setText(QString::number(corr.Count));
  // The order must match the table's rows: row 0 is the coefficient, 1 and 2 the regression lines,
  // 3 and 4 the means, 5 and 6 the deviations. Column 1 supplies the text.
  QLabel* labels[] = {CorrLabel, Line1Label, Line2Label, MPar1Label, MPar2Label, SigPar1Label, SigPar2Label};
  for (int row = 0; row < 7; ++row) labels[row]->setText(figures.Text(1, row));
}

// The width follows the height: a panel 400 high becomes 480 wide, and the figures get the rest of
// the row. Only the height is read, so the new width does not feed back into the sum.
void TRegressionsPage::KeepChartShape() { GrCorrPanel->setFixedWidth(GrCorrPanel->height() + 80); }

void TRegressionsPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  KeepChartShape();
}

void TRegressionsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  KeepChartShape();
  // Computes everything again at each show, so changes made to the record while the page was
  // hidden appear; the chosen kinds and period are kept.
  FillCorrelationPage();
}

}  // namespace pulvo
