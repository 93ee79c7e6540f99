// WAV sound files (32-bit float or 16-bit PCM): what soundcheck writes for a look at the sounds.
#pragma once

#include <string>

#include "platform/audio.h"

namespace pf {

bool SaveWav(const Clip& clip, const std::string& path, std::string* error);
// Reads a WAV file of 32-bit float or 16-bit PCM samples (stereo is mixed down to mono).
// Null with a message naming the file on error.
ClipRef LoadWav(const std::string& path, const std::string& name, std::string* error);

}  // namespace pf
