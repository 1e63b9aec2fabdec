#include "util/atomic_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "util/atomic_replace.h"
#include "util/translate.h"

namespace pulvo {

bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes, QString* error) {
  int code = 0;
  const std::string path = QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).toStdString();
  if (sfygox::WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                  &code))
    return true;
  if (error != nullptr) {
    // The system's words for this one ("Too many links") would not say what stopped the write.
    *error = code == EMLINK ? TranslateText("the file has other names (hard links), which would keep the old content")
                            : QString::fromLocal8Bit(std::strerror(code));
  }
  return false;
}

}  // namespace pulvo
