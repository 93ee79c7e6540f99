// The mixer: overlapping one-shots, the source's shared pitch, loops, Stop, volume, the voice
// limit and running silent without a device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"

using namespace pf;

namespace {

ClipRef MakeClip(const std::string& name, std::vector<float> samples, int rate = Mixer::kOutputRate) {
    auto c = std::make_shared<Clip>();
    c->name = name;
    c->sampleRate = rate;
    c->samples = std::move(samples);
    return c;
}
ClipRef Constant(int frames, float value, int rate = Mixer::kOutputRate) {
    return MakeClip("constant", std::vector<float>(size_t(frames), value), rate);
}
ClipRef Ramp(int frames, float step, float from = 0.0f) {
    std::vector<float> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) v[size_t(i)] = from + step * float(i);
    return MakeClip("ramp", std::move(v));
}

struct MixerTest : ::testing::Test {
    Mixer mixer;
    int fx = mixer.CreateSource("fx");

    std::vector<float> Mix(int frames, float fill = 0.0f) {
        std::vector<float> out(size_t(2 * frames), fill);
        mixer.Mix(out.data(), frames);
        return out;
    }
    // Mixes one frame at a time until fewer than `count` voices sound on `source`; the frames it took.
    int FramesUntilBelow(int count, int source, int limit = 100000) {
        for (int i = 1; i <= limit; ++i) {
            Mix(1);
            if (mixer.PlayingCount(source) < count) return i;
        }
        return -1;
    }
};

TEST_F(MixerTest, OverlappingOneShotsOnOneSourceSumUntilEachEnds) {
    mixer.PlayOneShot(fx, Constant(100, 0.2f));
    mixer.PlayOneShot(fx, Constant(200, 0.3f));
    EXPECT_EQ(mixer.PlayingCount(fx), 2);

    const std::vector<float> both = Mix(100);
    for (float v : both) ASSERT_FLOAT_EQ(v, 0.5f);  // both channels, every frame
    EXPECT_EQ(mixer.PlayingCount(fx), 1);           // the short one is dropped when done

    const std::vector<float> one = Mix(100);
    for (float v : one) ASSERT_FLOAT_EQ(v, 0.3f);
    EXPECT_EQ(mixer.PlayingCount(fx), 0);
    for (float v : Mix(10, 0.25f)) EXPECT_EQ(v, 0.25f);  // silent: the buffer is left alone
}

TEST_F(MixerTest, MixAddsToTheBufferAndBendsLoudSumsBelowFullScale) {
    mixer.PlayOneShot(fx, Constant(10, 0.2f));
    for (float v : Mix(10, 0.1f)) EXPECT_FLOAT_EQ(v, 0.3f);

    // Sums past full scale bend instead of wrapping, and louder stays louder.
    float last = 0;
    for (int n : {2, 3, 6}) {
        for (int i = 0; i < n; ++i) mixer.PlayOneShot(fx, Constant(4, -0.5f));
        const float v = Mix(4)[0];
        EXPECT_GE(v, -1.0f) << n;
        EXPECT_LT(v, last) << n;
        last = v;
    }
    EXPECT_LT(last, -0.95f);
}

// Two one-shots start at pitch 1; after 100 frames the source's pitch changes. Both voices must
// follow it; a clip at half the output rate plays at half speed on top.
struct PitchCase {
    int clipRate;
    float pitch;
    int framesToEndShort, framesToEndLong;  // after the change, for 600- and 1000-sample clips
};
class MixerPitchTest : public MixerTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(MixerPitchTest, ChangingThePitchChangesTheRateOfEveryVoice) {
    const PitchCase c = GetParam();
    mixer.PlayOneShot(fx, Constant(600, 0.1f, c.clipRate));
    mixer.PlayOneShot(fx, Constant(1000, 0.1f, c.clipRate));
    Mix(100);
    mixer.SetPitch(fx, c.pitch);
    EXPECT_EQ(FramesUntilBelow(2, fx), c.framesToEndShort);
    EXPECT_EQ(FramesUntilBelow(1, fx), c.framesToEndLong - c.framesToEndShort);
}

INSTANTIATE_TEST_SUITE_P(Rates, MixerPitchTest,
                         ::testing::Values(PitchCase{44100, 1.0f, 500, 900}, PitchCase{44100, 2.0f, 250, 450},
                                           PitchCase{44100, 0.5f, 1000, 1800},
                                           PitchCase{22050, 1.0f, 1100, 1900},
                                           PitchCase{22050, 2.0f, 550, 950}));

TEST_F(MixerTest, SlowPitchInterpolatesBetweenSamples) {
    mixer.SetPitch(fx, 0.5f);
    mixer.PlayOneShot(fx, Ramp(10, 0.1f));
    const std::vector<float> out = Mix(6);
    const float expected[] = {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[size_t(2 * i)], expected[i], 1e-6f) << i;
}

