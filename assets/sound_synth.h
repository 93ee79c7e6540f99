// The game's sounds, synthesised in code at start-up: short effect and UI sounds and a music
// loop. Every sound is deterministic (seeded noise), has smooth attack and release, no DC offset
// and peaks at about -3 dBFS; the music loop's end runs on into its start without a seam.
#pragma once

#include "platform/audio.h"

namespace assets {

// The first six follow the game's effect kinds, in order.
enum class SoundKind { Summon, Attack, Spell, GameStart, Victory, CutIn, CardDraw, Music };
inline constexpr int kSoundKindCount = 8;

// Short lower-case name, also the clip's name ("summon", "game_start", "card_draw", ...).
const char* SoundName(SoundKind kind);

pf::ClipRef SynthesizeSound(SoundKind kind, int sampleRate = 44100);

}  // namespace assets
