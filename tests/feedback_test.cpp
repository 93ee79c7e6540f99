// Every touch answers: a touch on nothing that answers nudges what the tutorial waits for and
// changes nothing else; the target slot lights up under a dragged card; a rejected card glides
// home while it is back in its hand place at once.
#include "platform/texture.h"
#include "tests/walkthrough.h"

using namespace duel;
using namespace walk;

namespace {

bool Near(pf::Vec2 a, pf::Vec2 b, float eps = 0.01f) { return pf::Distance(a, b) <= eps; }

bool ScriptWaits(const Session& s) {
    const pf::Node* script = s.popup->GetPopupType(ScConst::POPUP_SCRIPT);
    return script->ActiveInHierarchy() && script->Get<pf::Button>()->ListenerCount() > 0;
}

// Reads on through the text until the state waits for a touch of its own (a marker, an arrow,
// an armed slot) with the popups closed.
void ToPrompt(Session& s) {
    for (int i = 0; i < 900; ++i) {
        if (ScriptWaits(s)) s.Tap("Script");
        else if (!s.popup->IsPopupActive() && !s.ui->Feedback().Awaited().empty()) return;
        else s.Step(1);
    }
    FAIL() << "no prompt in state " << s.game->GetStateNum();
}

std::vector<json> Hints(const Session& s) { return EventsOf(s.engine, "hint"); }

// The trace without the nudges and their sound.
std::vector<json> WithoutHints(const Session& s) {
    std::vector<json> out;
    for (const json& e : s.engine.trace.Kept())
        if (e["event"] != "hint" && !(e["event"] == "sound" && e["kind"] == "hint")) out.push_back(e);
    return out;
}

pf::Vec2 SlotCentre(Session& s, int player, int slot) { return Centre(s.engine, *s.ui->Layout().GetBatchCard(player, slot)); }

struct NudgeCase {
    const char* what;
    int state, deck;
    std::function<void(Session&)> prepare;  // to the moment the state waits
    std::function<void(Session&)> wrong;    // a touch of two frames that nothing answers
    std::function<void(Session&)> right;    // what the state waits for
    std::string touched;
    std::vector<std::string> awaits;
};

const std::vector<std::string> kState8Arrows = {"arrow on card 5 in the hand", "arrow on card 6 in the hand",
                                                "arrow on card 7 in the hand"};

const NudgeCase kNudges[] = {
    {"the background while the text waits", 2, 0, [](Session& s) { s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 300); },
     [](Session& s) { TapAt(s, {360, 300}); }, [](Session& s) { s.Tap("Script"); }, "the computer's slot 2", {"Script"}},
    {"an empty slot while the deck is armed", 5, 0, ToPrompt, [](Session& s) { TapAt(s, SlotCentre(s, 0, 1)); },
     [](Session& s) { TapSlot(s, 0, 9); }, "slot 1", {"marker on the deck"}},
    {"the opponent's side while a drag is armed", 8, 0, ToPrompt, [](Session& s) { TapAt(s, SlotCentre(s, 1, 7)); },
     [](Session& s) { DragArrowedCards(s); }, "the computer's slot 7", kState8Arrows},
    {"a card without an arrow", 8, 0, ToPrompt, [](Session& s) { TapCard(s, s.game->Lists().GetCardList()[4]); },
     [](Session& s) { DragArrowedCards(s); }, "card 4 in the hand", kState8Arrows},
    {"a card to be dragged, only touched", 8, 0, ToPrompt, [](Session& s) { TapCard(s, s.game->Lists().GetCardList()[1]); },
     [](Session& s) { DragArrowedCards(s); }, "card 6 in the hand", kState8Arrows},
    {"a hand card while attacks are armed before their arrows", 19, 0, ToPrompt,
     [](Session& s) { TapCard(s, s.game->Lists().GetCardList()[0]); }, [](Session& s) { TapWhenArmed(s, 3); }, "card 10 in the hand",
     {"slot 2", "slot 3"}},
};

// Plays a case with the wrong touch, or with two quiet frames in its place.
std::vector<json> Play(Session& s, const NudgeCase& c, bool wrongTouch) {
    s.Step(2);  // the title's frame, then the state
    c.prepare(s);
    if (wrongTouch) c.wrong(s);
    else s.Step(2);
    s.Step(6);
    c.right(s);
    s.Step(90);
    return WithoutHints(s);
}

}  // namespace