TEST_F(MixerTest, LoopingOwnClipKeepsPlayingAndStopFadesItOut) {
    mixer.Play(fx, Ramp(100, 0.004f, 0.1f), true);
    const std::vector<float> out = Mix(5050);  // stops mid-ramp, where the clip itself is smooth
    EXPECT_EQ(mixer.PlayingCount(fx), 1);
    EXPECT_EQ(out[0], 0.0f);  // a loop is ramped in from silence
    for (int i = 1000; i < 1100; ++i) ASSERT_FLOAT_EQ(out[size_t(2 * i)], out[size_t(2 * (i + 100))]) << i;

    const float before = out[out.size() - 2];
    mixer.Stop(fx);
    EXPECT_EQ(mixer.PlayingCount(fx), 0);
    const std::vector<float> fade = Mix(Mixer::kFadeFrames + 1);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(fade[size_t(2 * i)], before, 0.06f) << i;  // no step at the stop
    for (float v : Mix(10)) EXPECT_EQ(v, 0.0f);
}

TEST_F(MixerTest, PlayReplacesTheOwnClipButNotTheOneShots) {
    mixer.PlayOneShot(fx, Constant(10000, 0.1f));
    mixer.Play(fx, Constant(10000, 0.2f), true);
    mixer.Play(fx, Constant(10000, 0.3f), true);
    EXPECT_EQ(mixer.PlayingCount(fx), 2);
    const std::vector<float> out = Mix(2 * Mixer::kFadeFrames);
    EXPECT_FLOAT_EQ(out.back(), 0.4f);  // the one-shot and the new clip; the old one faded out

    mixer.Play(fx, nullptr, false);  // no clip: just stops the own one
    EXPECT_EQ(mixer.PlayingCount(fx), 1);

    mixer.Play(fx, Constant(50, 0.3f), false);  // not looping: ends like a one-shot
    Mix(50);
    EXPECT_EQ(mixer.PlayingCount(fx), 1);
}

TEST_F(MixerTest, StopSilencesOnlyItsOwnSource) {
    const int music = mixer.CreateSource("music");
    mixer.Play(music, Constant(1000, 0.2f), true);
    mixer.PlayOneShot(fx, Constant(1000, 0.1f));
    mixer.PlayOneShot(fx, Constant(1000, 0.1f));
    mixer.Stop(fx);
    EXPECT_EQ(mixer.PlayingCount(fx), 0);
    EXPECT_EQ(mixer.PlayingCount(music), 1);
}

struct VolumeCase {
    float volume, scale, expected;
};
class MixerVolumeTest : public MixerTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(MixerVolumeTest, SourceVolumeAndOneShotScaleMultiply) {
    const VolumeCase c = GetParam();
    mixer.SetVolume(fx, c.volume);
    mixer.PlayOneShot(fx, Constant(100, 0.4f), c.scale);
    for (float v : Mix(10)) EXPECT_FLOAT_EQ(v, c.expected);
    EXPECT_EQ(FramesUntilBelow(1, fx), 90);  // even a silent voice advances and ends
}

INSTANTIATE_TEST_SUITE_P(Levels, MixerVolumeTest,
                         ::testing::Values(VolumeCase{1.0f, 1.0f, 0.4f}, VolumeCase{0.5f, 1.0f, 0.2f},
                                           VolumeCase{1.0f, 0.25f, 0.1f}, VolumeCase{0.0f, 1.0f, 0.0f}));

TEST_F(MixerTest, MutedMixerAdvancesAndFinishesVoicesInRealTime) {
    std::string message;
    ASSERT_TRUE(mixer.Open(true, &message));
    EXPECT_FALSE(mixer.HasDevice());
    EXPECT_NE(message.find("no audio device: running silent"), std::string::npos) << message;

    const int music = mixer.CreateSource("music");
    mixer.Play(music, Constant(4410, 0.1f), true);
    mixer.PlayOneShot(fx, Constant(22050, 0.1f));  // half a second
    mixer.Advance(0.25);
    EXPECT_EQ(mixer.PlayingCount(fx), 1);
    mixer.Advance(0.3);
    EXPECT_EQ(mixer.PlayingCount(fx), 0);

    mixer.SetPitch(fx, 2.0f);  // twice as fast: a half-second clip lasts a quarter
    mixer.PlayOneShot(fx, Constant(22050, 0.1f));
    mixer.Advance(0.2);
    EXPECT_EQ(mixer.PlayingCount(fx), 1);
    mixer.Advance(0.1);
    EXPECT_EQ(mixer.PlayingCount(fx), 0);

    mixer.Advance(100.0);
    EXPECT_EQ(mixer.PlayingCount(music), 1);  // the loop goes on
    mixer.Stop(music);
    mixer.Advance(0.05);
    for (float v : Mix(10)) EXPECT_EQ(v, 0.0f);  // and its fade-out has run out too
}

