// What the screen asks for, frame by frame, through both whole duels: every wait for a touch
// shows what to touch (a touch marker, a hint arrow, the text box or a popup button), and a touch
// marker stands only on something a touch there answers.
#include <algorithm>
#include <map>
#include <sstream>

#include "tests/walkthrough.h"

using namespace duel;
using namespace walk;

namespace {

// The button that a press on `n` would click: the nearest one on it or an ancestor.
const pf::Button* ButtonFor(const pf::Node* n) {
    for (; n; n = n->Parent())
        if (const auto* b = n->Get<pf::Button>()) return b;
    return nullptr;
}

bool Answers(const pf::Node* n) {
    if (const ScCard* sc = n->Get<ScCard>(); sc && sc->IsActiveAndEnabled() && sc->Draggable()) return true;
    const pf::Button* b = ButtonFor(n);
    return b && b->IsActiveAndEnabled() && b->ListenerCount() > 0;
}

pf::Vec2 ScreenOf(pf::Vec3 world) { return {world.x + 360, 640 - world.y}; }

struct Frame {
    bool armed = false;          // a touch somewhere would do something
    bool prompted = false;       // the screen shows what to touch
    int markersOnNothing = 0;    // touch markers over something a touch there does not answer
};

class PromptAudit {
public:
    explicit PromptAudit(Session& session) : s(session) {}

    Frame Look() const {
        Frame f;
        const pf::Node* menuButton = s.engine.FindGlobal("btnMenu");
        const pf::Node* scaleUp = s.popup->GetPopupType(ScConst::POPUP_SCALE_UP);
        // Everything shown that catches the pointer and answers it.
        std::vector<const pf::Node*> open{s.host.Controller()};
        while (!open.empty()) {
            const pf::Node* n = open.back();
            open.pop_back();
            if (!n->ActiveSelf() || n == menuButton) continue;
            const auto* g = n->Get<pf::Graphic>();
            if (n->Name() == "prefTouchPrompt") f.prompted = true;
            if (g && g->raycastTarget && Answers(n)) {
                f.armed = true;
                // A popup control with art of its own (the text box, a deck, the restart) is seen.
                const auto* img = n->Get<pf::Image>();
                if (n != scaleUp && img && img->sprite && IsUnder(n, s.popup->GetPopup())) f.prompted = true;
            }
            for (const auto& c : n->Children()) open.push_back(c.get());
        }
        // The title waits with its own line.
        if (const pf::Node* t = s.ui->GetTxTouch()->GetNode(); t->ActiveInHierarchy()) f.prompted = true;
        for (const pf::NodeRef& obj : s.game->Lists().GetTempObjList()) {
            if (!obj || !obj->ActiveInHierarchy()) continue;
            if (obj->Name() == "prefAnimationCard" && TouchFeedback::IsTouchMarker(*obj)) {
                f.prompted = true;
                const auto hits = s.engine.events.RaycastAll(ScreenOf(obj->WorldPosition()));
                if (hits.empty() || !Answers(hits[0].node.get())) ++f.markersOnNothing;
            }
        }
        for (const CardList* list : {&s.game->Lists().GetCardList(), &s.game->Lists().GetCardBatchList()})
            for (const pf::NodeRef& c : *list)
                if (c && CardOf(c, "audit").arrow->ActiveInHierarchy()) f.prompted = true;
        return f;
    }

    // Called before every frame with its input. A wait without a prompt is a fault when the
    // player had to touch to end it; one that a prompt ends by itself (a banner first, then the
    // arrow) is a pause. The frames of a touch itself (a drag hides its arrow) are not counted.
    void Observe(const pf::InputFrame& in) {
        if (s.popup->IsMenuOpen()) return;
        const int state = s.game->GetStateNum();
        if (state != lastState) {
            run = {};
            lastState = state;
        }
        const bool pressed = std::any_of(in.pointer.begin(), in.pointer.end(),
                                         [](const pf::PointerEvent& e) { return e.kind == pf::PointerEvent::Down; });
        if (!s.engine.events.PointerDown()) {
            const Frame f = Look();  // what the player sees when this frame's input comes
            run.unprompted = f.armed && !f.prompted ? run.unprompted + 1 : 0;
            run.blind = f.markersOnNothing > 0 ? run.blind + 1 : 0;
            blind[state] = std::max(blind[state], run.blind);
        }
        if (pressed) unprompted[state] = std::max(unprompted[state], run.unprompted);
    }

    // The states where a fault lasted longer than `frames`, "state N: K frames".
    static std::string Over(const std::map<int, int>& longest, int frames) {
        std::ostringstream out;
        for (auto [state, n] : longest)
            if (n > frames) out << "state " << state << ": " << n << " frames; ";
        return out.str();
    }

    // Per state: the longest wait without a prompt that a touch ended, and the longest run of
    // frames with a touch marker on what does not answer.
    std::map<int, int> unprompted, blind;

private:
    static bool IsUnder(const pf::Node* n, const pf::Node* root) {
        for (; n; n = n->Parent())
            if (n == root) return true;
        return false;
    }
    Session& s;
    int lastState = -1;
    struct {
        int unprompted = 0, blind = 0;
    } run;
};

class Prompts : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(Prompts, EveryWaitShowsWhatToTouchAndEveryMarkerStandsOnWhatAnswers) {
    const int deck = GetParam();
    Session s;
    ASSERT_TRUE(s.started) << s.startError;
    PromptAudit audit(s);
    s.onFrame = [&audit](const pf::InputFrame& in) { audit.Observe(in); };
    s.Step(30);
    PlayWholeDuel(s, deck);
    ASSERT_FALSE(HasFatalFailure());
    // A step may arm its touch a frame or two before its marker comes (a 0 ms timed step).
    EXPECT_EQ(PromptAudit::Over(audit.unprompted, 2), "") << "a touch awaited with nothing shown";
    EXPECT_EQ(PromptAudit::Over(audit.blind, 0), "") << "a touch marker on what does not answer";
    ExpectCleanLog(s);
}

INSTANTIATE_TEST_SUITE_P(BothDecks, Prompts, ::testing::Values(0, 1), DeckName);
