#include "platform/scene_loader.h"

#include <fstream>
#include <sstream>

#include "platform/arrow.h"
#include "platform/audio_source.h"
#include "platform/grid_layout.h"
#include "platform/ui.h"

namespace pf {

using nlohmann::json;

void LoadContext::Fail(const std::string& what) const {
    throw SceneError(file + ": object \"" + (path.empty() ? "(root)" : path) + "\": " + what);
}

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

AnimationClipRef LoadContext::Animation(const std::string& name) const {
    AnimationClipRef a = loader.Animation(name);
    if (!a) Fail("unknown animation \"" + name + "\"");
    return a;
}

static float Num(const json& v, LoadContext& ctx, const char* key) {
    if (!v.is_number()) ctx.Fail(std::string("\"") + key + "\" must hold numbers");
    return v.get<float>();
}

Vec2 JsonVec2(const json& j, LoadContext& ctx, const char* key) {
    const json& v = j.at(key);
    if (!v.is_array() || v.size() != 2) ctx.Fail(std::string("\"") + key + "\" must be [x, y]");
    return {Num(v[0], ctx, key), Num(v[1], ctx, key)};
}

Vec3 JsonVec3(const json& j, LoadContext& ctx, const char* key) {
    const json& v = j.at(key);
    if (!v.is_array() || (v.size() != 2 && v.size() != 3)) ctx.Fail(std::string("\"") + key + "\" must be [x, y, z]");
    return {Num(v[0], ctx, key), Num(v[1], ctx, key), v.size() == 3 ? Num(v[2], ctx, key) : 0.0f};
}

Color JsonColor(const json& j, LoadContext& ctx, const char* key) {
    const json& v = j.at(key);
    if (v.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            unsigned long x = std::stoul(s.substr(1), nullptr, 16);
            if (s.size() == 7) x = (x << 8) | 0xff;
            return {float((x >> 24) & 255) / 255.0f, float((x >> 16) & 255) / 255.0f, float((x >> 8) & 255) / 255.0f,
                    float(x & 255) / 255.0f};
        }
        ctx.Fail(std::string("\"") + key + "\" must be [r, g, b, a] or \"#rrggbb(aa)\"");
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) ctx.Fail(std::string("\"") + key + "\" must be [r, g, b, a]");
    return {Num(v[0], ctx, key), Num(v[1], ctx, key), Num(v[2], ctx, key), v.size() == 4 ? Num(v[3], ctx, key) : 1.0f};
}

static void LoadGraphic(const json& j, Graphic& g, LoadContext& ctx) {
    if (j.contains("color")) g.color = JsonColor(j, ctx, "color");
    if (j.contains("raycast")) g.raycastTarget = j.at("raycast").get<bool>();
}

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

SceneLoader::SceneLoader() {
    Register("image", [](const json& j, Node& n, LoadContext& ctx) {
        Image& img = Ensure<Image>(n);
        LoadGraphic(j, img, ctx);
        if (j.contains("sprite")) {
            if (j.at("sprite").is_null()) img.sprite = nullptr;
            else img.sprite = ctx.Sprite(j.at("sprite").get<std::string>());
        }
    });
    Register("text", [](const json& j, Node& n, LoadContext& ctx) {
        Text& t = Ensure<Text>(n);
        LoadGraphic(j, t, ctx);
        if (j.contains("text")) t.text = j.at("text").get<std::string>();
        if (j.contains("size")) t.fontSize = j.at("size").get<int>();
        if (j.contains("bold")) t.bold = j.at("bold").get<bool>();
        if (j.contains("align")) t.alignment = AlignFromName(j.at("align").get<std::string>(), ctx);
        if (j.contains("lineSpacing")) t.lineSpacing = j.at("lineSpacing").get<float>();
        if (j.contains("wrap")) t.wrap = j.at("wrap").get<bool>();
        if (j.contains("outline")) t.outlineWidth = j.at("outline").get<int>();
        if (j.contains("outlineColor")) t.outlineColor = JsonColor(j, ctx, "outlineColor");
    });
    Register("button", [](const json& j, Node& n, LoadContext&) {
        Button& b = Ensure<Button>(n);
        if (j.contains("enabled")) b.SetEnabled(j.at("enabled").get<bool>());
    });
    Register("canvas", [](const json& j, Node& n, LoadContext&) {
        Canvas& c = Ensure<Canvas>(n);
        if (j.contains("order")) c.sortingOrder = j.at("order").get<int>();
    });
    Register("camera", [](const json&, Node& n, LoadContext&) { Ensure<Camera>(n); });
    Register("arrow", [](const json& j, Node& n, LoadContext& ctx) {
        CurvedArrow& a = Ensure<CurvedArrow>(n);
        LoadGraphic(j, a, ctx);
        if (j.contains("start")) a.start = JsonVec3(j, ctx, "start");
        if (j.contains("end")) a.end = JsonVec3(j, ctx, "end");
        if (j.contains("width")) a.width = j.at("width").get<float>();
        if (j.contains("bend")) a.bend = j.at("bend").get<float>();
    });
    Register("audio", [](const json& j, Node& n, LoadContext& ctx) {
        AudioSource& s = Ensure<AudioSource>(n);
        if (j.contains("clip")) s.clip = ctx.Clip(j.at("clip").get<std::string>());
        if (j.contains("loop")) s.loop = j.at("loop").get<bool>();
        if (j.contains("playOnAwake")) s.playOnAwake = j.at("playOnAwake").get<bool>();
        if (j.contains("volume")) s.volume = j.at("volume").get<float>();
    });
    Register("grid", [](const json& j, Node& n, LoadContext& ctx) {
        GridLayout& g = Ensure<GridLayout>(n);
        if (j.contains("columns")) g.columns = j.at("columns").get<int>();
        if (j.contains("cell")) g.cell = JsonVec2(j, ctx, "cell");
        if (j.contains("spacing")) g.spacing = JsonVec2(j, ctx, "spacing");
    });
    Register("animator", [](const json& j, Node& n, LoadContext& ctx) {
        Animator& a = Ensure<Animator>(n);
        if (j.contains("clip")) a.SetController(ctx.Animation(j.at("clip").get<std::string>()));
    });
}