TEST(Nudge, AWrongTouchPulsesWhatIsAwaitedAndChangesNothingElse) {
    for (const NudgeCase& c : kNudges) {
        SCOPED_TRACE(c.what);
        Session quiet(c.state, c.deck), touched(c.state, c.deck);
        ASSERT_TRUE(quiet.started && touched.started) << quiet.startError;
        const std::vector<json> expected = Play(quiet, c, false);
        const std::vector<json> got = Play(touched, c, true);
        // The same duel, event for event and frame for frame: no state, step or timer moved.
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(Hints(quiet).empty()) << "the right touch nudged";
        const std::vector<json> hints = Hints(touched);
        ASSERT_EQ(hints.size(), 1u);
        EXPECT_EQ(hints[0]["touched"], c.touched);
        EXPECT_EQ(hints[0]["awaits"], json(c.awaits));
        EXPECT_EQ(EventsOf(touched.engine, "sound").size(), EventsOf(quiet.engine, "sound").size() + 1);
        ExpectCleanLog(touched);
    }
}

TEST(Nudge, PulsesOnceAtATimeAndReturnsToRest) {
    Session s(5, 0);
    ASSERT_TRUE(s.started) << s.startError;
    s.Step(2);
    ToPrompt(s);
    pf::Node* marker = nullptr;
    for (const auto& obj : s.game->Lists().GetTempObjList())
        if (obj->Name() == "prefAnimationCard") marker = obj.get();
    ASSERT_NE(marker, nullptr);
    const pf::Vec3 rest = marker->LocalScale();
    const pf::Vec2 empty = SlotCentre(s, 0, 2);
    TapAt(s, empty);
    s.Step(2);
    EXPECT_GT(marker->LocalScale().x, rest.x * 1.1f);  // growing
    TapAt(s, empty);                                    // while it pulses: no second nudge
    EXPECT_EQ(Hints(s).size(), 1u);
    s.Step(8);  // 0.4 s in all
    EXPECT_EQ(marker->LocalScale(), rest);
    TapAt(s, empty);
    EXPECT_EQ(Hints(s).size(), 2u);
}

TEST(Nudge, NoneUnderTheMenuOrWhenNothingIsAwaited) {
    Session s(5, 0);
    ASSERT_TRUE(s.started) << s.startError;
    s.Step(2);
    ToPrompt(s);
    s.Tap("btnMenu");
    TapAt(s, {100, 300});  // the menu holds every touch
    s.Tap("Menu/btnBack");
    EXPECT_TRUE(Hints(s).empty());
    // State 6 opens with banners and the lesson card: nothing to touch for a while.
    Session later(6, 0);
    later.Step(3);
    ASSERT_TRUE(later.ui->Feedback().Awaited().empty());
    TapAt(later, {360, 640});
    EXPECT_TRUE(Hints(later).empty());
}

TEST(Nudge, WhereTheComputerPlaysTheSlotIsHighlightedAndATouchOnItAsksForNothing) {
    struct Case {
        int state, frames;  // deck 1, the moment the highlight is up
        int player, slot;
    };
    for (const Case& c : {Case{32, 10, 0, 3}, Case{56, 40, 1, 2}}) {
        SCOPED_TRACE("state " + std::to_string(c.state));
        Session s(c.state, 1);
        ASSERT_TRUE(s.started) << s.startError;
        s.Step(c.frames);
        std::vector<const pf::Node*> shown;
        for (const auto& obj : s.game->Lists().GetTempObjList())
            if (obj && obj->Name() == "prefAnimationCard" && obj->ActiveInHierarchy()) shown.push_back(obj.get());
        ASSERT_EQ(shown.size(), 1u);
        // A frame on the slot, no ring and no pointing hand.
        EXPECT_FALSE(TouchFeedback::IsTouchMarker(*shown[0]));
        EXPECT_TRUE(shown[0]->FindPath("marker_frame")->ActiveSelf());
        EXPECT_FALSE(shown[0]->FindPath("marker_ring")->ActiveSelf());
        EXPECT_TRUE(Near(ScreenCentre(s, *shown[0]), SlotCentre(s, c.player, c.slot), 0.5f));
        EXPECT_TRUE(s.ui->Feedback().Awaited().empty());
        TapAt(s, SlotCentre(s, c.player, c.slot));
        EXPECT_TRUE(Hints(s).empty());
        ExpectCleanLog(s);
    }
}

// ---- Drag feedback ----

