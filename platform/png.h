// PNG files for textures (screenshots, generated art), through SDL2_image. No display needed.
#pragma once

#include <memory>
#include <string>

#include "platform/texture.h"

namespace pf {

enum class PngPacking { Fast, Small };

// Writes `t` as a straight-alpha RGBA PNG. Fast by default (screenshots are written while a
// script waits); Small for files that ship (the icons). false and a message naming the file on
// failure.
bool SavePng(const Texture& t, const std::string& path, std::string* error, PngPacking packing = PngPacking::Fast);

// Reads a PNG (or any format SDL2_image knows) into a premultiplied texture; null and a message
// naming the file on failure.
std::shared_ptr<Texture> LoadPng(const std::string& path, std::string* error);

}  // namespace pf
