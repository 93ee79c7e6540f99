/*
 * Places the card's features by working back from the highlight marks. MarkBox turns a mark into
 * the box its frame covers, Intersect keeps what several marks share, and MakeCardLayout shrinks
 * that to sit inside the gold line. The code box is set last because it is cut from the finished
 * type box.
 */
#include "tools/art/card_layout.h"

#include <algorithm>

namespace art {

namespace {
// The frame's gold line covers the outer ~1.5 units of its box; each feature sits just inside.
constexpr float kFeatureInsetX = 1.5f, kFeatureInsetY = 1.2f;
}  // namespace

// Boxes that do not overlap give a negative width or height, which MakeCardLayout relies on to
// detect the clash.
Box Intersect(Box a, Box b) { return {std::max(a.l, b.l), std::max(a.b, b.b), std::min(a.r, b.r), std::min(a.t, b.t)}; }

Box MarkBox(const duel::MarkFrame& f, const duel::MarkPlace& m) {
    // Anchors are fractions of the card: 0.5 gives 0, the centre, and an x of 1 gives 60, the
    // right edge.
    const float rx = (f.anchor.x - 0.5f) * kCardW, ry = (f.anchor.y - 0.5f) * kCardH;
    const float cx = rx + m.pos.x + f.scale.x * (0.5f - f.pivot.x) * m.size.x;
    const float cy = ry + m.pos.y + f.scale.y * (0.5f - f.pivot.y) * m.size.y;
    const float hw = f.scale.x * m.size.x * 0.5f, hh = f.scale.y * m.size.y * 0.5f;
    return {cx - hw, cy - hh, cx + hw, cy + hh};
}

const Box* CardLayout::Feature(const std::string& n) const {
    if (n == "atkDef") return &atkDef;
    if (n == "level") return &level;
    if (n == "attribute") return &attribute;
    if (n == "type") return &type;
    if (n == "effect") return &effect;
    return nullptr;
}

bool MakeCardLayout(const duel::DuelTables& tables, CardLayout& out, std::string* error) {
    // Built in a local so that a failure leaves `out` untouched.
    CardLayout l;
    for (const char* feature : {"atkDef", "level", "attribute", "type", "effect"}) {
        Box* box = const_cast<Box*>(l.Feature(feature));
        bool framed = false;
        for (const auto& [name, place] : tables.marks) {
            if (place.frames != feature) continue;
            const Box b = MarkBox(tables.frame, place);
            *box = framed ? Intersect(*box, b) : b;
            framed = true;
        }
        // The insets take 3.0 off the width and 2.4 off the height, so a box must be larger than
        // that.
        if (!framed || box->W() <= 2 * kFeatureInsetX || box->H() <= 2 * kFeatureInsetY) {
            if (error) *error = std::string("the marks leave no room for the feature \"") + feature + "\"";
            return false;
        }
        *box = box->Inset(kFeatureInsetX, kFeatureInsetY);
    }
    l.code = {l.panel.l + 2.0f, l.panel.b + 1.0f, l.type.r, l.type.b - 2.5f};
    out = l;
    return true;
}

}  // namespace art
