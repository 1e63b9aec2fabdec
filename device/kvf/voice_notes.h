// The sound files of a data file's readings: voice notes as WAV files in a folder named like the data file
// with the extension ".snd", or older WAV files beside the data file.
#pragma once

#include <string>

namespace sfygox {

// Removes the sound files of a data file before new ones are stored. A path (surrounding blanks removed)
// that names a voice-note folder, an absolute path ending in ".snd" that is a real folder, loses that folder
// with everything in it. Otherwise the file with the path's name and the extension ".wav" is deleted, and
// every "<name>_*.wav" beside it. An empty or relative path, or a folder that is not a voice-note folder, is
// left alone. Always answers 0.
int DeleteWaveFiles(const std::string& path);

}  // namespace sfygox
