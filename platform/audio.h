// The software mixer: named sources playing mono clips, resampled on the fly, into stereo.
//
// A source has a pitch and a volume shared by everything it plays: overlapping one-shots and
// its own clip (looping background music). Without a device (muted, headless, tests) the mixer
// is silent but voices still start, advance (Advance) and finish.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pf {

struct Clip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, -1..1
    double Seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }

    // A clip decoded when first played: the first play calls `decodeLater` (once, on the game's
    // thread), which hands the clip to a decoding thread; `samples` are there once Ready(). A
    // voice started before waits at its start, a few milliseconds.
    mutable std::function<void()> decodeLater;
    std::atomic<bool> ready{true};
    bool Ready() const { return ready.load(std::memory_order_acquire); }
};
using ClipRef = std::shared_ptr<const Clip>;

class Mixer {
public:
    static constexpr int kOutputRate = 44100;
    static constexpr int kMaxVoices = 64;    // past this the oldest one-shot is dropped
    static constexpr int kFadeFrames = 441;  // 10 ms fade on Stop, on replacing and on loops
    static constexpr float kMinPitch = 0.05f, kMaxPitch = 16.0f;

    Mixer() = default;
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the default device unless `mute`. Without one it notes so in `message` (one calm
    // line) and runs silent; never fails. With a device `message` is left empty.
    bool Open(bool mute, std::string* message);
    // Opens the device as Open does, on a thread of its own, so that the caller goes on at once
    // (opening a device can take a tenth of a second). Until it is open the mixer runs as without
    // a device. Close waits for it.
    void OpenInBackground(bool mute);
    // The message of a background open, once it is done: true once, and only when there is one
    // (a device that opened says nothing).
    bool TakeNote(std::string& message);
    void Close();
    bool HasDevice() const { return device_ != 0; }

    int CreateSource(const std::string& name);  // ids count from 0; names need not be unique
    void SetPitch(int source, float pitch);     // clamped to kMinPitch..kMaxPitch
    float Pitch(int source) const;              // 1 for an unknown source
    void SetVolume(int source, float volume);   // 0 and up
    float Volume(int source) const;
    // Scales everything the mixer plays (the player's sound setting); 0 silences it all while
    // the voices go on advancing as they would.
    void SetMasterVolume(float volume);  // 0 and up
    float MasterVolume() const;
    std::string SourceName(int source) const;  // empty for an unknown source

    void PlayOneShot(int source, ClipRef clip, float volumeScale = 1.0f);
    void Play(int source, ClipRef clip, bool loop);  // replaces the source's own clip
    void Stop(int source);                           // own clip and one-shots, with a short fade
    int PlayingCount(int source) const;              // voices sounding and not stopped

    // Adds the voices into interleaved stereo `stereoOut` and advances them by `frames`.
    // Leaves the buffer untouched when nothing plays; the sum is soft-limited into -1..1.
    void Mix(float* stereoOut, int frames);
    // Without a device, advances every voice by `seconds` of real time; with one, the device
    // does that and this does nothing.
    void Advance(double seconds);

    // Called on every play request: source name, clip name, the source's pitch at the time.
    std::function<void(const std::string&, const std::string&, float)> onPlay;

private:
    struct Source {
        std::string name;
        float pitch = 1.0f;
        float volume = 1.0f;
    };
    enum class VoiceState : uint8_t { Free, Playing, Releasing, Done };
    struct Voice {
        VoiceState state = VoiceState::Free;
        bool own = false;  // the source's own clip rather than a one-shot
        bool loop = false;
        int source = -1;
        uint64_t serial = 0;  // start order, for dropping the oldest
        ClipRef clip;
        double pos = 0;      // read position in clip samples
        float gain = 1.0f;   // volumeScale of a one-shot
        float fade = 1.0f;   // 0..1, ramps in for loops and out on release
        float fadeStep = 0;  // per output frame: > 0 fading in, < 0 releasing
    };

    static void DeviceCallback(void* user, uint8_t* stream, int len);
    static bool Sounding(const Voice& v) {
        return v.state == VoiceState::Playing || v.state == VoiceState::Releasing;
    }
    bool ValidSource(int source) const { return source >= 0 && source < int(sources_.size()); }
    // A clip a voice may start on: one with samples, or one still being decoded.
    static bool Playable(const Clip& c) { return !c.Ready() || (!c.samples.empty() && c.sampleRate > 0); }
    // Whether the voice's clip is decoded; a voice whose clip came out empty ends. Lock held.
    static bool Decoded(Voice& v) {
        if (!v.clip->Ready()) return false;
        if (!v.clip->samples.empty() && v.clip->sampleRate > 0) return true;
        v.state = VoiceState::Done;
        return false;
    }
    // The first play of a clip decoded when first played starts its decoding.
    static void AskToDecode(const Clip& c) {
        if (c.decodeLater) std::exchange(c.decodeLater, nullptr)();
    }
    Voice* StartVoice(int source, ClipRef clip);  // takes a free slot or steals; lock held
    void ReleaseVoice(Voice& v);                  // lock held
    // Moves finished voices' clips into `out` so they are freed after the lock is let go.
    void ReapLocked(std::array<ClipRef, kMaxVoices>& out);

    void OpenDevice(bool mute, std::string* message);
    void WaitOpen();

    std::thread opener_;
    std::string openNote_;
    std::atomic<bool> noteReady_{false};
    mutable std::mutex mutex_;  // guards sources_ and voices_ against the device thread
    std::vector<Source> sources_;
    std::array<Voice, kMaxVoices> voices_;
    uint64_t nextSerial_ = 1;
    float master_ = 1.0f;
    std::atomic<uint32_t> device_{0};
    bool ownsAudioSubsystem_ = false;
};

}  // namespace pf
