// Writes the game's sounds as Ogg Vorbis (libvorbisenc), mono at the clip's rate. The sample
// count goes into a "SAMPLES" comment so the loader can tell a cut-short file.
#pragma once

#include <string>

#include "platform/audio.h"

namespace sound {

// `quality` is Vorbis's -0.1 (smallest) to 1.0 (best).
bool SaveOgg(const pf::Clip& clip, const std::string& path, float quality, std::string* error);

}  // namespace sound
