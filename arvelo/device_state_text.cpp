/*
 * Builds the numbered caption of a device state; 18 gives "E18: " and its text.
 */
#include "device_state_text.h"

#include "util/library_texts.h"
#include "util/translate.h"

namespace pulvo {

QString DeviceStateText(uint8_t state) {
  return u'E' + QString::number(state) + QStringLiteral(": ") + TranslateText(DeviceResultText(state));
}

}  // namespace pulvo
