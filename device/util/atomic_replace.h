// Writing a whole file so that it is either the old file or the new one, never half of either: the bytes
// go into a work file beside it, are synced, and replace it by a rename, after which the folder is synced.
//
// The new file is what the old one was, as far as this process may make it so: its owner and group, its
// extended attributes (access control lists among them) and its mode. A symbolic link is written through
// to the file it names, in that file's folder, and stays a link; a link that names nothing stands for
// itself and is replaced. A new file gets what any new file gets (the umask, the folder's default access
// control list). The work file is created exclusively under a hidden name nothing holds, never through a
// link. A file with more than one name (hard links) is refused: the rename would give the new content to
// one name only, and the other names would keep the old file.
#pragma once

#include <string>
#include <string_view>

namespace sfygox {

// False when anything fails; the old file is then untouched, no work file is left, and error (when given)
// holds the system's error number: EMLINK for a file with more than one name, EISDIR for a folder.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, int* error = nullptr);

}  // namespace sfygox
