/*
 * Lets the user pick the installation language and hands it on. The constructor fills the combo
 * box from InterfaceLanguages, with each language's code as item data, and tries to preselect
 * defaultCode. The Next button reads the code through Language, switches the translations and
 * calls the Next callback; the exit button just closes the window.
 */
#include "language_form.h"

#include "util/language.h"
#include "util/translate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pulvo {

TFrmSettings::TFrmSettings(const QString& setupDir, const QString& defaultCode, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmSettings"));
  setWindowTitle(TranslateText("Pulvo Setup"));
  TitleLabel = new QLabel(TranslateText("Install Pulvo for Linux"), this);
  QFont titleFont = TitleLabel->font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
  TitleLabel->setFont(titleFont);
  ChooseLabel = new QLabel(TranslateText("Choose your language:"), this);
  CBLanguage = new QComboBox(this);
  NextButton = new QPushButton(TranslateText("Next >>"), this);
  NextButton->setDefault(true);
  ExitButton = new QPushButton(TranslateText("Exit Setup"), this);

  // Each language named in the interface's language; the code goes with it.
  for (const TInterfaceLanguage& language : InterfaceLanguages(setupDir))
    CBLanguage->addItem(language.Name, language.Code);
  // MatchFixedString ignores case, so "RU" finds "ru"; an unknown code gives -1 and leaves the
  // first entry selected.
  const int preselected = CBLanguage->findData(defaultCode, Qt::UserRole, Qt::MatchFixedString);
  if (preselected >= 0) CBLanguage->setCurrentIndex(preselected);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(NextButton);
  buttons->addWidget(ExitButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TitleLabel);
  layout->addSpacing(12);
  layout->addWidget(ChooseLabel);
  layout->addWidget(CBLanguage);
  layout->addStretch(1);
  layout->addLayout(buttons);
  resize(380, 200);

  connect(NextButton, &QPushButton::clicked, this, &TFrmSettings::NextClick);
  connect(ExitButton, &QPushButton::clicked, this, &QWidget::close);
}

QString TFrmSettings::Language() const {
  // Index 0 and the -1 of an empty list both give "en", so English has to stay the first entry.
  return CBLanguage->currentIndex() <= 0 ? QStringLiteral("en") : CBLanguage->currentData().toString();
}

void TFrmSettings::NextClick() {
  const QString language = Language();
  // Switched before Next runs, so that a window built there already takes its texts in the chosen
  // language.
  UseLanguage(language);
  hide();
  if (Next) Next(language);
}

}  // namespace pulvo
