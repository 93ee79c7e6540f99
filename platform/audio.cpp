/*
 * Mixes voices into stereo float output, on the device's thread through DeviceCallback and Mix, or
 * without a device by letting Advance move the same voices on in silence. Play and PlayOneShot put
 * clips into a fixed table of voices, Stop fades them out, and Mix and Advance mark finished ones
 * Done. ReapLocked later takes the clips of Done voices on a calling thread. mutex_ guards the
 * sources, the voices and the master volume. Arrays that collect old clips are declared before the
 * lock, so the clips are freed after it is released.
 */
#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/quiet_stderr.h"

namespace pf {

namespace {

// Identity below the knee, then a tanh curve towards 1: loud sums bend instead of wrapping.
constexpr float kKnee = 0.75f;
// The curve leaves the straight part with the same slope of 1, so there is no kink at the knee. An
// input of 1.0 gives 0.75 + 0.25 * tanh(1), about 0.94.
inline float SoftLimit(float x) {
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    const float y = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
    return x < 0 ? -y : y;
}

}  // namespace

Mixer::~Mixer() { Close(); }

bool Mixer::Open(bool mute, std::string* message) {
    Close();
    OpenDevice(mute, message);
    return true;
}

void Mixer::OpenInBackground(bool mute) {
    // Joins an earlier opener first: assigning to a std::thread that is still joinable ends the
    // program. In the new thread noteReady_ is set after the note is written, so TakeNote reads a
    // finished text.
    Close();
    openNote_.clear();
    opener_ = std::thread([this, mute] {
        OpenDevice(mute, &openNote_);
        noteReady_ = true;
    });
}

bool Mixer::TakeNote(std::string& message) {
    if (!noteReady_.exchange(false)) return false;
    message = openNote_;
    return !message.empty();  // a device that opened has nothing to say
}

void Mixer::WaitOpen() {
    if (opener_.joinable()) opener_.join();
}

void Mixer::OpenDevice(bool mute, std::string* message) {
    auto note = [message](const std::string& text) {
        if (message) *message = text;
    };
    if (mute) {
        note("no audio device: running silent (muted)");
        return;
    }
    // Without a sound card the back-ends print their probing on standard error; the one line
    // below says it calmly instead.
    const char* const kNoDevice = "no audio device found: the tutorial plays without sound";
    QuietStderr quiet;
    // Only a subsystem started here is shut down again, on failure or in Close; one that was
    // already running is left alone.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            note(kNoDevice);
            return;
        }
        ownsAudioSubsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Mixer::DeviceCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes, so the callback always
    // sees 44100 Hz stereo float.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        note(kNoDevice);
        if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsAudioSubsystem_ = false;
        return;
    }
    device_ = id;  // a normal start has nothing to say
    // SDL opens a device paused, so the callback starts only with this call. device_ is already
    // set, so calls to Advance from now on leave the voices to the callback.
    SDL_PauseAudioDevice(device_, 0);
}

void Mixer::Close() {
    // The opener thread writes device_ and ownsAudioSubsystem_, so it must end first. The device
    // is then closed before mutex_ is taken: SDL waits for the callback, which takes mutex_ in
    // Mix, so holding it here could deadlock.
    WaitOpen();
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
    }
    if (ownsAudioSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsAudioSubsystem_ = false;
    }
    std::array<ClipRef, kMaxVoices> garbage;
    std::lock_guard lock(mutex_);
    for (int i = 0; i < kMaxVoices; ++i) {
        garbage[i] = std::move(voices_[i].clip);
        voices_[i] = Voice{};
    }
}

