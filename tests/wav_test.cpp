// Sound files: what the build writes, the game reads back unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/wav.h"

TEST(Wav, FloatSamplesRoundTripAndBadFilesAreNamed) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs that overlap out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("wav_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    pf::Clip clip;
    clip.name = "x";
    clip.sampleRate = 22050;
    // The comparison below is exact, with no tolerance, so the file has to keep each float's
    // value, negatives and both extremes included.
    clip.samples = {0.0f, 0.5f, -0.25f, 1.0f, -1.0f, 0.125f};
    std::string error;
    ASSERT_TRUE(pf::SaveWav(clip, (dir / "a.wav").string(), &error)) << error;
    pf::ClipRef back = pf::LoadWav((dir / "a.wav").string(), "summon", &error);
    ASSERT_TRUE(back) << error;
    // The name comes from the argument to LoadWav, not from the saved clip, which was called "x".
    EXPECT_EQ(back->name, "summon");
    EXPECT_EQ(back->sampleRate, 22050);
    EXPECT_EQ(back->samples, clip.samples);
    struct Case {
        const char* bytes;
        // Stated because the second case contains zero bytes: strlen would stop after 5 of its 12.
        size_t size;
        const char* message;
    };
    const Case cases[] = {{"hello", 5, "not a WAV file"}, {"RIFF\x04\0\0\0WAVE", 12, "without format or data"}};
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before LoadWav opens the file.
        std::ofstream((dir / "bad.wav"), std::ios::binary).write(c.bytes, std::streamsize(c.size));
        EXPECT_FALSE(pf::LoadWav((dir / "bad.wav").string(), "b", &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find("bad.wav"), std::string::npos) << error;
    }
    EXPECT_FALSE(pf::LoadWav((dir / "missing.wav").string(), "m", &error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos);
    fs::remove_all(dir);
}
