/*
 * Draws images and texts through the raster, delivers button presses and clicks, and decides which
 * graphic is painted over which. BuildDrawOrder flattens a node tree into a back-to-front list. An
 * image or text then takes its node's local rectangle, turns it into a screen parallelogram with
 * LocalBoxToScreen, and hands that to DrawQuad. Local y points up and screen y points down, so
 * boxes are measured from their top-left corner. Button listeners run from copies, so they may
 * change the lists they are called from.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/font.h"
#include "platform/raster.h"

namespace pf {

bool Graphic::Contains(Vec2 local) const {
    // The rectangle's edges count as hits.
    Vec2 min, max;
    GetNode()->LocalRect(min, max);
    return local.x >= min.x && local.x <= max.x && local.y >= min.y && local.y <= max.y;
}

// SpriteName returns a reference, so the empty name has to outlive the call.
static const std::string kNoName;

const std::string& Image::SpriteName() const { return sprite ? sprite->name : kNoName; }

// The screen parallelogram of a local rectangle whose top-left corner is (x, top) and which spans
// w to the right and h downwards, in local units.
static Quad LocalBoxToScreen(const DrawContext& ctx, const Mat34& world, float x, float top, float w, float h) {
    // Projecting three corners is enough: the two edge vectors carry whatever turn and scale the
    // world matrix holds.
    Vec2 o = ctx.ToScreen(world.Apply({x, top, 0}));
    Vec2 u = ctx.ToScreen(world.Apply({x + w, top, 0}));
    Vec2 v = ctx.ToScreen(world.Apply({x, top - h, 0}));
    return {o, u - o, v - o};
}

// An unscaled, unturned picture lands on whole pixels: crisper, and the rasteriser's fastest path.
static Quad SnapToPixels(Quad q, const Texture& t) {
    // The comparison is signed, so a mirrored picture (axisU.x of -100 for a texture 100 wide) is
    // left alone, as is one that is turned or scaled.
    if (std::fabs(q.axisU.y) < 1e-4f && std::fabs(q.axisV.x) < 1e-4f && std::fabs(q.axisU.x - float(t.width)) < 0.01f &&
        std::fabs(q.axisV.y - float(t.height)) < 0.01f) {
        q.origin = {std::round(q.origin.x), std::round(q.origin.y)};
        q.axisU = {float(t.width), 0};
        q.axisV = {0, float(t.height)};
    }
    return q;
}

void Image::Draw(DrawContext& ctx, const Mat34& world) const {
    if (color.a <= 0.0f) return;
    Vec2 min, max;
    GetNode()->LocalRect(min, max);
    const float w = max.x - min.x, h = max.y - min.y;
    Quad q = LocalBoxToScreen(ctx, world, min.x, max.y, w, h);
    const Texture* tex = sprite ? sprite->Tex() : nullptr;
    if (!tex) {
        ctx.raster.DrawQuad(nullptr, q, color);
        return;
    }
    // A picture drawn much larger than its texture uses its detailed copy when it has one.
    float k = 1.0f;  // detail pixels per texture pixel
    // The height is converted to a width through the texture's proportions, so a stretch in either
    // direction counts. A 100 x 50 texture drawn 100 wide and 80 high gives max(100, 160) = 160,
    // which is above 130 and asks for the detailed copy.
    const float screenW = std::max(Length(q.axisU), Length(q.axisV) * float(tex->width) / float(tex->height));
    if (screenW > float(tex->width) * 1.3f)
        if (const Texture* big = sprite->Detail()) {
            k = float(big->width) / float(tex->width);
            tex = big;
        }
    if (!sprite->Sliced()) {
        ctx.raster.DrawQuad(tex, SnapToPixels(q, *tex), color);
        return;
    }
    // Nine-slice: borders are in texture pixels, one pixel per local unit, shrunk to fit the rect.
    float l = float(sprite->sliceLeft), r = float(sprite->sliceRight);
    float t = float(sprite->sliceTop), b = float(sprite->sliceBottom);
    // With left and right borders of 30 in a rect 40 wide, fx is 40 / 60, so each border becomes
    // 20 and the middle column has no width; the loop below skips it.
    const float fx = l + r > w ? w / (l + r) : 1.0f, fy = t + b > h ? h / (t + b) : 1.0f;
    const float xs[4] = {min.x, min.x + l * fx, max.x - r * fx, max.x};
    const float ys[4] = {max.y, max.y - t * fy, min.y + b * fy, min.y};  // top down
    const int tw = tex->width, th = tex->height;
    // The cuts in the texture grow with k while xs and ys stay in local units: a border of 10 is
    // read from 20 pixels of a detail copy twice as wide, yet keeps its size on screen.
    const int sx[4] = {0, int(std::lround(l * k)), tw - int(std::lround(r * k)), tw};
    const int sy[4] = {0, int(std::lround(t * k)), th - int(std::lround(b * k)), th};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= 0 || ys[j] - ys[j + 1] <= 0 || sx[i + 1] <= sx[i] || sy[j + 1] <= sy[j]) continue;
            Quad part = LocalBoxToScreen(ctx, world, xs[i], ys[j], xs[i + 1] - xs[i], ys[j] - ys[j + 1]);
            ctx.raster.DrawQuad(tex, part, color, sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]);
        }
}

void Text::Draw(DrawContext& ctx, const Mat34& world) const {
    if (!ctx.fonts || text.empty() || color.a <= 0.0f) return;
    Vec2 min, max;
    GetNode()->LocalRect(min, max);
    // Render at the size the text appears on screen, so scaled texts stay crisp.
    float sy = std::sqrt(world.m[0][1] * world.m[0][1] + world.m[1][1] * world.m[1][1]);
    // Quarter steps keep the number of different rendered sizes small: a scale of 1.13 becomes
    // 1.25, and font size 28 renders at 35 pixels. Dividing by the same s in `place` returns to
    // local units, so rounding and clamping affect sharpness, not layout.
    float s = std::clamp(std::round(sy * 4.0f) / 4.0f, 0.5f, 4.0f);
    int px = std::max(1, int(std::lround(float(fontSize) * s)));
    int boxW = wrap ? int(std::lround((max.x - min.x) * s)) : 0;
    int boxH = int(std::lround((max.y - min.y) * s));
    int outline = outlineWidth > 0 ? std::max(1, int(std::lround(float(outlineWidth) * s))) : 0;
    TextPicture pic = ctx.fonts->Render(text, px, bold, outline, TextAlign(alignment), wrap ? boxW : 0, boxH, lineSpacing);
    if (!pic.fill) return;
    auto place = [&](const std::shared_ptr<Texture>& t, int ox, int oy, Color tint) {
        Quad q = LocalBoxToScreen(ctx, world, min.x + float(ox) / s, max.y - float(oy) / s, float(t->width) / s,
                                  float(t->height) / s);
        ctx.raster.DrawQuad(std::shared_ptr<const Texture>(t), SnapToPixels(q, *t), tint);
    };
    // The outline goes first so the fill covers its inside, and its alpha is multiplied by the
    // text's so both fade together.
    if (pic.outline && outlineColor.a > 0) {
        Color oc = outlineColor;
        oc.a *= color.a;
        // The outline picture starts `outline` pixels further left and up than the fill.
        place(pic.outline, pic.originX - outline, pic.originY - outline, oc);
    }
    place(pic.fill, pic.originX, pic.originY, color);
}

Subscription Button::Listen(std::vector<Listener> listeners) {
    // Counting starts at 1, because group 0 marks the listeners added by AddListener, which no
    // handle removes.
    const int group = ++groups_;
    for (auto& l : listeners) listeners_->push_back({group, std::move(l)});
    // The weak pointer lets the list die with its button; the handle then finds nothing to erase.
    return Subscription([weak = std::weak_ptr<std::vector<Entry>>(listeners_), group] {
        if (auto list = weak.lock()) std::erase_if(*list, [group](const Entry& e) { return e.group == group; });
    });
}

void Button::Pressed() {
    // A listener may add press listeners, which could move the vector's storage during the loop.
    auto snapshot = pressListeners_;
    for (auto& l : snapshot)
        if (l) l();
}

void Button::Click() {
    // Done before the listeners run, so one of them can switch the target on again. It reaches
    // only an Image on the button's own node.
    if (oneTouch)
        if (auto* img = GetNode() ? GetNode()->Get<Image>() : nullptr) img->raycastTarget = false;
    // After this copy the loop no longer reads the button. A listener removed by an earlier one
    // still runs in this click.
    auto snapshot = *listeners_;
    for (auto& e : snapshot)
        if (e.fn) e.fn();
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen, float depth) const {
    Engine* e = GetEngine();
    Vec2 size = e ? e->CanvasSize() : Vec2{720, 1280};
    // The inverse of DrawContext::ToScreen: on a 720 x 1280 canvas, (0, 0) becomes (-360, 640).
    // Depth passes through as z, and the camera's own node plays no part.
    return {screen.x - size.x * 0.5f, size.y * 0.5f - screen.y, depth};
}

namespace {
struct Layer {
    int order;
    int seq;
    std::vector<const Graphic*> items;
};

// Walks depth first, parents before children, so children paint over their parent within a layer.
// An inactive node hides its whole subtree; a disabled canvas opens no layer, and its graphics
// stay in the enclosing one.
void Collect(const Node* n, int layer, std::vector<Layer>& layers) {
    if (!n->ActiveSelf()) return;
    if (const Canvas* c = n->Get<Canvas>(); c && c->Enabled()) {
        layers.push_back({c->sortingOrder, int(layers.size()), {}});
        // Layers are passed by index, since a push_back deeper in the walk may move the vector.
        layer = int(layers.size()) - 1;
    }
    for (auto& comp : n->Components())
        if (auto* g = dynamic_cast<const Graphic*>(comp.get()); g && g->Enabled()) layers[size_t(layer)].items.push_back(g);
    for (auto& c : n->Children()) Collect(c.get(), layer, layers);
}
}  // namespace

std::vector<const Graphic*> BuildDrawOrder(const Node* root) {
    std::vector<Layer> layers;
    // Layer 0 takes graphics with no enabled canvas between them and the root, and sorts as order
    // 0.
    layers.push_back({0, 0, {}});
    if (root && root->ActiveInHierarchy()) Collect(root, 0, layers);
    // Stability matters: layers of equal order must stay in the order the walk met them.
    std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.order < b.order; });
    std::vector<const Graphic*> out;
    for (auto& l : layers) out.insert(out.end(), l.items.begin(), l.items.end());
    return out;
}

// Keeps each sprite at its first place in the drawing order. Colour is not looked at, so a fully
// transparent image still counts.
std::vector<SpriteRef> ShownSprites(const Node* root) {
    std::vector<SpriteRef> out;
    for (const Graphic* g : BuildDrawOrder(root))
        if (auto* img = dynamic_cast<const Image*>(g); img && img->sprite &&
            std::find(out.begin(), out.end(), img->sprite) == out.end())
            out.push_back(img->sprite);
    return out;
}

}  // namespace pf
