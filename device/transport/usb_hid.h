// One USB HID device opened by its handle: the byte channel of an open HID port.
#pragma once

#include <cstdint>

namespace sfygox {

class TUSBHID {
 public:
  TUSBHID() = default;
  ~TUSBHID();  // closes the device
  TUSBHID(const TUSBHID&) = delete;
  TUSBHID& operator=(const TUSBHID&) = delete;

  // Another handle closes the open device first; the same handle keeps it open.
  void SetHandle(int32_t handle);
  int32_t Handle() const { return handle_; }
  bool Open();
  void Close();
  bool Opened() const { return opened_; }
  void ClearBuffer();
  // Received bytes waiting; 0 when not open.
  int32_t InBuffCount();
  // Bytes read or written; 0 when not open (the library is then not called).
  int32_t Read(uint8_t* buffer, int32_t count);
  int32_t Write(const uint8_t* buffer, int32_t count);
  void WaitForInput(uint32_t ms);
  // The open device failed a read or write: it was unplugged.
  bool LineLost() const;

 private:
  int32_t handle_ = -1;
  bool opened_ = false;
};

}  // namespace sfygox
