// The art and sound files the build writes: the game reads them back, and a truncated or
// corrupt file stops the start with a message naming it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <chrono>

#include "app/tutorial.h"
#include "platform/engine.h"
#include "platform/ogg.h"
#include "platform/sprite_library.h"
#include "platform/webp.h"
#include "tools/art/webp_writer.h"
#include "tools/sound/ogg_writer.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a scratch folder of its own. The process id in its name keeps test processes
// running side by side apart. TearDown empties it between tests of one process, so a test may copy
// to a new name without asking to overwrite.
class MediaFiles : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("media_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // Keeps the first `keep` bytes of a file, or overwrites `count` bytes at `at` with garbage.
    void Truncate(const std::string& name, uintmax_t keep) const { fs::resize_file(dir / name, keep); }
    // Opening for both reading and writing keeps the rest of the file; writing alone would empty
    // it first. The length stays the same as long as at + count lies within the file. The bytes
    // vary with i: A5, A4, A7, A6 for the first four.
    void Scribble(const std::string& name, std::streamoff at, int count) const {
        std::fstream f(dir / name, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(at);
        for (int i = 0; i < count; ++i) f.put(char(0xA5 ^ i));
    }
    fs::path dir;
};

// Draws a smooth gradient, a picture that lossy coding can keep close. Without `opaque` the width
// must be at least 2, since the alpha ramp divides by w - 1.
pf::Texture Picture(int w, int h, bool opaque) {
    pf::Texture t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The ramp runs from 0 in the left column to 255 in the right one, so the test covers
            // clear, partial and full alpha. At width 64, x = 32 gives 32 * 255 / 63 = 129.
            const uint8_t a = opaque ? 255 : uint8_t(x * 255 / (w - 1));
            // Colours are stored already multiplied by alpha: 90 under alpha 129 becomes 90 * 129
            // / 255 = 45.
            auto pm = [a](int c) { return uint8_t(c * a / 255); };
            t.pixels[size_t(y) * w + x] = pf::PackRGBA(pm(40 + x), pm(200 - y), pm(90), a);
        }
    return t;
}

TEST_F(MediaFiles, PicturesReadBackCloseToWhatWasDrawnWithExactAlpha) {
    std::string error;
    for (bool opaque : {true, false}) {
        const pf::Texture t = Picture(64, 48, opaque);
        ASSERT_TRUE(art::SaveWebp(t, Path("p.webp"), 80, &error)) << error;
        auto back = pf::LoadWebp(Path("p.webp"), &error);
        ASSERT_TRUE(back) << error;
        ASSERT_EQ(back->width, 64);
        ASSERT_EQ(back->height, 48);
        int worst = 0;
        for (size_t i = 0; i < t.pixels.size(); ++i) {
            EXPECT_EQ(pf::ChannelA(back->pixels[i]), pf::ChannelA(t.pixels[i]));
            // Only the three colour bytes get a tolerance, because the picture coding is lossy.
            // Alpha has to match exactly and is compared on its own above.
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(int((back->pixels[i] >> shift) & 255) - int((t.pixels[i] >> shift) & 255)));
        }
        EXPECT_LE(worst, 24) << (opaque ? "opaque" : "with alpha");
    }
}

