// TFTDI_D2XX: the transport component for a monitor cable's FTDI adapter driven directly through the FTDI
// driver (ftdi_binding.h) instead of through a serial port. The port object creates one per open FTDI
// transport, names the adapter by its index in the adapter list, sets rate and framing and opens it.
// It raises nothing: a failing driver call turns into false, 0 or -1.
#pragma once

#include <cstdint>

#include "transport/ftdi_driver.h"

namespace sfygox {

enum class TFT_DataBits : uint8_t { db7, db8 };
enum class TFT_StopBits : uint8_t { sb1, sb2 };
enum class TFT_Parity : uint8_t { Pa_none, Pa_odd, Pa_even, Pa_mark, Pa_space };

class TFTDI_D2XX {
 public:
  TFTDI_D2XX() = default;
  ~TFTDI_D2XX();  // closes the adapter
  TFTDI_D2XX(const TFTDI_D2XX&) = delete;
  TFTDI_D2XX& operator=(const TFTDI_D2XX&) = delete;

  // Reads the adapter list and keeps the index when it names a listed adapter, else -1.
  void SetUnitNum(int32_t index);
  int32_t UnitNum() const { return unitNum_; }

  // Opens the adapter and applies the settings. An adapter whose settings cannot be applied is closed
  // again and the open fails: an adapter left at another rate or framing would garble every exchange.
  bool Open();
  // Closes; on a failure the handle stays.
  void Close();
  bool IsOpen() const { return open_; }
  // The adapter stopped answering while open (unplugged: the driver fails its queue, read and write calls,
  // as D2XX does with FT_IO_ERROR). It stays lost until the adapter is opened again.
  bool LineLost() const { return lost_; }
  // Pushes the settings to the open adapter.
  bool ApplySettings();

  uint32_t RxQueueCount();
  uint32_t TxQueueCount();
  uint32_t Read(uint8_t* buffer, uint32_t count);
  uint32_t Write(const uint8_t* buffer, uint32_t count);
  bool SetDTRState(bool on);
  bool SetRTSState(bool on);

  // Lowers the latency of every listed adapter with a serial number to 1 ms: each one that can be opened
  // now gets the latency call. The system's own configuration is not written.
  static void SetAllLatencyTimers();

  // Settings.
  uint8_t BaudRate115200Cf = 1;  // the rate handed to the adapter is BaudRate times this
  uint32_t BaudRate = 0;
  TFT_DataBits DataBits = TFT_DataBits::db7;
  TFT_StopBits StopBits = TFT_StopBits::sb1;
  TFT_Parity Parity = TFT_Parity::Pa_none;
  uint8_t LatencyTimer = 1;
  uint32_t ReadTimeout = 1000;
  uint32_t WriteTimeout = 1000;

 private:
  // Notes a failed transfer or queue call of the open adapter; answers whether it succeeded.
  bool Answered(FtStatus status);

  bool open_ = false;
  bool lost_ = false;
  FtHandle handle_ = 0;
  int32_t unitNum_ = -1;
};

}  // namespace sfygox