const Node* SceneLoader::Template(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

AnimationClipRef SceneLoader::Animation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

static const char* kNodeKeys[] = {"name", "active", "anchorMin", "anchorMax", "pivot", "pos", "size",
                                  "scale", "rot", "use", "children", "comment"};

void SceneLoader::ApplyNode(const json& j, Node& n, LoadContext& ctx) {
    if (j.contains("active")) n.SetActive(j.at("active").get<bool>());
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
        Vec3 lp = n.LocalPosition();
        n.SetLocalPosition({lp.x, lp.y, p.z});
    }
    if (j.contains("scale")) n.SetLocalScale(JsonVec3(j, ctx, "scale"));
    if (j.contains("rot")) n.SetLocalEuler(JsonVec3(j, ctx, "rot"));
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

std::shared_ptr<Node> SceneLoader::BuildNode(const json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("a node must be an object");
    std::shared_ptr<Node> n;
    if (j.contains("use")) {
        std::string t = j.at("use").get<std::string>();
        const Node* tmpl = Template(t);
        if (!tmpl) ctx.Fail("unknown template \"" + t + "\" (templates must come before their use)");
        n = tmpl->Clone();
        if (j.contains("name")) n->SetName(j.at("name").get<std::string>());
    } else {
        if (!j.contains("name") || !j.at("name").is_string()) ctx.Fail("a node needs a \"name\"");
        n = Node::Create(j.at("name").get<std::string>());
    }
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
        ctx.Fail(std::string("malformed value: ") + e.what());
    }
    ctx.path = parentPath;
    return n;
}

AnimationClipRef SceneLoader::BuildAnimation(const std::string& name, const json& j, LoadContext& ctx) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    ctx.path = "animation " + name;
    try {
        clip->length = j.value("length", 1.0);
        clip->loop = j.value("loop", false);
        static const std::map<std::string, AnimationClip::Prop> props = {
            {"pos", AnimationClip::Prop::AnchoredPosition}, {"scale", AnimationClip::Prop::Scale},
            {"rot", AnimationClip::Prop::Rotation},         {"alpha", AnimationClip::Prop::Alpha},
            {"color", AnimationClip::Prop::Color},          {"active", AnimationClip::Prop::Active}};
        static const std::map<std::string, Ease> eases = {
            {"linear", Ease::Linear}, {"outQuad", Ease::OutQuad}, {"outQuart", Ease::OutQuart}};
        for (const json& tj : j.at("tracks")) {
            AnimationClip::Track tr;
            tr.path = tj.value("path", "");
            auto p = props.find(tj.at("prop").get<std::string>());
            if (p == props.end()) ctx.Fail("unknown animated property \"" + tj.at("prop").get<std::string>() + "\"");
            tr.prop = p->second;
            for (const json& kj : tj.at("keys")) {
                // [time, value...] or {"t": time, "v": [values], "ease": name}
                AnimationClip::Key k;
                if (kj.is_array()) {
                    k.time = kj.at(0).get<double>();
                    for (size_t i = 1; i < kj.size() && i <= 4; ++i) k.value[i - 1] = kj.at(i).get<float>();
                } else {
                    k.time = kj.at("t").get<double>();
                    const json& v = kj.at("v");
                    if (v.is_number()) k.value[0] = v.get<float>();
                    else
                        for (size_t i = 0; i < v.size() && i < 4; ++i) k.value[i] = v.at(i).get<float>();
                    if (kj.contains("ease")) {
                        auto e = eases.find(kj.at("ease").get<std::string>());
                        if (e == eases.end()) ctx.Fail("unknown ease");
                        k.ease = e->second;
                    }
                }
                tr.keys.push_back(k);
            }
            clip->tracks.push_back(std::move(tr));
        }
    } catch (const json::exception& e) {
        ctx.Fail(std::string("malformed animation: ") + e.what());
    }
    ctx.path.clear();
    return clip;
}

void SceneLoader::LoadJson(const json& doc, const std::string& file) {
    LoadContext ctx{*this, file, ""};
    if (!doc.is_object()) ctx.Fail("the file must hold one object");
    if (doc.contains("animations"))
        for (auto it = doc.at("animations").begin(); it != doc.at("animations").end(); ++it)
            animations_[it.key()] = BuildAnimation(it.key(), *it, ctx);
    if (doc.contains("templates")) {
        const json& t = doc.at("templates");
        // Templates in file order: a template may use one defined before it.
        if (t.is_array()) {
            for (const json& tj : t) {
                auto n = BuildNode(tj, ctx);
                templates_[n->Name()] = n;
            }
        } else {
            ctx.Fail("\"templates\" must be a list of nodes");
        }
    }
    if (doc.contains("root")) root_ = BuildNode(doc.at("root"), ctx);
}

void SceneLoader::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw SceneError(path + ": cannot open the file");
    json doc;
    try {
        doc = json::parse(in, nullptr, true, true);  // comments allowed
    } catch (const json::parse_error& e) {
        throw SceneError(path + ": malformed JSON: " + e.what());
    }
    LoadJson(doc, path);
}

}  // namespace pf
