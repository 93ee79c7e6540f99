#include "platform/sprite_library.h"

#include <filesystem>
#include <fstream>

#include "platform/png.h"

namespace pf {

SpriteRef SpriteLibrary::Get(const std::string& name, std::string* error) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    // Names come from our own data; still, keep them inside the folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        if (error) *error = "bad sprite name \"" + name + "\"";
        return nullptr;
    }
    const std::string base = dir_ + "/" + name;
    std::string err;
    auto tex = LoadPng(base + ".png", &err);
    if (!tex) {
        if (error) *error = err;
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = tex;
    std::error_code ec;
    if (std::filesystem::exists(base + "@3x.png", ec)) {
        s->detail = LoadPng(base + "@3x.png", &err);
        if (!s->detail) {
            if (error) *error = err;
            return nullptr;
        }
    }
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
