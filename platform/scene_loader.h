// Scenes as data: node trees, components and templates read from JSON.
//
// A node is an object:
//   { "name": "Board", "active": true,
//     "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
//     "pos": [x, y] or [x, y, z], "size": [w, h], "scale": [x, y, z], "rot": [x, y, z],
//     "image": { "sprite": "name", "color": [r, g, b, a], "raycast": false },
//     "text": { "text": "...", "size": 28, "color": [...], "align": "MiddleCenter", ... },
//     "canvas": { "order": -50 }, "button": {}, ...one key per component type...
//     "use": "templateName",          (start from a copy of a template, then apply the rest)
//     "children": [ ...nodes... ] }
// Component keys are registered by name; the platform registers its own, the game adds more.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/node.h"
#include "platform/texture.h"

namespace pf {

// A load failure; the message names the file, the object path and what is wrong.
struct SceneError : std::runtime_error {
    explicit SceneError(const std::string& what) : std::runtime_error(what) {}
};

class SceneLoader;

// Where component loaders get sprites, clips and animations; errors carry the current path.
struct LoadContext {
    SceneLoader& loader;
    std::string file;
    std::string path;  // object path being read
    [[noreturn]] void Fail(const std::string& what) const;
    SpriteRef Sprite(const std::string& name) const;
    ClipRef Clip(const std::string& name) const;
    AnimationClipRef Animation(const std::string& name) const;
};

using ComponentLoader = std::function<void(const nlohmann::json&, Node&, LoadContext&)>;

class SceneLoader {
public:
    SceneLoader();  // registers the platform's components

    void Register(const std::string& key, ComponentLoader loader) { loaders_[key] = std::move(loader); }
    // Resolvers for names used in the data; a resolver returns null for an unknown name and may
    // say why in its second argument.
    std::function<SpriteRef(const std::string&, std::string*)> sprites;
    std::function<ClipRef(const std::string&, std::string*)> clips;

    // Reads a scene file: {"templates": {name: node}, "animations": {name: clip}, "root": node}.
    // Throws SceneError.
    void LoadFile(const std::string& path);
    void LoadJson(const nlohmann::json& doc, const std::string& file);

    std::shared_ptr<Node> TakeRoot() { return std::move(root_); }
    const Node* Template(const std::string& name) const;
    const std::map<std::string, std::shared_ptr<Node>>& Templates() const { return templates_; }
    AnimationClipRef Animation(const std::string& name) const;

    // Builds one node tree from JSON (used for templates and the root).
    std::shared_ptr<Node> BuildNode(const nlohmann::json& j, LoadContext& ctx);

private:
    void ApplyNode(const nlohmann::json& j, Node& n, LoadContext& ctx);
    AnimationClipRef BuildAnimation(const std::string& name, const nlohmann::json& j, LoadContext& ctx);

    std::map<std::string, ComponentLoader> loaders_;
    std::map<std::string, std::shared_ptr<Node>> templates_;
    std::map<std::string, AnimationClipRef> animations_;
    std::shared_ptr<Node> root_;
};

// Helpers for component loaders: the value at `key`, checked for its type and range (a failure
// names the file, the object and the key).
Vec2 JsonVec2(const nlohmann::json& j, LoadContext& ctx, const char* key);
Vec3 JsonVec3(const nlohmann::json& j, LoadContext& ctx, const char* key);
Color JsonColor(const nlohmann::json& j, LoadContext& ctx, const char* key);
bool JsonBool(const nlohmann::json& j, LoadContext& ctx, const char* key);
int JsonInt(const nlohmann::json& j, LoadContext& ctx, const char* key, int lo, int hi);
float JsonFloat(const nlohmann::json& j, LoadContext& ctx, const char* key, double lo, double hi);
std::string JsonString(const nlohmann::json& j, LoadContext& ctx, const char* key);

}  // namespace pf
