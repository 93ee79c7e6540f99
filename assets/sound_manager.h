// The sound player: short sounds on the scene's "SFX" source, "BG" left to the scene.
#pragma once

#include <array>

#include "core/managers.h"
#include "platform/audio_source.h"

namespace duel {

class ScSoundManager {
public:
    // Finds "Audio" below the controller object and its children "BG" and "SFX".
    void Awake(const Managers& m);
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
    Managers m;
    ScAssetManager* assetManager = nullptr;
    pf::NodeRef audio;
    std::array<pf::Ref<pf::AudioSource>, 2> audioSource;
};

}  // namespace duel
