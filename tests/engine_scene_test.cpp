// Scene nodes, rect transforms, handles, lifecycle, tweens and the pointer event system.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

using namespace pf;

namespace {

// Frame counts in these tests rest on this step: a 0.2 s tween takes 6 frames, so 3 frames are its
// half-way point.
constexpr double kDt = 1.0 / 30.0;

// Builds a node with an Image whose raycastTarget is `hit`, so a test can choose whether it takes
// pointer hits. Anchors stay at their default. A null parent leaves the node unattached; otherwise
// it joins as the last child, which matters where sibling order decides what draws on top.
std::shared_ptr<Node> Box(const std::string& name, Vec2 pos, Vec2 size, bool hit, Node* parent) {
    auto n = Node::Create(name);
    n->SetSizeDelta(size);
    n->SetAnchoredPosition(pos);
    n->Add<Image>()->raycastTarget = hit;
    if (parent) parent->AddChild(n);
    return n;
}

// Screen point (canvas pixels, y down) of a world point.
Vec2 Screen(Vec2 world) { return {world.x + 360, 640 - world.y}; }

}  // namespace

// Both nodes called "Target" sit at the same depth, so the order of A and B under the root decides
// which one Find returns. A was added first, so a1 wins and b1 can be reached only by its path.
TEST(SceneNodes, FindByNameIsDepthFirstFirstMatchAndByPathWalksChildNames) {
    auto root = Node::Create("Menu");
    auto a = Node::Create("A");
    auto a1 = Node::Create("Target");
    auto b = Node::Create("B");
    auto b1 = Node::Create("Target");
    root->AddChild(a);
    a->AddChild(a1);
    root->AddChild(b);
    b->AddChild(b1);
    EXPECT_EQ(root->Find("Target"), a1.get());
    EXPECT_EQ(root->FindPath("B/Target"), b1.get());
    EXPECT_EQ(root->FindPath("B/Missing"), nullptr);
    EXPECT_EQ(root->Find("Menu"), nullptr);  // below the node, not the node itself
    // The path leaves out the name of the starting node, so the result can be handed back to
    // FindPath on that same node.
    EXPECT_EQ(b1->PathFrom(root.get()), "B/Target");
}

// Handles to a node, to its child and to its component must all turn false when the node is
// destroyed, in the same call and without waiting for a frame.
TEST(SceneNodes, DestroyedNodeHandleReadsAsAbsent) {
    Engine engine;
    auto n = Box("card", {0, 0}, {10, 10}, false, engine.Root());
    auto child = Node::Create("child");
    n->AddChild(child);
    NodeRef ref = n->GetRef();
    NodeRef childRef = child->GetRef();
    Ref<Image> img = n->GetComponentRef<Image>();
    // Dropping the local pointers leaves the scene tree to keep the nodes alive. The handle still
    // reading as true below shows that the parent owns its children and that the handle merely
    // observes.
    n.reset();
    child.reset();
    ASSERT_TRUE(ref);
    ref->Destroy();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(img);
    EXPECT_EQ(ref.get(), nullptr);
    // Using a dead handle through the arrow raises a ScriptFault instead of reaching a null
    // pointer, while get() gives a plain nullptr for code that wants to test it.
    EXPECT_THROW(ref->Name(), ScriptFault);
    EXPECT_EQ(engine.Root()->ChildCount(), 0);
}

// A node's own flag is separate from its effective state. Switching off `mid` leaves the leaf's
// flag true but makes it inactive in the hierarchy, and switching `mid` on again restores it with
// no call on the leaf.
TEST(SceneNodes, ActiveInHierarchyNeedsEveryAncestor) {
    auto root = Node::Create("r");
    auto mid = Node::Create("m");
    auto leaf = Node::Create("l");
    root->AddChild(mid);
    mid->AddChild(leaf);
    mid->SetActive(false);
    EXPECT_TRUE(leaf->ActiveSelf());
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    mid->SetActive(true);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
}

