// The card pictures: the 28 faces (plus two blank ones), the card back, the ATK plate, the
// highlight frame that the tutorial lays over card features, and the board slot frame.
#pragma once

#include <string>
#include <vector>

#include "tools/art/paint.h"

namespace art {

// Draws every card picture of the catalogue at ctx.cardsPath into ctx.outDir.
void DrawCardPictures(ArtContext& ctx);
// The same as independent jobs, one per face; loads the catalogue and the face layout into ctx
// first (no jobs, and ctx.errors, if they do not load).
std::vector<ArtJob> CardPictureJobs(ArtContext& ctx);

// Writes a check sheet: enlarged faces with the tutorial's highlight frames placed exactly as
// the game places them, to see that each frame lands on its feature.
bool DrawMarkPreview(ArtContext& ctx, const std::string& pngPath);

// Writes a contact sheet of every card face (at half the 3x size), the back and the frames.
bool DrawCardSheet(ArtContext& ctx, const std::string& pngPath);

}  // namespace art
