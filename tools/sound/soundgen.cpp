// soundgen: synthesises the game's sounds into a folder of Ogg Vorbis files, at build time.
//   soundgen --out DIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/sound/sound_synth.h"
#include "tools/sound/ogg_writer.h"

// Vorbis quality: transparent for these synthesised sounds, at about 70 kbit/s mono.
constexpr float kQuality = 0.4f;

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "--out") {
        std::fprintf(stderr, "usage: soundgen --out DIR\n");
        return 2;
    }
    const std::string dir = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    for (int k = 0; k < assets::kSoundKindCount; ++k) {
        const auto kind = assets::SoundKind(k);
        pf::ClipRef clip = assets::SynthesizeSound(kind);
        std::string error;
        if (!sound::SaveOgg(*clip, dir + "/" + assets::SoundName(kind) + ".ogg", kQuality, &error)) {
            std::fprintf(stderr, "soundgen: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
