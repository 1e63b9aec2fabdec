#include "util/translate.h"

#include "util/folders.h"

#include <QByteArray>
#include <QFile>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <libintl.h>

namespace pulvo {
namespace {

QString& LanguageSlot() {
  static QString language = QStringLiteral("en");
  return language;
}

// gettext ignores the language list while the messages locale is "C"; C.UTF-8 behaves the same for
// everything else and lets the list count.
void LeavePlainCLocale() {
  const char* current = std::setlocale(LC_MESSAGES, nullptr);
  if (current == nullptr || std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0)
    std::setlocale(LC_MESSAGES, "C.UTF-8");
}

}  // namespace

void InitTranslation(const QString& catalogueFolder) {
  const QString folder = catalogueFolder.isEmpty() ? ExeDir() + QStringLiteral("LOCALE") : catalogueFolder;
  LeavePlainCLocale();
  bindtextdomain(kTextDomain, QFile::encodeName(folder).constData());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
  textdomain(kTextDomain);
}

void UseLanguage(const QString& code) {
  LanguageSlot() = code;
  LeavePlainCLocale();
  setenv("LANGUAGE", code.toLatin1().constData(), 1);
  // Setting the domain again drops the translations gettext has cached for the previous language.
  textdomain(kTextDomain);
}

QString CurrentLanguage() { return LanguageSlot(); }

QString TranslateText(const char* text) {
  if (text == nullptr || *text == '\0') return {};
  return QString::fromUtf8(dgettext(kTextDomain, text));
}

QString TranslateText(const QString& text) {
  if (text.isEmpty()) return {};
  const QByteArray source = text.toUtf8();
  return QString::fromUtf8(dgettext(kTextDomain, source.constData()));
}

}  // namespace pulvo
