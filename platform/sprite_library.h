// Sprites loaded from a folder of PNG files by name, on first use.
//
// "name.png" is the picture; "name@3x.png", when present, is its detailed copy for large
// drawings; "name.slice" (one line "left top right bottom") makes it a nine-slice picture.
#pragma once

#include <map>
#include <string>

#include "platform/texture.h"

namespace pf {

class SpriteLibrary {
public:
    explicit SpriteLibrary(std::string dir) : dir_(std::move(dir)) {}
    // The sprite of that name, or null (with a message in `error`) when its file is missing or bad.
    SpriteRef Get(const std::string& name, std::string* error = nullptr);
    // Registers a sprite made in code under its name.
    void Add(SpriteRef s) { cache_[s->name] = std::move(s); }
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
    std::map<std::string, SpriteRef> cache_;
};

}  // namespace pf
