// The app icons: the title picture's clash of the two figures under the logo, at the sizes a
// desktop's icon theme and a phone's home screen ask for, as PNG files.
#pragma once

#include <string>
#include <vector>

namespace art {

// The square sizes written as DIR/icon-N.png (rounded corners, transparent outside).
const std::vector<int>& IconSizes();

// Reads bg_title.webp and title_logo.webp from `artDir` (what the art run drew) and writes into
// `outDir`: icon-N.png for every IconSizes() size, icon-maskable-512.png (full bleed, the
// picture inside the middle 80 % that a phone's mask keeps) and apple-touch-icon.png (180, full
// bleed, opaque). false with a message naming the file on failure.
bool DrawIcons(const std::string& artDir, const std::string& outDir, std::string* error);

}  // namespace art
