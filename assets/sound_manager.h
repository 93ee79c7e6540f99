// The sound player: short sounds on the scene's "SFX" source, "BG" left to the scene.
#pragma once

#include <array>

#include "platform/audio_source.h"
#include "platform/settings.h"

namespace pf {
class Engine;
}

namespace duel {

class ScAssetManager;

class ScSoundManager {
public:
    // The player's settings, where the sound setting is remembered (shared with the other
    // settings of the game, kept alive by the caller), and whether this run is muted (the
    // command line's --mute: silent whatever the setting says, which it leaves as it is). Before
    // the wake-up; without it the setting holds for this run only.
    void UseSettings(pf::UserSettings& settings, bool muted);
    // Finds "Audio" below the controller object `menu` and its children "BG" and "SFX"; applies
    // the sound setting.
    void Awake(pf::Engine& engine, pf::Node& menu, ScAssetManager& assets);
    // The sound setting: on unless the player turned it off.
    bool IsSoundOn() const;
    bool IsMuted() const { return muted; }
    // Turns all sound, the music and the effects, on or off, and remembers it for the next runs
    // (a file that cannot be written is logged; the setting still holds for this run).
    void SetSoundOn(bool on);
    // Sets the SFX source's pitch to a random value in [0.85, 1.15], then plays effect sound n
    // once on it; earlier sounds go on (they share the source's pitch).
    void OneShotSFX(int n);
    // The same with card-draw sound n.
    void OneShotSFX_DrawCard(int n);
    // The soft sound of a nudge, quieter than the effects, at the source's pitch as it is: it
    // draws no random number, so the duel's sounds keep their pitches.
    void OneShotHint();

    pf::AudioSource* Source(int which) const { return audioSource[size_t(which)].get(); }
    static constexpr int BG = 0;
    static constexpr int SFX = 1;

private:
    void Play(const pf::ClipRef& clip, const char* kind, int n);
    void ApplyVolume();
    pf::Engine* engine = nullptr;
    pf::UserSettings runOnly;
    pf::UserSettings* settings = &runOnly;
    bool muted = false;
    ScAssetManager* assetManager = nullptr;
    pf::NodeRef audio;
    std::array<pf::Ref<pf::AudioSource>, 2> audioSource;
};

}  // namespace duel
