#include "platform/sprite_library.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/png.h"

namespace pf {

namespace {

// Decoded pictures are shared by every library in the process (they never change), so a
// second scene, or a test that starts the game again, does not decode them again.
std::shared_ptr<const Texture> Decode(const std::string& path) {
    static std::map<std::string, std::shared_ptr<const Texture>> decoded;
    if (auto it = decoded.find(path); it != decoded.end()) return it->second;
    std::string err;
    std::shared_ptr<const Texture> t = LoadPng(path, &err);
    if (!t) std::fprintf(stderr, "%s\n", err.c_str());
    decoded[path] = t;
    return t;
}

}  // namespace

SpriteRef SpriteLibrary::Get(const std::string& name, std::string* error) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    // Names come from our own data; still, keep them inside the folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        if (error) *error = "bad picture name \"" + name + "\"";
        return nullptr;
    }
    const std::string base = dir_ + "/" + name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(base + ".png", ec)) {
        if (error) *error = base + ".png is missing (the pictures are drawn by the build: run make)";
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->name = name;
    // Decoding waits until the picture is first drawn: most pictures are not needed at start.
    s->loadTexture = [path = base + ".png"] { return Decode(path); };
    if (std::filesystem::is_regular_file(base + "@3x.png", ec))
        s->loadDetail = [path = base + "@3x.png"] { return Decode(path); };
    if (std::ifstream slice(base + ".slice"); slice) {
        if (!(slice >> s->sliceLeft >> s->sliceTop >> s->sliceRight >> s->sliceBottom)) {
            if (error) *error = base + ".slice: needs four whole numbers: left top right bottom";
            return nullptr;
        }
    }
    cache_[name] = s;
    return s;
}

}  // namespace pf
