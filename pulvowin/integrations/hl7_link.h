// The one object through which Pulvowin talks HL7: it owns the messenger, copies the HL7 settings into it,
// builds the internal requests and keeps the status and error text of the last send for the caller.
#pragma once

#include "integrations/hl7_messager.h"

#include <QString>

namespace pulvo {

enum TWorkStatus { wsOK, wsUnknown, wsBadSett };

class THL7 {
 public:
  THL7() = default;
  // Status wsOK, then UpdateSettings; always true.
  bool Init();
  // Copies the HL7 settings record into the messenger's settings.
  void UpdateSettings();
  QString CreateMessage(TSfygoMessageType type) const { return TSfygoMessager::CreateMessage(type); }
  // Sends through the messenger (hl7_current: the facade's own version); blocks the caller, with the
  // event loop alive, until the messenger returns. SendStatus and SendStatusError tell the outcome.
  QString SendMessage(const QString& message, THL7Version version);

  bool Ready() const { return Status == wsOK; }
  THL7Version HL7Version() const { return FHL7Version; }
  void SetHL7Version(THL7Version version) { FHL7Version = version; }

  TSfygoMessager Messager;
  TWorkStatus Status = wsUnknown;
  TSendStatus SendStatus = ssUnknown;
  QString SendStatusError;

 private:
  THL7Version FHL7Version = hl7_2x;
};

}  // namespace pulvo
