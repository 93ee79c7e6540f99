/*
 * Keeps a tree of nodes, turns changes to it into component hooks, and works out where each node
 * lies from its anchors, pivot, scale and rotation. Changes to activity, parent, engine or
 * components store the new state first and then run RefreshLifecycle, which compares what should
 * be live with what is and walks down the subtree. Destruction goes through MarkDestroyed instead.
 * Sizes and matrices are not cached: queries climb the parent chain, so a moved or resized parent
 * shows in its descendants at the next read.
 */
#include "platform/node.h"

#include <algorithm>

#include "platform/engine.h"

namespace pf {

// ---- Component ---------------------------------------------------------------------------

NodeRef Component::GetNodeRef() const { return node_ ? node_->GetRef() : NodeRef(); }
Engine* Component::GetEngine() const { return node_ ? node_->GetEngine() : nullptr; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (node_) node_->RefreshLifecycle();
}

void Component::Invoke(double seconds, std::function<void()> fn) {
    Engine* e = GetEngine();
    if (!e) return;
    // The scheduled call goes into invokes_, which CancelInvoke disposes of. RefreshLifecycle does
    // that when the component stops being live, so hiding the node or disabling the component
    // drops pending calls too.
    invokes_.Add(e->scheduler.AfterSeconds(seconds, std::move(fn), std::string(TypeName()) + " delayed call"));
}

void Component::CancelInvoke() { invokes_.DisposeAll(); }

// ---- Node --------------------------------------------------------------------------------

std::shared_ptr<Node> Node::Create(std::string name) { return std::shared_ptr<Node>(new Node(std::move(name))); }

Node::~Node() = default;

Node* Node::Child(int i) const {
    if (i < 0 || i >= int(children_.size())) return nullptr;
    return children_[size_t(i)].get();
}

bool Node::IsAncestorOf(const Node* n) const {
    for (const Node* p = n ? n->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

// Climbs from this node, then writes the names in reverse. If root is null or not an ancestor, the
// topmost name is included; for root itself the path is empty.
std::string Node::PathFrom(const Node* root) const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n && n != root; n = n->parent_) chain.push_back(n);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->name_;
    }
    return path;
}

static Node* FindBelow(const Node& n, const std::string& name) {
    for (auto& c : n.Children()) {
        if (c->Name() == name) return c.get();
        if (Node* f = FindBelow(*c, name)) return f;
    }
    return nullptr;
}

Node* Node::Find(const std::string& name) const { return FindBelow(*this, name); }

Node* Node::FindPath(const std::string& path) const {
    const Node* cur = this;
    size_t start = 0;
    // start may equal the size, as after the slash of "a/"; the empty part is then skipped. So an
    // empty path gives this node, and "a//b" reads as "a/b".
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) {
            const Node* next = nullptr;
            for (auto& c : cur->children_)
                if (c->name_ == part) {
                    next = c.get();
                    break;
                }
            cur = next;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Node*>(cur);
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

void Node::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    RefreshLifecycle();
}

// The scale and screen-axis rotation that a chain of parents applies (exact for parents that are
// not tilted about the x or y axis, which is how the scene uses them).
static void LossyOf(const Node* n, Vec3& scale, float& rotZ) {
    scale = {1, 1, 1};
    rotZ = 0;
    for (; n; n = n->Parent()) {
        Vec3 s = n->LocalScale();
        scale = {scale.x * s.x, scale.y * s.y, scale.z * s.z};
        rotZ += n->LocalEuler().z;
    }
}

void Node::SetParent(Node* parent, bool keepWorld) {
    if (parent == this || (parent && IsAncestorOf(parent)) || destroyed_) return;
    Vec3 worldPos{}, worldScale{};
    float worldRot = 0;
    if (keepWorld) {
        worldPos = WorldPosition();
        LossyOf(this, worldScale, worldRot);
    }
    // The old parent's list may hold the last reference, so without this one the erase below could
    // free the node in mid-call. It ends on return, so a caller detaching with a null parent must
    // hold its own to keep the node.
    std::shared_ptr<Node> self = shared_from_this();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove_if(c.begin(), c.end(), [this](auto& p) { return p.get() == this; }), c.end());
    }
    parent_ = parent;
    if (parent) parent->children_.push_back(self);
    if (keepWorld) {
        Vec3 ps;
        float pr;
        LossyOf(parent, ps, pr);
        auto safe = [](float a, float b) { return b == 0 ? a : a / b; };
        // Scale and rotation become what is left after the new parent chain: world scale 2 under a
        // chain of 4 gives 0.5, and 30 degrees under 90 gives -60. A zero parent scale cannot be
        // divided out, so the world value is kept.
        scale_ = {safe(worldScale.x, ps.x), safe(worldScale.y, ps.y), safe(worldScale.z, ps.z)};
        euler_.z = worldRot - pr;
        SetWorldPosition(worldPos);
    }
    SetEngineRecursive(parent ? parent->engine_ : nullptr);
    RefreshLifecycle();
}

void Node::AddChild(std::shared_ptr<Node> child) {
    if (!child) return;
    if (child->parent_) {
        child->SetParent(this, false);
        return;
    }
    child->parent_ = this;
    children_.push_back(child);
    child->SetEngineRecursive(engine_);
    child->RefreshLifecycle();
}

void Node::AttachToEngine(Engine* engine) {
    SetEngineRecursive(engine);
    RefreshLifecycle();
}

// Runs no hooks, so the whole subtree knows its engine before RefreshLifecycle calls the first
// Awake.
void Node::SetEngineRecursive(Engine* engine) {
    engine_ = engine;
    for (auto& c : children_) c->SetEngineRecursive(engine);
}