// The anchored position is measured from the anchor point, the local position from the parent's
// centre here. The two match while the anchors are centred and differ by the anchor's offset
// otherwise.
TEST(SceneNodes, AnchoredAndLocalPositionAgreeForCentredAnchorsAndDifferForCorners) {
    auto parent = Node::Create("p");
    parent->SetSizeDelta({200, 100});
    auto centred = Node::Create("c");
    parent->AddChild(centred);
    centred->SetAnchoredPosition({10, 20});
    EXPECT_EQ(centred->LocalPosition(), Vec3(10, 20, 0));
    auto corner = Node::Create("k");
    parent->AddChild(corner);
    corner->SetAnchors({0, 1}, {0, 1});  // top-left anchor
    corner->SetAnchoredPosition({10, -5});
    // In a 200 by 100 parent the top-left anchor lies at (-100, 50) from the centre. Adding (10,
    // -5) gives (-90, 45).
    EXPECT_EQ(corner->LocalPosition(), Vec3(-90, 45, 0));
    corner->SetLocalPosition({0, 0, 3});
    // The same sum run backwards: local (0, 0) minus the anchor (-100, 50) is (100, -50). The z of
    // 3 plays no part in the anchored position.
    EXPECT_EQ(corner->AnchoredPosition(), Vec2(100, -50));
    auto stretch = Node::Create("s");
    parent->AddChild(stretch);
    stretch->SetAnchors({0, 0}, {1, 1});
    stretch->SetSizeDelta({-20, 0});
    // With stretched anchors the size delta is added to the span between the anchors, not used as
    // the size itself: 200 * (1 - 0) - 20 = 180 wide and 100 + 0 = 100 high.
    EXPECT_EQ(stretch->Size(), Vec2(180, 100));
}

// Moving a node under another parent with `true` must rewrite its anchored position so that the
// world position holds.
TEST(SceneNodes, ReparentingKeepsThePlaceOnScreen) {
    auto root = Node::Create("r");
    root->SetSizeDelta({720, 1280});
    auto hand = Node::Create("hand");
    root->AddChild(hand);
    hand->SetAnchoredPosition({0, 80});
    auto board = Node::Create("board");
    root->AddChild(board);
    auto card = Node::Create("card");
    board->AddChild(card);
    card->SetAnchoredPosition({-217, -608});
    card->SetParent(hand.get(), true);
    EXPECT_EQ(card->Parent(), hand.get());
    EXPECT_NEAR(card->AnchoredPosition().x, -217, 1e-4);
    // The hand sits 80 above the root's centre and the board at the centre, so the card's y of
    // -608 becomes -608 - 80 = -688. The x values agree because neither parent is shifted
    // sideways.
    EXPECT_NEAR(card->AnchoredPosition().y, -688, 1e-4);
    EXPECT_NEAR(card->WorldPosition().y, -608, 1e-4);
}

// A clone carries component settings and child nodes over, but its button starts with no
// listeners, so a caller that clones a template has to add its own.
TEST(SceneNodes, CloneCopiesTheSubtreeAndComponentsButNotRunTimeListeners) {
    auto tmpl = Node::Create("card");
    tmpl->Add<Image>()->color = Color::Red();
    tmpl->Add<Button>()->AddListener([] {});
    auto face = Node::Create("imgBack");
    tmpl->AddChild(face);
    face->Add<Canvas>()->sortingOrder = -11;
    auto copy = tmpl->Clone();
    EXPECT_EQ(copy->Get<Image>()->color, Color::Red());
    EXPECT_EQ(copy->Get<Button>()->ListenerCount(), 0);
    ASSERT_NE(copy->FindPath("imgBack"), nullptr);
    EXPECT_EQ(copy->FindPath("imgBack")->Get<Canvas>()->sortingOrder, -11);
    // Changing the copy and then reading the source shows that the components are separate objects
    // and not shared between template and clone.
    copy->FindPath("imgBack")->Get<Canvas>()->sortingOrder = 5;
    EXPECT_EQ(face->Get<Canvas>()->sortingOrder, -11);
}

