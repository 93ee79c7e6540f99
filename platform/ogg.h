// Sound files: Ogg Vorbis (libvorbisfile), the format our generated sounds are stored in.
#pragma once

#include <string>

#include "platform/audio.h"

namespace pf {

// Reads an Ogg Vorbis file into a mono clip (channels are mixed down). A file whose "SAMPLES"
// comment says more samples than it holds is cut short and refused. Null with a message
// naming the file on error. With decoding on first play, only the headers are read here: the
// samples are decoded on a thread of their own when the clip is first played (a file found bad
// then is logged and stays silent).
ClipRef LoadOgg(const std::string& path, const std::string& name, std::string* error);

// Whether LoadOgg leaves the samples to the first play (the window: a quicker start, sounds never
// played never decoded) or decodes them at once (the default: headless runs and tests).
void DecodeOggOnFirstPlay(bool on);

// The window's start: until OggFirstFrameShown, clips played wait to be decoded, so that the
// first frame does not share the start with them (a voice on such a clip sounds once it is).
void HoldOggForFirstFrame();
void OggFirstFrameShown();
// The program is closing: the clips waiting to be decoded are not, and one being decoded stops
// at its next block and stays silent.
void StopOggDecoding();

}  // namespace pf
