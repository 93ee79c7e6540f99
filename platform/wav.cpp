/*
 * Converts clips to and from RIFF WAVE bytes. Saving writes a fixed 44-byte header and then the
 * samples as mono 32-bit floats. Loading reads the whole file into memory, walks its chunks to
 * find the format and the data, and only then decodes, averaging the channels of each frame.
 * Numbers are put together byte by byte in little-endian order, so the machine's own byte order
 * does not matter.
 */
#include "platform/wav.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace pf {

namespace {
void Put32(std::ofstream& f, uint32_t v) {
    // Lowest byte first: 0x01020304 is written as 04 03 02 01.
    const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    f.write(reinterpret_cast<const char*>(b), 4);
}
void Put16(std::ofstream& f, uint16_t v) {
    const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
    f.write(reinterpret_cast<const char*>(b), 2);
}
uint32_t Get32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Get16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
}  // namespace

bool SaveWav(const Clip& clip, const std::string& path, std::string* error) {
    std::ofstream f(path, std::ios::binary);
    if (!f) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    const uint32_t bytes = uint32_t(clip.samples.size() * 4);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's header make 36. Ten samples give 40 data bytes, a size of 76 and a file of
    // 84.
    Put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 3);  // IEEE float
    Put16(f, 1);  // mono
    Put32(f, uint32_t(clip.sampleRate));
    // Bytes per second, followed by bytes per frame and bits per sample; all three follow from one
    // 4-byte channel and must change with it.
    Put32(f, uint32_t(clip.sampleRate) * 4);
    Put16(f, 4);
    Put16(f, 32);
    f.write("data", 4);
    Put32(f, bytes);
    for (float s : clip.samples) {
        uint32_t bits;
        std::memcpy(&bits, &s, 4);
        Put32(f, bits);
    }
    if (!f) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

ClipRef LoadWav(const std::string& path, const std::string& name, std::string* error) {
    auto fail = [&](const std::string& why) -> ClipRef {
        if (error) *error = path + ": " + why;
        return nullptr;
    };
    // Opened at the end, so that tellg gives the size.
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return fail("cannot open the sound file");
    const std::streamsize size = f.tellg();
    std::vector<unsigned char> d(size_t(std::max<std::streamsize>(size, 0)));
    f.seekg(0);
    if (!f.read(reinterpret_cast<char*>(d.data()), size)) return fail("cannot read the sound file");
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        return fail("not a WAV file");
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* data = nullptr;
    uint32_t dataBytes = 0;
    // Each chunk is a 4-byte tag, a 4-byte length and a body. Unknown chunks are stepped over, and
    // format and data may come in either order because decoding waits until the walk is done.
    for (size_t at = 12; at + 8 <= d.size();) {
        const uint32_t len = Get32(d.data() + at + 4);
        if (at + 8 + len > d.size()) return fail("truncated WAV chunk");
        const unsigned char* body = d.data() + at + 8;
        // A shorter format chunk is passed over, which leaves channels at 0 and fails the check
        // after the loop.
        if (std::memcmp(d.data() + at, "fmt ", 4) == 0 && len >= 16) {
            format = Get16(body);
            channels = Get16(body + 2);
            rate = Get32(body + 4);
            bits = Get16(body + 14);
        } else if (std::memcmp(d.data() + at, "data", 4) == 0) {
            data = body;
            dataBytes = len;
        }
        // Bodies of odd length are padded to an even one: a length of 5 moves on by 14.
        at += 8 + len + (len & 1);
    }
    if (!data || channels == 0 || rate == 0) return fail("WAV file without format or data");
    // The tag and the sample width must both match, so 24-bit PCM is refused.
    const bool isFloat = format == 3 && bits == 32, isPcm16 = format == 1 && bits == 16;
    if (!isFloat && !isPcm16) return fail("only 32-bit float or 16-bit PCM WAV files are supported");
    auto clip = std::make_shared<Clip>();
    clip->name = name;
    clip->sampleRate = int(rate);
    const size_t frameBytes = size_t(channels) * (bits / 8);
    // Rounds down: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2 frames, and the last 2
    // bytes are dropped.
    const size_t frames = dataBytes / frameBytes;
    clip->samples.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (size_t c = 0; c < channels; ++c) {
            const unsigned char* p = data + i * frameBytes + c * (bits / 8);
            if (isFloat) {
                uint32_t u = Get32(p);
                float v;
                std::memcpy(&v, &u, 4);
                sum += v;
            } else {
                // The cast to int16_t brings back the sign; -32768 becomes -1 and 32767 lands just
                // under 1.
                sum += float(int16_t(Get16(p))) / 32768.0f;
            }
        }
        // An average rather than a sum, so mixing cannot exceed the loudest channel: 0.5 and -0.25
        // give 0.125.
        clip->samples[i] = sum / float(channels);
    }
    return clip;
}

}  // namespace pf