void Mixer::DeviceCallback(void* user, uint8_t* stream, int len) {
    // Mix adds to what the buffer holds, so it is cleared first. len is in bytes and a stereo
    // float frame takes 8, so 8192 bytes are 1024 frames.
    std::memset(stream, 0, size_t(len));
    static_cast<Mixer*>(user)->Mix(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
}

int Mixer::CreateSource(const std::string& name) {
    std::lock_guard lock(mutex_);
    // Sources are only ever added, so an id stays a valid index for the mixer's whole life, even
    // after Close.
    sources_.push_back(Source{name});
    return int(sources_.size()) - 1;
}

void Mixer::SetPitch(int source, float pitch) {
    // std::clamp would pass a NaN through, and it would spoil the read position in Mix. The lower
    // limit above 0 keeps voices moving forward.
    if (!(pitch == pitch)) return;  // NaN
    std::lock_guard lock(mutex_);
    if (ValidSource(source)) sources_[size_t(source)].pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
}

float Mixer::Pitch(int source) const {
    std::lock_guard lock(mutex_);
    return ValidSource(source) ? sources_[size_t(source)].pitch : 1.0f;
}

void Mixer::SetVolume(int source, float volume) {
    // std::max(0.0f, NaN) gives 0, so without this test a NaN would silence the source; the old
    // volume stays instead.
    if (!(volume == volume)) return;
    std::lock_guard lock(mutex_);
    if (ValidSource(source)) sources_[size_t(source)].volume = std::max(0.0f, volume);
}

float Mixer::Volume(int source) const {
    std::lock_guard lock(mutex_);
    return ValidSource(source) ? sources_[size_t(source)].volume : 0.0f;
}

void Mixer::SetMasterVolume(float volume) {
    if (!(volume == volume)) return;
    std::lock_guard lock(mutex_);
    master_ = std::max(0.0f, volume);
}

float Mixer::MasterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

std::string Mixer::SourceName(int source) const {
    std::lock_guard lock(mutex_);
    return ValidSource(source) ? sources_[size_t(source)].name : std::string();
}

// The caller must have checked source, since Mix indexes sources_ with it untested, and must
// finish setting up the returned slot before letting go of the lock.
Mixer::Voice* Mixer::StartVoice(int source, ClipRef clip) {
    Voice* slot = nullptr;
    for (Voice& v : voices_) {
        if (!Sounding(v)) {
            slot = &v;
            break;
        }
    }
    if (!slot) {
        // Full: drop a releasing voice if there is one, else the oldest one-shot, else the oldest.
        auto rank = [](const Voice& v) { return v.state == VoiceState::Releasing ? 0 : (v.own ? 2 : 1); };
        slot = &voices_[0];
        for (Voice& v : voices_) {
            const int a = rank(v), b = rank(*slot);
            if (a < b || (a == b && v.serial < slot->serial)) slot = &v;
        }
    }
    // The replaced clip is freed here on the calling thread, never in the device callback.
    *slot = Voice{};
    slot->state = VoiceState::Playing;
    slot->source = source;
    slot->serial = nextSerial_++;
    slot->clip = std::move(clip);
    return slot;
}

// A voice already releasing keeps its fade instead of starting it again, and one still fading in
// turns round from its present level.
void Mixer::ReleaseVoice(Voice& v) {
    if (v.state != VoiceState::Playing) return;
    v.state = VoiceState::Releasing;
    v.fadeStep = -1.0f / kFadeFrames;
}

void Mixer::ReapLocked(std::array<ClipRef, kMaxVoices>& out) {
    for (int i = 0; i < kMaxVoices; ++i) {
        Voice& v = voices_[size_t(i)];
        if (v.state != VoiceState::Done) continue;
        out[size_t(i)] = std::move(v.clip);
        v = Voice{};
    }
}

void Mixer::PlayOneShot(int source, ClipRef clip, float volumeScale) {
    if (!clip) return;
    AskToDecode(*clip);
    std::array<ClipRef, kMaxVoices> garbage;
    std::string sourceName;
    float pitch = 1.0f;
    {
        std::lock_guard lock(mutex_);
        if (!ValidSource(source)) return;
        ReapLocked(garbage);
        sourceName = sources_[size_t(source)].name;
        pitch = sources_[size_t(source)].pitch;
        if (Playable(*clip)) {
            Voice* v = StartVoice(source, clip);
            v->gain = std::max(0.0f, volumeScale);
        }
    }
    // Called after the lock is released, so a handler may call the mixer: mutex_ is not recursive.
    // It also hears of clips that were not playable and got no voice.
    if (onPlay) onPlay(sourceName, clip->name, pitch);
}

void Mixer::Play(int source, ClipRef clip, bool loop) {
    std::array<ClipRef, kMaxVoices> garbage;
    std::string sourceName;
    float pitch = 1.0f;
    {
        std::lock_guard lock(mutex_);
        if (!ValidSource(source)) return;
        ReapLocked(garbage);
        for (Voice& v : voices_) {
            // This comes before the null test, so Play without a clip still fades out the source's
            // own one. Its one-shots play on.
            if (v.own && v.source == source) ReleaseVoice(v);
        }
        if (!clip) return;
        AskToDecode(*clip);
        sourceName = sources_[size_t(source)].name;
        pitch = sources_[size_t(source)].pitch;
        if (Playable(*clip)) {
            Voice* v = StartVoice(source, clip);
            v->own = true;
            v->loop = loop;
            if (loop) {  // a loop may start mid-waveform: ramp it in
                v->fade = 0.0f;
                v->fadeStep = 1.0f / kFadeFrames;
            }
        }
    }
    if (onPlay) onPlay(sourceName, clip->name, pitch);
}

void Mixer::Stop(int source) {
    std::array<ClipRef, kMaxVoices> garbage;
    std::lock_guard lock(mutex_);
    ReapLocked(garbage);
    for (Voice& v : voices_) {
        if (v.source == source) ReleaseVoice(v);
    }
}

int Mixer::PlayingCount(int source) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Voice& v : voices_) {
        if (v.state == VoiceState::Playing && v.source == source) ++n;
    }
    return n;
}

