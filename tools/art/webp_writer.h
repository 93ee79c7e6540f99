// Writes the game's pictures as WebP (libwebp): lossy colour at `quality` (0-100), alpha kept
// exactly. Fully opaque pictures are stored without an alpha channel.
#pragma once

#include <string>

#include "platform/texture.h"

namespace art {

bool SaveWebp(const pf::Texture& t, const std::string& path, float quality, std::string* error);

}  // namespace art
