// The synthesised game sounds: length, level, no DC, no clicks at the ends, the same samples
// every run, and a music loop whose end runs on into its start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tools/sound/sound_synth.h"

using assets::SoundKind;

namespace {

struct SoundCase {
    SoundKind kind;
    const char* name;
    double minSeconds, maxSeconds;
};
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

const SoundCase kSounds[] = {
    {SoundKind::Summon, "summon", 0.5, 0.9},       {SoundKind::Attack, "attack", 0.35, 0.65},
    {SoundKind::Spell, "spell", 0.7, 1.1},         {SoundKind::GameStart, "game_start", 1.2, 1.8},
    {SoundKind::Victory, "victory", 3.0, 4.0},     {SoundKind::CutIn, "cut_in", 1.0, 1.4},
    {SoundKind::CardDraw, "card_draw", 0.12, 0.3}, {SoundKind::Hint, "hint", 0.3, 0.6},
    {SoundKind::Music, "music", 8.0, 16.0},
};
const std::vector<SoundCase> kOneShots(std::begin(kSounds), std::end(kSounds) - 1);  // all but the loop

// Each sound is synthesised once per sample rate for the whole suite.
const pf::Clip& Sound(SoundKind kind, int rate = 44100) {
    static std::map<std::pair<SoundKind, int>, pf::ClipRef> cache;
    pf::ClipRef& c = cache[{kind, rate}];
    if (!c) c = assets::SynthesizeSound(kind, rate);
    return *c;
}

uint64_t Hash(const std::vector<float>& s) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the samples' bits
    for (float v : s) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    }
    return h;
}

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

class SoundTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundTest, IsNamedAndLastsItsLength) {
    const SoundCase c = GetParam();
    const pf::Clip& clip = Sound(c.kind);
    EXPECT_EQ(clip.name, c.name);
    EXPECT_STREQ(assets::SoundName(c.kind), c.name);
    EXPECT_EQ(clip.sampleRate, 44100);
    EXPECT_GE(clip.Seconds(), c.minSeconds);
    EXPECT_LE(clip.Seconds(), c.maxSeconds);
}

TEST_P(SoundTest, PeaksAroundMinus3dBWithoutDcOffset) {
    const std::vector<float>& s = Sound(GetParam().kind).samples;
    ASSERT_FALSE(s.empty());
    double sum = 0;
    for (float v : s) {
        ASSERT_TRUE(std::isfinite(v));
        sum += v;
    }
    EXPECT_GT(Peak(s), 0.6f);   // about -4.4 dBFS
    EXPECT_LT(Peak(s), 0.75f);  // about -2.5 dBFS
    EXPECT_LT(std::fabs(sum / double(s.size())), 0.002);
}

// A loop runs on into itself instead (see below).
class OneShotTest : public SoundTest {};

TEST_P(OneShotTest, StartsAndEndsInSilence) {
    const std::vector<float>& s = Sound(GetParam().kind).samples;
    ASSERT_GT(s.size(), 16u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_LT(std::fabs(s[i]), 0.02f) << "start " << i;
        EXPECT_LT(std::fabs(s[s.size() - 1 - i]), 0.02f) << "end " << i;
    }
    // The last 10 ms fade out: no sound cut off while still loud.
    float tail = 0;
    for (size_t i = s.size() - 441; i < s.size(); ++i) tail = std::max(tail, std::fabs(s[i]));
    EXPECT_LT(tail, 0.1f);
}

TEST_P(SoundTest, IsTheSameEveryTime) {
    const SoundKind kind = GetParam().kind;
    EXPECT_EQ(Hash(assets::SynthesizeSound(kind)->samples), Hash(Sound(kind).samples));
}

TEST_P(SoundTest, FollowsTheSampleRate) {
    const SoundCase c = GetParam();
    const pf::Clip& half = Sound(c.kind, 22050);
    EXPECT_EQ(half.sampleRate, 22050);
    EXPECT_NEAR(half.Seconds(), Sound(c.kind).Seconds(), 0.001);
    EXPECT_GT(Peak(half.samples), 0.6f);
    EXPECT_LT(Peak(half.samples), 0.75f);
}

std::string CaseName(const ::testing::TestParamInfo<SoundCase>& p) { return p.param.name; }
INSTANTIATE_TEST_SUITE_P(Kinds, SoundTest, ::testing::ValuesIn(kSounds), CaseName);
INSTANTIATE_TEST_SUITE_P(Kinds, OneShotTest, ::testing::ValuesIn(kOneShots), CaseName);

TEST(SoundSynthTest, EffectKindsComeFirstInTheGamesOrder) {
    const char* names[] = {"summon", "attack", "spell", "game_start", "victory", "cut_in"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(assets::SoundName(static_cast<SoundKind>(i)), names[i]);
}

// Played in a loop, the step from the last sample to the first must look like any other step:
// predicting each sample from the two before it, the error across the seam is no worse than
// at nine in ten places elsewhere in the loop.
TEST(SoundSynthTest, MusicLoopEndRunsOnIntoItsStart) {
    const std::vector<float>& s = Sound(SoundKind::Music).samples;
    const long n = long(s.size());
    ASSERT_GT(n, 4000);
    auto at = [&](long i) { return s[size_t((i % n + n) % n)]; };
    auto error = [&](long i) { return std::fabs(at(i) - (2.0f * at(i - 1) - at(i - 2))); };
    std::vector<float> errors;
    for (long i = 2; i < n; ++i) errors.push_back(error(i));
    std::nth_element(errors.begin(), errors.begin() + long(errors.size()) * 9 / 10, errors.end());
    const float usual = errors[errors.size() * 9 / 10];
    float seam = 0;
    for (long i = -4; i < 4; ++i) seam = std::max(seam, error(i));
    EXPECT_LE(seam, usual);
}

}  // namespace
