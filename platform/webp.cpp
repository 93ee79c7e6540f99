/*
 * Checks WebP files and decodes them into premultiplied textures. Both entry points run the same
 * two steps, ReadFile and then CheckHeader, and differ in how much they read: the check takes the
 * first 64 bytes, the loader everything. The file's real size travels beside the buffer, so even
 * the short read can notice a truncated file. A failed step fills the optional error string and
 * stops the rest.
 */
#include "platform/webp.h"

#include <webp/decode.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace pf {
namespace {

void SetError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Reads the whole file, or its first `limit` bytes; the file's size in `fileSize`.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out, size_t limit, long& fileSize, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        SetError(error, "cannot read " + path + ": " + std::strerror(errno));
        return false;
    }
    std::fseek(f, 0, SEEK_END);
    fileSize = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // An empty file gives an empty buffer and counts as read; CheckHeader then turns it down for
    // its length.
    out.resize(fileSize > 0 ? std::min(size_t(fileSize), limit) : 0);
    const bool ok = fileSize >= 0 && std::fread(out.data(), 1, out.size(), f) == out.size();
    std::fclose(f);
    if (!ok) SetError(error, "cannot read " + path);
    return ok;
}

bool CheckHeader(const std::string& path, const std::vector<uint8_t>& head, long fileSize, std::string* error,
                 int* width, int* height) {
    const std::string broken = path + " is not a whole WebP picture (";
    const std::string fix = "); the pictures are drawn by the build: run make";
    // 20 bytes cover the 12-byte RIFF header and the 8-byte header of the first chunk.
    if (head.size() < 20 || std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "WEBP", 4) != 0) {
        SetError(error, broken + "no WebP header" + fix);
        return false;
    }
    // The stored size leaves out the tag and the size field itself: a whole file of 1000 bytes
    // stores 992.
    const long riff = long(Le32(head.data() + 4)) + 8;
    // Must match exactly, so extra bytes at the end fail as well as missing ones.
    if (riff != fileSize) {
        SetError(error, broken + (riff > fileSize ? "truncated: " : "bad size: ") + std::to_string(fileSize) +
                            " bytes where the header says " + std::to_string(riff) + fix);
        return false;
    }
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(head.data(), head.size(), &features) != VP8_STATUS_OK || features.width <= 0 ||
        features.height <= 0) {
        SetError(error, broken + "corrupt picture header" + fix);
        return false;
    }
    // Written only once every check has passed; on failure the caller's values stay untouched.
    if (width) *width = features.width;
    if (height) *height = features.height;
    return true;
}

}  // namespace

bool CheckWebp(const std::string& path, std::string* error, int* width, int* height) {
    std::vector<uint8_t> head;
    long size = 0;
    return ReadFile(path, head, 64, size, error) && CheckHeader(path, head, size, error, width, height);
}

std::shared_ptr<Texture> LoadWebp(const std::string& path, std::string* error) {
    std::vector<uint8_t> data;
    long size = 0;
    int w = 0, h = 0;
    // The limit of size_t(-1) means no limit. CheckHeader must come before the texture is made,
    // since it supplies w and h.
    if (!ReadFile(path, data, size_t(-1), size, error) || !CheckHeader(path, data, size, error, &w, &h)) return nullptr;
    auto t = std::make_shared<Texture>(w, h);
    uint8_t* out = reinterpret_cast<uint8_t*>(t->pixels.data());
    // Decodes straight into the texture's pixels, 4 bytes each in R, G, B, A order, with rows w *
    // 4 bytes apart.
    if (!WebPDecodeRGBAInto(data.data(), data.size(), out, t->pixels.size() * 4, w * 4)) {
        SetError(error, "cannot read " + path + ": the picture data is corrupt; the pictures are drawn by the build: run make");
        return nullptr;
    }
    // Premultiply, rounded as round(c * a / 255); opaque pixels stay as they are.
    for (uint32_t& p : t->pixels) {
        const uint32_t a = ChannelA(p);
        if (a == 255) continue;
        auto pm = [a](uint32_t c) {
            // Division by 255 done with shifts: c = 200 and a = 128 give v = 25728, then (25728 +
            // 100) >> 8 = 100, where the exact value is 100.39. With a = 0 every channel becomes
            // 0.
            uint32_t v = c * a + 128;
            return uint8_t((v + (v >> 8)) >> 8);
        };
        p = PackRGBA(pm(ChannelR(p)), pm(ChannelG(p)), pm(ChannelB(p)), uint8_t(a));
    }
    return t;
}


}  // namespace pf
