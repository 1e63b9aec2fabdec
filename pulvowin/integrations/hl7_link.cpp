/*
 * Copies the HL7 settings into the messenger and passes sends through it. The messenger's settings
 * are one shared static record, so UpdateSettings has to run again after a settings change.
 */
#include "integrations/hl7_link.h"

#include "settings/bp_config.h"

namespace pulvo {

bool THL7::Init() {
  Status = wsOK;
  UpdateSettings();
  return true;
}

void THL7::UpdateSettings() {
  THL7MessagerSettings& s = TSfygoMessager::Settings();
  s.Charset = HL7Settings.HL7Charset;
  s.RemoteHost = HL7Settings.HL7RemoteHost;
  s.RemotePort = HL7Settings.HL7RemotePort;
  s.SendingApplication = HL7Settings.HL7SendingApplication;
  s.SendingFacility = HL7Settings.HL7SendingFacility;
  s.ReceivingApplication = HL7Settings.HL7ReceivingApplication;
  s.ReceivingFacility = HL7Settings.HL7ReceivingFacility;
}

QString THL7::SendMessage(const QString& message, THL7Version version) {
  // hl7_current must be resolved here, since _send refuses everything but hl7_2x with
  // ssBadMessage.
  const QString answer = Messager._send(message, version == hl7_current ? FHL7Version : version);
  SendStatus = Messager._send_status;
  SendStatusError = Messager._send_status_err;
  return answer;
}

}  // namespace pulvo
