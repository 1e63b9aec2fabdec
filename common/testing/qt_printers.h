// How the tests print Qt's strings in their failure messages: as the text between quotes, not as the bytes
// of the object. Every test program gets this header before its own code (cmake/PulvoTesting.cmake), so that
// GoogleTest finds the printer by argument-dependent lookup wherever a QString is compared; in a test
// program that does not use Qt it declares nothing. A QStringList prints as a list of such texts.
#pragma once

#if __has_include(<QtCore/qstring.h>)

#include <QtCore/qstring.h>

#include <cstdio>
#include <ostream>

QT_BEGIN_NAMESPACE

// The text in UTF-8 between double quotes; a quote, a backslash and the control characters are escaped as
// in a C string literal, so that two texts that differ only there print differently.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"';
  for (const char c : text.toUtf8()) {
    switch (c) {
      case '"': *out << "\\\""; break;
      case '\\': *out << "\\\\"; break;
      case '\n': *out << "\\n"; break;
      case '\r': *out << "\\r"; break;
      case '\t': *out << "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
          *out << hex;
        } else {
          *out << c;
        }
    }
  }
  *out << '"';
}

QT_END_NAMESPACE

#endif
