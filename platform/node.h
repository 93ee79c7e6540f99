// Scene nodes: named objects in a tree, each with a rect transform and components.
//
// A node is owned by its parent. Everything else holds weak handles (Ref<T>) that read as absent
// once the node is destroyed; dereferencing an absent handle raises a ScriptFault instead of
// touching freed memory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fault.h"
#include "platform/math.h"
#include "platform/subscription.h"

namespace pf {

class Engine;
class Node;

// A weak handle to a node or to one of its components.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<Node>& owner, T* ptr) : owner_(owner), ptr_(ptr) {}

    T* get() const;  // null once the node is destroyed
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool Is(const T* p) const { return p != nullptr && get() == p; }

private:
    T* Checked() const {
        T* p = get();
        if (!p) throw ScriptFault("access to a destroyed or missing scene object");
        return p;
    }
    std::weak_ptr<Node> owner_;
    T* ptr_ = nullptr;
};

using NodeRef = Ref<Node>;

// Base of everything a node carries (images, texts, buttons, game components).
class Component {
public:
    Component() = default;
    Component(const Component& o) : enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Node* GetNode() const { return node_; }
    NodeRef GetNodeRef() const;
    Engine* GetEngine() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on a node that is shown (with its ancestors) and in the running scene.
    bool IsActiveAndEnabled() const { return live_; }

    // A delayed call on this component, in seconds of scaled time; cancelled with CancelInvoke
    // and when the node is destroyed.
    void Invoke(double seconds, std::function<void()> fn);
    void CancelInvoke();

    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual const char* TypeName() const = 0;

protected:
    // Lifecycle hooks, called by the node.
    virtual void Awake() {}      // once, the first time the node is live in the running scene
    virtual void OnEnable() {}   // each time the component becomes live
    virtual void OnDisable() {}  // each time it stops being live (hidden, disabled, destroyed)
    virtual void OnDestroy() {}

private:
    friend class Node;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;
    SubscriptionList invokes_;
};

// Gives a component type its Clone and TypeName.
template <class Derived>
class ComponentOf : public Component {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    const char* TypeName() const override { return Derived::kTypeName; }
};

class Node : public std::enable_shared_from_this<Node> {
public:
    static std::shared_ptr<Node> Create(std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    NodeRef GetRef() { return NodeRef(shared_from_this(), this); }
    Engine* GetEngine() const { return engine_; }

    // Hierarchy.
    Node* Parent() const { return parent_; }
    int ChildCount() const { return int(children_.size()); }
    Node* Child(int i) const;  // null when out of range
    const std::vector<std::shared_ptr<Node>>& Children() const { return children_; }
    // Appends this node to `parent`'s children. With keepWorld the node keeps its place on screen
    // (world position, and the rotation and scale of parents without tilt).
    void SetParent(Node* parent, bool keepWorld = true);
    void AddChild(std::shared_ptr<Node> child);  // appends, keeps local values
    bool IsAncestorOf(const Node* n) const;
    // Path of names from `root` (exclusive) to this node, joined by '/'.
    std::string PathFrom(const Node* root) const;

    // First descendant (depth first, pre-order, not this node) with exactly this name.
    Node* Find(const std::string& name) const;
    // Walks child names separated by '/', from this node.
    Node* FindPath(const std::string& path) const;

    // Shown state. A node is shown only when it and all its ancestors are active.
    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Rect transform. Positions are in the parent's space, y up, in canvas units.
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    Vec2 AnchoredPosition() const { return anchoredPos_; }
    void SetAnchors(Vec2 min, Vec2 max) { anchorMin_ = min; anchorMax_ = max; }
    void SetPivot(Vec2 p) { pivot_ = p; }
    void SetSizeDelta(Vec2 s) { sizeDelta_ = s; }
    void SetAnchoredPosition(Vec2 p) { anchoredPos_ = p; }
    Vec2 Size() const;                 // the rect's width and height
    // The rect in local space relative to the pivot: (xMin, yMin) and (xMax, yMax).
    void LocalRect(Vec2& min, Vec2& max) const;
    Vec3 LocalPosition() const;        // the pivot in the parent's space (relative to its pivot)
    void SetLocalPosition(Vec3 p);
    Vec3 LocalScale() const { return scale_; }
    void SetLocalScale(Vec3 s) { scale_ = s; }
    // Euler angles in degrees as set; LocalEulerRead gives each in [0, 360).
    Vec3 LocalEuler() const { return euler_; }
    Vec3 LocalEulerRead() const { return {WrapDegrees(euler_.x), WrapDegrees(euler_.y), WrapDegrees(euler_.z)}; }
    void SetLocalEuler(Vec3 e) { euler_ = e; }

    Mat34 LocalMatrix() const;
    Mat34 WorldMatrix() const;
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 p);

    // Components.
    template <class T, class... Args>
    T* Add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    void AttachComponent(std::unique_ptr<Component> c);
    template <class T>
    T* Get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    Ref<T> GetComponentRef() {
        T* t = Get<T>();
        return t ? Ref<T>(shared_from_this(), t) : Ref<T>();
    }
    // This node's or the nearest ancestor's component of type T.
    template <class T>
    T* GetInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (T* t = n->Get<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Destroys this node and its subtree at once: it leaves its parent and every handle to it
    // reads as absent.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }

    // A deep copy of this subtree (a template instance), detached and not yet in the scene.
    std::shared_ptr<Node> Clone() const;

    // Makes this node the root of a running scene (lifecycle hooks start to run below it).
    void AttachToEngine(Engine* engine);

private:
    explicit Node(std::string name) : name_(std::move(name)) {}
    void SetEngineRecursive(Engine* engine);
    void RefreshLifecycle();  // brings every component below to its live state
    void MarkDestroyed();
    Vec2 ParentSize() const;
    Vec2 AnchorReference() const;  // where anchoredPosition is measured from, in parent space

    friend class Component;
    std::string name_;
    Node* parent_ = nullptr;
    Engine* engine_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool destroyed_ = false;

    Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    Vec2 anchoredPos_{0, 0};
    float posZ_ = 0;
    Vec3 scale_{1, 1, 1};
    Vec3 euler_{0, 0, 0};
};

template <class T>
T* Ref<T>::get() const {
    auto n = owner_.lock();
    if (!n || n->IsDestroyed()) return nullptr;
    return ptr_;
}

}  // namespace pf
