/*
 * Converts between textures in memory, which hold premultiplied colour, and image files, which
 * hold straight alpha. Saving goes through libpng row by row, dividing colour by alpha; loading
 * goes through SDL_image, then a conversion to one fixed pixel layout, then a multiplication by
 * alpha. Both directions report failure by return value plus an optional message. Partly
 * transparent colours are rounded to 8 bits each way, so a round trip may shift them slightly.
 */
#include "platform/png.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <algorithm>
#include <mutex>

namespace pf {
namespace {

void EnsureImageLibrary() {
    // call_once keeps the setup to a single run even when several threads load their first picture
    // together.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG); });
}

void SetError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

}  // namespace

bool SavePng(const Texture& t, const std::string& path, std::string* error, PngPacking packing) {
    // Checked before fopen, because mode "wb" would already have truncated an existing file. The
    // size_t casts keep the product from overflowing int.
    if (t.width <= 0 || t.height <= 0 || t.pixels.size() < size_t(t.width) * size_t(t.height)) {
        SetError(error, "cannot write " + path + ": the picture is empty (" + std::to_string(t.width) + " x " +
                            std::to_string(t.height) + ")");
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        SetError(error, "cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // If png is null, info stays null too, so the single !info test below covers both failures and
    // setjmp never sees a null png.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(size_t(t.width) * 4);
    // libpng reports errors by jumping back here; nothing below owns memory the jump would leak.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        SetError(error, "cannot write " + path + ": the disk refused the file");
        return false;
    }
    png_init_io(png, f);
    if (packing == PngPacking::Fast) {
        // zlib's fastest level and one cheap filter for every row.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    } else {
        // zlib's best level, and libpng picks each row's filter.
        png_set_compression_level(png, 9);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    }
    png_set_IHDR(png, info, png_uint_32(t.width), png_uint_32(t.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < t.height; ++y) {
        // PNG stores straight alpha: divide the colour by alpha, rounded.
        const uint32_t* src = t.Row(y);
        for (int x = 0; x < t.width; ++x) {
            const uint32_t p = src[x];
            const uint32_t a = ChannelA(p);
            uint8_t* o = &row[size_t(x) * 4];
            if (a == 255) {
                o[0] = ChannelR(p), o[1] = ChannelG(p), o[2] = ChannelB(p), o[3] = 255;
                continue;
            }
            // Handled apart because the division below would be by zero; any leftover colour is
            // dropped.
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            const uint8_t c[3] = {ChannelR(p), ChannelG(p), ChannelB(p)};
            // Adding a / 2 rounds to nearest: c = 64, a = 128 gives (16320 + 64) / 128 = 128. The
            // min catches colour above alpha, where 200 at alpha 100 would give 510.
            for (int k = 0; k < 3; ++k) o[k] = uint8_t(std::min<uint32_t>(255, (c[k] * 255u + a / 2) / a));
            o[3] = uint8_t(a);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // stdio buffers output, so a full disk may only show up when fclose flushes the rest.
    if (std::fclose(f) != 0) {
        SetError(error, "cannot write " + path + ": the disk refused the file");
        return false;
    }
    return true;
}

std::shared_ptr<Texture> LoadPng(const std::string& path, std::string* error) {
    EnsureImageLibrary();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        SetError(error, "cannot read " + path + ": " + IMG_GetError());
        return nullptr;
    }
    // RGBA32 means bytes in the order R, G, B, A on either endianness, which the indexing by i[0]
    // to i[3] relies on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        SetError(error, "cannot read " + path + ": " + SDL_GetError());
        return nullptr;
    }
    auto t = std::make_shared<Texture>(s->w, s->h);
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, since a surface may pad them beyond 4 * w bytes.
        const uint8_t* src = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        uint32_t* dst = t->Row(y);
        for (int x = 0; x < s->w; ++x) {
            const uint8_t* i = src + 4 * x;
            const uint32_t a = i[3];
            auto pm = [a](uint32_t c) {  // round(c * a / 255)
                // Division by 255 without dividing: c = 200, a = 130 gives v = 26128, then (26128
                // + 102) >> 8 = 102, matching 101.96 rounded.
                uint32_t v = c * a + 128;
                return uint8_t((v + (v >> 8)) >> 8);
            };
            dst[x] = PackRGBA(pm(i[0]), pm(i[1]), pm(i[2]), uint8_t(a));
        }
    }
    SDL_FreeSurface(s);
    return t;
}

}  // namespace pf