TEST_F(MediaFiles, BadPicturesAreStartErrorsNamingTheFile) {
    std::string error;
    ASSERT_TRUE(art::SaveWebp(Picture(64, 48, true), Path("good.webp"), 80, &error)) << error;
    const uintmax_t size = fs::file_size(dir / "good.webp");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;
        const char* message;
    };
    // Each case pairs one kind of damage with words the error must hold. Bytes 0 to 3 are the RIFF
    // mark, so spoiling them leaves no header to recognise. Bytes 20 to 31 come after the
    // container and chunk headers, so the file still looks like WebP and fails only when the
    // picture itself is read.
    const Case cases[] = {
        {"truncated", [&](const std::string& n) { Truncate(n, size - 7); }, "truncated"},
        {"header", [&](const std::string& n) { Scribble(n, 0, 4); }, "no WebP header"},
        {"picture header", [&](const std::string& n) { Scribble(n, 20, 12); }, "corrupt"},
        {"empty", [&](const std::string& n) { Truncate(n, 0); }, "no WebP header"},
    };
    for (const Case& c : cases) {
        fs::copy_file(dir / "good.webp", dir / "bad.webp", fs::copy_options::overwrite_existing);
        c.spoil("bad.webp");
        // A new library for each case, so nothing an earlier case loaded under the same name can
        // answer for this one.
        pf::SpriteLibrary lib(dir.string());
        // Cleared so that the texts looked for below can only come from this case.
        error.clear();
        EXPECT_FALSE(lib.Get("bad", &error)) << c.what;
        EXPECT_NE(error.find(Path("bad.webp")), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(pf::LoadWebp(Path("bad.webp"), &error)) << c.what;
    }
    // Garbage inside the picture data: the header is whole, the decoding says what is wrong.
    fs::copy_file(dir / "good.webp", dir / "bad.webp", fs::copy_options::overwrite_existing);
    // Spoils the second half but stops just short of the end, so the length is unchanged and the
    // file cannot count as truncated. For 1000 bytes it writes 500 to 997.
    Scribble("bad.webp", std::streamoff(size / 2), int(size / 2 - 2));
    // Spoilt picture data may still decode to some picture, so success is accepted here. Only a
    // failure has to name the file.
    if (!pf::LoadWebp(Path("bad.webp"), &error)) {
        EXPECT_NE(error.find("bad.webp"), std::string::npos) << error;
    }
    pf::SpriteLibrary lib(dir.string());
    EXPECT_FALSE(lib.Get("missing", &error));
    EXPECT_NE(error.find("missing.webp is missing"), std::string::npos) << error;
}

TEST_F(MediaFiles, SoundsReadBackWholeAndCutShortOrCorruptOnesAreNamed) {
    pf::Clip clip;
    clip.name = "tone";
    clip.sampleRate = 44100;
    // Two seconds of a 440 Hz tone at half volume, 88200 samples.
    for (int i = 0; i < 2 * 44100; ++i) clip.samples.push_back(0.5f * std::sin(float(i) * 440.0f * 6.2831853f / 44100.0f));
    std::string error;
    ASSERT_TRUE(sound::SaveOgg(clip, Path("tone.ogg"), 0.4f, &error)) << error;
    // The clip takes its name from the argument, neither from the file nor from the name it was
    // saved under.
    pf::ClipRef back = pf::LoadOgg(Path("tone.ogg"), "summon", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->name, "summon");
    EXPECT_EQ(back->sampleRate, 44100);
    // The length must match to the sample, with no padding left over from the coding. It also
    // stops the test before the loop below could read past the shorter clip.
    ASSERT_EQ(back->samples.size(), clip.samples.size());
    double signal = 0, noise = 0;
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        signal += double(clip.samples[i]) * clip.samples[i];
        noise += std::pow(double(clip.samples[i]) - back->samples[i], 2);
    }
    // 20 dB means the error holds less than a hundredth of the tone's energy. The tone sums to
    // about 0.125 * 88200 = 11025, so the squared differences must stay below about 110.
    EXPECT_GT(10 * std::log10(signal / noise), 20.0) << "a pure tone comes back clean";

    const uintmax_t size = fs::file_size(dir / "tone.ogg");
    // The text is both the label and what the error must contain. Two thirds of the file still has
    // whole headers, so it is known as a sound that ends early. Thirty bytes end inside the first
    // Ogg page, so it is not recognised at all.
    const std::pair<const char*, std::function<void()>> spoils[] = {
        {"cut short", [&] { Truncate("bad.ogg", size * 2 / 3); }},
        {"not an Ogg Vorbis sound", [&] { Scribble("bad.ogg", 0, 8); }},
        {"not an Ogg Vorbis sound", [&] { Truncate("bad.ogg", 30); }},
    };
    for (const auto& [message, spoil] : spoils) {
        fs::copy_file(dir / "tone.ogg", dir / "bad.ogg", fs::copy_options::overwrite_existing);
        spoil();
        error.clear();
        EXPECT_FALSE(pf::LoadOgg(Path("bad.ogg"), "b", &error)) << message;
        EXPECT_NE(error.find(Path("bad.ogg")), std::string::npos) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    EXPECT_FALSE(pf::LoadOgg(Path("missing.ogg"), "m", &error));
    EXPECT_NE(error.find("missing.ogg"), std::string::npos) << error;
}