void Mixer::Mix(float* stereoOut, int frames) {
    if (!stereoOut || frames <= 0) return;
    std::lock_guard lock(mutex_);
    bool added = false;
    for (Voice& v : voices_) {
        if (!Sounding(v) || !Decoded(v)) continue;
        const Source& src = sources_[size_t(v.source)];
        const std::vector<float>& s = v.clip->samples;
        const int n = int(s.size());
        // Clip samples per output frame: a 22050 Hz clip moves 0.5 at pitch 1 and 1.0 at pitch 2.
        // Advance repeats this formula, and the two must agree.
        const double step = double(src.pitch) * v.clip->sampleRate / kOutputRate;
        const float amp = master_ * src.volume * v.gain;
        added = added || amp > 0.0f;
        // pos lies in [0, n) at the top of each turn, which keeps s[i0] in range: the end test
        // below wraps or stops before the next read.
        double pos = v.pos;
        float fade = v.fade, fadeStep = v.fadeStep;
        for (int i = 0; i < frames; ++i) {
            // Linear interpolation between neighbours; past the end a loop wraps, a one-shot is 0.
            const int i0 = int(pos);
            const float f = float(pos - i0);
            const float a = s[size_t(i0)];
            const float b = i0 + 1 < n ? s[size_t(i0 + 1)] : (v.loop ? s[0] : 0.0f);
            const float x = (a + (b - a) * f) * amp * fade;
            stereoOut[2 * i] += x;
            stereoOut[2 * i + 1] += x;
            if (fadeStep != 0.0f) {
                fade += fadeStep;
                if (fade >= 1.0f) {
                    fade = 1.0f;
                    fadeStep = 0.0f;
                } else if (fade <= 0.0f) {
                    v.state = VoiceState::Done;
                    break;
                }
            }
            pos += step;
            if (pos >= n) {
                if (!v.loop) {
                    v.state = VoiceState::Done;
                    break;
                }
                // A short loop at a high pitch can pass its end more than once in a step, so one
                // subtraction would not do: n = 3 and pos = 10.5 give 1.5.
                pos = std::fmod(pos, double(n));
            }
        }
        v.pos = pos;
        v.fade = fade;
        v.fadeStep = fadeStep;
    }
    if (!added) return;
    for (int i = 0; i < 2 * frames; ++i) stereoOut[i] = SoftLimit(stereoOut[i]);
}

void Mixer::Advance(double seconds) {
    // Written as a negated test so that NaN is turned away along with zero and negative times.
    if (device_ != 0 || !(seconds > 0)) return;
    std::array<ClipRef, kMaxVoices> garbage;
    std::lock_guard lock(mutex_);
    const double frames = seconds * kOutputRate;
    for (Voice& v : voices_) {
        if (!Sounding(v) || !Decoded(v)) continue;
        const double n = double(v.clip->samples.size());
        if (v.fadeStep != 0.0f) {
            // The whole span is applied at once: 0.02 s is 882 frames, so a full voice releasing
            // at -1/441 per frame lands on -1 and is Done.
            v.fade = float(v.fade + v.fadeStep * frames);
            if (v.fade >= 1.0f) {
                v.fade = 1.0f;
                v.fadeStep = 0.0f;
            } else if (v.fade <= 0.0f) {
                v.state = VoiceState::Done;
                continue;
            }
        }
        v.pos += double(sources_[size_t(v.source)].pitch) * v.clip->sampleRate / kOutputRate * frames;
        if (v.pos >= n) {
            if (v.loop) {
                v.pos = std::fmod(v.pos, n);
            } else {
                v.state = VoiceState::Done;
            }
        }
    }
    ReapLocked(garbage);
}

}  // namespace pf
