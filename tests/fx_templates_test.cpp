// The effect templates and banner clips of scene/fx.json, loaded against the generated pictures.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/animator.h"
#include "platform/scene_loader.h"
#include "platform/sprite_library.h"
#include "platform/ui.h"

using namespace pf;

namespace {

// Stands in for the game's timed activators, which register their own keys in the game.
class TimedStub : public ComponentOf<TimedStub> {
public:
    static constexpr const char* kTypeName = "TimedStub";
    // The -1 marks a delay nobody set: a scene entry without "delay" keeps it, and the 0.3 lower
    // bound in the one-shot test then rejects it.
    float delay = -1;
    bool destroys = false;
};

// Visits `n` itself before its descendants, parents first. The child list is being iterated while
// `fn` runs, so a callback must not add or remove children.
void ForEachNode(Node& n, const std::function<void(Node&)>& fn) {
    fn(n);
    for (auto& c : n.Children()) ForEachNode(*c, fn);
}

// Depth-first search that returns the first node with the name, so a duplicate further on is never
// reached. The pointer refers into `j`, which must outlive it; null means no match.
const nlohmann::json* FindJsonNode(const nlohmann::json& j, const std::string& name) {
    if (j.is_object()) {
        if (j.contains("name") && j.at("name") == name) return &j;
        if (j.contains("children"))
            for (const auto& c : j.at("children"))
                if (const auto* f = FindJsonNode(c, name)) return f;
    }
    return nullptr;
}

// GoogleTest builds a new fixture for each test, so every test loads fx.json afresh and cannot see
// nodes or clips changed by another.
class FxTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        loader.sprites = [this](const std::string& name, std::string* why) { return sprites.Get(name, why); };
        // Both activator keys build the same stub and differ only in the flag. `destroys` is
        // captured by value because the factory runs after this loop variable has gone.
        for (bool destroys : {true, false})
            loader.Register(destroys ? "scEnable" : "scDisable",
                            [destroys](const nlohmann::json& j, Node& n, LoadContext&) {
                                auto* t = n.Add<TimedStub>();
                                t->delay = j.value("delay", -1.0f);
                                t->destroys = destroys;
                            });
        // Comes last, so that the sprite lookup and both activator keys are in place for whatever
        // the load needs. A throw here ends the test before its body runs.
        ASSERT_NO_THROW(loader.LoadFile(TUTORIAL_SOURCE_DIR "/scene/fx.json"));
    }

    // A popup object of the duel scene (CutIn, Phase, PlayerTurn), built from scene.json.
    std::shared_ptr<Node> ScenePopup(const std::string& name) {
        std::ifstream in(TUTORIAL_SOURCE_DIR "/scene/scene.json");
        // The arguments are: no callback, throw on a syntax error, and accept comments in the
        // file. A file that cannot be opened also ends in a parse exception.
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, true, true);
        // `j` points into `doc`, so the document has to stay alive until BuildNode returns.
        const nlohmann::json* j = FindJsonNode(doc.at("root"), name);
        if (!j) return nullptr;
        LoadContext ctx{loader, "scene.json", ""};
        return loader.BuildNode(*j, ctx);
    }

    // Declared before the loader and so destroyed after it; the loader's sprite callback reaches
    // this member through `this`.
    SpriteLibrary sprites{TUTORIAL_BINARY_DIR "/data/art"};
    SceneLoader loader;
};

// Every track of `clip` names a node under `root`.
void ExpectPathsResolve(const AnimationClip& clip, const Node& root) {
    // A track with an empty path passes without a lookup; any other path must be found from
    // `root`.
    for (const auto& tr : clip.tracks)
        EXPECT_TRUE(tr.path.empty() || root.FindPath(tr.path)) << clip.name << ": no node \"" << tr.path << "\"";
}

// After sampling at the end of the clip, nothing under `root` is visible.
void ExpectInvisibleAtEnd(const AnimationClip& clip, Node& root) {
    // Sampling changes the tree and leaves it in its end pose, so callers run this check after
    // those that need the earlier state.
    clip.Sample(root, clip.length);
    ForEachNode(root, [&](Node& n) {
        if (auto* g = n.Get<Graphic>()) {
            EXPECT_LE(g->color.a, 0.01f) << clip.name << ": \"" << n.PathFrom(&root) << "\" still shows at the end";
        }
    });
}

}  // namespace

