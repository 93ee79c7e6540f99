// UI components: images, texts, buttons, canvases (sorting order) and the camera.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/subscription.h"
#include "platform/texture.h"

namespace pf {

class Raster;
class FontLibrary;
enum class TextAlign;

// What a graphic needs to draw itself.
struct DrawContext {
    Raster& raster;
    FontLibrary* fonts;          // null: texts are not drawn
    Vec2 canvasSize;             // 720 x 1280
    double time;                 // scaled game time, for animated graphics
    // World (canvas units, origin at the centre, y up) to target pixels (origin top left, y down).
    Vec2 ToScreen(Vec3 w) const { return {w.x + canvasSize.x * 0.5f, canvasSize.y * 0.5f - w.y}; }
};

// Something drawn on a canvas: an image, a text, an arrow. Every graphic has a colour and a
// hit-target flag; raycasts find only graphics whose flag is on.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = false;

    virtual void Draw(DrawContext& ctx, const Mat34& world) const = 0;
    // Whether a point in this node's local space (relative to its pivot) hits the graphic.
    virtual bool Contains(Vec2 local) const;
};

class Image : public Graphic {
public:
    static constexpr const char* kTypeName = "Image";
    SpriteRef sprite;  // null: a plain rectangle of the colour

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Image>(*this); }
    const char* TypeName() const override { return kTypeName; }
    void Draw(DrawContext& ctx, const Mat34& world) const override;
    const std::string& SpriteName() const;
};

class Text : public Graphic {
public:
    static constexpr const char* kTypeName = "Text";
    std::string text;
    int fontSize = 28;
    bool bold = false;
    int alignment = 4;           // a TextAlign value; 4 = middle centre
    float lineSpacing = 1.0f;
    bool wrap = true;            // wrap at the rect's width
    Color outlineColor = Color::Black();
    int outlineWidth = 0;        // 0: no outline

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Text>(*this); }
    const char* TypeName() const override { return kTypeName; }
    void Draw(DrawContext& ctx, const Mat34& world) const override;
};

// Click listeners run in the order they were added. Listeners added at run time are not copied
// when a template is instantiated.
class Button : public Component {
public:
    static constexpr const char* kTypeName = "Button";
    using Listener = std::function<void()>;

    Button() = default;
    Button(const Button& o) : Component(o), oneTouch(o.oneTouch) {}

    // A click first switches the node's hit target off: the button answers one touch until its
    // hit target is switched on again.
    bool oneTouch = false;

    // A listener for the button's whole life.
    void AddListener(Listener l) { listeners_->push_back({0, std::move(l)}); }
    // Listeners, in order, that go again when the handle is disposed; a handle that outlives the
    // button does nothing.
    Subscription Listen(std::vector<Listener> listeners);
    void RemoveAllListeners() { listeners_->clear(); }
    int ListenerCount() const { return int(listeners_->size()); }
    // Listeners of a press that lands on the button, before it is known to be a click (work the
    // click may need can begin).
    void AddPressListener(Listener l) { pressListeners_.push_back(std::move(l)); }
    void Pressed();
    // Runs the listeners as they are now; listeners changed meanwhile take effect next click.
    void Click();

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Button>(*this); }
    const char* TypeName() const override { return kTypeName; }

private:
    struct Entry {
        int group;  // 0: added for good; else the Listen call that added it
        Listener fn;
    };
    std::shared_ptr<std::vector<Entry>> listeners_ = std::make_shared<std::vector<Entry>>();
    int groups_ = 0;
    std::vector<Listener> pressListeners_;
};

// A drawing layer. Canvases draw in ascending sorting order, ties in hierarchy order; every graphic
// belongs to its nearest canvas (on its own node or an ancestor).
class Canvas : public Component {
public:
    static constexpr const char* kTypeName = "Canvas";
    int sortingOrder = 0;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Canvas>(*this); }
    const char* TypeName() const override { return kTypeName; }
};

// Turns screen points (canvas pixels, y down) into world points.
class Camera : public Component {
public:
    static constexpr const char* kTypeName = "Camera";
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Camera>(*this); }
    const char* TypeName() const override { return kTypeName; }
    Vec3 ScreenToWorldPoint(Vec2 screen, float depth) const;
};

// Implemented by components that can be dragged (they receive the drag of a press on their node
// or a descendant).
struct PointerData {
    Vec2 position;       // canvas pixels, y down
    Vec2 pressPosition;
    Vec2 delta;
    bool cancelled = false;  // a drag end the window cut off: nothing is under the release
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerData& e) = 0;
    virtual void OnDrag(const PointerData& e) = 0;
    virtual void OnEndDrag(const PointerData& e) = 0;
};

// Builds the drawing order of everything shown below `root`: canvases by sorting order, then
// hierarchy order; inside a canvas, hierarchy order.
std::vector<const Graphic*> BuildDrawOrder(const Node* root);

// The pictures of the images shown below `root`, in drawing order, each once.
std::vector<SpriteRef> ShownSprites(const Node* root);

}  // namespace pf
