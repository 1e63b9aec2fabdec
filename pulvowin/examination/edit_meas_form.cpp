/*
 * Shows one reading and lets the user change its exclusion code and comment. FillForm builds the
 * widgets, reads the row from the exam library, chooses the error page or the results page, and
 * then fills the fields common to both. Last it loads the eight edit statuses and decides whether
 * the user may choose among them. FCodes holds the code of each status and FItemIdx its row in the
 * box, so EditStatusCBoxSelect can turn a chosen row back into a code. The new code and comment
 * stay in members for the caller to store.
 */
#include "examination/edit_meas_form.h"

#include "exam_library.h"
#include "records/lib_records.h"
#include "ui/ext_interface.h"
#include "ui/result_icons.h"
#include "util/codepage.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace pulvo {
namespace {

// The look of a static text: it belongs to the record (highlight), the record lacks it (face, empty), or
// a main value (window colours).
enum class TLook { Value, Present, Absent };

// SetLook colours the label through the Window role of its palette, and a plain label paints that
// background only with autoFillBackground on. The text can be selected with the mouse for copying.
QLabel* StaticText(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  label->setAutoFillBackground(true);
  label->setMinimumWidth(70);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// Both colours are set from the application's palette at each call, so a label that was red for
// one reading returns to normal for the next. With TLook::Absent the text passed in is ignored and
// the label emptied.
void SetLook(QLabel* label, TLook look, const QString& text = QString(), bool wrong = false) {
  QPalette palette = label->palette();
  const QPalette& app = QApplication::palette();
  palette.setColor(QPalette::Window, look == TLook::Value     ? app.color(QPalette::Base)
                                     : look == TLook::Present ? app.color(QPalette::Light)
                                                              : app.color(QPalette::Button));
  palette.setColor(QPalette::WindowText, wrong ? QColor(Qt::red) : app.color(QPalette::Text));
  label->setPalette(palette);
  label->setText(look == TLook::Absent ? QString() : text);
}

bool IsSet(TValueSet set, TValue kind) { return (set & SFX_SET_BIT(kind)) != 0; }

// Every measured value in the dialog is fetched and formatted here. Validity is not checked;
// FillForm asks the library first for the extended values and the activity data.
QString ValueText(int32_t h, int row, TValue kind) {
  return FormatParamValue(kind, ExamLib().GetCorrectedMeasValueR(h, row, kind));
}

}  // namespace

// ---- TStateSign --------------------------------------------------------------------------------------

TStateSign::TStateSign(QWidget* parent) : QWidget(parent) { setFixedSize(18, 18); }

void TStateSign::SetColor(const QColor& color) {
  FColor = color;
  // Changing FColor alone draws nothing; update() asks Qt for a repaint.
  update();
}

void TStateSign::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
  painter.setBrush(FColor);
  // In the fixed 18 by 18 widget this leaves a 15 by 15 rectangle starting at (1, 1), so the
  // outline and its smoothed edge are not cut off at the border.
  painter.drawEllipse(rect().adjusted(1, 1, -2, -2));
}

// ---- TEditMeasForm ---------------------------------------------------------------------------------------

QColor TEditMeasForm::StatusColor(int status) {
  // Green is the enabled status and red the two that come from a device error or automatic
  // editing. All others are yellow, among them esManualEdit, which FillForm takes for unknown
  // codes.
  switch (status) {
    case esEnabled:
      return QColor(0, 255, 0);
    case esDeviceError:
    case esAutoEdit:
      return QColor(255, 0, 0);
    default:
      return QColor(255, 255, 0);
  }
}

// The widget pointers stay null until BuildContents has run, which is why FillForm and ValueEdit
// begin with EnsureContents.
TEditMeasForm::TEditMeasForm(QWidget* parent) : TDeferredContents<QDialog>(parent) {
  setObjectName(QStringLiteral("EditMeasForm"));
  setWindowTitle(TranslateText("Reading"));
}