TEST_F(FxTemplates, OneShotEffectsDrawAtOrder55AndDestroyThemselvesWhenTheirClipEnds) {
    for (const char* name : {"prefSummonEff", "prefSpecialSummonEff", "prefUseSpellEff", "prefHitEff", "prefCurseEff"}) {
        SCOPED_TRACE(name);
        const Node* tmpl = loader.Template(name);
        ASSERT_NE(tmpl, nullptr);
        auto fx = tmpl->Clone();
        // At the slot scale of 150 mentioned below, this root spans 150 by 150, and the 2.5 limit
        // on a picture comes to 375.
        EXPECT_FLOAT_EQ(fx->Size().x, 1.0f);
        EXPECT_FLOAT_EQ(fx->Size().y, 1.0f);
        ASSERT_NE(fx->Get<Canvas>(), nullptr);
        EXPECT_EQ(fx->Get<Canvas>()->sortingOrder, 55);
        auto* timer = fx->Get<TimedStub>();
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->destroys);
        EXPECT_GE(timer->delay, 0.3f);
        EXPECT_LE(timer->delay, 2.0f);
        auto* anim = fx->Get<Animator>();
        ASSERT_TRUE(anim && anim->Controller());
        const AnimationClip& clip = *anim->Controller();
        EXPECT_FALSE(clip.loop);
        // Destroyed neither in mid-animation nor long after it has faded.
        EXPECT_NEAR(timer->delay, clip.length, 0.05);
        ExpectPathsResolve(clip, *fx);
        int pictures = 0;
        ForEachNode(*fx, [&](Node& n) {
            if (auto* img = n.Get<Image>()) {
                EXPECT_TRUE(img->sprite) << n.Name();
                EXPECT_FALSE(img->raycastTarget) << n.Name();
                // Sized for the slot's scale of 150: about one to two units across.
                EXPECT_LE(std::max(n.Size().x, n.Size().y), 2.5f) << n.Name();
                ++pictures;
            }
        });
        EXPECT_GE(pictures, 3);
        ExpectInvisibleAtEnd(clip, *fx);
    }
}

TEST_F(FxTemplates, TouchMarkerAndSlotBorderLoopWithoutCatchingTouches) {
    struct Case {
        const char* name;
        Vec2 size;
        int order;
    };
    // The border is 12 larger than the marker in each direction (136 against 124, 188 against 176)
    // and has the lower sorting order.
    for (const Case& c : {Case{"prefAnimationCard", {124, 176}, 70}, Case{"prefBorderCard", {136, 188}, 62}}) {
        SCOPED_TRACE(c.name);
        const Node* tmpl = loader.Template(c.name);
        ASSERT_NE(tmpl, nullptr);
        auto n = tmpl->Clone();
        EXPECT_FLOAT_EQ(n->Size().x, c.size.x);
        EXPECT_FLOAT_EQ(n->Size().y, c.size.y);
        ASSERT_NE(n->Get<Canvas>(), nullptr);
        EXPECT_EQ(n->Get<Canvas>()->sortingOrder, c.order);
        EXPECT_EQ(n->Get<TimedStub>(), nullptr);  // stays until the code removes it
        auto* anim = n->Get<Animator>();
        ASSERT_TRUE(anim && anim->Controller());
        EXPECT_TRUE(anim->Controller()->loop);
        ExpectPathsResolve(*anim->Controller(), *n);
        ForEachNode(*n, [&](Node& k) {
            // Asks for Graphic where the one-shot test asks for Image, so the rule is not limited
            // to pictures.
            if (auto* g = k.Get<Graphic>()) {
                EXPECT_FALSE(g->raycastTarget) << k.Name();
            }
        });
    }
    // The pointer needs no null check here: the loop above leaves the test when this template is
    // missing.
    auto marker = loader.Template("prefAnimationCard")->Clone();
    for (const char* child : {"marker_ring", "marker_hand"}) EXPECT_NE(marker->FindPath(child), nullptr) << child;
}

