// soundcheck: synthesises every game sound, prints timing and levels, and writes each as a WAV file
// and a PNG (waveform above, sonogram below) for inspection. Built with the project:
//   build/soundcheck OUT_DIR
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/sound/sound_synth.h"
#include "platform/wav.h"

namespace {

// In-place radix-2 transform, forward and unscaled. The size of a must be a power of two, which is
// not checked here; WritePicture passes 2048.
void Fft(std::vector<std::complex<float>>& a) {
    const size_t n = a.size();
    // Puts the input in bit-reversed order by counting j upwards from its top bit: for n = 8, i =
    // 1, 2, 3 gives j = 4, 2, 6. The i < j test swaps each pair once; a second swap would undo it.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const float ang = -2.0f * float(M_PI) / float(len);
        const std::complex<float> w(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<float> wn(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wn *= w;
            }
        }
    }
}

// Draws each of the 900 columns twice from the same stretch of the clip, so waveform and sonogram
// line up in time.
void WritePicture(const std::string& path, const pf::Clip& c) {
    const int w = 900, waveH = 160, sonoH = 320, h = waveH + sonoH;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        // Rows are stepped by pitch because SDL may pad them. There is no bounds check, so callers
        // must keep x and y inside the picture.
        auto* px = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        px[0] = r, px[1] = g, px[2] = b, px[3] = 255;
    };
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 16, 16, 24, 255));
    const size_t n = c.samples.size();
    for (int x = 0; x < w; ++x) {
        // A clip of 44100 samples gives 49 per column. The a + 1 keeps at least one sample in the
        // range when the clip has fewer samples than columns.
        const size_t a = n * size_t(x) / w, b = std::max(a + 1, n * size_t(x + 1) / w);
        float lo = 0, hi = 0;
        for (size_t i = a; i < b && i < n; ++i)
            lo = std::min(lo, c.samples[i]), hi = std::max(hi, c.samples[i]);
        const int y0 = int(waveH / 2 - hi * waveH / 2), y1 = int(waveH / 2 - lo * waveH / 2);
        for (int y = std::max(0, y0); y <= std::min(waveH - 1, y1); ++y) put(x, y, 120, 220, 140);
        put(x, waveH / 2, 60, 60, 80);
    }
    const int fftN = 2048;
    for (int x = 0; x < w; ++x) {
        std::vector<std::complex<float>> buf(fftN);
        // The window is centred on the column's time, so near either end of the clip part of it
        // falls outside and is filled with zeros.
        const long centre = long(n * size_t(x) / w);
        for (int i = 0; i < fftN; ++i) {
            const long j = centre - fftN / 2 + i;
            // The Hann window fades both ends to zero, which limits smearing between frequencies.
            const float win = 0.5f - 0.5f * std::cos(2.0f * float(M_PI) * i / fftN);
            buf[size_t(i)] = (j >= 0 && j < long(n)) ? c.samples[size_t(j)] * win : 0.0f;
        }
        Fft(buf);
        // Log frequency axis, 40 Hz .. 16 kHz.
        for (int y = 0; y < sonoH; ++y) {
            const double f = 40.0 * std::pow(16000.0 / 40.0, double(sonoH - 1 - y) / (sonoH - 1));
            const int bin = std::clamp(int(f * fftN / c.sampleRate), 1, fftN / 2 - 1);
            // A full-scale sine peaks at about fftN / 4 after the Hann window, so it reads about 0
            // dB. The 1e-9 keeps silence from reaching log10(0).
            const float db = 20.0f * std::log10(std::abs(buf[size_t(bin)]) / (fftN / 4) + 1e-9f);
            // Maps -90..0 dB to 0..1, so -45 dB gives 0.5.
            const float v = std::clamp((db + 90.0f) / 90.0f, 0.0f, 1.0f);
            put(x, waveH + y, uint8_t(255 * std::min(1.0f, v * 1.6f)), uint8_t(255 * v * v),
                uint8_t(255 * std::clamp(1.2f * v - 0.6f, 0.0f, 1.0f) + 60 * (1 - v)));
        }
    }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    // Passing nopng as the second argument skips the pictures; the WAV files are still written.
    const bool pictures = argc > 2 ? std::string(argv[2]) != "nopng" : true;
    double total = 0;
    for (int k = 0; k < assets::kSoundKindCount; ++k) {
        const auto kind = static_cast<assets::SoundKind>(k);
        const auto t0 = std::chrono::steady_clock::now();
        const pf::ClipRef c = assets::SynthesizeSound(kind);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        total += ms;
        double sum = 0, sq = 0;
        float peak = 0;
        for (float v : c->samples) sum += v, sq += double(v) * v, peak = std::max(peak, std::fabs(v));
        const size_t n = c->samples.size();
        // A peak of 0.708 prints as -3.0 dBFS. A mean near zero shows there is no DC offset.
        std::printf(
            "%-11s %6.3f s  %6.2f ms  peak %.3f (%.1f dBFS)  rms %.3f  mean %+.5f  first %+.4f  last %+.4f\n",
            c->name.c_str(), c->Seconds(), ms, peak, 20 * std::log10(peak), std::sqrt(sq / n), sum / n,
            c->samples.front(), c->samples.back());
        std::string error;
        if (!pf::SaveWav(*c, dir + "/" + c->name + ".wav", &error)) std::fprintf(stderr, "%s\n", error.c_str());
        if (pictures) WritePicture(dir + "/" + c->name + ".png", *c);
    }
    std::printf("total %.2f ms\n", total);
}
