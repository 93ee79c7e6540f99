/*
 * Plays one-shot effects on one shared source and turns the stored sound setting into the mixer's
 * master volume. UseSettings only stores its arguments; Awake then finds the sources and applies
 * the volume. The playing methods need Awake first, as they use the engine, assets and source it
 * sets.
 */
#include "assets/sound_manager.h"

#include "assets/asset_manager.h"
#include "platform/engine.h"

namespace duel {

namespace {
constexpr const char* kSoundKey = "sound";
}

void ScSoundManager::UseSettings(pf::UserSettings& s, bool mute) {
    settings = &s;
    muted = mute;
}

bool ScSoundManager::IsSoundOn() const { return settings->GetBool(kSoundKey, true); }

void ScSoundManager::ApplyVolume() {
    // Until Awake there is no engine and nothing to set; Awake calls this again. Setting on but
    // muted gives 0.0.
    if (engine) engine->mixer.SetMasterVolume(IsSoundOn() && !muted ? 1.0f : 0.0f);
}

void ScSoundManager::SetSoundOn(bool on) {
    std::string why;
    if (!settings->SetBool(kSoundKey, on, &why)) engine->log.Write(why);
    ApplyVolume();
}

void ScSoundManager::Awake(pf::Engine& e, pf::Node& menu, ScAssetManager& assets) {
    engine = &e;
    assetManager = &assets;
    pf::Node* a = menu.FindPath("Audio");
    if (!a) throw pf::ScriptFault("the controller object has no child \"Audio\"");
    audio = a->GetRef();
    for (int which : {BG, SFX}) {
        pf::Node* n = a->FindPath(which == BG ? "BG" : "SFX");
        if (!n || !n->Get<pf::AudioSource>())
            throw pf::ScriptFault(std::string("\"Audio\" needs an audio source child \"") + (which == BG ? "BG" : "SFX") + "\"");
        // Slots follow the header's constants, BG 0 and SFX 1, which Source() also indexes by.
        audioSource[size_t(which)] = n->GetComponentRef<pf::AudioSource>();
    }
    ApplyVolume();
}

void ScSoundManager::Play(const pf::ClipRef& clip, const char* kind, int n) {
    pf::AudioSource& sfx = *audioSource[SFX];
    // One draw from the engine's generator per sound, so an extra or dropped call shifts later
    // draws.
    const float pitch = engine->random.Range(0.85f, 1.15f);
    sfx.SetPitch(pitch);
    sfx.PlayOneShot(clip);
    engine->trace.Emit("sound", {{"kind", kind}, {"index", n}, {"clip", clip ? clip->name : ""}, {"pitch", pitch}});
}

// The clip is fetched before Play runs, so a bad index throws with pitch and generator untouched.
void ScSoundManager::OneShotSFX(int n) { Play(assetManager->GetClip(n), "effect", n); }

void ScSoundManager::OneShotSFX_DrawCard(int n) { Play(assetManager->GetDrawCardClip(n), "draw", n); }

void ScSoundManager::OneShotHint() {
    pf::AudioSource& sfx = *audioSource[SFX];
    const pf::ClipRef& clip = assetManager->hintClip;
    sfx.PlayOneShot(clip, 0.45f);
    engine->trace.Emit("sound", {{"kind", "hint"}, {"clip", clip ? clip->name : ""}});
}

}  // namespace duel
