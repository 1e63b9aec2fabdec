#include "util/translate.h"

#include "util/folders.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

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

// Qt's own texts (standard buttons, file and print dialogs, the line edits' context menus) come from Qt's
// catalogues of the language in Qt's translations folder (Debian: qt6-translations-l10n); "qt_<code>"
// gathers the catalogues of every Qt module. Without them, or without an application, they stay English.
void UseQtCatalogues(const QString& code) {
  static QPointer<QTranslator> installed;
  auto* application = QCoreApplication::instance();
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
  }
  if (application == nullptr) return;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(application);
  const QLocale language(code);
  if (!translator->load(language, QStringLiteral("qt"), QStringLiteral("_"), folder) &&
      !translator->load(language, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
    delete translator;
    return;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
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
  UseQtCatalogues(code);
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
