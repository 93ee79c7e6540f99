#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/font.h"
#include "platform/raster.h"

namespace pf {

bool Graphic::Contains(Vec2 local) const {
    Vec2 min, max;
    GetNode()->LocalRect(min, max);
    return local.x >= min.x && local.x <= max.x && local.y >= min.y && local.y <= max.y;
}

static const std::string kNoName;

const std::string& Image::SpriteName() const { return sprite ? sprite->name : kNoName; }

// The screen parallelogram of a local rectangle whose top-left corner is (x, top) and which spans
// w to the right and h downwards, in local units.
static Quad LocalBoxToScreen(const DrawContext& ctx, const Mat34& world, float x, float top, float w, float h) {
    Vec2 o = ctx.ToScreen(world.Apply({x, top, 0}));
    Vec2 u = ctx.ToScreen(world.Apply({x + w, top, 0}));
    Vec2 v = ctx.ToScreen(world.Apply({x, top - h, 0}));
    return {o, u - o, v - o};
}

void Image::Draw(DrawContext& ctx, const Mat34& world) const {
    if (color.a <= 0.0f) return;
    Vec2 min, max;
    GetNode()->LocalRect(min, max);
    Quad q = LocalBoxToScreen(ctx, world, min.x, max.y, max.x - min.x, max.y - min.y);
    ctx.raster.DrawQuad(sprite && sprite->texture ? sprite->texture.get() : nullptr, q, color);
}

void Text::Draw(DrawContext& ctx, const Mat34& world) const {
    if (!ctx.fonts || text.empty() || color.a <= 0.0f) return;
    Vec2 min, max;
    GetNode()->LocalRect(min, max);
    // Render at the size the text appears on screen, so scaled texts stay crisp.
    float sy = std::sqrt(world.m[0][1] * world.m[0][1] + world.m[1][1] * world.m[1][1]);
    float s = std::clamp(std::round(sy * 4.0f) / 4.0f, 0.5f, 4.0f);
    int px = std::max(1, int(std::lround(float(fontSize) * s)));
    int boxW = wrap ? int(std::lround((max.x - min.x) * s)) : 0;
    int boxH = int(std::lround((max.y - min.y) * s));
    int outline = outlineWidth > 0 ? std::max(1, int(std::lround(float(outlineWidth) * s))) : 0;
    TextPicture pic = ctx.fonts->Render(text, px, bold, outline, TextAlign(alignment), wrap ? boxW : 0, boxH, lineSpacing);
    if (!pic.fill) return;
    auto place = [&](const Texture& t, int ox, int oy, Color tint) {
        Quad q = LocalBoxToScreen(ctx, world, min.x + float(ox) / s, max.y - float(oy) / s, float(t.width) / s,
                                  float(t.height) / s);
        ctx.raster.DrawQuad(&t, q, tint);
    };
    if (pic.outline && outlineColor.a > 0) {
        Color oc = outlineColor;
        oc.a *= color.a;
        place(*pic.outline, pic.originX - outline, pic.originY - outline, oc);
    }
    place(*pic.fill, pic.originX, pic.originY, color);
}

void Button::Click() {
    auto snapshot = listeners_;
    for (auto& l : snapshot)
        if (l) l();
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen, float depth) const {
    Engine* e = GetEngine();
    Vec2 size = e ? e->CanvasSize() : Vec2{720, 1280};
    return {screen.x - size.x * 0.5f, size.y * 0.5f - screen.y, depth};
}

namespace {
struct Layer {
    int order;
    int seq;
    std::vector<const Graphic*> items;
};

void Collect(const Node* n, int layer, std::vector<Layer>& layers) {
    if (!n->ActiveSelf()) return;
    if (const Canvas* c = n->Get<Canvas>(); c && c->Enabled()) {
        layers.push_back({c->sortingOrder, int(layers.size()), {}});
        layer = int(layers.size()) - 1;
    }
    for (auto& comp : n->Components())
        if (auto* g = dynamic_cast<const Graphic*>(comp.get()); g && g->Enabled()) layers[size_t(layer)].items.push_back(g);
    for (auto& c : n->Children()) Collect(c.get(), layer, layers);
}
}  // namespace

std::vector<const Graphic*> BuildDrawOrder(const Node* root) {
    std::vector<Layer> layers;
    layers.push_back({0, 0, {}});
    if (root && root->ActiveInHierarchy()) Collect(root, 0, layers);
    std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.order < b.order; });
    std::vector<const Graphic*> out;
    for (auto& l : layers) out.insert(out.end(), l.items.begin(), l.items.end());
    return out;
}

}  // namespace pf
