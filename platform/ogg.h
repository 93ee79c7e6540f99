// Sound files: Ogg Vorbis (libvorbisfile), the format our generated sounds are stored in.
#pragma once

#include <string>

#include "platform/audio.h"

namespace pf {

// Reads an Ogg Vorbis file into a mono clip (channels are mixed down). A file whose "SAMPLES"
// comment says more samples than it holds is cut short and refused. Null with a message
// naming the file on error.
ClipRef LoadOgg(const std::string& path, const std::string& name, std::string* error);

}  // namespace pf
