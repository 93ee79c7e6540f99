/*
 * Turns a premultiplied texture into a WebP file in one call: pixels become straight-alpha bytes,
 * libwebp encodes them into memory, and the result goes to disk in one write. Each failure returns
 * false through one helper that also fills in the error text.
 */
#include "tools/art/webp_writer.h"

#include <webp/encode.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace art {

bool SaveWebp(const pf::Texture& t, const std::string& path, float quality, std::string* error) {
    // Returns false so that callers can return it directly; a null `error` just drops the message.
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot write " + path + ": " + why;
        return false;
    };
    if (t.width <= 0 || t.height <= 0 || t.pixels.size() < size_t(t.width) * size_t(t.height))
        return fail("the picture is empty");
    // Straight alpha, as WebP stores it: the colour divided by alpha, rounded.
    bool opaque = true;
    std::vector<uint8_t> rgba(size_t(t.width) * size_t(t.height) * 4);
    for (size_t i = 0; i < t.pixels.size(); ++i) {
        const uint32_t p = t.pixels[i];
        const uint32_t a = pf::ChannelA(p);
        uint8_t* o = &rgba[i * 4];
        // Updated before the shortcut for clear pixels, so one of those also rules out the RGB
        // import below.
        opaque = opaque && a == 255;
        // Also keeps the division below from dividing by zero.
        if (a == 0) {
            o[0] = o[1] = o[2] = o[3] = 0;
            continue;
        }
        const uint32_t c[3] = {pf::ChannelR(p), pf::ChannelG(p), pf::ChannelB(p)};
        // Adding a / 2 rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        // The cap holds a channel larger than its alpha at 255.
        for (int k = 0; k < 3; ++k) o[k] = uint8_t(std::min<uint32_t>(255, (c[k] * 255u + a / 2) / a));
        o[3] = uint8_t(a);
    }
    WebPConfig config;
    if (!WebPConfigInit(&config)) return fail("libwebp version mismatch");
    config.quality = std::clamp(quality, 0.0f, 100.0f);
    config.method = 6;            // the slowest, smallest encoding: it runs once, at build time
    config.use_sharp_yuv = 1;     // keeps sharp colour edges (text, outlines) sharp
    config.alpha_quality = 100;   // alpha without loss: edges and glows stay exact
    WebPPicture pic;
    if (!WebPPictureInit(&pic)) return fail("libwebp version mismatch");
    pic.width = t.width;
    pic.height = t.height;
    bool imported;
    if (opaque) {
        std::vector<uint8_t> rgb(size_t(t.width) * size_t(t.height) * 3);
        for (size_t i = 0; i < t.pixels.size(); ++i) std::copy_n(&rgba[i * 4], 3, &rgb[i * 3]);
        imported = WebPPictureImportRGB(&pic, rgb.data(), t.width * 3);
    } else {
        imported = WebPPictureImportRGBA(&pic, rgba.data(), t.width * 4);
    }
    if (!imported) {
        WebPPictureFree(&pic);
        return fail("out of memory");
    }
    WebPMemoryWriter out;
    WebPMemoryWriterInit(&out);
    pic.writer = WebPMemoryWrite;
    // Encoded bytes collect in `out`, and the file is opened only after encoding succeeds, so a
    // failed encode leaves an existing file untouched.
    pic.custom_ptr = &out;
    const bool encoded = WebPEncode(&config, &pic);
    const int code = pic.error_code;
    WebPPictureFree(&pic);
    if (!encoded) {
        WebPMemoryWriterClear(&out);
        return fail("libwebp error " + std::to_string(code));
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const bool written = f && std::fwrite(out.mem, 1, out.size, f) == out.size;
    if (f && std::fclose(f) != 0) return fail("the disk refused the file");
    WebPMemoryWriterClear(&out);
    return written ? true : fail("cannot create the file");
}

}  // namespace art
