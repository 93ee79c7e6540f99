// The game's sounds, synthesised at build time: short effect and UI sounds and a music loop. Every sound is deterministic (seeded noise), has smooth attack and release, no DC offset
// and peaks at about -3 dBFS; the music loop's end runs on into its start without a seam.
#pragma once

#include "assets/sound_names.h"
#include "platform/audio.h"

namespace assets {

pf::ClipRef SynthesizeSound(SoundKind kind, int sampleRate = 44100);

}  // namespace assets