struct DragFeedback : ::testing::Test {
    Session s{8, 0};
    pf::NodeRef card;  // hand card 0 (card 5), armed for slot 1
    void SetUp() override {
        ASSERT_TRUE(s.started) << s.startError;
        s.Step(2);
        ToPrompt(s);
        card = s.game->Lists().GetCardList()[0];
        ASSERT_EQ(CardOf(card, "test").dropPosNum, 1);
    }
    void Pointer(const char* kind, pf::Vec2 p) { ASSERT_EQ(s.Run({{"cmd", kind}, {"x", p.x}, {"y", p.y}})["ok"], true); }
    pf::Node* Face() const { return CardPart(card.get(), "imgCard"); }
};

TEST_F(DragFeedback, TheTargetSlotLightsUpOnlyWhileTheCardIsOverIt) {
    const pf::Vec2 target = SlotCentre(s, 0, 1), other = SlotCentre(s, 0, 2);  // slot 2: card 6's target
    auto lit = [this]() -> int {
        const pf::Node* h = s.ui->Feedback().GetDropHighlight();
        if (!h) return -1;
        for (int slot = 0; slot < ScConst::BATCH_CARD_COUNT; ++slot)
            if (Near(h->AnchoredPosition(), s.ui->Layout().GetBatchCardPosition(0, slot))) return slot;
        return -2;
    };
    Pointer("press", Centre(s.engine, *card));
    Pointer("move", {target.x, target.y + 200});
    EXPECT_EQ(lit(), -1);
    Pointer("move", target);
    EXPECT_EQ(lit(), 1);
    Pointer("move", other);  // a hit target, but not this card's
    EXPECT_EQ(lit(), -1);
    Pointer("move", {target.x + 40, target.y - 50});  // anywhere over its slot
    EXPECT_EQ(lit(), 1);
    Pointer("release", {target.x + 40, target.y - 50});
    EXPECT_EQ(lit(), -1);
    EXPECT_EQ(s.game->Lists().GetCardBatchList().size(), 1u);  // placed
    // A drag let go elsewhere takes its light with it too.
    pf::NodeRef next = s.game->Lists().GetCardList()[0];
    Pointer("press", Centre(s.engine, *next));
    Pointer("move", SlotCentre(s, 0, 2));
    EXPECT_EQ(lit(), 2);
    Pointer("release", {360, 300});
    EXPECT_EQ(lit(), -1);
}

TEST_F(DragFeedback, AWrongDropNudgesAsAWrongTouchDoes) {
    struct Case {
        const char* what;
        std::function<pf::Vec2(Session&)> at;
        std::string touched;
    };
    const Case cases[] = {
        {"another card's slot", [](Session& ss) { return SlotCentre(ss, 0, 2); }, "slot 2"},
        {"the opponent's side", [](Session& ss) { return SlotCentre(ss, 1, 7); }, "the computer's slot 7"},
        {"the background", [](Session&) { return pf::Vec2{360, 300}; }, "the computer's slot 2"},
    };
    pf::CurvedArrow* arrow = CardOf(card, "test").arrow->Get<pf::CurvedArrow>();
    const float width = arrow->width;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t hints = Hints(s).size(), sounds = EventsOf(s.engine, "sound").size();
        s.Drag(Centre(s.engine, *card), c.at(s));
        ASSERT_EQ(Hints(s).size(), hints + 1);
        const json hint = Hints(s).back();
        EXPECT_EQ(hint["dropped"], "card 5 in the hand");
        EXPECT_EQ(hint["touched"], c.touched);
        EXPECT_EQ(hint["awaits"], json(kState8Arrows));  // its own arrow, back on, among them
        ASSERT_EQ(EventsOf(s.engine, "sound").size(), sounds + 1);
        EXPECT_EQ(EventsOf(s.engine, "sound").back()["kind"], "hint");
        s.Step(3);
        EXPECT_GT(arrow->width, width * 1.2f);  // the arrow pulses
        s.Step(10);
        EXPECT_FLOAT_EQ(arrow->width, width);
    }
    // Nothing else changed: the card drops onto its slot as before.
    s.Drag(Centre(s.engine, *card), SlotCentre(s, 0, 1));
    EXPECT_EQ(s.game->Lists().GetCardBatchList().size(), 1u);
    EXPECT_EQ(Hints(s).size(), std::size(cases));
    ExpectCleanLog(s);
}

