// Where the features of a card face are painted, in card units: the local space of the card image
// node (imgCard / prefImgCard), origin at its centre, y up. The features that the tutorial frames
// with its highlight mark (ATK/DEF, level, attribute, type, effect text) are laid out from the
// marks themselves, read from the duel's tables, so a frame always lands on its feature.
#pragma once

#include <string>

#include "core/duel_tables.h"

namespace art {

constexpr float kCardW = 120.0f;
constexpr float kCardH = kCardW * 176.0f / 124.0f;  // 170.32, the picture's 124:176

// A box in card units: left, bottom, right, top.
struct Box {
    float l, b, r, t;
    float W() const { return r - l; }
    float H() const { return t - b; }
    Box Inset(float dx, float dy) const { return {l + dx, b + dy, r - dx, t - dy}; }
    bool Contains(const Box& o) const { return o.l >= l && o.r <= r && o.b >= b && o.t <= t; }
    bool ContainsPoint(float x, float y) const { return x >= l && x <= r && y >= b && y <= t; }
};
Box Intersect(Box a, Box b);

// The box the highlight frame covers when it is placed at `place`: with anchor point R, pivot p
// and scale s it covers centre = R + pos + s*(0.5 - p)*size, size s*size.
Box MarkBox(const duel::MarkFrame& frame, const duel::MarkPlace& place);

struct CardLayout {
    Box card{-kCardW / 2, -kCardH / 2, kCardW / 2, kCardH / 2};
    Box name{-55.5f, kCardH / 2 - 18.0f, 55.5f, kCardH / 2 - 4.2f};
    Box art{-55.5f, -34.5f, 55.5f, kCardH / 2 - 20.2f};
    Box panel{-57.0f, -kCardH / 2 + 3.2f, 57.0f, -36.0f};
    Box atkDef{}, level{}, attribute{}, type{}, effect{};  // features, from the marks
    Box code{};                                            // spare corner: set code and crest
    // The feature a mark place frames ("atkDef", "level", ...), or null.
    const Box* Feature(const std::string& name) const;
};

// Each feature is the part that every mark framing it covers, just inside the frame's gold line.
// False with a message when a feature has no mark or its marks do not overlap.
bool MakeCardLayout(const duel::DuelTables& tables, CardLayout& out, std::string* error);

}  // namespace art
