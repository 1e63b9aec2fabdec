// The result pages of the vascular main window: "Stiffness" (the arm medians and the classes of pulse
// pressure, aortic pulse-wave velocity and AIx75, with the vascular-age line), "Central aortic pressure"
// (the central values and the supra-systolic pulse waves of the brachial artery and the aorta), "ABI
// measurement results" and "Assessment Vascular Age". A page shows only when the exam has what it needs.
#pragma once

#include "arv_result_tables.h"

#include <QWidget>
#include <functional>

class QLabel;
class QTabWidget;

namespace pulvo {

class TPlotChart;
class TResultGrid;

class TArvResultPages : public QWidget {
  Q_OBJECT
 public:
  TArvResultPages(TArvInfo& arv, QWidget* parent = nullptr);

  // The age the vascular age is estimated for (the patient panel's).
  std::function<int()> PatientAge;
  // A new window caption ("Arvelo Office - <identifier>.arv").
  std::function<void(const QString&)> OnCaption;
  // The ankle's advice text (below the table).
  std::function<void(const QString&)> OnLegAdvice;

  // Every page hidden; the page that says why there is no result in front.
  void Clear();
  // The stiffness and central-pressure pages of an arm side.
  void ShowArmResults(TArvSide side);
  void FillStiffnessTables(TResultGrid* grid1, TResultGrid* grid2, TArvSide side, TArvMeasMode mode);
  bool FillCentralHemoTable(TResultGrid* grid, TArvMeasMode mode, TArvSide side);
  // The ABI page.
  void ShowAnkleResults(TArvSide side);
  // The vascular-age page and line.
  void BuildVascularAgePage(TArvSide side);
  void ShowVascularAge();
  const QString& VascAgeCaption() const { return FVascAgeCaption; }
  // Brings the stiffness page to the front (when it shows).
  void ShowStiffnessPage();

  QTabWidget* Pages;
  // EmptyPage shows, under its title, NoResultsLabel: that the exam has no measurements, or none that
  // gives a result.
  QWidget *EmptyPage, *StiffnessPage, *CentralPage, *ABIPage, *AgePage;
  QLabel* NoResultsLabel;
  QTabWidget* CentralPages;
  QWidget *CentralParamsPage, *PulseWavePage;
  TResultGrid *StiffnessGrid1, *StiffnessGrid2, *CentralGrid, *ABIGrid;
  QLabel *VascularAgeLabel, *ABIMessageLabel;
  TPlotChart *BrachialChart, *AortaChart;

 private:
  void SetTabShown(QWidget* page, bool shown);

  TArvInfo& FArv;
  QString FVascAgeCaption;
};

}  // namespace pulvo
