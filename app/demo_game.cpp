// A small demo scene that exercises the engine end to end: an image, Korean text, a button that
// starts a tween and a routine, an animated arrow.
#include <cmath>

#include "app/game_host.h"
#include "platform/arrow.h"
#include "platform/scene_loader.h"
#include "platform/ui.h"

namespace app {

namespace {

// A vertical gradient with a soft vignette, made in code so the demo needs no art files.
pf::SpriteRef MakeGradient(const std::string& name, int w, int h, pf::Color top, pf::Color bottom) {
    // The texture is held by shared_ptr because the returned sprite is built on it. Pixels are
    // filled row by row, so pixel (x, y) sits at index y * w + x.
    auto tex = std::make_shared<pf::Texture>(w, h);
    for (int y = 0; y < h; ++y) {
        // Dividing by h - 1 makes the last row exactly the bottom colour, so h must be at least 2.
        pf::Color c = pf::Lerp(top, bottom, float(y) / float(h - 1));
        for (int x = 0; x < w; ++x) {
            float dx = (float(x) / float(w) - 0.5f) * 2.0f, dy = (float(y) / float(h) - 0.5f) * 2.0f;
            // The centre keeps its full colour (v = 1). At the top left corner dx and dy are both
            // -1, so the sum 2 is halved to 1 and v falls to 0.65.
            float v = 1.0f - 0.35f * pf::Clamp01((dx * dx + dy * dy) * 0.5f);
            auto q = [&](float ch) { return uint8_t(std::lround(pf::Clamp01(ch * v) * 255.0f)); };
            tex->pixels[size_t(y) * size_t(w) + size_t(x)] = pf::PackRGBA(q(c.r), q(c.g), q(c.b), 255);
        }
    }
    return pf::MakeSprite(name, tex);
}

// The text is reached through a Ref and tested again after each wait, since the scene may have
// gone in between. The count goes through a plain pointer, so its owner must outlive the routine.
// Three waits of 0.5 put the final message 1.5 seconds after the start.
pf::Routine CountDown(pf::Ref<pf::Text> status, int* runs) {
    for (int i = 3; i >= 1; --i) {
        if (!status) co_return;
        status->text = "루틴 진행 중… " + std::to_string(i);
        co_await pf::Wait(0.5);
    }
    if (status) status->text = "루틴 완료! (" + std::to_string(++*runs) + "회)";
}

class DemoGame : public GameHost {
public:
    bool Start(pf::Engine& engine, const GameContext& ctx, std::string* error) override {
        engine_ = &engine;
        pf::SceneLoader loader;
        auto bg = MakeGradient("demo_background", 72, 128, {0.16f, 0.10f, 0.32f}, {0.04f, 0.05f, 0.12f});
        auto card = MakeGradient("demo_card", 40, 56, {0.95f, 0.75f, 0.30f}, {0.70f, 0.25f, 0.10f});
        // The lambda holds both sprites by value, so they stay alive as long as the loader may ask
        // for them. Other names get null.
        loader.sprites = [bg, card](const std::string& n) -> pf::SpriteRef {
            if (n == bg->name) return bg;
            if (n == card->name) return card;
            return nullptr;
        };
        try {
            loader.LoadFile(ctx.dataDir + "/scene/demo.json");
        } catch (const pf::SceneError& e) {
            *error = e.what();
            return false;
        }
        root_ = loader.TakeRoot();
        engine.Root()->AddChild(root_);
        pf::Node* btn = root_->Find("btnPlay");
        pf::Node* status = root_->Find("txStatus");
        pf::Node* cardNode = root_->Find("Card");
        // The listener below uses these parts without checking them, so a scene that lacks one is
        // refused here.
        if (!btn || !btn->Get<pf::Button>() || !status || !status->Get<pf::Text>() || !cardNode) {
            *error = ctx.dataDir + "/scene/demo.json: needs \"btnPlay\" (a button), \"txStatus\" (a text) and \"Card\"";
            return false;
        }
        pf::NodeRef cardRef = cardNode->GetRef();
        pf::Ref<pf::Text> statusRef = status->GetComponentRef<pf::Text>();
        btn->Get<pf::Button>()->AddListener([this, cardRef, statusRef] {
            ++clicks_;
            // The card swings to the other side and back, turning as it goes.
            float x = cardRef->AnchoredPosition().x > 0 ? -160.0f : 160.0f;
            // Only x changes. A card at x = 100 goes to -160 and one at 0 or less goes to 160; the
            // sign of the new x also picks the tilt.
            engine_->tweens.MoveAnchored(cardRef.get(), {x, cardRef->AnchoredPosition().y}, 0.6);
            engine_->tweens.RotateLocal(cardRef.get(), {0, 0, x > 0 ? -12.0f : 12.0f}, 0.6);
            engine_->tweens.ScaleLocal(cardRef.get(), {1.15f, 1.15f, 1}, 0.15).SetLoops(2, true);
            engine_->scheduler.Start(CountDown(statusRef, &runs_), "demo countdown");
        });
        return true;
    }
    pf::Node* Controller() const override { return root_.get(); }
    void AddFacts(nlohmann::json& a) const override {
        // Clicks count at once but routines only when a countdown ends, so the second figure
        // trails while one runs.
        a["demo_clicks"] = clicks_;
        a["demo_routines_done"] = runs_;
    }

private:
    pf::Engine* engine_ = nullptr;
    std::shared_ptr<pf::Node> root_;
    int clicks_ = 0;
    int runs_ = 0;
};

}  // namespace

std::unique_ptr<GameHost> MakeDemoGame() { return std::make_unique<DemoGame>(); }

}  // namespace app
