// The card illustrations: one painted scene per card of the catalogue, from its art hint.
#pragma once

#include "script/script_data.h"
#include "tools/art/paint.h"

namespace art {

// Paints the illustration of `card` over the whole of `art` (the face's picture window, drawn at
// the face's 3x size). Unknown cards get a neutral arcane scene.
void DrawCardScene(Canvas& art, const script::CardInfo& card);

}  // namespace art
