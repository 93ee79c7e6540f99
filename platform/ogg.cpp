#include "platform/ogg.h"

#include <vorbis/vorbisfile.h>

#include <cstdlib>
#include <cstring>

namespace pf {

ClipRef LoadOgg(const std::string& path, const std::string& name, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot read " + path + ": " + why;
        return nullptr;
    };
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return fail(std::strerror(errno));
    OggVorbis_File vf;
    if (const int code = ov_open_callbacks(f, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT); code != 0) {
        std::fclose(f);
        return fail(code == OV_EBADHEADER ? "corrupt Vorbis headers"
                    : code == OV_EREAD    ? "read error"
                                          : "not an Ogg Vorbis sound, or its headers are cut short");
    }
    auto done = [&vf] { ov_clear(&vf); };  // closes the file too
    const vorbis_info* vi = ov_info(&vf, -1);
    if (!vi || vi->channels < 1 || vi->rate <= 0) {
        done();
        return fail("no sound stream in the file");
    }
    long expected = -1;
    if (vorbis_comment* vc = ov_comment(&vf, -1))
        if (const char* s = vorbis_comment_query(vc, "SAMPLES", 0)) expected = std::atol(s);
    auto clip = std::make_shared<Clip>();
    clip->name = name;
    clip->sampleRate = int(vi->rate);
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total > 0) clip->samples.reserve(size_t(total));
    const int channels = vi->channels;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            done();
            return fail("the sound data is corrupt");
        }
        for (long i = 0; i < n; ++i) {
            float v = 0;
            for (int c = 0; c < channels; ++c) v += pcm[c][i];
            clip->samples.push_back(v / float(channels));
        }
    }
    done();
    if (expected >= 0 && long(clip->samples.size()) < expected)
        return fail("cut short: " + std::to_string(clip->samples.size()) + " of " + std::to_string(expected) + " samples");
    if (clip->samples.empty()) return fail("the sound is empty");
    return clip;
}

}  // namespace pf
