// A text typed by the user or received from a peer (a patient identifier) as part of a file name that
// stays in its folder: path separators, control characters and characters that file systems or shells
// treat specially become "_", and a name that would start with "." or "-" gets a "_" in front.
#pragma once

#include <QString>

namespace pulvo {

QString SafeFileNamePart(const QString& text);

}  // namespace pulvo
