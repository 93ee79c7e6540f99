/*
 * Turns a JSON scene document into animation clips, node templates and a root node tree. LoadFile
 * reads the document and hands it to LoadJson, which builds animations, then templates, then the
 * root, because the later stages look up names stored by the earlier ones. BuildNode creates or
 * clones a node, lets ApplyNode set its values, and recurses into its children; ApplyNode passes
 * keys it does not handle itself to the component loaders registered in the constructor. A
 * LoadContext travels through all of this with the file name and the path of the current object,
 * so that Fail can throw a SceneError saying where the problem is.
 */
#include "platform/scene_loader.h"

#include <cstdio>

#include "platform/arrow.h"
#include "platform/audio_source.h"
#include "platform/grid_layout.h"
#include "platform/json_file.h"
#include "platform/ui.h"

namespace pf {

using nlohmann::json;

// Does not return: callers go straight on to use the value they have just checked, and some have
// no return statement after the call. An empty path, as before the first node is entered, is shown
// as "(root)".
void LoadContext::Fail(const std::string& what) const {
    throw SceneError(file + ": object \"" + (path.empty() ? "(root)" : path) + "\": " + what);
}

// With no sprite lookup installed, a name fails just like an unknown one, without a reason in
// brackets. A caller that gets a result can rely on it not being null.
SpriteRef LoadContext::Sprite(const std::string& name) const {
    std::string why;
    SpriteRef s = loader.sprites ? loader.sprites(name, &why) : nullptr;
    if (!s) Fail("unknown picture \"" + name + "\"" + (why.empty() ? "" : " (" + why + ")"));
    return s;
}

ClipRef LoadContext::Clip(const std::string& name) const {
    std::string why;
    ClipRef c = loader.clips ? loader.clips(name, &why) : nullptr;
    if (!c) Fail("unknown sound \"" + name + "\"" + (why.empty() ? "" : " (" + why + ")"));
    return c;
}

// Finds clips already stored in the loader, so an animation must have been loaded before the node
// that names it.
AnimationClipRef LoadContext::Animation(const std::string& name) const {
    AnimationClipRef a = loader.Animation(name);
    if (!a) Fail("unknown animation \"" + name + "\"");
    return a;
}

namespace {

// The ranges a scene value may take: generous for the layout, tight where a value sizes memory
// or time (a font size, a delay) or has a meaning only inside its range (a colour).
constexpr double kMaxLength = 100000;   // canvas units, degrees, scale factors, key values
constexpr double kMaxSeconds = 3600;

// %g drops trailing zeros, so the limits read as "0.001 to 3600" in the message. Two numbers in
// this format fit well inside the buffer.
std::string JsonRange(double lo, double hi) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g to %g", lo, hi);
    return buf;
}

// The range is checked in double precision and the value is narrowed to float afterwards. Without
// explicit limits, values from -100000 to 100000 pass.
float Num(const json& v, LoadContext& ctx, const char* key, double lo = -kMaxLength, double hi = kMaxLength) {
    double d = 0;
    if (!JsonNumber(v, lo, hi, d))
        ctx.Fail(std::string("\"") + key + "\" must hold numbers from " + JsonRange(lo, hi));
    return float(d);
}

// Gives -1 for a character that is not a hexadecimal digit; JsonColor tests the sign to reject the
// string.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Like the other readers here, this expects the key to be present: at() throws a json exception
// otherwise, so callers test contains() first. The numbers 0 and 1 are not taken as booleans.
bool JsonBool(const json& j, LoadContext& ctx, const char* key) {
    const json& v = j.at(key);
    if (!v.is_boolean()) ctx.Fail(std::string("\"") + key + "\" must be true or false");
    return v.get<bool>();
}

int JsonInt(const json& j, LoadContext& ctx, const char* key, int lo, int hi) {
    long long n = 0;
    if (!JsonWhole(j.at(key), lo, hi, n))
        ctx.Fail(std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    // The cast loses nothing, since the accepted range is itself given by two ints.
    return int(n);
}

float JsonFloat(const json& j, LoadContext& ctx, const char* key, double lo, double hi) {
    return Num(j.at(key), ctx, key, lo, hi);
}

std::string JsonString(const json& j, LoadContext& ctx, const char* key) {
    const json& v = j.at(key);
    if (!v.is_string()) ctx.Fail(std::string("\"") + key + "\" must be a string");
    return v.get<std::string>();
}

Vec2 JsonVec2(const json& j, LoadContext& ctx, const char* key) {
    const json& v = j.at(key);
    if (!v.is_array() || v.size() != 2) ctx.Fail(std::string("\"") + key + "\" must be [x, y]");
    return {Num(v[0], ctx, key), Num(v[1], ctx, key)};
}

// A missing third number becomes 0; it does not keep the z the node had. A "pos" of [10, 20] on a
// cloned template therefore sets its depth to 0.
Vec3 JsonVec3(const json& j, LoadContext& ctx, const char* key) {
    const json& v = j.at(key);
    if (!v.is_array() || (v.size() != 2 && v.size() != 3)) ctx.Fail(std::string("\"") + key + "\" must be [x, y, z]");
    return {Num(v[0], ctx, key), Num(v[1], ctx, key), v.size() == 3 ? Num(v[2], ctx, key) : 0.0f};
}

Color JsonColor(const json& j, LoadContext& ctx, const char* key) {
    const json& v = j.at(key);
    if (v.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        const std::string s = v.get<std::string>();
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        uint32_t x = 0;
        // Collects four bits per digit and stops at the first bad one. Eight digits fill the 32
        // bits exactly, which is why the length is checked before the loop.
        for (size_t i = 1; hex && i < s.size(); ++i) {
            const int d = HexDigit(s[i]);
            hex = d >= 0;
            x = (x << 4) | uint32_t(d < 0 ? 0 : d);
        }
        if (!hex) ctx.Fail(std::string("\"") + key + "\" must be [r, g, b, a] or \"#rrggbb(aa)\" in hexadecimal digits");
        // Adds an opaque alpha byte so both forms share the layout rrggbbaa. For example "#ff8000"
        // gives 0xff8000, which becomes 0xff8000ff and then the channels 1, 128/255, 0 and 1.
        if (s.size() == 7) x = (x << 8) | 0xff;
        return {float((x >> 24) & 255) / 255.0f, float((x >> 16) & 255) / 255.0f, float((x >> 8) & 255) / 255.0f,
                float(x & 255) / 255.0f};
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) ctx.Fail(std::string("\"") + key + "\" must be [r, g, b, a]");
    // Channels in a list are fractions from 0 to 1, not bytes, so [255, 0, 0] is refused. With
    // three entries alpha is 1.
    auto c = [&](size_t i) { return Num(v[i], ctx, key, 0, 1); };
    return {c(0), c(1), c(2), v.size() == 4 ? c(3) : 1.0f};
}

// Reads the keys shared by image, text and arrow. A key that is absent leaves the field alone, so
// a value from a template survives.
static void LoadGraphic(const json& j, Graphic& g, LoadContext& ctx) {
    if (j.contains("color")) g.color = JsonColor(j, ctx, "color");
    if (j.contains("raycast")) g.raycastTarget = JsonBool(j, ctx, "raycast");
}

// The result is the position in the table, row * 3 + column: "MiddleRight" is 1 * 3 + 2 = 5.
// Reordering the names would change the number stored in Text::alignment. The match is
// case-sensitive.
static int AlignFromName(const std::string& s, LoadContext& ctx) {
    static const char* names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    for (int i = 0; i < 9; ++i)
        if (s == names[i]) return i;
    ctx.Fail("unknown text alignment \"" + s + "\"");
}

// A component already on the node (from a template) is updated; otherwise one is added.
template <class T>
static T& Ensure(Node& n) {
    if (T* t = n.Get<T>()) return *t;
    return *n.Add<T>();
}

// Registers one loader per component key. The loaders assign just the fields whose keys are
// present, so a node made from a template can override a single value and keep the rest.
SceneLoader::SceneLoader() {
    Register("image", [](const json& j, Node& n, LoadContext& ctx) {
        Image& img = Ensure<Image>(n);
        LoadGraphic(j, img, ctx);
        if (j.contains("sprite")) {
            // An explicit null removes the picture a template had set, whereas leaving the key out
            // keeps it.
            if (j.at("sprite").is_null()) img.sprite = nullptr;
            else img.sprite = ctx.Sprite(JsonString(j, ctx, "sprite"));
        }
    });
    Register("text", [](const json& j, Node& n, LoadContext& ctx) {
        Text& t = Ensure<Text>(n);
        LoadGraphic(j, t, ctx);
        if (j.contains("text")) t.text = JsonString(j, ctx, "text");
        if (j.contains("size")) t.fontSize = JsonInt(j, ctx, "size", 1, 512);
        if (j.contains("bold")) t.bold = JsonBool(j, ctx, "bold");
        if (j.contains("align")) t.alignment = AlignFromName(JsonString(j, ctx, "align"), ctx);
        if (j.contains("lineSpacing")) t.lineSpacing = JsonFloat(j, ctx, "lineSpacing", 0.1, 10);
        if (j.contains("wrap")) t.wrap = JsonBool(j, ctx, "wrap");
        if (j.contains("outline")) t.outlineWidth = JsonInt(j, ctx, "outline", 0, 64);
        if (j.contains("outlineColor")) t.outlineColor = JsonColor(j, ctx, "outlineColor");
    });
    Register("button", [](const json& j, Node& n, LoadContext& ctx) {
        Button& b = Ensure<Button>(n);
        if (j.contains("enabled")) b.SetEnabled(JsonBool(j, ctx, "enabled"));
    });
    Register("canvas", [](const json& j, Node& n, LoadContext& ctx) {
        Canvas& c = Ensure<Canvas>(n);
        if (j.contains("order")) c.sortingOrder = JsonInt(j, ctx, "order", -100000, 100000);
    });
    // Reads no settings, but ApplyNode still requires an object as the value, so a camera is
    // written as "camera": {}.
    Register("camera", [](const json&, Node& n, LoadContext&) { Ensure<Camera>(n); });
    Register("arrow", [](const json& j, Node& n, LoadContext& ctx) {
        CurvedArrow& a = Ensure<CurvedArrow>(n);
        LoadGraphic(j, a, ctx);
        if (j.contains("start")) a.start = JsonVec3(j, ctx, "start");
        if (j.contains("end")) a.end = JsonVec3(j, ctx, "end");
        if (j.contains("width")) a.width = JsonFloat(j, ctx, "width", 0, 1000);
        if (j.contains("bend")) a.bend = JsonFloat(j, ctx, "bend", -100, 100);
    });
    Register("audio", [](const json& j, Node& n, LoadContext& ctx) {
        AudioSource& s = Ensure<AudioSource>(n);
        if (j.contains("clip")) s.clip = ctx.Clip(JsonString(j, ctx, "clip"));
        if (j.contains("loop")) s.loop = JsonBool(j, ctx, "loop");
        if (j.contains("playOnAwake")) s.playOnAwake = JsonBool(j, ctx, "playOnAwake");
        if (j.contains("volume")) s.volume = JsonFloat(j, ctx, "volume", 0, 1);
    });
    Register("grid", [](const json& j, Node& n, LoadContext& ctx) {
        GridLayout& g = Ensure<GridLayout>(n);
        if (j.contains("columns")) g.columns = JsonInt(j, ctx, "columns", 1, 100);
        if (j.contains("cell")) g.cell = JsonVec2(j, ctx, "cell");
        if (j.contains("spacing")) g.spacing = JsonVec2(j, ctx, "spacing");
    });
    Register("animator", [](const json& j, Node& n, LoadContext& ctx) {
        Animator& a = Ensure<Animator>(n);
        if (j.contains("clip")) a.SetController(ctx.Animation(JsonString(j, ctx, "clip")));
    });
}

// The returned pointer does not own the node; the map does. Storing another template under the
// same name can free it, so BuildNode clones it at once instead of keeping it.
const Node* SceneLoader::Template(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

AnimationClipRef SceneLoader::Animation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

// Keys that ApplyNode must not treat as components. A new plain node key has to be added here as
// well, or it is rejected as unknown. "comment" is accepted and its value is not read.
static const char* kNodeKeys[] = {"name", "active", "anchorMin", "anchorMax", "pivot", "pos", "size",
                                  "scale", "rot", "use", "children", "comment"};

// Changes just what the object mentions, so it serves both new nodes and clones of templates.
// "use", "name" and "children" are left to BuildNode.
void SceneLoader::ApplyNode(const json& j, Node& n, LoadContext& ctx) {
    if (j.contains("active")) n.SetActive(JsonBool(j, ctx, "active"));
    // The two anchors are set together, so if one is missing its current value is read from the
    // node and passed back unchanged.
    if (j.contains("anchorMin") || j.contains("anchorMax")) {
        Vec2 mn = j.contains("anchorMin") ? JsonVec2(j, ctx, "anchorMin") : n.AnchorMin();
        Vec2 mx = j.contains("anchorMax") ? JsonVec2(j, ctx, "anchorMax") : n.AnchorMax();
        n.SetAnchors(mn, mx);
    }
    if (j.contains("pivot")) n.SetPivot(JsonVec2(j, ctx, "pivot"));
    if (j.contains("size")) n.SetSizeDelta(JsonVec2(j, ctx, "size"));
    if (j.contains("pos")) {
        Vec3 p = JsonVec3(j, ctx, "pos");
        n.SetAnchoredPosition(p.xy());
        // The anchored position carries x and y alone, so z has to go in through the local
        // position. x and y are read back after SetAnchoredPosition because writing p.x and p.y
        // here would replace the local coordinates it produced.
        Vec3 lp = n.LocalPosition();
        n.SetLocalPosition({lp.x, lp.y, p.z});
    }
    if (j.contains("scale")) n.SetLocalScale(JsonVec3(j, ctx, "scale"));
    if (j.contains("rot")) n.SetLocalEuler(JsonVec3(j, ctx, "rot"));
    // nlohmann::json keeps object keys sorted, so components are loaded in alphabetical order, not
    // file order: "button" comes before "image" however the file lists them. A loader must not
    // count on a component written above it being there already.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        bool plain = false;
        for (const char* k : kNodeKeys)
            if (key == k) plain = true;
        if (plain) continue;
        auto l = loaders_.find(key);
        if (l == loaders_.end()) ctx.Fail("unknown key \"" + key + "\"");
        if (!it->is_object()) ctx.Fail("\"" + key + "\" must be an object");
        l->second(*it, n, ctx);
    }
}

// Builds a node with its whole subtree; a child is finished before it is attached to its parent.
// Errors raised before the path is extended below are reported under the parent's path.
std::shared_ptr<Node> SceneLoader::BuildNode(const json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("a node must be an object");
    std::shared_ptr<Node> n;
    if (j.contains("use")) {
        std::string t = JsonString(j, ctx, "use");
        const Node* tmpl = Template(t);
        if (!tmpl) ctx.Fail("unknown template \"" + t + "\" (templates must come before their use)");
        n = tmpl->Clone();
        if (j.contains("name")) n->SetName(JsonString(j, ctx, "name"));
    } else {
        if (!j.contains("name") || !j.at("name").is_string()) ctx.Fail("a node needs a \"name\"");
        n = Node::Create(j.at("name").get<std::string>());
    }
    // The parent's path is kept as a copy and put back at the end, so the next sibling starts from
    // it again. A child "Panel" of "Canvas" is reported as "Canvas/Panel". The name is settled
    // before this point, so a renamed clone appears under its new name.
    const std::string parentPath = ctx.path;
    ctx.path = parentPath.empty() ? n->Name() : parentPath + "/" + n->Name();
    try {
        ApplyNode(j, *n, ctx);
        if (j.contains("children")) {
            const json& kids = j.at("children");
            if (!kids.is_array()) ctx.Fail("\"children\" must be a list");
            for (const json& k : kids) n->AddChild(BuildNode(k, ctx));
        }
    } catch (const json::exception& e) {
        // Library errors become a SceneError here, at the innermost node being built, while
        // ctx.path still names that node. The enclosing calls then let the SceneError pass.
        ctx.Fail(std::string("malformed value: ") + e.what());
    }
    ctx.path = parentPath;
    return n;
}

// Builds a complete clip before returning it, so LoadJson stores nothing under this name if a
// track or key is refused.
AnimationClipRef SceneLoader::BuildAnimation(const std::string& name, const json& j, LoadContext& ctx) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    ctx.path = "animation " + name;
    static const std::map<std::string, AnimationClip::Prop> props = {
        {"pos", AnimationClip::Prop::AnchoredPosition}, {"scale", AnimationClip::Prop::Scale},
        {"rot", AnimationClip::Prop::Rotation},         {"alpha", AnimationClip::Prop::Alpha},
        {"color", AnimationClip::Prop::Color},          {"active", AnimationClip::Prop::Active}};
    static const std::map<std::string, Ease> eases = {
        {"linear", Ease::Linear}, {"outQuad", Ease::OutQuad}, {"outQuart", Ease::OutQuart}};
    // Returns a reference into the document, so tracks and keys are walked in place. The explicit
    // return type matters: plain auto would copy the list.
    auto list = [&ctx](const json& o, const char* key) -> const json& {
        if (!o.contains(key) || !o.at(key).is_array()) ctx.Fail(std::string("needs a list \"") + key + "\"");
        return o.at(key);
    };
    if (!j.is_object()) ctx.Fail("an animation must be an object with \"tracks\"");
    if (j.contains("length")) clip->length = JsonFloat(j, ctx, "length", 0.001, kMaxSeconds);
    if (j.contains("loop")) clip->loop = JsonBool(j, ctx, "loop");
    for (const json& tj : list(j, "tracks")) {
        if (!tj.is_object() || !tj.contains("prop")) ctx.Fail("a track must be an object with \"prop\" and \"keys\"");
        AnimationClip::Track tr;
        if (tj.contains("path")) tr.path = JsonString(tj, ctx, "path");
        const std::string prop = JsonString(tj, ctx, "prop");
        auto p = props.find(prop);
        if (p == props.end()) ctx.Fail("unknown animated property \"" + prop + "\"");
        tr.prop = p->second;
        // Starts afresh for each track. Equal times are allowed, so 0, 0.5, 0.5, 1 passes, while
        // 0.5 followed by 0.4 is refused.
        double last = 0;
        for (const json& kj : list(tj, "keys")) {
            // [time, value...] or {"t": time, "v": value or [values], "ease": name}
            AnimationClip::Key k;
            if (kj.is_array()) {
                // The upper limit keeps the index below within four values. A key holding just a
                // time is accepted and leaves the values at their defaults.
                if (kj.empty() || kj.size() > 5) ctx.Fail("a key is [time, up to four values]");
                k.time = Num(kj[0], ctx, "keys", 0, kMaxSeconds);
                // Entry 0 is the time, so values shift down by one: [0.5, 10, 20] gives time 0.5,
                // value[0] = 10 and value[1] = 20.
                for (size_t i = 1; i < kj.size(); ++i) k.value[i - 1] = Num(kj[i], ctx, "keys");
            } else if (kj.is_object() && kj.contains("t") && kj.contains("v")) {
                k.time = JsonFloat(kj, ctx, "t", 0, kMaxSeconds);
                const json& v = kj.at("v");
                if (v.is_number()) {
                    k.value[0] = Num(v, ctx, "v");
                } else {
                    if (!v.is_array() || v.empty() || v.size() > 4) ctx.Fail("\"v\" must be a number or up to four numbers");
                    for (size_t i = 0; i < v.size(); ++i) k.value[i] = Num(v[i], ctx, "v");
                }
                // The list form has no place for an ease, so such keys keep the default of Key.
                if (kj.contains("ease")) {
                    auto e = eases.find(JsonString(kj, ctx, "ease"));
                    if (e == eases.end()) ctx.Fail("unknown ease (linear, outQuad or outQuart)");
                    k.ease = e->second;
                }
            } else {
                ctx.Fail("a key must be [time, values...] or {\"t\": time, \"v\": values}");
            }
            if (k.time < last) ctx.Fail("keys must come in rising time");
            last = k.time;
            tr.keys.push_back(k);
        }
        clip->tracks.push_back(std::move(tr));
    }
    // Without this, nodes built next would be reported as lying below the animation.
    ctx.path.clear();
    return clip;
}

// Can be called for several documents: animations and templates add up, and an equal name replaces
// the earlier entry. If an error is thrown, whatever was stored before it stays.
void SceneLoader::LoadJson(const json& doc, const std::string& file) {
    LoadContext ctx{*this, file, ""};
    if (!doc.is_object()) ctx.Fail("the file must hold one object");
    if (doc.contains("animations")) {
        if (!doc.at("animations").is_object()) ctx.Fail("\"animations\" must be an object of named animations");
        for (auto it = doc.at("animations").begin(); it != doc.at("animations").end(); ++it)
            animations_[it.key()] = BuildAnimation(it.key(), *it, ctx);
    }
    if (doc.contains("templates")) {
        const json& t = doc.at("templates");
        // Templates in file order: a template may use one defined before it.
        if (t.is_array()) {
            for (const json& tj : t) {
                auto n = BuildNode(tj, ctx);
                // Stored once it is fully built, so a template cannot use itself; its name may
                // still refer to an earlier template, which it then replaces.
                templates_[n->Name()] = n;
            }
        } else {
            ctx.Fail("\"templates\" must be a list of nodes");
        }
    }
    // A document without "root" keeps the previous root, which lets a file supply just templates
    // or animations. The assignment happens after the build, so a failed build leaves the old root
    // too.
    if (doc.contains("root")) root_ = BuildNode(doc.at("root"), ctx);
}

// A read failure is reported with the path and the reason alone, as no object has been reached
// yet.
void SceneLoader::LoadFile(const std::string& path) {
    json doc;
    std::string why;
    // The checked read: nesting is bounded (the node builder recurses), numbers are in range.
    if (!ReadJsonFile(path, doc, &why, true)) throw SceneError(path + ": " + why);  // comments allowed
    LoadJson(doc, path);
}

}  // namespace pf
