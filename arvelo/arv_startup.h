// The start of the vascular program Arvelo: translation and language, the device library's Bluetooth and
// HID transports with its two settings of this program (readings are evaluated without a period window;
// only the table-driven monitor link is used), the refusal of the guest account, the settings, the
// parameter catalogue, the forms, then the main window with the exam named on the command line.
#pragma once

#include <QStringList>
#include <memory>

namespace pulvo {

class TFrmEditExamParam;
class TFrxForm;
class TReportPreviewForm;
class TarvFrmMain;

class TArvStartup {
 public:
  TArvStartup();
  ~TArvStartup();

  // Everything up to the message loop; false when the program must end (the guest account).
  bool Start();
  // Shows the main window maximised with the exam of the first argument, and runs the message loop.
  int Run(const QStringList& arguments);

  TarvFrmMain* MainForm() const { return FMainForm.get(); }

 private:
  std::unique_ptr<TarvFrmMain> FMainForm;
  std::unique_ptr<TFrmEditExamParam> FEditExamParam;
  std::unique_ptr<TFrxForm> FFrxForm;
  std::unique_ptr<TReportPreviewForm> FReportPreviewForm;
};

// Puts the program's dialogs behind the main window's requests (interface, archive, aorta length,
// measurement).
void ConnectArvMainForm(TarvFrmMain& form, TFrmEditExamParam* editExamParam);

}  // namespace pulvo