namespace {
// Writes each lifecycle call to a log owned by the test. The hooks dereference `log` without a
// check, so it has to be set before the node enters the running scene, where Awake is the first to
// use it.
struct Probe : ComponentOf<Probe> {
    static constexpr const char* kTypeName = "Probe";
    std::vector<std::string>* log = nullptr;
    void Awake() override { log->push_back("awake"); }
    void OnEnable() override { log->push_back("enable"); }
    void OnDisable() override { log->push_back("disable"); }
    void OnDestroy() override { log->push_back("destroy"); }
};
}  // namespace

// Awake comes once, on entering the running scene, while enable and disable follow each change of
// the shown state. The log is read without running a frame, so the calls happen inside AddChild,
// SetActive, SetEnabled and Destroy themselves.
TEST(SceneNodes, LifecycleFollowsTheShownState) {
    Engine engine;
    std::vector<std::string> log;
    auto n = Node::Create("n");
    n->Add<Probe>()->log = &log;
    EXPECT_TRUE(log.empty());  // not in the running scene yet
    engine.Root()->AddChild(n);
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable"}));
    n->SetActive(false);
    n->SetActive(true);
    n->Get<Probe>()->SetEnabled(false);
    // The probe is already disabled here, so destroying the node adds just "destroy" and no second
    // "disable".
    n->Destroy();
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable", "disable", "enable", "disable", "destroy"}));
}

