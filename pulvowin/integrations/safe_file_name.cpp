/*
 * Cleans a text character by character, then guards its first character.
 */
#include "integrations/safe_file_name.h"

namespace pulvo {

QString SafeFileNamePart(const QString& text) {
  QString name;
  name.reserve(text.size());
  for (const QChar c : text.trimmed()) {
    const bool special = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                         QStringLiteral("/\\:*?\"<>|").contains(c);
    name += special ? u'_' : c;
  }
  // Blank text is empty by now and comes out as "_"; ".." becomes "_..".
  if (name.isEmpty() || name.startsWith(u'.') || name.startsWith(u'-')) name.prepend(u'_');
  return name;
}

}  // namespace pulvo