void TEditMeasForm::BuildContents() {  auto* layout = new QVBoxLayout(this);

  auto* status = new QHBoxLayout;
  status->addWidget(new QLabel(TranslateText("Exclusion Code"), this));
  EditStatusCBox = new QComboBox(this);
  EditStatusCBox->setObjectName(QStringLiteral("EditStatusCBox"));
  EditStatusCBox->setMinimumWidth(260);
  // activated fires only for a choice by the user, so FillForm can refill the box and set its row
  // without running the handler.
  connect(EditStatusCBox, &QComboBox::activated, this, &TEditMeasForm::EditStatusCBoxSelect);
  // Shares its place with the box: for a reading FillForm shows one of the two and hides the
  // other.
  EditStatusEdit = StaticText(this);
  EditStatusEdit->setObjectName(QStringLiteral("EditStatusEdit"));
  EditStatusEdit->setMinimumWidth(260);
  StateSign = new TStateSign(this);
  status->addWidget(EditStatusCBox, 1);
  status->addWidget(EditStatusEdit, 1);
  status->addWidget(StateSign);
  layout->addLayout(status);

  auto* comment = new QHBoxLayout;
  comment->addWidget(new QLabel(TranslateText("Comment"), this));
  CommentEdit = new QLineEdit(this);
  CommentEdit->setObjectName(QStringLiteral("CommentEdit"));
  CommentEdit->setMaxLength(25);
  connect(CommentEdit, &QLineEdit::textChanged, this, [this](const QString& text) { FNewComment = text; });
  comment->addWidget(CommentEdit, 1);
  layout->addLayout(comment);

  PageControl1 = new QStackedWidget(this);
  ResultSheet = new QWidget(PageControl1);
  ErrSheet = new QWidget(PageControl1);
  PageControl1->addWidget(ResultSheet);
  PageControl1->addWidget(ErrSheet);
  layout->addWidget(PageControl1);

  auto* errLayout = new QVBoxLayout(ErrSheet);
  errLayout->addWidget(new QLabel(TranslateText("Unsuccessful reading"), ErrSheet));
  ErrEdit = StaticText(ErrSheet);
  ErrEdit->setObjectName(QStringLiteral("ErrEdit"));
  errLayout->addWidget(ErrEdit);
  errLayout->addStretch(1);

  auto* resultLayout = new QVBoxLayout(ResultSheet);
  resultLayout->setContentsMargins(0, 0, 0, 0);
  auto* quality = new QHBoxLayout;
  quality->addWidget(new QLabel(TranslateText("Measurement quality"), ResultSheet));
  QEdit = StaticText(ResultSheet);
  QEdit->setObjectName(QStringLiteral("QEdit"));
  quality->addWidget(QEdit, 1);
  resultLayout->addLayout(quality);
  MeasDataGroupBox = new QGroupBox(TranslateText("Measurement results"), ResultSheet);
  auto* values = new QGridLayout(MeasDataGroupBox);
  // Two columns of value fields: the main values at the left, the auscultatory and pulse-wave ones beside.
  for (size_t i = 0; i < kMeasValueKinds.size(); ++i) {
    const TValue kind = kMeasValueKinds[i];
    // The first nine kinds go to the left pair of columns and the other eight to the right pair.
    // Index 11 (viAIx) gets row 2, with its caption in column 2 and its field in column 3.
    const int column = i < 9 ? 0 : 2;
    const int row = static_cast<int>(i < 9 ? i : i - 9);
    values->addWidget(new QLabel(TranslateText(ValueLongNames[kind]), MeasDataGroupBox), row, column);
    // ValueEdits[i] must belong to kMeasValueKinds[i]; ValueEdit and FillForm look up fields by
    // this shared index.
    ValueEdits[i] = StaticText(MeasDataGroupBox);
    ValueEdits[i]->setObjectName(QString::fromLatin1(ValueShortNames[kind]) + QStringLiteral("Edit"));
    values->addWidget(ValueEdits[i], row, column + 1);
  }
  resultLayout->addWidget(MeasDataGroupBox);

  // Cause, battery and activity lie outside the stacked pages, so they are also seen for an
  // unsuccessful reading.
  auto* extra = new QGridLayout;
  extra->addWidget(new QLabel(TranslateText("Measurement cause"), this), 0, 0);
  CauseImage = new QLabel(this);
  CauseDescription = StaticText(this);
  extra->addWidget(CauseImage, 0, 1);
  extra->addWidget(CauseDescription, 0, 2);
  extra->addWidget(new QLabel(TranslateText("Battery voltage"), this), 1, 0);
  VBATEdit = StaticText(this);
  VBATEdit->setObjectName(QStringLiteral("VBATEdit"));
  extra->addWidget(VBATEdit, 1, 2);
  extra->setColumnStretch(2, 1);
  layout->addLayout(extra);

  ActivityGroupBox = new QGroupBox(TranslateText("Body position and activity before start of measurement"), this);
  auto* activity = new QGridLayout(ActivityGroupBox);
  activity->addWidget(new QLabel(TranslateText("Body Position"), ActivityGroupBox), 0, 0);
  PosImage = new QLabel(ActivityGroupBox);
  PosDescription = StaticText(ActivityGroupBox);
  activity->addWidget(PosImage, 0, 1);
  activity->addWidget(PosDescription, 0, 2);
  activity->addWidget(new QLabel(TranslateText("Activity Index"), ActivityGroupBox), 1, 0);
  ActEdit = StaticText(ActivityGroupBox);
  activity->addWidget(ActEdit, 1, 2);
  activity->addWidget(new QLabel(TranslateText("Position changes per minute"), ActivityGroupBox), 2, 0);
  NMVEdit = StaticText(ActivityGroupBox);
  activity->addWidget(NMVEdit, 2, 2);
  activity->setColumnStretch(2, 1);
  layout->addWidget(ActivityGroupBox);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnEditMeasOK = new QPushButton(TranslateText("Apply"), this);
  btnEditMeasOK->setObjectName(QStringLiteral("btnEditMeasOK"));
  btnEditMeasOK->setDefault(true);
  btnEditMeasCancel = new QPushButton(TranslateText("Cancel"), this);
  btnEditMeasCancel->setObjectName(QStringLiteral("btnEditMeasCancel"));
  // Both buttons only close the dialog. Cancel does not restore FNewEditStatus or FNewComment, so
  // the caller may use them only after the dialog was accepted.
  connect(btnEditMeasOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnEditMeasCancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(btnEditMeasOK);
  buttons->addWidget(btnEditMeasCancel);
  layout->addLayout(buttons);
}

// Returns null for a kind without a field in the results group, such as viVbat, which has a label
// of its own.
QLabel* TEditMeasForm::ValueEdit(TValue kind) const {
  EnsureContents();
  for (size_t i = 0; i < kMeasValueKinds.size(); ++i)
    if (kMeasValueKinds[i] == kind) return ValueEdits[i];
  return nullptr;
}

void TEditMeasForm::FillForm(int32_t h, int measIdx) {
  EnsureContents();
  TExamLibrary& lib = ExamLib();
  TMeasRecLib rec;
  lib.GetMeasRec(h, measIdx, rec);

  QString caption = TranslateText("Reading") + u' ' + TranslateText("No.");
  // The main values, texts, comment and results are emptied before the record type is tested, so
  // for a row that is not a reading none of them remains from the row before.
  for (int i = 0; i < kMainValueCount; ++i) SetLook(ValueEdits[static_cast<size_t>(i)], TLook::Value);
  for (QLabel* field : {ErrEdit, QEdit, EditStatusEdit}) field->clear();
  CommentEdit->clear();
  FNewEditStatus.clear();
  FNewComment.clear();
  const int pictureSize = IsScreenLargeEnough() ? 36 : 26;
  // The fixed size keeps the space of a picture when it is cleared further down, so the texts
  // beside it do not move.
  CauseImage->setFixedSize(pictureSize, pictureSize);
  PosImage->setFixedSize(pictureSize, pictureSize);
  setWindowTitle(caption);
  if (rec._MeasRecType != 1) return;

  // Number 12 gives "Reading No.12. Time: " and the time; a number of 0 is left out.
  if (rec._MeasNum != 0) caption += QString::number(rec._MeasNum);
  caption += QStringLiteral(". ") + TranslateText("Time") + QStringLiteral(": ") + QString::fromStdString(rec.Time2Str());
  setWindowTitle(caption);

  if (rec._ERR != eiOK) {
    PageControl1->setCurrentWidget(ErrSheet);
    ErrEdit->setText(FromLibText(rec._ErrCodeStr) + QStringLiteral(": ") + TranslateText(FromLibText(rec._MonErrStrShrt)));
  } else {
    PageControl1->setCurrentWidget(ResultSheet);
    // The title is composed afresh each time, so the remark about the correction does not stay
    // when a record without it follows.
    QString title = TranslateText("Measurement results");
    if (lib.GetTestMeasCorrected(h)) title += QStringLiteral(". ") + TranslateText("Test correction completed") + u'.';
    MeasDataGroupBox->setTitle(title);
    for (size_t i = 0; i < kMeasValueKinds.size(); ++i) {
      const TValue kind = kMeasValueKinds[i];
      QLabel* field = ValueEdits[i];
      if (static_cast<int>(i) < kMainValueCount) {
        // A main value is shown even when the record marks it as wrong; it is then red with " ?"
        // behind it.
        const bool wrong = IsSet(rec._WrongValues, kind);
        SetLook(field, TLook::Value, ValueText(h, measIdx, kind) + (wrong ? QStringLiteral(" ?") : QString()), wrong);
      } else if (lib.IsValueInFile(h, kind)) {
        // Two questions are asked: does the record hold this kind at all, and is it valid for this
        // reading? A kind that is held but not valid here shows " ---", while one the record lacks
        // is empty on a grey field.
        SetLook(field, TLook::Present,
                lib.IsValueValid(h, measIdx, kind) ? ValueText(h, measIdx, kind) : QStringLiteral(" ---"));
      } else {
        SetLook(field, TLook::Absent);
      }
    }
    // A quality outside the name table is shown as mq_Error, which keeps the index in range.
    const int quality = rec._Quality < kMeasQualityCount ? int{rec._Quality} : int{mq_Error};
    QEdit->setText(TranslateText(MeasQualityNames[quality]));
  }

  if (lib.IsMeasCauseInFile(h)) {
    CauseImage->setPixmap(GetMeasCauseBitmap(rec._MeasCause, iskAuto).scaled(pictureSize, pictureSize,
                                                                                Qt::KeepAspectRatio,
                                                                                Qt::SmoothTransformation));
    // A cause beyond the name table takes the name of cause 0.
    const int cause = rec._MeasCause < kMeasCauseCount ? rec._MeasCause : 0;
    SetLook(CauseDescription, TLook::Present, TranslateText(MeasCauseNames[cause]));
  } else {
    CauseImage->clear();
    SetLook(CauseDescription, TLook::Absent);
  }

  if (lib.IsValueInFile(h, viVbat))
    SetLook(VBATEdit, TLook::Present, ValueText(h, measIdx, viVbat));
  else
    SetLook(VBATEdit, TLook::Absent);

  if (lib.IsMAPdataInFile(h)) {
    if (lib.IsMAPdataValid(h, measIdx)) {
      // The top bit of the byte is dropped before the position is used as an index: 0x82 becomes
      // 2.
      const int position = lib.GetBodyPosition(h, measIdx) & 0x7F;
      PosImage->setPixmap(GetBodyPositionBitmap(position, iskAuto).scaled(pictureSize, pictureSize, Qt::KeepAspectRatio,
                                                                          Qt::SmoothTransformation));
      // A position beyond the name table leaves the text blank but keeps the look of a field the
      // record holds.
      SetLook(PosDescription, TLook::Present,
              position < kBodyPositionCount ? TranslateText(BodyPositionNames[position]) : QString());
      SetLook(ActEdit, TLook::Present, ValueText(h, measIdx, viAct));
      SetLook(NMVEdit, TLook::Present, ValueText(h, measIdx, viNmv));
    } else {
      // Without this the picture of the reading shown before would stay beside the " ---".
      PosImage->clear();
      for (QLabel* field : {PosDescription, ActEdit, NMVEdit}) SetLook(field, TLook::Present, QStringLiteral(" ---"));
    }
  } else {
    PosImage->clear();
    for (QLabel* field : {PosDescription, ActEdit, NMVEdit}) SetLook(field, TLook::Absent);
  }

  FNewComment = FromLibText(rec._Comment);
  // The box cuts text to its 25 characters also when code sets it. textChanged then runs, so
  // FNewComment ends up with the same shortened text.
  CommentEdit->setText(FNewComment);

  // The stored code found among the eight statuses; an unknown code counts as excluded by the operator.
  std::array<bool, 8> automatic{};
  std::array<QString, 8> descriptions;
  // The loop index is the library's status number and is also used as the es constant, so FCodes,
  // automatic and descriptions must all keep this order.
  for (int s = 0; s < 8; ++s) {
    TEditStatusDef def;
    lib.GetEditStatusDef(s, def);
    FCodes[static_cast<size_t>(s)] = FromLibText(def._BPEditCode);
    automatic[static_cast<size_t>(s)] = def._AutoFillOnly != 0;
    descriptions[static_cast<size_t>(s)] = FromLibText(def._Description);
  }
  // Only the stored code is trimmed and put in capitals; it must then equal a definition's code
  // exactly.
  const QString stored = FromLibText(rec._EditStatus).trimmed().toUpper();
  // Stays in force when no code matches. With equal codes the first status wins.
  FStatusIdx = esManualEdit;
  for (int s = 0; s < 8; ++s) {
    if (FCodes[static_cast<size_t>(s)] == stored) {
      FStatusIdx = s;
      break;
    }
  }
  // Starts from the code in the definition, not from the stored text. Applying without a new
  // choice therefore hands an unknown code back as that of esManualEdit.
  FNewEditStatus = FCodes[static_cast<size_t>(FStatusIdx)];

  // Any one of the three conditions locks the status: a device error, a status that is only set
  // automatically, or a quality below mq_Motions. The comment can still be edited.
  FIsError = rec._ERR != eiOK || automatic[static_cast<size_t>(FStatusIdx)] || rec._Quality < mq_Motions;
  EditStatusCBox->clear();
  // -1 marks a status without a row. It never equals a chosen position, so rows of the reading
  // before cannot be matched by mistake.
  FItemIdx.fill(-1);
  if (FIsError) {
    EditStatusCBox->hide();
    EditStatusEdit->show();
    EditStatusEdit->setText(TranslateText(descriptions[static_cast<size_t>(FStatusIdx)]));
  } else {
    for (int s = 0; s < 8; ++s) {
      if (automatic[static_cast<size_t>(s)]) continue;
      // The count before adding is the row of the new item. If statuses 1 and 4 were automatic,
      // statuses 0, 2, 3 and 5 would get rows 0, 1, 2 and 3.
      FItemIdx[static_cast<size_t>(s)] = EditStatusCBox->count();
      EditStatusCBox->addItem(TranslateText(descriptions[static_cast<size_t>(s)]));
    }
    // The row exists, because an automatic status would have set FIsError and led to the other
    // branch.
    EditStatusCBox->setCurrentIndex(FItemIdx[static_cast<size_t>(FStatusIdx)]);
    EditStatusEdit->hide();
    EditStatusCBox->show();
  }
  StateSign->SetColor(StatusColor(FStatusIdx));
}

// Searches FItemIdx backwards from row to status, as skipped statuses make the two numbers differ.
// FStatusIdx keeps the status found by FillForm; the choice is passed on in FNewEditStatus. A
// position without a status changes nothing.
void TEditMeasForm::EditStatusCBoxSelect(int position) {
  for (int s = 0; s < 8; ++s) {
    if (FItemIdx[static_cast<size_t>(s)] != position) continue;
    FNewEditStatus = FCodes[static_cast<size_t>(s)];
    StateSign->SetColor(StatusColor(s));
    return;
  }
}

void TEditMeasForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The box is visible only when the status may be chosen; otherwise the comment is all that can
  // be edited and gets the focus. isVisible needs a shown parent, so this test belongs here and
  // not in FillForm.
  if (EditStatusCBox->isVisible())
    EditStatusCBox->setFocus();
  else
    CommentEdit->setFocus();
}

}  // namespace pulvo
