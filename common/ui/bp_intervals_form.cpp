/*
 * Lets the user edit the periods of a programming record in a modal dialog, working on a copy held
 * by the table model until the changes are confirmed. ExecuteSpecIntervals drives the sequence:
 * interval bounds, record, exec, and UpdateBPInfoLib only after acceptance. The delegate moves
 * values between the cell editors and the model, which clamps them and keeps the rows consistent.
 * One dialog instance is reused across calls, so its rows and record pointer stay from one call to
 * the next.
 */
#include "ui/bp_intervals_form.h"

#include "ui/dialog_owner.h"
#include "util/translate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

namespace pulvo {

namespace {

// The editors placed over the focused cell: a time picker for the start and the end, a spin box for
// the interval, each in the row's colour. Enter takes the value and moves on to the next cell.
class TPeriodsDelegate final : public QStyledItemDelegate {
 public:
  TPeriodsDelegate(TBPPeriodsTable& table, QObject* parent) : QStyledItemDelegate(parent), FTable(table) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    QWidget* editor = nullptr;
    if (index.column() == TBPPeriodsTable::colFrom || index.column() == TBPPeriodsTable::colTo) {
      auto* time = new QTimeEdit(parent);
      time->setDisplayFormat(QStringLiteral("HH:mm"));
      time->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
      editor = time;
    } else if (index.column() == TBPPeriodsTable::colInterval) {
      auto* spin = new QSpinBox(parent);
      // The range is read when the spin box is made, so the bounds have to be set before a cell is
      // opened.
      spin->setRange(FTable.MinInterval(), FTable.MaxInterval());
      editor = spin;
    }
    if (editor) {
      editor->setAutoFillBackground(true);
      QPalette palette = editor->palette();
      palette.setColor(QPalette::Base, FTable.RowColor(index.row()));
      editor->setPalette(palette);
    }
    return editor;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* time = qobject_cast<QTimeEdit*>(editor)) time->setTime(index.data(Qt::EditRole).toTime());
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) spin->setValue(index.data(Qt::EditRole).toInt());
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* time = qobject_cast<QTimeEdit*>(editor)) model->setData(index, time->time(), Qt::EditRole);
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
      // Typed text may not have reached value() yet; interpretText() parses it first, so the model
      // gets what the user sees.
      spin->interpretText();
      model->setData(index, spin->value(), Qt::EditRole);
    }
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The commit has to come before the close, while the editor still holds the value.
        // Returning true ends the key press here, so neither the editor nor the base class acts on
        // it again.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  TBPPeriodsTable& FTable;
};

// The picture of the left-hand panel: a clock face.
QPixmap ClockPicture() {
  QPixmap pixmap(48, 48);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 90), 2));
  painter.setBrush(QColor(252, 247, 199));
  painter.drawEllipse(QRectF(3, 3, 42, 42));
  for (int hour = 0; hour < 12; ++hour) {
    // Angles run clockwise from the top, with y growing downwards. For hour 3 the angle is pi/2,
    // so the tick goes from (41, 24) to (44, 24).
    const double angle = hour * M_PI / 6;
    painter.drawLine(QPointF(24 + 17 * std::sin(angle), 24 - 17 * std::cos(angle)),
                     QPointF(24 + 20 * std::sin(angle), 24 - 20 * std::cos(angle)));
  }
  painter.drawLine(QPointF(24, 24), QPointF(24, 12));
  painter.drawLine(QPointF(24, 24), QPointF(33, 24));
  return pixmap;
}

}  // namespace

// The model is made here and not in BuildContents, so bounds can be set and Periods() used before
// any widget exists. The dialog is its parent and deletes it.
TfrBPIntervals::TfrBPIntervals(QWidget* parent)
    : TDeferredContents<QDialog>(parent), FPeriods(new TBPPeriodsTable(this)) {
  setWindowTitle(TranslateText("Additional special intervals"));
}