void Node::RefreshLifecycle() {
    const bool shown = engine_ && !destroyed_ && ActiveInHierarchy();
    // Visit a snapshot: hooks may add children or components.
    std::vector<Component*> comps;
    comps.reserve(components_.size());
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps) {
        if (shown && !c->awoken_) {
            // Both flags change before their hook runs, so a hook that leads back into this method
            // does not fire the same hook again.
            c->awoken_ = true;
            c->Awake();
        }
        const bool live = shown && c->enabled_;
        if (live != c->live_) {
            c->live_ = live;
            if (live) {
                c->OnEnable();
            } else {
                c->CancelInvoke();
                c->OnDisable();
            }
        }
    }
    // The copy keeps the children alive and the loop valid while hooks move or destroy them.
    auto kids = children_;
    for (auto& k : kids) k->RefreshLifecycle();
}

// On a shown node of a running scene, Awake and, if enabled, OnEnable run before this returns, and
// so before Add hands the component to its caller.
void Node::AttachComponent(std::unique_ptr<Component> c) {
    c->node_ = this;
    c->awoken_ = false;
    c->live_ = false;
    components_.push_back(std::move(c));
    RefreshLifecycle();
}

Vec2 Node::ParentSize() const { return parent_ ? parent_->Size() : Vec2{0, 0}; }

// The anchors take a share of the parent's size and sizeDelta_ is added: a parent 800 wide,
// anchors 0.25 to 0.75 and a delta of -20 give 380. With equal anchors the size is the delta
// alone.
Vec2 Node::Size() const {
    Vec2 ps = ParentSize();
    return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

void Node::LocalRect(Vec2& min, Vec2& max) const {
    Vec2 s = Size();
    min = {-pivot_.x * s.x, -pivot_.y * s.y};
    max = {min.x + s.x, min.y + s.y};
}

// Finds the point at the pivot's fraction between the two anchors, measured from the parent's
// pivot. A parent 800 wide with pivot 0.5 starts at -400; anchors 0 and 0.5 lie at -400 and 0, so
// pivot 0.25 gives -300.
Vec2 Node::AnchorReference() const {
    if (!parent_) return {0, 0};
    Vec2 pmin, pmax;
    parent_->LocalRect(pmin, pmax);
    Vec2 ps{pmax.x - pmin.x, pmax.y - pmin.y};
    Vec2 amin{pmin.x + ps.x * anchorMin_.x, pmin.y + ps.y * anchorMin_.y};
    Vec2 amax{pmin.x + ps.x * anchorMax_.x, pmin.y + ps.y * anchorMax_.y};
    return {amin.x + (amax.x - amin.x) * pivot_.x, amin.y + (amax.y - amin.y) * pivot_.y};
}

Vec3 Node::LocalPosition() const {
    Vec2 ref = AnchorReference();
    return {ref.x + anchoredPos_.x, ref.y + anchoredPos_.y, posZ_};
}

void Node::SetLocalPosition(Vec3 p) {
    Vec2 ref = AnchorReference();
    anchoredPos_ = {p.x - ref.x, p.y - ref.y};
    posZ_ = p.z;
}

Mat34 Node::LocalMatrix() const {
    return Mat34::Translate(LocalPosition()) * Mat34::RotateEuler(euler_) * Mat34::Scale(scale_);
}

Mat34 Node::WorldMatrix() const {
    Mat34 m = LocalMatrix();
    for (const Node* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

Vec3 Node::WorldPosition() const { return WorldMatrix().Apply({0, 0, 0}); }

void Node::SetWorldPosition(Vec3 p) {
    Vec3 local = parent_ ? parent_->WorldMatrix().Inverse().Apply(p) : p;
    SetLocalPosition(local);
}

void Node::MarkDestroyed() {
    if (destroyed_) return;
    // Set first, so that handles read as absent during the hooks and a nested Destroy returns at
    // once. OnDisable goes only to live components, but OnDestroy also reaches those that never
    // had Awake.
    destroyed_ = true;
    for (auto& c : components_) {
        c->CancelInvoke();
        if (c->live_) {
            c->live_ = false;
            c->OnDisable();
        }
    }
    for (auto& c : components_) c->OnDestroy();
    auto kids = children_;
    for (auto& k : kids) k->MarkDestroyed();
}

void Node::Destroy() {
    if (destroyed_) return;
    std::shared_ptr<Node> keep = shared_from_this();  // alive until this call returns
    MarkDestroyed();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove_if(c.begin(), c.end(), [this](auto& p) { return p.get() == this; }), c.end());
        parent_ = nullptr;
    }
}

// Fills the fields directly, so no lifecycle hook runs. Component's copy constructor takes over
// only enabled_, so the copies start neither awoken nor live and get their own Awake once the
// clone is shown in a running scene.
std::shared_ptr<Node> Node::Clone() const {
    auto n = Create(name_);
    n->active_ = active_;
    n->anchorMin_ = anchorMin_;
    n->anchorMax_ = anchorMax_;
    n->pivot_ = pivot_;
    n->sizeDelta_ = sizeDelta_;
    n->anchoredPos_ = anchoredPos_;
    n->posZ_ = posZ_;
    n->scale_ = scale_;
    n->euler_ = euler_;
    for (auto& c : components_) {
        auto copy = c->Clone();
        copy->node_ = n.get();
        n->components_.push_back(std::move(copy));
    }
    for (auto& c : children_) {
        auto k = c->Clone();
        k->parent_ = n.get();
        n->children_.push_back(std::move(k));
    }
    return n;
}

}  // namespace pf
