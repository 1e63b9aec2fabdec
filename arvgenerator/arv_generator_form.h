// "Arv generator" (TfrArvGeneratorMain): the vascular exam generator's only window. The user loads a
// monitoring record, sees its good readings, marks each as an arm or ankle measurement by double-clicking
// it, and generates the side file beside the record.
#pragma once

#include "arv_generator.h"

#include <QMainWindow>
#include <functional>

class QAction;
class QGroupBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace pulvo {

class TfrArvGeneratorMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfrArvGeneratorMain(QWidget* parent = nullptr);

  // Loads a record's readings; the reason is shown in a box when it cannot be loaded (the previous rows
  // stay shown).
  bool LoadKVF(const QString& fileName);
  void FillForm();
  void FillRow(int row);
  // "Load Kvf": the open dialog, then LoadKVF.
  void LoadKvfExecute();
  // "Generate Arv": writes the side file of the loaded record (asking before it replaces one), and says
  // whether it was written.
  void GenerateArvExecute();
  // A double click on a row switches it between arm and ankle.
  void ToggleRow(int row);

  const QString& CurrentKVFFileName() const { return FCurrentKVFFileName; }
  const TArvRecordArr& ArvRecordArr() const { return FArvRecordArr; }

  // The open dialog; tests put their own here.
  std::function<QString()> ChooseFile;

  QGroupBox* FileGroup;
  QTreeWidget* lvKVF;
  QAction *actLoadKvf, *actGenerateArv, *actClose;

 private:
  void ItemChanged(QTreeWidgetItem* item, int column);
  void UpdateActions();

  QString FCurrentKVFFileName;
  bool FReadOnly = false;
  TArvRecordArr FArvRecordArr;
  bool FFilling = false;
};

}  // namespace pulvo
