/*
 * Lists the panels of the current container with a tick each and turns every tick into a change of
 * that container. UpdateState makes the widgets if needed, then copies the stored time-label
 * choice, fills the list and applies the labels. A tick by the user runs through ItemTicked, which
 * sets the visibility first and then the active mark, labels and layout that depend on it. Row
 * numbers equal panel indexes, so the list has to be filled again when the container changes.
 */
#include "controls/signals/signals_select_form.h"

#include "controls/signals/signal_panels.h"
#include "settings/bp_config.h"
#include "ui/design.h"
#include "util/translate.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

namespace pulvo {

TSignalsSelectForm::TSignalsSelectForm(QWidget* parent)
    : TDeferredContents<QDialog>(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                             Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("SignalsSelectForm"));
  setModal(false);
  setWindowTitle(TranslateText("Signal setup"));
  setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
  setFixedSize(213, 115);
}

void TSignalsSelectForm::BuildContents() {
  GroupBox1 = new QFrame(this);
  GroupBox1->setGeometry(0, 2, 213, 81);
  GroupBox1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  QFont bold = font();
  bold.setBold(true);
  GroupBox1->setFont(bold);

  PanelCheckBox = new QListWidget(GroupBox1);
  PanelCheckBox->setGeometry(1, 1, 211, 56);
  PanelCheckBox->setFont(font());
  connect(PanelCheckBox, &QListWidget::itemChanged, this, &TSignalsSelectForm::ItemTicked);

  CheckBox1 = new QCheckBox(TranslateText("Show all time measurements"), GroupBox1);
  CheckBox1->setGeometry(5, 59, 205, 17);
  CheckBox1->setFont(font());
  CheckBox1->setChecked(true);
  // Connected after the initial tick is set, so that building the window does not write true over
  // the stored choice.
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { ApplyTimeLabels(); });

  Button1 = new QPushButton(TranslateText("Close (ESC)"), this);
  Button1->setGeometry(108, 88, 95, 25);
  // A language whose caption of the check box is longer than the design's place widens the window.
  const int wider = std::max(0, CheckBox1->sizeHint().width() - CheckBox1->width());
  // A caption that needs 230 pixels has only 205, so the window grows by 25 to 238 and the button
  // moves along with its right edge.
  if (wider > 0) {
    setFixedSize(width() + wider, height());
    for (QWidget* control : std::initializer_list<QWidget*>{GroupBox1, PanelCheckBox, CheckBox1})
      control->resize(control->width() + wider, control->height());
    Button1->move(Button1->x() + wider, Button1->y());
  }
  Button1->setFocusPolicy(Qt::NoFocus);
  // Push buttons in a dialog are auto-default, so Enter would otherwise press this one.
  Button1->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, &QDialog::close);

  // Enter changes nothing and never closes the window; Esc closes it.
  auto* enter = new QAction(this);
  enter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  addAction(enter);
  auto* esc = new QAction(this);
  esc->setShortcut(QKeySequence(Qt::Key_Escape));
  connect(esc, &QAction::triggered, this, &QDialog::close);
  addAction(esc);
}

// ApplyTimeLabels changes the choice in memory only; the settings are saved here.
TSignalsSelectForm::~TSignalsSelectForm() { SaveInterfaceSettings(); }

void TSignalsSelectForm::Execute() {
  UpdateState();
  show();
}

void TSignalsSelectForm::UpdateState() {
  EnsureContents();
  {
    const QSignalBlocker blocker(CheckBox1);
    CheckBox1->setChecked(InterfaceSettings.signals_timelineview);
  }
  FillList();
  ApplyTimeLabels();
}

void TSignalsSelectForm::FillList() {
  // Setting a check state raises itemChanged, which would run ItemTicked for the row as if the
  // user had ticked it.
  const QSignalBlocker blocker(PanelCheckBox);
  PanelCheckBox->clear();
  if (BPSignalPanels.isNull()) return;
  // ECG and tones share one counter, so a pressure, an ECG and a tone channel read Pressure 1, ECG
  // 1 and Tones 2.
  int pressures = 0, others = 0;
  for (int i = 0; i < BPSignalPanels->Count(); ++i) {
    TBPSignalPanel* panel = BPSignalPanels->GetItems(i);
    QString text = QStringLiteral(" ");
    switch (panel->GetSigType()) {
      case skPressure: text = TranslateText("Pressure") + u' ' + QString::number(++pressures); break;
      case skEcg: text = TranslateText("ECG") + u' ' + QString::number(++others); break;
      case skTones: text = TranslateText("Tones") + u' ' + QString::number(++others); break;
      default: break;
    }
    // A kind without a name still gets a row, which keeps rows and panel indexes in step.
    auto* item = new QListWidgetItem(text, PanelCheckBox);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(panel->IsVisible() ? Qt::Checked : Qt::Unchecked);
  }
  BPSignalPanels->ReArrangePanel();
}

void TSignalsSelectForm::ItemTicked(QListWidgetItem* item) {
  if (BPSignalPanels.isNull() || item == nullptr) return;
  const int index = PanelCheckBox->row(item);
  TBPSignalPanel* panel = BPSignalPanels->GetItems(index);
  if (panel == nullptr) return;
  // Counted before the change, because the first panel shown after none was visible has to become
  // the active one. SetActiveGraph counts from 1, hence index + 1.
  int visibleBefore = 0;
  for (TBPSignalPanel* p : BPSignalPanels->Panels()) visibleBefore += p->IsVisible() ? 1 : 0;
  const bool ticked = item->checkState() == Qt::Checked;
  panel->SetVisible(ticked);
  if (visibleBefore == 0 && ticked) BPSignalPanels->SetActiveGraph(index + 1);
  // A panel that carries the active mark hands it on to the next visible one.
  if (panel->ActiveLook()) BPSignalPanels->ActiveActionExecute();
  ApplyTimeLabels();
  BPSignalPanels->ReArrangePanel();
  BPSignalPanels->RequestFocus();
  show();
}

void TSignalsSelectForm::ApplyTimeLabels() {
  const bool all = CheckBox1->isChecked();
  InterfaceSettings.signals_timelineview = all;
  if (BPSignalPanels.isNull()) return;
  // Stays null when no panel is visible; with the box unticked, no panel then has labels.
  TBPSignalPanel* lowest = nullptr;
  for (TBPSignalPanel* panel : BPSignalPanels->Panels())
    if (panel->IsVisible()) lowest = panel;
  for (TBPSignalPanel* panel : BPSignalPanels->Panels()) panel->SetTimeLabelsVisible(all || panel == lowest);
}

}  // namespace pulvo
