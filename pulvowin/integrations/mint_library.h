// The outside integration library of the medical information system ("libmint.so" beside the program),
// loaded by name at run time. Its entry points take and give messages as 8-bit bytes with a separate
// length; received messages are taken one at a time, oldest first, by asking for the first one's length
// and then fetching it.
#pragma once

#include <QByteArray>
#include <QLibrary>
#include <QString>

namespace pulvo {

class TMintLibrary {
 public:
  // Loads the library and binds its entry points; false (and nothing bound) when the file is missing or
  // one of the entry points the link calls is not in it.
  bool Load(const QString& fileName);
  bool Loaded() const { return FLoaded; }

  void Initialize() const;
  void SetAddress(const QByteArray& address) const;
  void SendMessage(const QByteArray& message) const;

  // The longest message the link takes from the library: a task carries at most a monitoring record in
  // base64, a few MiB.
  static constexpr int kMaxMessageLength = 64 * 1024 * 1024;
  enum class TTake { None, Message, TooLong };
  // The oldest received message, taken out of the library's queue. None when there is none; TooLong when
  // the library names a length above kMaxMessageLength (then nothing is fetched and the length is given).
  TTake TakeMessage(QByteArray& message, qint64& length) const;

 private:
  using Procedure = void (*)();
  using TextProcedure = void (*)(const char*, int);
  using CountFunction = int (*)();
  using FetchProcedure = void (*)(char*);

  QLibrary FLibrary;
  bool FLoaded = false;
  Procedure mintInitialize = nullptr;
  Procedure mintDeInitialize = nullptr;
  TextProcedure mintSetAddress = nullptr;
  TextProcedure mintSendMessage = nullptr;
  CountFunction mintGetReceivedMessagesCount = nullptr;
  CountFunction mintGetFirstReceivedMessageLength = nullptr;
  FetchProcedure mintGetFirstReceivedMessage = nullptr;
  Procedure mintGetVersion = nullptr;
};

}  // namespace pulvo