// Decoded on first play (the window): loading reads the headers only; the first play hands the
// clip to the decoding thread, its voice waits at its start until the samples are there, and a
// file found cut short then stays silent instead of playing garbage.
TEST_F(MediaFiles, SoundsDecodedOnFirstPlayWaitAtTheirStartAndBadOnesStaySilent) {
    pf::Clip clip;
    clip.sampleRate = 44100;
    for (int i = 0; i < 2 * 44100; ++i) clip.samples.push_back(0.5f * std::sin(float(i) * 660.0f * 6.2831853f / 44100.0f));
    std::string error;
    ASSERT_TRUE(sound::SaveOgg(clip, Path("tone.ogg"), 0.4f, &error)) << error;
    fs::copy_file(dir / "tone.ogg", dir / "short.ogg");
    Truncate("short.ogg", fs::file_size(dir / "tone.ogg") * 2 / 3);

    pf::DecodeOggOnFirstPlay(true);
    pf::ClipRef tone = pf::LoadOgg(Path("tone.ogg"), "tone", &error);
    pf::ClipRef cut = pf::LoadOgg(Path("short.ogg"), "short", &error);
    // The switch outlives the test, so it goes back before the first ASSERT can leave the
    // function. Clips loaded while it was on still wait for their first play.
    pf::DecodeOggOnFirstPlay(false);
    // The cut file loads too: only its headers are read here, and they are whole.
    ASSERT_TRUE(tone && cut) << error;
    EXPECT_FALSE(tone->Ready());
    EXPECT_TRUE(tone->samples.empty());
    EXPECT_EQ(tone->sampleRate, 44100);

    pf::Mixer mixer;
    mixer.Open(true, nullptr);
    const int sfx = mixer.CreateSource("SFX");
    mixer.PlayOneShot(sfx, tone);
    mixer.PlayOneShot(sfx, cut);
    EXPECT_EQ(mixer.PlayingCount(sfx), 2);
    // Polls for up to 5 seconds, 500 times 10 ms. Ready means that decoding has ended, not that it
    // worked: the cut clip becomes ready with no samples.
    auto ready = [](const pf::ClipRef& c) {
        for (int i = 0; i < 500 && !c->Ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return c->Ready();
    };
    ASSERT_TRUE(ready(tone) && ready(cut));
    EXPECT_EQ(tone->samples.size(), clip.samples.size());
    EXPECT_TRUE(cut->samples.empty()) << "a sound cut short plays nothing";
    mixer.Advance(0.25);
    EXPECT_EQ(mixer.PlayingCount(sfx), 1) << "the tone plays on; the bad one has ended";
    // 0.25 + 1.8 = 2.05 seconds, just past the tone's two.
    mixer.Advance(1.8);
    EXPECT_EQ(mixer.PlayingCount(sfx), 0);

    // A voice on a clip not decoded yet does not advance: it starts late rather than part-way.
    auto later = std::make_shared<pf::Clip>();
    // The flag is set by hand, so the test and not the decoding thread picks the moment the clip
    // becomes ready.
    later->ready = false;
    mixer.PlayOneShot(sfx, later);
    mixer.Advance(10);
    EXPECT_EQ(mixer.PlayingCount(sfx), 1);
    // A tenth of a second of sound, put in place before the flag says it may be read. The voice
    // still plays after 0.05 and has ended after 0.05 + 0.06 = 0.11, so the 10 seconds before did
    // not count.
    later->samples.assign(44100 / 10, 0.25f);
    later->ready = true;
    mixer.Advance(0.05);
    EXPECT_EQ(mixer.PlayingCount(sfx), 1);
    mixer.Advance(0.06);
    EXPECT_EQ(mixer.PlayingCount(sfx), 0);
}

// The window's start: a clip played before the first frame is shown waits for it to be decoded;
// the program closing, the clips waiting are not decoded at all.
TEST_F(MediaFiles, SoundsWaitForTheFirstFrameAndAreNotDecodedWhenClosing) {
    pf::Clip clip;
    clip.sampleRate = 22050;
    clip.samples.assign(22050, 0.25f);
    std::string error;
    ASSERT_TRUE(sound::SaveOgg(clip, Path("held.ogg"), 0.4f, &error)) << error;
    auto settle = [](const pf::ClipRef& c, int tries = 200) {  // 10 ms each, for its decoding to end
        for (int i = 0; i < tries && !c->Ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return c->Ready();
    };
    pf::DecodeOggOnFirstPlay(true);
    pf::HoldOggForFirstFrame();
    pf::ClipRef first = pf::LoadOgg(Path("held.ogg"), "first", &error);
    // Loaded now, while decoding is still put off, but not played until the second half of the
    // test.
    pf::ClipRef last = pf::LoadOgg(Path("held.ogg"), "last", &error);
    pf::DecodeOggOnFirstPlay(false);
    ASSERT_TRUE(first && last) << error;
    pf::Mixer mixer;
    mixer.Open(true, nullptr);
    const int sfx = mixer.CreateSource("SFX");
    mixer.PlayOneShot(sfx, first);
    // Showing that nothing happens takes a fixed wait, so this one is short: 10 tries, about 100
    // ms.
    EXPECT_FALSE(settle(first, 10)) << "decoded before the first frame was shown";
    pf::OggFirstFrameShown();
    ASSERT_TRUE(settle(first));
    EXPECT_EQ(first->samples.size(), clip.samples.size());

    // Held again so that the clip is still waiting when decoding is stopped. Without the hold the
    // thread might finish it first. Releasing the hold after the stop must not start it either.
    pf::HoldOggForFirstFrame();
    mixer.PlayOneShot(sfx, last);
    pf::StopOggDecoding();
    pf::OggFirstFrameShown();
    EXPECT_FALSE(settle(last, 10)) << "decoded while the program was closing";
    EXPECT_TRUE(last->samples.empty());
}

// The game's start: a spoilt file in its data stops it with a message naming the file.
TEST_F(MediaFiles, TheGameRefusesToStartWithASpoiltDataFile) {
    // Works on a copy, so the built data that other tests read stays whole.
    const fs::path data = dir / "data";
    fs::copy(TUTORIAL_BINARY_DIR "/data", data, fs::copy_options::recursive);
    for (const char* file : {"art/bg_title.webp", "art/QV_DK01-KR_03@3x.webp", "sound/music.ogg"}) {
        const fs::path spoilt = data / file;
        const fs::path keep = dir / "keep";
        fs::copy_file(spoilt, keep, fs::copy_options::overwrite_existing);
        fs::resize_file(spoilt, fs::file_size(spoilt) / 2);
        pf::Engine engine;
        engine.log.SetEcho(false);
        duel::Tutorial tutorial;
        duel::TutorialOptions o;
        o.dataDir = data.string();
        std::string error;
        EXPECT_FALSE(tutorial.Start(engine, o, &error)) << file;
        EXPECT_NE(error.find(spoilt.string()), std::string::npos) << error;
        // Put back before the next round, so only one file is spoilt at a time and the error can
        // be matched to it. The checks above are EXPECTs, so this runs even when they fail.
        fs::copy_file(keep, spoilt, fs::copy_options::overwrite_existing);
    }
}

}  // namespace