TEST(Tweens, OutQuadValuesAndLinear) {
    struct Case {
        Ease ease;
        float t, value;
    };
    // Out-quad is 1 - (1 - t)^2, so t = 0.25 gives 1 - 0.5625 = 0.4375. Out-quart raises to the
    // fourth power: t = 0.5 gives 1 - 0.0625 = 0.9375. The rows at 0 and 1 pin the end points.
    const Case cases[] = {{Ease::OutQuad, 0.5f, 0.75f}, {Ease::OutQuad, 0.25f, 0.4375f}, {Ease::Linear, 0.3f, 0.3f},
                          {Ease::OutQuart, 0.5f, 0.9375f}, {Ease::OutQuad, 1.0f, 1.0f}, {Ease::OutQuad, 0.0f, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Evaluate(c.ease, c.t), c.value);
}

// MoveLocal leaves the node where it is until a frame runs, and a finished tween is removed, which
// the zero active count at the end checks.
TEST(Tweens, DefaultEaseIsOutQuadAndAdvancesFromTheNextFrame) {
    Engine engine;
    auto n = Node::Create("n");
    engine.Root()->AddChild(n);
    engine.tweens.MoveLocal(n.get(), {100, 0, 0}, 0.2);
    EXPECT_FLOAT_EQ(n->LocalPosition().x, 0);
    for (int i = 0; i < 3; ++i) engine.Frame(kDt, {});
    EXPECT_NEAR(n->LocalPosition().x, 75.0f, 1e-3);  // half way in time, out-quad: 3/4 of the way
    for (int i = 0; i < 3; ++i) engine.Frame(kDt, {});
    EXPECT_FLOAT_EQ(n->LocalPosition().x, 100);
    EXPECT_EQ(engine.tweens.ActiveCount(), 0);
}

TEST(Tweens, YoyoOfTwoLoopsGoesThereAndBack) {
    Engine engine;
    auto n = Node::Create("n");
    engine.Root()->AddChild(n);
    // The starting place has to be set before the tween is made, since the way back must end at 10
    // and not at 0.
    n->SetLocalPosition({10, 0, 0});
    // The duration is for one loop, not for the whole run: two loops of 0.2 s take 12 frames,
    // reaching 50 after 6 and returning to 10 after 12.
    engine.tweens.MoveLocal(n.get(), {50, 0, 0}, 0.2).SetLoops(2, true);
    for (int i = 0; i < 6; ++i) engine.Frame(kDt, {});
    EXPECT_NEAR(n->LocalPosition().x, 50, 1e-3);
    for (int i = 0; i < 6; ++i) engine.Frame(kDt, {});
    EXPECT_NEAR(n->LocalPosition().x, 10, 1e-3);
    EXPECT_EQ(engine.tweens.ActiveCount(), 0);
}

// Angles that cross 0 must take the short way round: 350 to 10 is a turn of +20 through 0, not
// -340 through 180. A turn of exactly 180 has two equally short ways, and the plain numeric
// direction is the one kept, so 0 to 180 and 180 to 0 both pass 90 and not 270.
TEST(Tweens, RotationTakesTheShortestWayAndAHalfTurnTheDirectWay) {
    struct Case {
        float from, to, mid;
    };
    // Half way (linear) between the two angles, read in [0, 360).
    const Case cases[] = {{0, 180, 90}, {180, 0, 90}, {350, 10, 0}, {-90, 0, 315}, {10, 350, 0}};
    for (const Case& c : cases) {
        Engine engine;
        auto n = Node::Create("n");
        engine.Root()->AddChild(n);
        n->SetLocalEuler({0, c.from, 0});
        engine.tweens.RotateLocal(n.get(), {0, c.to, 0}, 0.2, Ease::Linear);
        for (int i = 0; i < 3; ++i) engine.Frame(kDt, {});
        // Where the middle is 0, rounding could leave the angle a hair below it, which wraps to
        // almost 360 and fails the comparison. The small push keeps it on the upper side and is
        // well inside the tolerance of 0.01.
        EXPECT_NEAR(WrapDegrees(n->LocalEulerRead().y + 0.0001f), c.mid, 1e-2) << c.from << " -> " << c.to;
    }
}

TEST(Tweens, CompleteFinishesEveryTweenOfTheNodeAtOnceAndDestroyEndsThem) {
    Engine engine;
    auto n = Node::Create("n");
    auto* img = n->Add<Image>();
    engine.Root()->AddChild(n);
    engine.tweens.MoveLocal(n.get(), {100, 0, 0}, 1.0);
    engine.tweens.ScaleLocal(n.get(), {2, 2, 2}, 1.0);
    engine.tweens.FadeImage(img, {1, 0, 0, 0.5f}, 1.0);
    // Two loops of 0.1 s last longer than the single frame run below, so all four tweens,
    // including this looping one, are still going when Complete is called.
    engine.tweens.ScaleLocal(n.get(), {3, 3, 3}, 0.1).SetLoops(2, true);
    engine.Frame(kDt, {});
    engine.tweens.Complete(n.get());
    // After one frame of a one-second tween the node has barely moved, so reaching the exact
    // target shows that Complete jumps to the end values, for the image's colour as well as for
    // the node's own properties.
    EXPECT_EQ(n->LocalPosition(), Vec3(100, 0, 0));
    EXPECT_EQ(img->color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(engine.tweens.ActiveCount(), 0);
    // A fresh tween on the same node, left unfinished so that Destroy has something to end.
    engine.tweens.MoveLocal(n.get(), {0, 0, 0}, 1.0);
    n->Destroy();
    engine.Frame(kDt, {});  // must not touch the destroyed node
    EXPECT_EQ(engine.tweens.ActiveCount(), 0);
}

// Hits are listed from the topmost down. Among siblings on the same canvas order the later one
// comes first, but a sorting order outweighs sibling order: "layered" is the last child and still
// comes last in the list.
TEST(Events, RaycastIsFrontToBackInDrawingOrderAndSkipsGraphicsWithTheFlagOff) {
    Engine engine;
    Node* root = engine.Root();
    auto back = Box("back", {0, 0}, {200, 200}, true, root);
    auto front = Box("front", {0, 0}, {100, 100}, true, root);  // later sibling draws on top
    auto off = Box("off", {0, 0}, {100, 100}, false, root);
    auto layered = Box("layered", {0, 0}, {50, 50}, true, root);
    layered->Add<Canvas>()->sortingOrder = -5;  // a lower canvas draws below everything
    auto hits = engine.events.RaycastAll(Screen({0, 0}));
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.node->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"front", "back", "layered"}));
    // The point (90, 90) lies inside the 200-wide back box, which reaches 100 from the centre, but
    // outside the others, which reach 50 and 25.
    EXPECT_TRUE(engine.events.RaycastAll(Screen({90, 90})).size() == 1);
    off->SetActive(false);
    // Turned by 45 degrees the square covers the points where |x| + |y| is at most about 70.7. At
    // (45, 45) the sum is 90, so the point now misses, though it lay inside the unturned box. The
    // hit test must therefore work in the node's own rotated space.
    front->SetLocalEuler({0, 0, 45});  // rotated square: its corner region is no longer covered
    hits = engine.events.RaycastAll(Screen({45, 45}));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].node->Name(), "back");
}

