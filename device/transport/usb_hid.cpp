/*
 * Forwards the calls of one HID port to the library under the stored handle, with opened_ as the
 * gate: until Open succeeds, reads, writes and counts answer 0 without a library call.
 */
#include "transport/usb_hid.h"

#include "link/timing.h"
#include "transport/hid_library.h"

namespace sfygox {

TUSBHID::~TUSBHID() { Close(); }

void TUSBHID::SetHandle(int32_t handle) {
  if (handle == handle_) return;
  // Close works on handle_, so it has to run before the new handle is stored.
  if (opened_) Close();
  handle_ = handle;
}

bool TUSBHID::Open() {
  if (opened_) Close();
  opened_ = HID_OpenByHandle(handle_);
  return opened_;
}

void TUSBHID::Close() {
  if (opened_) HID_CloseByHandle(handle_);
  opened_ = false;
}

void TUSBHID::ClearBuffer() {
  if (opened_) HID_ClearBufferByHandle(handle_);
}

int32_t TUSBHID::InBuffCount() { return opened_ ? HID_GetInBuffCountByHandle(handle_) : 0; }

int32_t TUSBHID::Read(uint8_t* buffer, int32_t count) { return opened_ ? HID_ReadByHandle(handle_, buffer, count) : 0; }

int32_t TUSBHID::Write(const uint8_t* buffer, int32_t count) {
  return opened_ ? HID_WriteByHandle(handle_, buffer, count) : 0;
}

bool TUSBHID::LineLost() const { return opened_ && HID_LineLostByHandle(handle_); }

// A closed port still waits out the time.
void TUSBHID::WaitForInput(uint32_t ms) {
  if (opened_) HidWaitForInput(handle_, ms);
  else WaitMs(ms);
}

}  // namespace sfygox
