#include "tools/art/world.h"

namespace art {

void DrawWorldPictures(ArtContext& ctx) {
    DrawWorldBackgrounds(ctx);
    DrawWorldFigures(ctx);
    DrawWorldField(ctx);
    DrawWorldBanners(ctx);
    DrawWorldHud(ctx);
    DrawWorldEffects(ctx);
}

}  // namespace art
