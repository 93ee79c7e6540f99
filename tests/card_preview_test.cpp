// A finger held on a card shows it enlarged with its texts until it lifts, and changes nothing in
// the duel: the same trace, frame for frame, and the same query answer as a duel in which the
// finger never came down; a hold that moves on into a drag is that drag.
#include "tests/walkthrough.h"

using namespace duel;
using namespace walk;

namespace {

constexpr int kHoldFrames = 15;  // 0.5 s: past the hold time

void Press(Session& s, pf::Vec2 p) { EXPECT_EQ(s.Run({{"cmd", "press"}, {"x", p.x}, {"y", p.y}})["ok"], true); }
void Release(Session& s, pf::Vec2 p) { EXPECT_EQ(s.Run({{"cmd", "release"}, {"x", p.x}, {"y", p.y}})["ok"], true); }
// The query answer without the card objects' serials, which count on across sessions.
json Query(Session& s) {
    json a = s.Run({{"cmd", "query"}});
    std::function<void(json&)> strip = [&strip](json& j) {
        if (j.is_object()) j.erase("id");
        if (j.is_structured())
            for (auto& v : j) strip(v);
    };
    strip(a);
    return a;
}
bool PreviewShown(Session& s) { return s.Run({{"cmd", "find"}, {"node", "CardPreview"}})["active"] == true; }
std::string PreviewText(Session& s, const char* part) {
    return s.host.tutorial.Controller()->FindPath(std::string("CardPreview/imgPanel/") + part)->Get<pf::Text>()->text;
}

struct HoldCase {
    const char* what;
    int state, deck;
    std::function<void(Session&)> prepare;       // to the moment of the hold
    std::function<pf::NodeRef(Session&)> card;  // the card held
    bool faceShown;
};

const HoldCase kHolds[] = {
    {"a hand card while a drag is armed", 8, 0, [](Session& s) { s.Step(150); },
     [](Session& s) { return s.game->Lists().GetCardList()[1]; }, true},
    {"a hand card that does not lift", 8, 0, [](Session& s) { s.Step(150); },
     [](Session& s) { return s.game->Lists().GetCardList()[4]; }, true},
    {"the computer's hidden hand card", 8, 0, [](Session& s) { s.Step(150); },
     [](Session& s) { return s.game->Lists().GetComputerCardList()[0]; }, false},
    {"the player's monster whose slot is armed for an attack", 19, 0,
     [](Session& s) {
         const pf::Image* hit = s.ui->Layout().GetBatchCard(0, 2)->Get<pf::Image>();
         for (int i = 0; i < 300 && !hit->raycastTarget; ++i) s.Step(1);
         ASSERT_TRUE(hit->raycastTarget);
     },
     [](Session& s) {
         for (const auto& c : s.game->Lists().GetCardBatchList())
             if (CardOf(c, "test").dropPosNum == 2) return c;
         return pf::NodeRef();
     },
     true},
    {"a card in the defence position", 32, 1, [](Session& s) { s.Step(60); },
     [](Session& s) {
         for (const auto& c : s.game->Lists().GetCardBatchList())
             if (CardOf(c, "test").isDef) return c;
         return pf::NodeRef();
     },
     true},
    {"the player's own face-down card", 32, 1, [](Session& s) { s.Step(60); },
     [](Session& s) {
         for (const auto& c : s.game->Lists().GetCardBatchList())
             if (!IsFaceUp(c.get())) return c;
         return pf::NodeRef();
     },
     true},
};

}  // namespace

TEST(CardPreview, AHeldCardShowsEnlargedAndTheReleaseLeavesTheDuelAsItWas) {
    for (const HoldCase& c : kHolds) {
        SCOPED_TRACE(c.what);
        Session quiet(c.state, c.deck), held(c.state, c.deck);
        ASSERT_TRUE(quiet.started && held.started) << quiet.startError;
        for (Session* s : {&quiet, &held}) {
            s->Step(2);
            c.prepare(*s);
        }
        const pf::NodeRef card = c.card(held);
        ASSERT_TRUE(card);
        const ScCard& sc = CardOf(card, "test");
        const pf::Vec2 at = Centre(held.engine, *card);
        const json before = Query(held);
        // Press, hold, release: kHoldFrames + 2 frames, matched by quiet frames in the other duel.
        Press(held, at);
        held.Step(kHoldFrames - 3);
        EXPECT_FALSE(PreviewShown(held)) << "shown before the hold time";
        held.Step(3);
        ASSERT_TRUE(PreviewShown(held));
        const json during = Query(held);
        EXPECT_EQ(during["preview"], json({{"card", sc.index}, {"face_up", c.faceShown}}));
        const pf::Image* img = held.host.tutorial.Controller()->FindPath("CardPreview/imgPanel/imgCard")->Get<pf::Image>();
        const ScAssetManager& assets = held.host.tutorial.Assets();
        EXPECT_EQ(img->sprite, c.faceShown ? assets.GetPrefSpCard(sc.index) : assets.GetPrefSpCardB());
        if (c.faceShown) EXPECT_FALSE(PreviewText(held, "txName").empty());
        else EXPECT_EQ(PreviewText(held, "txName"), "뒷면 카드");  // nothing of the card itself
        Release(held, at);
        EXPECT_FALSE(PreviewShown(held));
        EXPECT_TRUE(Query(held)["preview"].is_null());
        quiet.Step(kHoldFrames + 2);
        // Nothing moved: the same events at the same frames, the same answer, no nudge.
        EXPECT_EQ(held.engine.trace.Kept(), quiet.engine.trace.Kept());
        EXPECT_EQ(Query(held), Query(quiet));
        EXPECT_TRUE(EventsOf(held.engine, "hint").empty());
        // While the duel waits, the answer after the release is the one before the press.
        json a = before, b = Query(held);
        for (json* j : {&a, &b}) j->erase("frame"), j->erase("time");
        if (c.state == 8) {
            EXPECT_EQ(a, b);
        }
        ExpectCleanLog(held);
    }
}

