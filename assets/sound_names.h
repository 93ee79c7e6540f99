// The game's sounds by kind and name. The first six follow the game's effect kinds, in order; the
// clips themselves are made at build time (tools/sound) and loaded by name. Hint is the soft
// sound of a nudge towards what the tutorial waits for.
#pragma once

namespace assets {

enum class SoundKind { Summon, Attack, Spell, GameStart, Victory, CutIn, CardDraw, Hint, Music };
inline constexpr int kSoundKindCount = 9;

// Short lower-case name, also the clip's file name ("summon", "game_start", "card_draw", ...).
constexpr const char* SoundName(SoundKind kind) {
    switch (kind) {
        case SoundKind::Summon: return "summon";
        case SoundKind::Attack: return "attack";
        case SoundKind::Spell: return "spell";
        case SoundKind::GameStart: return "game_start";
        case SoundKind::Victory: return "victory";
        case SoundKind::CutIn: return "cut_in";
        case SoundKind::CardDraw: return "card_draw";
        case SoundKind::Hint: return "hint";
        case SoundKind::Music: return "music";
    }
    return "unknown";
}

}  // namespace assets
