// Playing the tutorial through the automation protocol, as QA scripts do: a running tutorial with
// an automation session on it, and the moves a player makes (touch the text, touch a node, drag
// a card where its arrow points). The walkthrough tests play the duel by input only with these.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/automation.h"
#include "app/game_host.h"
#include "app/options.h"
#include "assets/asset_manager.h"
#include "board/ui_manager.h"
#include "core/card.h"
#include "core/card_faces.h"
#include "board/card_dealer.h"
#include "states/board_look.h"
#include "states/duel_reset.h"
#include "states/game_manager.h"
#include "states/state_scope.h"
#include "states/test_mode.h"
#include "app/tutorial.h"
#include "platform/arrow.h"
#include "platform/engine.h"
#include "script/data_manager.h"
#include "script/popup_manager.h"
#include "tests/duel_fixture.h"

namespace walk {

using namespace duel;
using nlohmann::json;

inline std::string DataDir() { return std::string(TUTORIAL_BINARY_DIR) + "/data"; }

// The tutorial behind the automation layer, as the shipped program wraps it.
class TutorialHost : public app::GameHost {
public:
    bool Start(pf::Engine& engine, const app::GameContext& ctx, std::string* error) override {
        TutorialOptions o;
        o.dataDir = ctx.dataDir;
        o.state = ctx.options.state;
        o.deck = ctx.options.deck;
        return tutorial.Start(engine, o, error);
    }
    pf::Node* Controller() const override { return tutorial.Controller(); }
    void AddFacts(json& a) const override {
        const json facts = tutorial.Facts();
        for (auto it = facts.begin(); it != facts.end(); ++it) a[it.key()] = *it;
    }
    bool CheckCondition(const std::string& key, const json& value, bool& met, std::string* error) const override {
        return tutorial.Condition(key, value, met, error);
    }
    bool Jump(const json& cmd, json& answer, std::string* error) override { return tutorial.Jump(cmd, answer, error); }
    Tutorial tutorial;
};

inline pf::Vec2 Centre(const pf::Engine& e, const pf::Node& n) {
    const json r = app::Automation::ScreenRect(e, n);
    return {r[0].get<float>() + r[2].get<float>() * 0.5f, r[1].get<float>() + r[3].get<float>() * 0.5f};
}

inline bool Inside(const pf::Engine& e, const pf::Node& n, pf::Vec2 p) {
    const json r = app::Automation::ScreenRect(e, n);
    return p.x >= r[0].get<float>() && p.x <= r[0].get<float>() + r[2].get<float>() && p.y >= r[1].get<float>() &&
           p.y <= r[1].get<float>() + r[3].get<float>();
}

// A running tutorial and an automation session on it.
struct Session {
    pf::Engine engine;
    app::Options options;
    TutorialHost host;
    std::vector<json> answers;
    std::unique_ptr<app::Automation> automation;
    ScGameManager* game = nullptr;
    ScUIManager* ui = nullptr;
    ScPopupManager* popup = nullptr;
    ScDataManager* data = nullptr;

    // With a state, the session starts in test mode at that state, as --state N --deck D does.
    explicit Session(std::optional<int> state = std::nullopt, std::optional<int> deck = std::nullopt) {
        options.state = state;
        options.deck = deck;
        engine.log.SetEcho(false);
        engine.trace.KeepInMemory(true);
        std::string error;
        app::GameContext ctx{options, DataDir()};
        started = host.Start(engine, ctx, &error);
        startError = error;
        automation = std::make_unique<app::Automation>(
            engine, host, [this](const std::string& l) { answers.push_back(json::parse(l)); }, nullptr);
        if (!started) return;
        game = &host.tutorial.Game();
        ui = &host.tutorial.Board();
        popup = &host.tutorial.Popups();
        data = &host.tutorial.Data();
    }
    bool started = false;
    std::string startError;
    // Sees the input of every frame before the frame runs (a recorder).
    std::function<void(const pf::InputFrame&)> onFrame;