TEST(CardPreview, ATouchTooShortToHoldIsStillAWrongTouch) {
    Session s(8, 0);
    ASSERT_TRUE(s.started) << s.startError;
    s.Step(152);
    const pf::Vec2 at = Centre(s.engine, *s.game->Lists().GetCardList()[4]);  // a card without an arrow
    Press(s, at);
    s.Step(kHoldFrames - 5);
    EXPECT_TRUE(EventsOf(s.engine, "hint").empty()) << "nudged before it was known not to be a hold";
    Release(s, at);
    ASSERT_EQ(EventsOf(s.engine, "hint").size(), 1u);
    EXPECT_EQ(EventsOf(s.engine, "hint")[0]["touched"], "card 4 in the hand");
    EXPECT_FALSE(PreviewShown(s));
    // A finger that slides off the card before the hold time is a wrong touch there and then.
    s.Step(15);
    Press(s, at);
    EXPECT_EQ(s.Run({{"cmd", "move"}, {"x", at.x + 40}, {"y", at.y - 40}})["ok"], true);
    EXPECT_EQ(EventsOf(s.engine, "hint").size(), 2u);
    s.Step(kHoldFrames);
    EXPECT_FALSE(PreviewShown(s));
    Release(s, {at.x + 40, at.y - 40});
    EXPECT_EQ(EventsOf(s.engine, "hint").size(), 2u);
}

TEST(CardPreview, AHoldThatMovesOnIsTheDragOfTheCard) {
    Session s(8, 0);
    ASSERT_TRUE(s.started) << s.startError;
    s.Step(152);
    pf::NodeRef card;
    int slot = -1;
    // Reads on through the text until the arrows show the drags.
    for (int i = 0; i < 900 && slot < 0; ++i) {
        for (const auto& c : s.game->Lists().GetCardList())
            if (slot < 0 && (slot = SlotArrowPointsAt(s, c)) >= 0) card = c;
        if (slot >= 0) break;
        const pf::Node* script = s.popup->GetPopupType(ScConst::POPUP_SCRIPT);
        if (script->ActiveInHierarchy() && script->Get<pf::Button>()->ListenerCount() > 0) s.Tap("Script");
        else s.Step(1);
    }
    ASSERT_GE(slot, 0) << "no card to drag";
    const pf::Vec2 from = Centre(s.engine, *card), to = Centre(s.engine, *s.ui->Layout().GetBatchCard(0, slot));
    Press(s, from);
    s.Step(kHoldFrames);
    ASSERT_TRUE(PreviewShown(s));
    for (int i = 1; i <= 12; ++i) {
        const pf::Vec2 p = from + (to - from) * (float(i) / 12);
        EXPECT_EQ(s.Run({{"cmd", "move"}, {"x", p.x}, {"y", p.y}})["ok"], true);
        if (i == 1) {
            EXPECT_FALSE(PreviewShown(s)) << "the look stays on over the drag";
        }
    }
    Release(s, to);
    s.Step(10);
    bool placed = false;
    for (const auto& c : s.game->Lists().GetCardBatchList()) placed = placed || c.get() == card.get();
    EXPECT_TRUE(placed);
    EXPECT_EQ(CardOf(card, "test").dropPosNum, slot);
    EXPECT_TRUE(EventsOf(s.engine, "hint").empty());
    ExpectCleanLog(s);
}

TEST(CardPreview, NothingShowsThroughAPopupOrUnderTheMenu) {
    // State 6 opens the lesson card over the dimmed duel: the hand lies under the popup.
    Session s(6, 0);
    ASSERT_TRUE(s.started) << s.startError;
    s.WaitFor({{"popup", ScConst::POPUP_SCALE_UP}}, 300);
    const pf::Vec2 at = Centre(s.engine, *s.game->Lists().GetCardList()[0]);
    Press(s, at);
    s.Step(kHoldFrames);
    EXPECT_FALSE(PreviewShown(s));
    Release(s, at);
    // The pause menu holds every touch.
    Session m(8, 0);
    m.Step(152);
    m.Tap("btnMenu");
    const pf::Vec2 card = Centre(m.engine, *m.game->Lists().GetCardList()[0]);
    Press(m, card);
    m.Step(kHoldFrames);
    EXPECT_FALSE(PreviewShown(m));
    Release(m, card);
}
