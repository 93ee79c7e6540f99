// A named audio source on a scene node; plays clips through the engine's mixer.
#pragma once

#include "platform/audio.h"
#include "platform/node.h"

namespace pf {

class AudioSource : public Component {
public:
    static constexpr const char* kTypeName = "AudioSource";
    ClipRef clip;            // the source's own clip (background music), played when shown
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1.0f;

    std::unique_ptr<Component> Clone() const override;
    const char* TypeName() const override { return kTypeName; }

    // The pitch is the source's: it applies to every clip it is playing, one-shots included.
    void SetPitch(float p);
    float Pitch() const;
    void PlayOneShot(const ClipRef& c, float volumeScale = 1.0f);
    void Play();
    void Stop();
    int PlayingCount() const;

protected:
    void Awake() override;

private:
    Mixer* mixer_ = nullptr;
    int id_ = -1;
    float pitch_ = 1.0f;
};

}  // namespace pf