// The banner and cut-in clips drive the popup objects of the duel scene: every track finds its node,
// the pictures are at their scene places while holding, and nothing is left showing at the end.
TEST_F(FxTemplates, BannerAndCutInClipsFitTheScenePopupsAndVanishAtTheEnd) {
    struct Case {
        const char* clip;
        const char* popup;
        double hold;                           // a moment when everything is in place
        std::vector<const char*> mustAnimate;  // paths the clip must drive
    };
    const Case cases[] = {
        {"cutin_anim_0", "CutIn", 0.8, {"imgCutIn", "imgFlash", "imgStreak"}},
        {"cutin_anim_1", "CutIn", 0.8, {"imgCutIn", "imgFlash", "imgStreak"}},
        {"phase_anim", "Phase", 0.9, {"imgPhase", "imgPhase/imgOut", "txPhase"}},
        {"turn_anim", "PlayerTurn", 0.9, {"imgTurnBackground", "imgTurnBackground/txPlayerTurn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        AnimationClipRef clip = loader.Animation(c.clip);
        ASSERT_TRUE(clip);
        EXPECT_FALSE(clip->loop);
        // The lower bound also keeps the hold times of 0.8 and 0.9 well before the end of the
        // clip.
        EXPECT_GE(clip->length, 1.2);
        EXPECT_LE(clip->length, 2.0);
        auto popup = ScenePopup(c.popup);
        ASSERT_TRUE(popup) << "scene.json has no " << c.popup;
        ExpectPathsResolve(*clip, *popup);
        for (const char* p : c.mustAnimate) {
            bool found = false;
            // Paths are compared whole: a track on "imgPhase" does not count for
            // "imgPhase/imgOut", although it is the parent.
            for (const auto& tr : clip->tracks) found |= tr.path == p;
            EXPECT_TRUE(found) << "nothing animates " << p;
        }
        // Where the scene puts each picture is where it rests while the banner holds.
        std::vector<std::pair<Node*, Vec2>> rest;
        // Positions must be taken before the sample below moves anything. The raw node pointers
        // stay valid because `popup` owns the tree throughout.
        ForEachNode(*popup, [&](Node& n) { rest.push_back({&n, n.AnchoredPosition()}); });
        clip->Sample(*popup, c.hold);
        for (auto& [n, pos] : rest) {
            // The walk recorded the popup root as well, but only the nodes beneath it are held to
            // their scene places.
            if (n == popup.get()) continue;
            // Allows a slow drift during the hold: a picture placed at x = 100 may be anywhere
            // from 70 to 130.
            EXPECT_NEAR(n->AnchoredPosition().x, pos.x, 30.0f) << n->Name();
            EXPECT_NEAR(n->AnchoredPosition().y, pos.y, 30.0f) << n->Name();
            // The flash is excused from being visible at the hold moment, though its position was
            // still checked above.
            if (n->Name() != "imgFlash" && n->Get<Graphic>()) {
                EXPECT_GT(n->Get<Graphic>()->color.a, 0.5f) << n->Name();
            }
        }
        ExpectInvisibleAtEnd(*clip, *popup);
    }
}

// The clip may drive the banner's alpha but not its red, green or blue, or it would overwrite a
// colour set from code.
TEST_F(FxTemplates, TurnBannerKeepsTheColourTheCodeGivesIt) {
    AnimationClipRef clip = loader.Animation("turn_anim");
    ASSERT_TRUE(clip);
    auto popup = ScenePopup("PlayerTurn");
    ASSERT_TRUE(popup);
    Node* banner = popup->FindPath("imgTurnBackground");
    ASSERT_NE(banner, nullptr);
    auto* img = banner->Get<Image>();
    ASSERT_NE(img, nullptr);
    for (double t : {0.0, 0.9, clip->length}) {
        // Set again before each sample, so that every moment is judged alone. A clip writing white
        // would show up in green and blue, which must stay exactly 0; alpha is left unchecked
        // because the clip fades it.
        img->color = {1, 0, 0, 1};
        clip->Sample(*popup, t);
        EXPECT_EQ(img->color.r, 1.0f) << t;
        EXPECT_EQ(img->color.g, 0.0f) << t;
        EXPECT_EQ(img->color.b, 0.0f) << t;
    }
}