    // Runs one command to its answer.
    json Run(const json& cmd) {
        const size_t before = answers.size();
        automation->Push(cmd.dump());
        for (int guard = 0; guard < 100000 && answers.size() == before; ++guard) {
            automation->Pump();
            if (!automation->Running()) continue;
            pf::InputFrame in;
            automation->BeginFrame(in);
            if (onFrame) onFrame(in);
            engine.Frame(1.0 / 30.0, in);
            automation->EndFrame();
        }
        if (answers.size() == before) return json{{"ok", false}, {"error", "no answer"}};
        return answers.back();
    }
    void Step(int frames) { EXPECT_EQ(Run({{"cmd", "step"}, {"frames", frames}})["ok"], true); }
    void Tap(const std::string& node) {
        json a = Run({{"cmd", "tap"}, {"node", node}});
        EXPECT_EQ(a["ok"], true) << a.dump();
    }
    void Drag(pf::Vec2 from, pf::Vec2 to) {
        json a = Run({{"cmd", "drag"}, {"from", {from.x, from.y}}, {"to", {to.x, to.y}}, {"frames", 12}});
        EXPECT_EQ(a["ok"], true) << a.dump();
    }
    void WaitFor(const json& until, int maxFrames) {
        json a = Run({{"cmd", "wait"}, {"until", until}, {"max_frames", maxFrames}});
        EXPECT_EQ(a["ok"], true) << a.dump();
    }
    // Touches the script popup through every line of `block`, checking each line on screen; the
    // last touch runs the state's end step.
    void TouchThrough(int block) {
        WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 400);
        const auto& lines = data->Block(block);
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(popup->ScriptText(), lines[i]) << "block " << block << " line " << i;
            Tap("Script");
        }
    }
    // Board-space position of a card lying under the board.
    Point PlaceOf(const pf::NodeRef& card) const {
        EXPECT_EQ(card->Parent(), ui->Layout().GetBoard());
        return card->LocalPosition().xy();
    }
};

// Frame and game time of each trace event of a kind, in order.
inline std::vector<json> EventsOf(const pf::Engine& e, const std::string& kind) {
    std::vector<json> out;
    for (const auto& ev : e.trace.Kept())
        if (ev["event"] == kind) out.push_back(ev);
    return out;
}

// Frames from the entry of `state` to each showing of popup `type` while that state lasted.
inline std::vector<long> ShowFramesInState(const pf::Engine& e, int state, int type) {
    long entered = -1;
    std::vector<long> out;
    for (const auto& ev : e.trace.Kept()) {
        if (ev["event"] == "state") {
            if (entered >= 0) break;
            if (ev["state"] == state) entered = ev["frame"].get<long>();
        } else if (entered >= 0 && ev["event"] == "popup" && ev["op"] == "show" && ev["type"] == type) {
            out.push_back(ev["frame"].get<long>() - entered);
        }
    }
    return out;
}

// ---- The moves of a player ----