TEST(Events, ClickGoesToTheNearestButtonOfTheFirstHitAndRunsListenersInOrder) {
    Engine engine;
    Node* root = engine.Root();
    // The panel's own image takes no hits, so its button can be clicked only through the label, by
    // walking up from the hit node to the nearest parent with a Button.
    auto panel = Box("panel", {0, 0}, {300, 300}, false, root);
    auto* panelBtn = panel->Add<Button>();
    auto label = Box("label", {0, 0}, {100, 40}, true, panel.get());  // hit, no button of its own
    std::vector<std::string> log;
    panelBtn->AddListener([&] { log.push_back("first"); });
    panelBtn->AddListener([&] { log.push_back("second"); });
    InputFrame tap;
    // Press and release may arrive in one frame; they are handled in list order, so this makes a
    // whole click.
    tap.pointer = {{PointerEvent::Down, Screen({0, 0})}, {PointerEvent::Up, Screen({0, 0})}};
    engine.Frame(kDt, tap);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    // Released elsewhere: no click. Disabled: no click.
    InputFrame away;
    // The release at (300, 300) is outside the panel, which reaches 150 from the centre, so the
    // press ends without a click.
    away.pointer = {{PointerEvent::Down, Screen({0, 0})}, {PointerEvent::Up, Screen({300, 300})}};
    engine.Frame(kDt, away);
    panelBtn->SetEnabled(false);
    engine.Frame(kDt, tap);
    EXPECT_EQ(log.size(), 2u);
}

// A click runs the listeners that were there when it began. "old 2" still runs although the first
// listener has just removed it, and "new" waits for the second tap. Without this, changing the
// list from inside a callback would skip entries or run new ones too early.
TEST(Events, ListenersReplacedDuringAClickTakeEffectOnTheNextClick) {
    Engine engine;
    auto n = Box("b", {0, 0}, {100, 100}, true, engine.Root());
    auto* btn = n->Add<Button>();
    std::vector<std::string> log;
    btn->AddListener([&] {
        log.push_back("old 1");
        btn->RemoveAllListeners();
        btn->AddListener([&] { log.push_back("new"); });
    });
    btn->AddListener([&] { log.push_back("old 2"); });
    InputFrame tap;
    tap.pointer = {{PointerEvent::Down, Screen({0, 0})}, {PointerEvent::Up, Screen({0, 0})}};
    engine.Frame(kDt, tap);
    engine.Frame(kDt, tap);
    EXPECT_EQ(log, (std::vector<std::string>{"old 1", "old 2", "new"}));
}

