// Setup's first window: the choice of the installation language among English and the languages whose
// catalogues the medium brings.
#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace pulvo {

class TFrmSettings : public QDialog {
  Q_OBJECT
 public:
  // setupDir: the setup folder (its LOCALE lists the languages); defaultCode: the language to preselect.
  TFrmSettings(const QString& setupDir, const QString& defaultCode, QWidget* parent = nullptr);

  // The code of the selected language.
  QString Language() const;

  // "Next >>": the chosen language goes to next (which opens the installation window), this window hides.
  void NextClick();
  std::function<void(const QString& language)> Next;

  QLabel* TitleLabel;
  QLabel* ChooseLabel;
  QComboBox* CBLanguage;
  QPushButton* NextButton;
  QPushButton* ExitButton;
};

}  // namespace pulvo
