// The world pictures: backgrounds, title logo, field halves, banners, cut-ins, popups, HUD plates,
// buttons, the touch marker and the effect sprites (everything that is not a card).
#pragma once

#include <string>
#include <vector>

#include "tools/art/paint.h"

namespace art {

// Draws every world picture into ctx.outDir.
void DrawWorldPictures(ArtContext& ctx);
// The same as independent jobs: the groups below, the longer ones split into their pictures.
std::vector<ArtJob> WorldPictureJobs();

// The groups DrawWorldPictures draws, callable alone while working on one of them.
void DrawWorldBackgrounds(ArtContext& ctx);  // bg_title, bg_duel_0, bg_duel_1, title_logo
void DrawWorldFigures(ArtContext& ctx);      // cutin_0, cutin_1, deck_box_0, deck_box_1, guide_portrait
void DrawWorldField(ArtContext& ctx);        // board_{a,b}_{player,computer}
void DrawWorldBanners(ArtContext& ctx);      // phase frames and inners, turn banner, victory emblem
void DrawWorldHud(ArtContext& ctx);          // panels, script box, buttons, HUD plates
void DrawWorldEffects(ArtContext& ctx);      // touch marker and fx_*
// The pictures of the longer groups as independent jobs.
std::vector<ArtJob> WorldFieldJobs();
std::vector<ArtJob> WorldBannerJobs();
std::vector<ArtJob> WorldEffectJobs();

// Mock screens composed from the pictures already in `artDir`: the title, the deck choice and
// a duel screen per deck with both field halves, HUD, a script box and a banner. Written as
// outDir/preview_*.png; false (with ctx.errors) when a picture is missing.
bool DrawWorldPreview(ArtContext& ctx, const std::string& artDir, const std::string& outDir);

}  // namespace art