// Listeners added with a handle go with it and only they: the button's own stay, in their order,
// and a handle disposed after its button is gone does nothing. A one-touch button switches its hit
// target off before its listeners run.
TEST(Events, ListenersAddedWithAHandleGoWithItAndOnlyThey) {
    Engine engine;
    auto n = Box("b", {0, 0}, {100, 100}, true, engine.Root());
    auto* btn = n->Add<Button>();
    std::vector<std::string> log;
    btn->oneTouch = true;
    // The text depends on the hit flag at the moment the listener runs, so a log entry of "own"
    // proves that the one-touch switch came before the listeners.
    btn->AddListener([&] { log.push_back(n->Get<Image>()->raycastTarget ? "own, hit" : "own"); });
    // One handle covers every callback in the list, so disposing `a` takes both a1 and a2 away.
    Subscription a = btn->Listen({[&] { log.push_back("a1"); }, [&] { log.push_back("a2"); }});
    Subscription b = btn->Listen({[&] { log.push_back("b"); }});
    ASSERT_TRUE(n->Get<Image>()->raycastTarget);
    btn->Click();
    EXPECT_EQ(log, (std::vector<std::string>{"own", "a1", "a2", "b"}));
    EXPECT_FALSE(n->Get<Image>()->raycastTarget);
    a.Dispose();
    a.Dispose();
    log.clear();
    // Click() is called directly and does not go through the raycast, so it still reaches the
    // listeners although the hit target has been off since the first click.
    btn->Click();
    EXPECT_EQ(log, (std::vector<std::string>{"own", "b"}));
    // Left are the button's own listener and the one behind `b`.
    EXPECT_EQ(btn->ListenerCount(), 2);
    n->Destroy();
    engine.Frame(kDt, {});
    b.Dispose();  // the button is gone: nothing to take away, nothing touched
    EXPECT_TRUE(b.IsDisposed());
}

namespace {
// Logs the drag calls in order, with the pointer's x cut to a whole number. The log pointer must
// be set before a drag starts, as it is used without a check.
struct Dragger : ComponentOf<Dragger>, DragHandler {
    static constexpr const char* kTypeName = "Dragger";
    std::vector<std::string>* log = nullptr;
    void OnBeginDrag(const PointerData&) override { log->push_back("begin"); }
    void OnDrag(const PointerData& e) override { log->push_back("drag " + std::to_string(int(e.position.x))); }
    void OnEndDrag(const PointerData&) override { log->push_back("end"); }
};
}  // namespace

// The threshold is strict: a move of 10 pixels stays a click and 11 starts a drag. A press that
// has become a drag no longer clicks, which is why "click" is missing from the second log.
TEST(Events, DragBeginsAfterMovingMoreThanTenPixelsOnTheNearestEnabledHandler) {
    Engine engine;
    auto card = Box("card", {0, 0}, {100, 140}, true, engine.Root());
    auto* btn = card->Add<Button>();
    std::vector<std::string> log;
    btn->AddListener([&] { log.push_back("click"); });
    // The face covers the card's middle and takes the hit, but has neither button nor handler, so
    // both the click and the drag have to be found on its parent.
    auto face = Box("face", {0, 0}, {80, 80}, true, card.get());
    card->Add<Dragger>()->log = &log;
    const Vec2 c = Screen({0, 0});
    InputFrame in;
    in.pointer = {{PointerEvent::Down, c}, {PointerEvent::Move, {c.x + 10, c.y}}, {PointerEvent::Up, {c.x + 10, c.y}}};
    engine.Frame(kDt, in);
    EXPECT_EQ(log, std::vector<std::string>{"click"});  // 10 pixels is not a drag
    log.clear();
    // The first move past the threshold yields both "begin" and a "drag" at that same point, x =
    // 360 + 11 = 371, so the handler does not lose the movement that started the drag.
    in.pointer = {{PointerEvent::Down, c}, {PointerEvent::Move, {c.x + 11, c.y}}, {PointerEvent::Move, {c.x + 40, c.y}},
                  {PointerEvent::Up, {c.x + 40, c.y}}};
    engine.Frame(kDt, in);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "drag " + std::to_string(int(c.x + 11)),
                                             "drag " + std::to_string(int(c.x + 40)), "end"}));
    log.clear();
    card->Get<Dragger>()->SetEnabled(false);
    engine.Frame(kDt, in);
    EXPECT_EQ(log, std::vector<std::string>{"click"});  // no enabled handler: no drag, the press clicks
}

