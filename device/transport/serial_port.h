// TComm: the serial-port component over a termios file descriptor. No reader thread and no line events:
// the transport polls it byte by byte. Failures of Open and of the modem-line changes raise ECommError,
// whose message ends in " (Error: <code>) "; Read and Write never raise and answer -1 on failure.
// Error codes are errno values (or -1 where no system error applies).
#pragma once

#include <termios.h>

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>

namespace sfygox {

enum class TBaudRate : uint8_t { br110, br150, br300, br600, br1200, br2400, br4800, br9600, br19200, br38400, br57600, br115200 };
enum class TParity : uint8_t { paNone, paOdd, paEven, paMark, paSpace };
enum class TStopbits : uint8_t { sb10, sb15, sb20 };
enum class TDatabits : uint8_t { da4, da5, da6, da7, da8 };
enum class TFlowControl : uint8_t { fcNone, fcCTS, fcDTR, fcSoftware, fcDefault };

// TCommOptions as a bit set, bit n for member n.
enum TCommOption : uint8_t {
  coParityCheck = 1 << 0,
  coDsrSensitivity = 1 << 1,
  coIgnoreXOff = 1 << 2,
  coErrorChar = 1 << 3,
  coNullStrip = 1 << 4,
};

struct TCommEventChars {
  uint8_t XonChar = 17;
  uint8_t XoffChar = 19;
  uint8_t ErrorChar = 0;
  uint8_t EofChar = 0;
  uint8_t EvtChar = 0;
  bool operator==(const TCommEventChars&) const = default;
};

class ECommError : public std::runtime_error {
 public:
  ECommError(const std::string& message, int32_t code) : std::runtime_error(message), ErrorCode(code) {}
  int32_t ErrorCode;
};

// Raises ECommError with the message followed by " (Error: <code>) ".
[[noreturn]] void RaiseCommError(const std::string& message, int32_t code);

inline constexpr char kErrPortOpen[] = "Port already assigned (open)";
inline constexpr char kErrAccess[] = "Error accessing specified device";
inline constexpr char kErrTimeouts[] = "Error updating CommTimeouts";
inline constexpr char kErrDcb[] = "Error updating DataControlBlock";
inline constexpr char kErrBuffers[] = "Error initializing Read/Write Buffers";
inline constexpr char kErrNotOpen[] = "Port not open, unable to complete operation";
inline constexpr char kErrEscape[] = "EscapeCommFunction failure";

class TComm {
 public:
  TComm();
  ~TComm();
  TComm(const TComm&) = delete;
  TComm& operator=(const TComm&) = delete;

  // Opens the device exclusively (TIOCEXCL, an exclusive flock and the port's UUCP lock file: a port
  // another program holds is refused as in use) and configures it: raw 8-bit line, reads that return at
  // once. The line settings the port had are kept, and Close gives them back (also after a failed open),
  // as serial programs do: the next program finds the port as it was.
  void Open();
  void Close();
  bool Enabled() const { return fd_ >= 0; }

  int32_t Read(uint8_t* buffer, int32_t count);
  int32_t Write(const uint8_t* buffer, int32_t count);
  int32_t InQueCount() const;
  int32_t OutQueCount() const;
  void SetDTRState(bool on);
  void SetRTSState(bool on);

  // Blocks until input waits, the line is lost or the time has passed (the transport's waits sleep here
  // instead of spinning).
  void WaitForInput(uint32_t ms);
  // The line hung up or the device vanished (an adapter unplugged, the far end of a pseudo-terminal
  // closed): poll reported POLLHUP or POLLERR, or a transfer failed with EIO, ENODEV or ENXIO. It stays
  // lost until the port is opened again.
  bool LineLost() const { return lineLost_; }

  // Properties. The device name, buffer sizes and event mask can be changed only while closed; the line
  // settings are applied at once when open.
  const std::string& DeviceName() const { return deviceName_; }
  void SetDeviceName(const std::string& name);
  void SetReadBufSize(int32_t size);
  void SetWriteBufSize(int32_t size);
  void SetMonitorEvents(uint16_t events);
  void SetBaudRate(TBaudRate rate);
  void SetParity(TParity parity);
  void SetStopbits(TStopbits stopbits);
  void SetDatabits(TDatabits databits);
  void SetFlowControl(TFlowControl flow);
  void SetOptions(uint8_t options);
  void SetEventChars(const TCommEventChars& chars);
  void SetReadTimeout(int32_t ms) { readTimeout_ = ms; }
  void SetWriteTimeout(int32_t ms) { writeTimeout_ = ms; }

  TBaudRate BaudRate() const { return baudRate_; }
  TParity Parity() const { return parity_; }
  TStopbits Stopbits() const { return stopbits_; }
  TDatabits Databits() const { return databits_; }
  TFlowControl FlowControl() const { return flowControl_; }
  uint8_t Options() const { return options_; }
  const TCommEventChars& EventChars() const { return eventChars_; }
  int32_t ReadTimeout() const { return readTimeout_; }
  int32_t WriteTimeout() const { return writeTimeout_; }
  int32_t ReadBufSize() const { return readBufSize_; }
  int32_t WriteBufSize() const { return writeBufSize_; }

 private:
  void UpdateCommTimeouts();
  void UpdateDCB();
  void RequireClosed() const;
  void SetModemLine(int line, bool on);

  void NoteTransferError(int err);

  int fd_ = -1;
  bool lineLost_ = false;
  bool savedValid_ = false;  // savedTermios_ holds the settings the port had before Open
  termios savedTermios_{};
  std::string lockPath_;  // the lock file this port took, empty when none
  std::string deviceName_ = "Com2";
  int32_t readTimeout_ = 1000;
  int32_t writeTimeout_ = 1000;
  int32_t readBufSize_ = 4096;
  int32_t writeBufSize_ = 2048;
  uint16_t monitorEvents_ = 0x1FF;
  TBaudRate baudRate_ = TBaudRate::br9600;
  TParity parity_ = TParity::paNone;
  TStopbits stopbits_ = TStopbits::sb10;
  TDatabits databits_ = TDatabits::da8;
  TCommEventChars eventChars_;
  uint8_t options_ = 0;
  TFlowControl flowControl_ = TFlowControl::fcDefault;
  std::mutex lock_;  // one transfer at a time
};

}  // namespace sfygox