// The screen centre of a node (canvas pixels, y down).
inline pf::Vec2 ScreenCentre(Session& s, const pf::Node& n) { return Centre(s.engine, n); }
inline void TapAt(Session& s, pf::Vec2 p) {
    json a = s.Run({{"cmd", "tap"}, {"x", p.x}, {"y", p.y}});
    EXPECT_EQ(a["ok"], true) << a.dump();
}
// Touches a board slot (the player's or the computer's) where it is on screen.
inline void TapSlot(Session& s, int player, int slot) { TapAt(s, Centre(s.engine, *s.ui->Layout().GetBatchCard(player, slot))); }
inline void TapCard(Session& s, const pf::NodeRef& card) { TapAt(s, Centre(s.engine, *card)); }
// The slot whose rect holds the tip of a card's shown arrow, or -1.
inline int SlotArrowPointsAt(Session& s, const pf::NodeRef& card, int player = 0) {
    const pf::Node* arrow = CardOf(card, "walkthrough").arrow.get();
    if (!arrow || !arrow->ActiveInHierarchy()) return -1;
    const pf::Vec3 tip = arrow->WorldMatrix().Apply(arrow->Get<pf::CurvedArrow>()->end);
    const pf::Vec2 tipScreen{tip.x + 360, 640 - tip.y};
    for (int slot = 0; slot < ScConst::BATCH_CARD_COUNT; ++slot)
        if (Inside(s.engine, *s.ui->Layout().GetBatchCard(player, slot), tipScreen)) return slot;
    return -1;
}
// Drags every hand card whose arrow is shown onto the slot the arrow points at, as a player
// follows the arrows; returns how many were dragged.
inline int DragArrowedCards(Session& s) {
    std::vector<pf::NodeRef> arrowed;
    for (const auto& c : s.game->Lists().GetCardList())
        if (c && CardOf(c, "walkthrough").arrow->ActiveInHierarchy()) arrowed.push_back(c);
    for (const auto& card : arrowed) {
        const int slot = SlotArrowPointsAt(s, card);
        EXPECT_GE(slot, 0) << "the arrow of card " << CardOf(card, "walkthrough").index << " points at no slot";
        if (slot < 0) continue;
        s.Drag(Centre(s.engine, *card), Centre(s.engine, *s.ui->Layout().GetBatchCard(0, slot)));
        s.Step(10);
    }
    return int(arrowed.size());
}
// The state numbers entered so far, in order.
inline std::vector<int> StatesEntered(const pf::Engine& e) {
    std::vector<int> out;
    for (const auto& ev : EventsOf(e, "state")) out.push_back(ev["state"].get<int>());
    return out;
}
// The states entered after the first `from` entries, in order.
inline std::vector<int> StatesSince(const pf::Engine& e, size_t from) {
    const std::vector<int> all = StatesEntered(e);
    return from < all.size() ? std::vector<int>(all.begin() + long(from), all.end()) : std::vector<int>{};
}
// The state numbers from `first` to `last`.
inline std::vector<int> StateRange(int first, int last) {
    std::vector<int> out;
    for (int n = first; n <= last; ++n) out.push_back(n);
    return out;
}
// Names the instance of a test played with each deck.
inline std::string DeckName(const ::testing::TestParamInfo<int>& i) { return "Deck" + std::to_string(i.param); }
// Every log line is a failure of the walk.
inline void ExpectCleanLog(const Session& s) {
    for (const auto& line : s.engine.log.Lines()) ADD_FAILURE() << "log: " << line;
}

// Waits until the player's slot may be touched (an armed prompt), then touches it.
inline void TapWhenArmed(Session& s, int slot, int maxFrames = 200) {
    const pf::Image* hit = s.ui->Layout().GetBatchCard(0, slot)->Get<pf::Image>();
    for (int i = 0; i < maxFrames && !hit->raycastTarget; ++i) s.Step(1);
    ASSERT_TRUE(hit->raycastTarget) << "slot " << slot << " never became touchable in state " << s.game->GetStateNum();
    TapSlot(s, 0, slot);
}
// The touch markers on screen (the animated markers kept with the temporary objects).
inline int ShownMarkers(const Session& s) {
    int n = 0;
    for (const auto& obj : s.game->Lists().GetTempObjList())
        if (obj && obj->Name() == "prefAnimationCard" && obj->ActiveInHierarchy()) ++n;
    return n;
}

// A session started with a state (test mode) enters it with its board dealt; from then on the
// duel plays on normally from that board, without rebuilding at each later state.
inline void PlayOnFromTheDealtBoard(Session& s) {
    s.Step(2);  // the title for a frame, then the state
    s.game->Test().SetTestMode(false);
}

// ---- The duel in stretches ----
// Each plays one stretch of the duel by input only, from the first state of the stretch to the
// first state of the next, checking the duel on the way. Chained from the title they play the
// whole duel; each can also start from its first state in test mode.
void PlayFirstTurn(Session& s, int deck);       // title to state 9
void PlayStates09To23(Session& s, int deck);    // state 9 to state 24
void PlayStates24To38(Session& s, int deck);    // state 24 to state 39
void PlayStates39ToVictory(Session& s, int deck);  // state 39 to the victory and the restart popup
// The whole duel of `deck` from the title to the victory, stopping at the first fatal failure.
void PlayWholeDuel(Session& s, int deck);

}  // namespace walk