// A report is due when a touch gets no response: no button with a listener, and no drag. The
// handler receives the topmost hit node, or an empty handle when the point hit nothing.
TEST(Events, ATouchNothingAnswersIsReportedOnceWithWhatItHit) {
    Engine engine;
    Node* root = engine.Root();
    auto go = Box("go", {-200, 0}, {100, 100}, true, root);
    go->Add<Button>()->AddListener([] {});
    auto off = Box("off", {0, 0}, {100, 100}, true, root);
    // Disabling the button does not take its image out of the raycast, so the touch still hits
    // "off" and is reported under that name.
    off->Add<Button>()->SetEnabled(false);
    auto mute = Box("mute", {200, 0}, {100, 100}, true, root);
    mute->Add<Button>();  // no listeners
    // Not checked by the test; the Dragger needs somewhere to write during the dragged case.
    std::vector<std::string> drags;
    auto card = Box("card", {0, 300}, {100, 140}, true, root);
    card->Add<Dragger>()->log = &drags;
    std::vector<std::string> reports;
    engine.events.SetUnansweredHandler(
        [&](Vec2, const NodeRef& hit) { reports.push_back(hit ? hit->Name() : std::string("nothing")); });
    struct Case {
        const char* what;
        std::vector<PointerEvent> pointer;
        std::vector<std::string> reported;
    };
    auto at = [](float x, float y) { return Screen({x, y}); };
    const Vec2 cardAt = at(0, 300);
    // All cases run on one engine, so each ends with an Up to leave no press open for the next.
    // Letting go away from a working button counts as the player changing course and is not
    // reported, whereas a press that began on nothing is reported once, even if it moved.
    const Case cases[] = {
        {"a click", {{PointerEvent::Down, at(-200, 0)}, {PointerEvent::Up, at(-200, 0)}}, {}},
        {"nothing there", {{PointerEvent::Down, at(0, -400)}, {PointerEvent::Up, at(0, -400)}}, {"nothing"}},
        {"a disabled button", {{PointerEvent::Down, at(0, 0)}, {PointerEvent::Up, at(0, 0)}}, {"off"}},
        {"a button without listeners", {{PointerEvent::Down, at(200, 0)}, {PointerEvent::Up, at(200, 0)}}, {"mute"}},
        {"a card only touched", {{PointerEvent::Down, cardAt}, {PointerEvent::Up, cardAt}}, {"card"}},
        {"a card dragged", {{PointerEvent::Down, cardAt}, {PointerEvent::Move, {cardAt.x + 40, cardAt.y}},
                            {PointerEvent::Up, {cardAt.x + 40, cardAt.y}}}, {}},
        {"a click let go elsewhere", {{PointerEvent::Down, at(-200, 0)}, {PointerEvent::Up, at(0, -400)}}, {}},
        {"a press on nothing dragged about", {{PointerEvent::Down, at(0, -400)}, {PointerEvent::Move, at(100, -400)},
                                              {PointerEvent::Up, at(100, -400)}}, {"nothing"}},
    };
    for (const Case& c : cases) {
        reports.clear();
        InputFrame in;
        in.pointer = c.pointer;
        engine.Frame(kDt, in);
        EXPECT_EQ(reports, c.reported) << c.what;
    }
}

TEST(Tweens, ATweenThatGivesWayEndsWhereAnotherChangeLeftItsProperty) {
    Engine engine;
    auto n = Node::Create("n");
    engine.Root()->AddChild(n);
    // Linear over 6 frames moves 10 per frame, so two frames give 20. GiveWay makes the tween
    // yield as soon as something else has changed its property.
    engine.tweens.MoveLocal(n.get(), {60, 0, 0}, 0.2, Ease::Linear).GiveWay();
    engine.Frame(kDt, {});
    engine.Frame(kDt, {});
    EXPECT_NEAR(n->LocalPosition().x, 20, 1e-3);
    n->SetLocalPosition({-5, 0, 0});  // a layout, a drag
    engine.Frame(kDt, {});
    // Had the tween gone on it would have put x near 30 in this frame. Instead it ends, and the
    // value set from outside stays untouched.
    EXPECT_EQ(n->LocalPosition(), Vec3(-5, 0, 0));
    EXPECT_FALSE(engine.tweens.IsTweening(n.get()));
}
