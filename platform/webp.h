// WebP pictures (the game's art), through libwebp: a quick check of a file's header, and decoding
// into a premultiplied texture.
#pragma once

#include <memory>
#include <string>

#include "platform/texture.h"

namespace pf {

// Checks that `path` is a whole WebP file: the RIFF header, the size it gives against the file's
// size (a truncated file fails), and the picture's header. Sets width and height when given.
// false and a message naming the file and what is wrong otherwise. Reads only the first bytes.
bool CheckWebp(const std::string& path, std::string* error, int* width = nullptr, int* height = nullptr);

// Decodes a WebP file into a premultiplied texture; null and a message naming the file on failure.
std::shared_ptr<Texture> LoadWebp(const std::string& path, std::string* error);

}  // namespace pf
