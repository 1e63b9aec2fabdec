/*
 * Lets the user open two records into slots 1 (older) and 2 (newer) of the main form. Showing the
 * dialog, or Clear, closes what is open and leaves slot 2 as the one to fill first; opening it
 * enables the button for slot 1. Once both are open, the pair is checked and Compare becomes
 * available. The records live in FMain->Records, where a Handler above 0 marks an open slot, and
 * the archive browser is shared through CompareForms().
 */
#include "files_open_form.h"

#include "compare_forms.h"
#include "compare_main_form.h"
#include "compare_settings.h"

#include "exchange/archive/archive_browser.h"
#include "ui/design.h"
#include "ui/message_box.h"
#include "util/codepage.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pulvo::compare {

namespace {
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kGreen(0x00, 0x80, 0x00);
}  // namespace

TFrmFilesOpen::TFrmFilesOpen(TMainForm* main, QWidget* parent) : QDialog(parent), FMain(main) {
  setObjectName(QStringLiteral("FrmFilesOpen"));
  setWindowTitle(TranslateText("Files Opening"));
  setFont(DesignFont(QStringLiteral("Tahoma"), 11));

  // Builds the group box of one test and hands its two buttons back through the references. The
  // index is the slot number minus 1. FillLabels writes its values in the same row order as these
  // labels, so the two must change together.
  auto testGroup = [this](int index, const char* title, QPushButton*& open, const char* openText, QPushButton*& view) {
    auto* group = new QGroupBox(TranslateText(title), this);
    auto* grid = new QGridLayout(group);
    const char* labels[4] = {N_("File:"), N_("Patient name"), N_("Test start"), N_("Patient card No.")};
    for (int r = 0; r < 4; ++r) {
      grid->addWidget(new QLabel(TranslateText(labels[r]), group), r, 0);
      Values[index][r] = new QLabel(group);
      Values[index][r]->setMinimumWidth(260);
      Values[index][r]->setFont(DesignFont(QStringLiteral("Tahoma"), 11, true));
      grid->addWidget(Values[index][r], r, 1);
    }
    open = new QPushButton(TranslateText(openText), group);
    view = new QPushButton(TranslateText("View ABPM test details"), group);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open);
    buttons->addWidget(view);
    buttons->addStretch(1);
    grid->addLayout(buttons, 4, 0, 1, 2);
    return group;
  };
  // Created before test 1, so its buttons also come first in Qt's default Tab order, which follows
  // creation, as they do on the screen.
  QGroupBox* test2 = testGroup(1, N_("ABPM test 2"), ButOpen2, N_("Open the newer file"), ButView2);
  QGroupBox* test1 = testGroup(0, N_("ABPM test 1"), ButOpen1, N_("Open the older file"), ButView1);

  auto* method = new QGroupBox(TranslateText("File opening method"), this);
  // The common parent makes the two radio buttons exclusive; no button group is needed.
  FromArchive = new QRadioButton(TranslateText("From Archive"), method);
  FromAnyplace = new QRadioButton(TranslateText("From anyplace"), method);
  auto* methodLayout = new QHBoxLayout(method);
  methodLayout->addWidget(FromArchive);
  methodLayout->addWidget(FromAnyplace);
  methodLayout->addStretch(1);

  StatusLine = new QLabel(this);
  StatusLine->setWordWrap(true);
  StatusLine->setFont(DesignFont(QStringLiteral("Tahoma"), 11, true));
  // Room for three lines: a wrapped label does not make its window taller by itself, and the messages
  // (two lines in English) wrap once more in other languages.
  StatusLine->setMinimumHeight(3 * QFontMetrics(StatusLine->font()).lineSpacing());
  ButCompare = new QPushButton(TranslateText("Compare"), this);
  ButCompare->setDefault(true);
  ButCompare->setEnabled(false);
  ButClear = new QPushButton(TranslateText("Clear"), this);
  ButCancel = new QPushButton(TranslateText("Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButClear);
  buttons->addStretch(1);
  buttons->addWidget(ButCompare);
  buttons->addWidget(ButCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(test2);
  layout->addWidget(test1);
  layout->addWidget(method);
  layout->addWidget(StatusLine);
  layout->addLayout(buttons);

  ButOpen1->setEnabled(false);
  ChooseFile = [this](const QString& folder) {
    return QFileDialog::getOpenFileName(this, TranslateText("Open"), folder,
                                        TranslateText("ABPM test files") + QStringLiteral(" (*.kvf)"));
  };
  RunArchiveBrowser = [](TSelectFileFromArcForm* browser) { return browser->ShowModal(); };

  connect(ButOpen1, &QPushButton::clicked, this, [this] { OpenInto(1); });
  connect(ButOpen2, &QPushButton::clicked, this, [this] { OpenInto(2); });
  connect(ButView1, &QPushButton::clicked, this, [this] { FMain->ShowDataTable(1); });
  connect(ButView2, &QPushButton::clicked, this, [this] { FMain->ShowDataTable(2); });
  // The clicked signal is not emitted by setChecked, so the preset made in showEvent does not run
  // MethodClicked and write the settings again.
  connect(FromArchive, &QRadioButton::clicked, this, [this] { MethodClicked(true); });
  connect(FromAnyplace, &QRadioButton::clicked, this, [this] { MethodClicked(false); });
  connect(ButCompare, &QPushButton::clicked, this, &TFrmFilesOpen::CompareClick);
  connect(ButClear, &QPushButton::clicked, this, &TFrmFilesOpen::ClearExamData);
  connect(ButCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Presets the method from the settings and starts with an empty pair. The main form has to be told
// the method here, because setChecked alone does not reach MethodClicked.
void TFrmFilesOpen::showEvent(QShowEvent* event) {
  (PulvoCompareSettings().OpenMethod ? FromArchive : FromAnyplace)->setChecked(true);
  FMain->SetIsOpenedByArchive(PulvoCompareSettings().OpenMethod);
  ClearExamData();
  QDialog::showEvent(event);
}

// The choice is saved at once, and OpenInto asks the main form for it at each opening, so the two
// records of a pair may come by different methods.
void TFrmFilesOpen::MethodClicked(bool fromArchive) {
  FMain->SetIsOpenedByArchive(fromArchive);
  PulvoCompareSettings().OpenMethod = fromArchive;
  SavePulvoCompareSettings(false);
}

// The browser is kept in CompareForms(), so its settings, such as the filter, last from one
// opening to the next. The busy cursor is set and restored in the same branch: Qt stacks override
// cursors, and an unmatched one would stay.
TSelectFileFromArcForm* TFrmFilesOpen::ArchiveBrowser() {
  TCompareForms& forms = CompareForms();
  if (forms.ArchiveBrowser.isNull()) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    forms.ArchiveBrowser = new TSelectFileFromArcForm(this);
    forms.ArchiveBrowser->HideDeleteAndPack();
    // Records are only read here: the rows are read again only when the archive folder changes.
    forms.ArchiveBrowser->KeepRowsWhileFolderUnchanged = true;
    if (forms.FrmExport) forms.ArchiveBrowser->SetExportForm(forms.FrmExport);
    QApplication::restoreOverrideCursor();
  }
  return forms.ArchiveBrowser;
}

void TFrmFilesOpen::ClearExamData() {
  // On the first show this call is what creates the browser, so the wait for it comes before the
  // user picks a file.
  TSelectFileFromArcForm* browser = ArchiveBrowser();
  FMain->CloseFiles();
  for (auto& test : Values)
    for (QLabel* label : test) label->clear();
  for (QPushButton* button : {ButView1, ButView2, ButCompare, ButOpen1}) button->setEnabled(false);
  ButOpen2->setEnabled(true);
  SetStatus(TranslateText("Open two ABPM test files of the selected patient according to chronological sequence."),
            false);
  // A filter left from the previous newer record would otherwise narrow the choice of the next
  // one.
  browser->SetArchFilterEnabled(false);
}

void TFrmFilesOpen::SetStatus(const QString& text, bool warning) {
  StatusLine->setText(text);
  SetTextColor(StatusLine, warning ? kMaroon : kGreen);
}

// The slot counts from 1 and Values from 0. Call it only after the slot has been opened, since the
// texts are read from the slot's own data.
void TFrmFilesOpen::FillLabels(int slot) {
  const TTestSlot& s = FMain->Records.Slot(slot);
  QLabel* const* values = Values[slot - 1];
  values[0]->setText(QFileInfo(s.FileName).fileName());
  values[1]->setText(FromLibText(s.BpInfo._PatName));
  values[2]->setText(s.StartText);
  values[3]->setText(FromLibText(s.PatData._NumISTBOL));
}

// Chooses a file, opens it, then updates the labels, filter and buttons. A cancelled choice
// returns before OpenSlot, so the record already in the slot stays; a failed opening goes through
// ForgetSlot.
void TFrmFilesOpen::OpenInto(int slot) {
  TCompareRecords& records = FMain->Records;
  records.WhatBox = slot;
  TSelectFileFromArcForm* browser = ArchiveBrowser();
  // The newer record may be any in the archive, so a filter set for an earlier choice must not
  // apply to it.
  if (slot == 2) browser->SetArchFilterEnabled(false);
  const int other = slot == 1 ? 2 : 1;
  QString path;
  if (FMain->IsOpenedByArchive()) {
    // The browser gets the file held by the other slot, or an empty name if that slot is not open.
    browser->LastOpenedFile = records.Slot(other).Handler > 0 ? records.Slot(other).FileName : QString();
    if (RunArchiveBrowser(browser) != 1) return;
    path = browser->FileName();
  } else {
    path = ChooseFile(ReadSettingsText(QStringLiteral("PULVOCOMPAR"), QStringLiteral("OpenDialog")));
    if (path.isEmpty()) return;
    // Both slots are compared, so choosing again the file that this same slot holds is refused
    // too. Case is ignored: "A.kvf" and "a.kvf" count as one file.
    for (int s : {1, 2}) {
      if (records.Slot(s).Handler > 0 && records.Slot(s).FileName.compare(path, Qt::CaseInsensitive) == 0) {
        ShowMessageBox(TranslateText("File") + QStringLiteral(" \"") + path + QStringLiteral("\" ") +
                           TranslateText("is open") + QStringLiteral(".\n") +
                           TranslateText("This operation cannot be applied to an open file") + u'.',
                       TranslateText("Warning"), MB_ICONWARNING);
        return;
      }
    }
    // Stored before the file is opened, so the next dialog starts in this folder even if the
    // opening fails.
    WriteSettingsText(QStringLiteral("PULVOCOMPAR"), QStringLiteral("OpenDialog"),
                      IncludeBackslash(QFileInfo(path).absolutePath()));
  }
  if (!FMain->OpenSlot(slot, path)) {
    ForgetSlot(slot);
    return;
  }
  FillLabels(slot);
  // Must follow OpenSlot, which supplies the data of slot 2 used here. It runs for a file from any
  // folder as well, so the filter is ready if the user then turns to the archive for test 1.
  if (slot == 2) browser->PrepareArchFilter(&records.Slot(2).BpInfo, records.Slot(2).FileName);
  (slot == 1 ? FMain->ActViewTest1 : FMain->ActViewTest2)->setEnabled(true);
  (slot == 1 ? ButView1 : ButView2)->setEnabled(true);
  if (slot == 1) {
    if (records.Slot(2).Handler > 0) {
      // The result is only shown: Compare is enabled below whether or not the check gives a
      // warning.
      CheckFilesOpenedStatus();
      FMain->ActReport->setEnabled(true);
      ButCompare->setEnabled(true);
      // With the pair complete, both Open buttons go off; Clear is the way to begin another pair.
      ButOpen1->setEnabled(false);
      ButOpen2->setEnabled(false);
    }
  } else {
    ButOpen1->setEnabled(true);
    if (records.Slot(1).Handler > 0) {
      CheckFilesOpenedStatus();
      FMain->ActReport->setEnabled(true);
      ButCompare->setEnabled(true);
    }
  }
}

void TFrmFilesOpen::ForgetSlot(int slot) {
  // The record that was in the slot has gone with the failed open: nothing of it stays on show or at hand.
  for (QLabel* label : Values[slot - 1]) label->clear();
  (slot == 1 ? FMain->ActViewTest1 : FMain->ActViewTest2)->setEnabled(false);
  (slot == 1 ? ButView1 : ButView2)->setEnabled(false);
  ButCompare->setEnabled(false);
  FMain->ActReport->setEnabled(false);
  // The older record is chosen against the newer one: without it, it cannot be chosen.
  if (slot == 2) ButOpen1->setEnabled(false);
  // Replaces the result of an earlier pair check, which no longer holds with one record gone.
  SetStatus(TranslateText("Open two ABPM test files of the selected patient according to chronological sequence."),
            false);
}

// Passes the older record first and the newer second, since the check also judges their order.
// Numbers that form no real date give an invalid QDate rather than an error.
void TFrmFilesOpen::CheckFilesOpenedStatus() {
  auto pair = [this](int slot) {
    const TTestSlot& s = FMain->Records.Slot(slot);
    return TPairRecord{s.FileName, FromLibText(s.BpInfo._PatName),
                       QDate(s.BpInfo._DateInit._Year, s.BpInfo._DateInit._Month, s.BpInfo._DateInit._Day),
                       s.BpInfo._PatAge};
  };
  // The namespace is needed: inside the class the bare name finds this member, which takes no
  // arguments.
  const TPairStatus status = compare::CheckFilesOpenedStatus(pair(1), pair(2));
  SetStatus(status.Text, status.Warning);
}

void TFrmFilesOpen::CompareClick() {
  // The dialog is disabled so that it takes no second click during the comparison, and repaint()
  // draws that state immediately; an update() would wait for the event loop, which is not reached
  // before CompareExams returns.
  setEnabled(false);
  repaint();
  FMain->CompareExams();
  setEnabled(true);
  accept();
}

}  // namespace pulvo::compare