void TfrBPIntervals::BuildContents() {
  dbgPeriods = new QTableView(this);
  dbgPeriods->setObjectName(QStringLiteral("dbgPeriods"));
  dbgPeriods->setModel(FPeriods);
  dbgPeriods->setItemDelegate(new TPeriodsDelegate(*FPeriods, dbgPeriods));
  // CurrentChanged opens the editor as soon as a cell becomes current, which is why setting the
  // current index is enough to start editing.
  dbgPeriods->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
  dbgPeriods->setSelectionMode(QAbstractItemView::SingleSelection);
  dbgPeriods->setSelectionBehavior(QAbstractItemView::SelectItems);
  dbgPeriods->setTabKeyNavigation(true);
  dbgPeriods->verticalHeader()->hide();
  dbgPeriods->setColumnWidth(TBPPeriodsTable::colName, 128);
  dbgPeriods->setColumnWidth(TBPPeriodsTable::colFrom, 80);
  dbgPeriods->setColumnWidth(TBPPeriodsTable::colTo, 80);
  dbgPeriods->horizontalHeader()->setStretchLastSection(true);
  dbgPeriods->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(128, 128, 128); }"));
  // The wheel does not scroll the table nor change a value.
  dbgPeriods->viewport()->installEventFilter(this);

  auto* picture = new QLabel(this);
  picture->setPixmap(ClockPicture());
  picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  picture->setFixedWidth(64);

  BtnOK = new QPushButton(TranslateText("OK"), this);
  BtnOK->setObjectName(QStringLiteral("BtnOK"));
  BtnCancel = new QPushButton(TranslateText("Cancel"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  // In a QDialog an auto-default button can be pressed by Enter; switching this off on both
  // buttons leaves Enter to the cell editors.
  BtnOK->setAutoDefault(false);
  BtnCancel->setAutoDefault(false);
  connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BtnOK);
  buttons->addWidget(BtnCancel);
  auto* right = new QVBoxLayout;
  right->addWidget(dbgPeriods, 1);
  right->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(picture);
  layout->addLayout(right, 1);
  resize(540, 600);
}

// Call this before SetBPInfoLib: rows are clamped while they are loaded, and rows already in the
// table are not clamped again.
void TfrBPIntervals::SetIntervalBounds(uint16_t minInterval, uint16_t maxInterval) {
  FPeriods->SetBounds(minInterval, maxInterval);
}

// The record is not owned and must stay alive until UpdateBPInfoLib has run. With null the old
// rows stay in the table, but UpdateBPInfoLib then writes nothing. Loading resets the model, which
// drops the current cell, so the first row's start is selected again.
void TfrBPIntervals::SetBPInfoLib(TBPInfoLib* info) {
  EnsureContents();
  FBPInfoLib = info;
  if (info) FPeriods->Load(*info);
  if (FPeriods->Count() > 0) dbgPeriods->setCurrentIndex(FPeriods->index(0, TBPPeriodsTable::colFrom));
}

void TfrBPIntervals::UpdateBPInfoLib() {
  if (FBPInfoLib) FPeriods->Store(*FBPInfoLib);
}

// The widgets exist by now because setVisible() makes them before the window is shown. The current
// row is kept, but the cursor returns to its start column.
void TfrBPIntervals::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  dbgPeriods->setFocus();
  const QModelIndex current = dbgPeriods->currentIndex();
  dbgPeriods->setCurrentIndex(FPeriods->index(current.isValid() ? current.row() : 0, TBPPeriodsTable::colFrom));
}

bool TfrBPIntervals::eventFilter(QObject* watched, QEvent* event) {
  // Before BuildContents has run dbgPeriods is null, hence the check. Returning true swallows the
  // wheel event before the viewport sees it.
  if (dbgPeriods != nullptr && watched == dbgPeriods->viewport() && event->type() == QEvent::Wheel) return true;
  return QDialog::eventFilter(watched, event);
}

namespace {
// QPointer turns null by itself when the dialog is deleted, so CreateSpecIntervalsEditor can tell
// that it has to make a new one.
QPointer<TfrBPIntervals>& Editor() {
  static QPointer<TfrBPIntervals> editor;
  return editor;
}
}  // namespace

TfrBPIntervals* SpecIntervalsEditor() { return Editor().data(); }

TfrBPIntervals* CreateSpecIntervalsEditor() {
  if (Editor().isNull()) Editor() = new TfrBPIntervals;
  return Editor().data();
}

bool ExecuteSpecIntervals(TBPInfoLib* info, uint16_t minInterval, uint16_t maxInterval, QWidget* owner) {
  if (info == nullptr) return false;
  TfrBPIntervals& editor = *CreateSpecIntervalsEditor();
  const TDialogOwnerScope scope(&editor, owner);
  // Bounds go first, because SetBPInfoLib clamps against them. Until UpdateBPInfoLib runs, edits
  // live only in the table, so leaving on "Cancel" needs no undo.
  editor.SetIntervalBounds(minInterval, maxInterval);
  editor.SetBPInfoLib(info);
  if (editor.exec() != QDialog::Accepted) return false;
  editor.UpdateBPInfoLib();
  return true;
}

}  // namespace pulvo
