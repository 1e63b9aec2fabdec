#include "integrations/mint_library.h"

#include <QFileInfo>

namespace pulvo {

bool TMintLibrary::Load(const QString& fileName) {
  if (!QFileInfo(fileName).isFile()) return false;
  FLibrary.setFileName(QFileInfo(fileName).absoluteFilePath());
  if (!FLibrary.load()) return false;
  const auto bind = [this](auto& pointer, const char* name) {
    pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(FLibrary.resolve(name));
  };
  bind(mintInitialize, "initialize");
  bind(mintDeInitialize, "deinitialize");
  bind(mintSetAddress, "setAddress");
  bind(mintSendMessage, "sendMessage");
  bind(mintGetReceivedMessagesCount, "getReceivedMessagesCount");
  bind(mintGetFirstReceivedMessageLength, "getFirstReceivedMessageLength");
  bind(mintGetFirstReceivedMessage, "getFirstReceivedMessage");
  bind(mintGetVersion, "getVersion");
  // A library without an entry point the link calls would be called through an empty pointer.
  FLoaded = mintInitialize && mintSetAddress && mintSendMessage && mintGetFirstReceivedMessageLength &&
            mintGetFirstReceivedMessage;
  if (!FLoaded) FLibrary.unload();
  return FLoaded;
}

void TMintLibrary::Initialize() const {
  if (FLoaded) mintInitialize();
}

void TMintLibrary::SetAddress(const QByteArray& address) const {
  if (FLoaded) mintSetAddress(address.constData(), static_cast<int>(address.size()));
}

void TMintLibrary::SendMessage(const QByteArray& message) const {
  if (FLoaded) mintSendMessage(message.constData(), static_cast<int>(message.size()));
}

TMintLibrary::TTake TMintLibrary::TakeMessage(QByteArray& message, qint64& length) const {
  message.clear();
  length = 0;
  if (!FLoaded) return TTake::None;
  length = mintGetFirstReceivedMessageLength();
  if (length < 1) return TTake::None;
  // A length past the bound is never allocated: the library would write that many bytes into the buffer.
  if (length > kMaxMessageLength) return TTake::TooLong;
  // One byte more than the message, zero-filled, for a library that ends it with a zero.
  QByteArray buffer(static_cast<qsizetype>(length) + 1, '\0');
  mintGetFirstReceivedMessage(buffer.data());
  buffer.truncate(static_cast<qsizetype>(length));
  message = buffer;
  return TTake::Message;
}

}  // namespace pulvo