// The mean brightness (r + g + b) of a screen rect of a rendered frame.
double Brightness(const pf::Texture& t, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = t.pixels[size_t(y) * size_t(t.width) + size_t(x)];
            sum += pf::ChannelR(p) + pf::ChannelG(p) + pf::ChannelB(p);
        }
    return sum / double((x1 - x0) * (y1 - y0));
}

TEST_F(DragFeedback, TheLitTargetShowsAWideRimRoundTheCardOverIt) {
    const pf::Vec2 target = SlotCentre(s, 0, 1);
    Pointer("press", Centre(s.engine, *card));
    Pointer("move", {target.x, target.y - 200});
    Pointer("move", target);
    ASSERT_NE(s.ui->Feedback().GetDropHighlight(), nullptr);
    pf::Texture lit(720, 1280), unlit(720, 1280);
    s.engine.Render(lit);
    // The card's face covers the slot; the bands just outside it, on all four sides, are lit.
    const json r = app::Automation::ScreenRect(s.engine, *Face());
    const int left = int(r[0].get<float>()), top = int(r[1].get<float>());
    const int right = left + int(r[2].get<float>()), bottom = top + int(r[3].get<float>());
    Pointer("move", {target.x, target.y - 320});  // away over the opponent's side: no light
    ASSERT_EQ(s.ui->Feedback().GetDropHighlight(), nullptr);
    s.engine.Render(unlit);
    struct Band {
        const char* side;
        int x0, y0, x1, y1;
    };
    constexpr int kFrom = 3, kTo = 12;  // pixels outside the card's edge
    const Band bands[] = {{"left", left - kTo, top, left - kFrom, bottom},
                          {"right", right + kFrom, top, right + kTo, bottom},
                          {"top", left, top - kTo, right, top - kFrom},
                          {"bottom", left, bottom + kFrom, right, bottom + kTo}};
    for (const Band& b : bands) {
        EXPECT_GT(Brightness(lit, b.x0, b.y0, b.x1, b.y1), Brightness(unlit, b.x0, b.y0, b.x1, b.y1) + 60) << b.side;
    }
    Pointer("release", target);
}

TEST_F(DragFeedback, ARejectedCardGlidesHomeAndIsInItsHandPlaceAtOnce) {
    const Point home = s.ui->Layout().GetCardPosition(0, 5, 0);
    const pf::Vec2 dropped{360, 300};
    s.Drag(Centre(s.engine, *card), dropped);
    // At once: in the hand list at its place, its touch area and arrow there; its face where it
    // was let go.
    EXPECT_EQ(s.game->Lists().GetCardList().size(), 5u);
    EXPECT_EQ(s.game->Lists().GetCardList()[0], card);
    EXPECT_EQ(s.PlaceOf(card), home);
    EXPECT_TRUE(CardOf(card, "test").arrow->ActiveSelf());
    EXPECT_TRUE(Near(ScreenCentre(s, *Face()), dropped, 0.5f));
    const pf::Vec3 away = Face()->LocalPosition();
    // 0.1 s of 0.2 s: out-quad has gone three quarters of the way.
    s.Step(3);
    EXPECT_TRUE(Near(Face()->LocalPosition().xy(), away.xy() * 0.25f, 0.5f));
    EXPECT_TRUE(CardOf(card, "test").Gliding());
    s.Step(3);
    EXPECT_EQ(Face()->LocalPosition().xy(), pf::Vec2(0, 0));
    EXPECT_FALSE(CardOf(card, "test").Gliding());
    // Landed, it is dragged onto its slot.
    s.Drag(Centre(s.engine, *card), SlotCentre(s, 0, 1));
    EXPECT_EQ(s.game->Lists().GetCardBatchList().size(), 1u);
    ExpectCleanLog(s);
}

TEST_F(DragFeedback, ACardTakenUpWhileItGlidesIsDraggedAtOnce) {
    s.Drag(Centre(s.engine, *card), {360, 300});
    s.Step(1);
    ASSERT_TRUE(CardOf(card, "test").Gliding());
    s.Drag(Centre(s.engine, *card), SlotCentre(s, 0, 1));
    EXPECT_EQ(s.game->Lists().GetCardBatchList().size(), 1u);
    EXPECT_FALSE(CardOf(card, "test").Gliding());
    EXPECT_EQ(Face()->LocalPosition().xy(), pf::Vec2(0, 0));
    ExpectCleanLog(s);
}
