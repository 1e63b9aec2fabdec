// The wizard of PulvoArc (TfrmMain): page 1 chooses the main archive, page 2 the source archive and its
// three-letter code, page 3 runs the merge once with its progress and log.
#pragma once

#include "kvf_arc_merge.h"

#include <QWizard>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;

namespace pulvo {

class TfrmMain : public QWizard {
  Q_OBJECT
 public:
  enum { kMainPage = 0, kSourcePage = 1, kProcessPage = 2 };

  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  TKVFArcMerge* Merge() const { return FKVFArcMerge.get(); }

  // Chooses a folder for an edit; tests answer for the user.
  std::function<QString(const QString& start)> ChooseFolder;

  QLineEdit* JvDirectoryEditMainArc;
  QLineEdit* JvDirectoryEditSecondArc;
  QLineEdit* EditEnterCode;
  QLabel* LabProcessing;
  QProgressBar* ProgressBarMergeProcessing;
  QPlainTextEdit* MemoProcessing;

  bool validateCurrentPage() override;
  void initializePage(int id) override;
  void done(int result) override;

 private:
  QWizardPage* MakeMainPage();
  QWizardPage* MakeSourcePage();
  QWizardPage* MakeProcessPage();
  QWidget* FolderRow(QLineEdit* edit);
  void RunMerge();

  std::unique_ptr<TKVFArcMerge> FKVFArcMerge;
  bool FMerging = false;
};

}  // namespace pulvo