TEST_F(MixerTest, OpeningTheDeviceNeverFails) {
    std::string message;
    EXPECT_TRUE(mixer.Open(false, &message));
    if (!mixer.HasDevice()) {
        EXPECT_NE(message.find("no audio device"), std::string::npos) << message;
    }
    mixer.Close();
    EXPECT_FALSE(mixer.HasDevice());
}

// A device opened in the background has nothing to say: a note is taken only when there is one
// (a start without a device, or muted), never an empty line for the log.
TEST_F(MixerTest, ABackgroundOpenLeavesANoteOnlyWhenThereIsSomethingToSay) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const bool dummyDevice = driver && std::string(driver) == "dummy";
    for (bool mute : {false, true}) {
        mixer.OpenInBackground(mute);
        mixer.Close();  // waits for the open to finish
        std::string note;
        const bool said = mixer.TakeNote(note);
        if (said) {
            EXPECT_NE(note.find("no audio device"), std::string::npos) << "mute " << mute << ": \"" << note << "\"";
        }
        if (mute) {
            EXPECT_TRUE(said);
        }
        if (!mute && dummyDevice) {
            EXPECT_FALSE(said) << "the dummy device opens without a word: \"" << note << "\"";
        }
        EXPECT_FALSE(mixer.TakeNote(note)) << "a note is taken once";
    }
}

TEST_F(MixerTest, EveryPlayRequestIsTracedWithTheSourcesPitch) {
    std::vector<std::string> trace;
    mixer.onPlay = [&](const std::string& source, const std::string& clip, float pitch) {
        trace.push_back(source + " " + clip + " " + std::to_string(pitch).substr(0, 3));
    };
    mixer.SetPitch(fx, 1.5f);
    mixer.PlayOneShot(fx, MakeClip("hit", {0.1f}));
    const int music = mixer.CreateSource("music");
    mixer.Play(music, MakeClip("theme", {0.1f}), true);
    EXPECT_EQ(trace, (std::vector<std::string>{"fx hit 1.5", "music theme 1.0"}));
}

TEST_F(MixerTest, AFullMixerDropsTheOldestOneShotNeverALoop) {
    const int music = mixer.CreateSource("music");
    mixer.Play(music, Constant(100, 0.1f), true);
    mixer.PlayOneShot(fx, Constant(100000, 0.1f));  // the oldest one-shot
    for (int i = 0; i < Mixer::kMaxVoices - 1; ++i) mixer.PlayOneShot(fx, Constant(10, 0.01f));
    EXPECT_EQ(mixer.PlayingCount(fx) + mixer.PlayingCount(music), Mixer::kMaxVoices);
    Mix(10);
    EXPECT_EQ(mixer.PlayingCount(fx), 0);
    EXPECT_EQ(mixer.PlayingCount(music), 1);
}

TEST_F(MixerTest, UnknownSourcesAndEmptyClipsAreIgnored) {
    mixer.PlayOneShot(99, Constant(10, 0.1f));
    mixer.Play(-1, Constant(10, 0.1f), true);
    mixer.SetPitch(99, 2.0f);
    EXPECT_EQ(mixer.PlayingCount(99), 0);
    EXPECT_EQ(mixer.Pitch(99), 1.0f);
    mixer.PlayOneShot(fx, nullptr);
    mixer.PlayOneShot(fx, MakeClip("empty", {}));
    EXPECT_EQ(mixer.PlayingCount(fx), 0);
    mixer.SetPitch(fx, 0.0f);  // a zero pitch would freeze voices forever
    EXPECT_EQ(mixer.Pitch(fx), Mixer::kMinPitch);
}

// The device thread mixes while the game thread starts and stops voices.
TEST_F(MixerTest, MixingOnAnotherThreadWhilePlayingIsSafe) {
    std::thread device([&] {
        std::vector<float> out(512);
        for (int i = 0; i < 2000; ++i) {
            std::fill(out.begin(), out.end(), 0.0f);
            mixer.Mix(out.data(), 256);
        }
    });
    const ClipRef clip = Constant(300, 0.1f);
    for (int i = 0; i < 2000; ++i) {
        mixer.PlayOneShot(fx, clip);
        if (i % 7 == 0) mixer.Play(fx, clip, true);
        if (i % 13 == 0) mixer.Stop(fx);
        mixer.SetPitch(fx, 0.5f + float(i % 4));
    }
    device.join();
    EXPECT_LE(mixer.PlayingCount(fx), Mixer::kMaxVoices);
}

}  // namespace
