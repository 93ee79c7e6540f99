/*
 * Ties a scene node's sound settings to one source in the engine's mixer, made in Awake; until
 * then settings are only stored and play calls do nothing.
 */
#include "platform/audio_source.h"

#include "platform/engine.h"

namespace pf {

// mixer_ and id_ are left out, so the copy makes a source of its own in its Awake instead of
// sharing this one's.
std::unique_ptr<Component> AudioSource::Clone() const {
    auto c = std::make_unique<AudioSource>();
    c->clip = clip;
    c->loop = loop;
    c->playOnAwake = playOnAwake;
    c->volume = volume;
    c->pitch_ = pitch_;
    return c;
}

void AudioSource::Awake() {
    Engine* e = GetEngine();
    if (!e) return;
    mixer_ = &e->mixer;
    id_ = mixer_->CreateSource(GetNode()->Name());
    mixer_->SetPitch(id_, pitch_);
    mixer_->SetVolume(id_, volume);
    if (playOnAwake && clip) mixer_->Play(id_, clip, loop);
}

void AudioSource::SetPitch(float p) {
    pitch_ = p;
    if (mixer_) mixer_->SetPitch(id_, p);
}

float AudioSource::Pitch() const { return pitch_; }

void AudioSource::PlayOneShot(const ClipRef& c, float volumeScale) {
    if (mixer_ && c) mixer_->PlayOneShot(id_, c, volumeScale);
}

void AudioSource::Play() {
    if (mixer_ && clip) mixer_->Play(id_, clip, loop);
}

void AudioSource::Stop() {
    if (mixer_) mixer_->Stop(id_);
}

int AudioSource::PlayingCount() const { return mixer_ ? mixer_->PlayingCount(id_) : 0; }

}  // namespace pf
