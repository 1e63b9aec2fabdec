/*
 * Fills a read-only grid of nine columns with the usable blood-pressure readings of one open
 * record. The constructor builds the grid and ends in Clear, so the dialog starts with two empty
 * rows; FillMeasTable then drops whatever rows there are and appends one per accepted reading. No
 * handle is kept between calls, so another record, or a changed one, shows only after another
 * FillMeasTable.
 */
#include "simple_meas_table.h"

#include "records/lib_records.h"
#include "ui/design.h"
#include "util/codepage.h"
#include "util/translate.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <sfygox/sfygox.h>

namespace pulvo::compare {

TFrmSimpleMeasTable::TFrmSimpleMeasTable(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmSimpleMeasTable"));
  setWindowTitle(TranslateText("Measurement table"));
  setFont(DesignFont(QStringLiteral("Tahoma"), 11));
  DataTableGrid = new QTableWidget(2, 9, this);
  DataTableGrid->verticalHeader()->hide();
  DataTableGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DataTableGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  DataTableGrid->horizontalHeader()->setStretchLastSection(false);
  auto* close = new QPushButton(TranslateText("Close"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DataTableGrid, 1);
  layout->addWidget(close, 0, Qt::AlignRight);
  resize(620, 600);
  Clear();
}

void TFrmSimpleMeasTable::Clear() {
  DataTableGrid->clearContents();
  // clearContents leaves the row count alone, so a longer table is cut back here.
  DataTableGrid->setRowCount(2);
}

void TFrmSimpleMeasTable::FillMeasTable(int32_t fileHandle) {
  DataTableGrid->setHorizontalHeaderLabels({TranslateText("No."), TranslateText("Time"), TranslateText("SYS"),
                                            TranslateText("MBP"), TranslateText("DIA"), TranslateText("HR"),
                                            TranslateText("EX"), TranslateText("Comment"), QStringLiteral("W")});
  DataTableGrid->clearContents();
  // Rows are appended at rowCount below, so the count must start from 0, or the empty rows of
  // Clear would stay above the readings.
  DataTableGrid->setRowCount(0);
  const int count = GetMeasCount(fileHandle);
  for (int i = 1; i <= count; ++i) {
    TMeasRecLib rec;
    if (GetMeasRec(fileHandle, i, &rec) == SFX_FALSE || rec._MeasRecType != 1 || rec._ERR != eiOK) continue;
    // Brings a time past midnight or below zero into 0..1439: 1865 gives 425, shown as 7:05, and
    // -10 gives 1430, shown as 23:50.
    const int minutes = ((rec._Time % 1440) + 1440) % 1440;
    // The order follows the nine headings. The number is the reading's own, so it can skip where
    // readings were left out.
    const QStringList cells = {QString::number(rec._MeasNum),
                               QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0')),
                               QString::number(rec._SYS),
                               QString::number(rec._MBP),
                               QString::number(rec._DIA),
                               QString::number(rec._HRT),
                               QString(),
                               FromLibText(rec._Comment),
                               rec._IsWave != SFX_FALSE ? QStringLiteral("x") : QString()};
    const int row = DataTableGrid->rowCount();
    DataTableGrid->insertRow(row);
    for (int c = 0; c < cells.size(); ++c) DataTableGrid->setItem(row, c, new QTableWidgetItem(cells[c]));
  }
  DataTableGrid->resizeColumnsToContents();
}

}  // namespace pulvo::compare
