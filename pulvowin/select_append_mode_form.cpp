/*
 * Runs a modal question with four buttons and turns the button pressed into a small number for the
 * caller. The constructor sets only the window title; BuildContents makes the label and the
 * buttons later. Execute has them made before it writes the file's name into the label, then waits
 * for the answer.
 */
#include "select_append_mode_form.h"

#include "ui/dialog_owner.h"
#include "util/translate.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pulvo {

TSelectAppendModeForm::TSelectAppendModeForm(QWidget* parent) : TDeferredContents<QDialog>(parent) {
  setWindowTitle(TranslateText("Warning"));
}

void TSelectAppendModeForm::BuildContents() {
  Label1 = new QLabel(this);
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  auto* actions = new QGroupBox(TranslateText("Possible actions"), this);
  auto* lines = new QVBoxLayout(actions);
  // These lines are translated when the contents are built, the window title already in the
  // constructor.
  for (const char* line :
       {N_("- Add data to file"), N_("- Rewrite file completely"), N_("- Create a new file, having changed ID"),
        N_("- Cancel this operation")})
    lines->addWidget(new QLabel(TranslateText(line), actions));
  AddButton = new QPushButton(TranslateText("Add"), this);
  RewriteButton = new QPushButton(TranslateText("Rewrite"), this);
  NewFileButton = new QPushButton(TranslateText("New file"), this);
  CancelButton = new QPushButton(TranslateText("Cancel"), this);
  AddButton->setDefault(true);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {AddButton, RewriteButton, NewFileButton, CancelButton}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(actions);
  layout->addLayout(buttons);
  // Each button closes the dialog with its own code. Cancel uses 0, the value of
  // QDialog::Rejected, so Escape gives the same answer.
  connect(AddButton, &QPushButton::clicked, this, [this] { done(1); });
  connect(RewriteButton, &QPushButton::clicked, this, [this] { done(2); });
  connect(NewFileButton, &QPushButton::clicked, this, [this] { done(3); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { done(0); });
}

// The folder and the last suffix are dropped: "data/0012.a.dat" is shown as "0012.a".
QString TSelectAppendModeForm::QuestionText(const QString& fileName) {
  return TranslateText("File with code") + QStringLiteral(" \"") + QFileInfo(fileName).completeBaseName() +
         QStringLiteral("\" ") + TranslateText("already exists.");
}

uint8_t TSelectAppendModeForm::Execute(const QString& fileName, QWidget* owner) {
  EnsureContents();
  const TDialogOwnerScope scope(this, owner);
  Label1->setText(QuestionText(fileName));
  const int answer = exec();
  // The range is tested before the cast, since a bare cast to eight bits would turn 257 into 1.
  return answer >= 1 && answer <= 3 ? static_cast<uint8_t>(answer) : 0;
}

}  // namespace pulvo
