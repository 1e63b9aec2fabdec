// Translation of the user interface: every text a user sees is written in English in the program and
// passed through TranslateText where it is shown. The catalogues are GNU gettext catalogues of the
// text domain "Pulvo" in LOCALE/<language code>/LC_MESSAGES/Pulvo.mo below the program's folder; an
// untranslated text shows in English.
#pragma once

#include <QString>

#include "util/text_marker.h"

namespace pulvo {

// The text domain of every program of the suite.
inline constexpr char kTextDomain[] = "Pulvo";

// Binds the text domain to the catalogue folder (the folder that holds LOCALE/<code>/...; ExeDir()
// + "LOCALE" when empty) and makes it the program's domain. Call once, early, on the main thread.
void InitTranslation(const QString& catalogueFolder = QString());

// Switches the interface language ("en", "ru" ...). Texts translated afterwards come from that
// language's catalogue; a language without a catalogue shows the English texts. With an application
// object, Qt's own catalogues of the language are loaded too, so that Qt's dialogs and standard buttons
// speak it.
void UseLanguage(const QString& code);
// The language last chosen with UseLanguage ("en" before any choice).
QString CurrentLanguage();

// The translation of an English source text; the empty text stays empty without consulting the
// catalogue.
QString TranslateText(const char* text);
QString TranslateText(const QString& text);

}  // namespace pulvo

