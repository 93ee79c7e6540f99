// What a player sees of the HUD in play: damage numbers that land together stand apart, each
// goes on its own time whatever states come meanwhile, and the state number is a test-mode aid.
#include <optional>

#include "tests/walkthrough.h"

using namespace duel;
using namespace walk;

namespace {

struct Rect {
    float x, y, w, h;
};

Rect RectOf(const pf::Engine& e, const pf::Node& n) {
    const json r = app::Automation::ScreenRect(e, n);
    return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

pf::Node* DamageText(Session& s, int player, int i) {
    return s.host.tutorial.Controller()->Find((player == 0 ? "txPlayerDamage_" : "txComputerDamage_") +
                                              std::to_string(i));
}

}  // namespace

// Deck 0, state 11: the computer's three attacks land within 0.4 s; their numbers are all on
// screen at once, none over another, and each over the player's half of the screen.
TEST(DamageNumbers, ThreeHitsThatLandTogetherStandApart) {
    Session s(11, 0);
    ASSERT_TRUE(s.started) << s.startError;
    PlayOnFromTheDealtBoard(s);
    s.TouchThrough(8);
    for (int i = 0; i < 60 && s.ui->Life().GetHaveLP(0) > 7000; ++i) s.Step(1);
    ASSERT_EQ(s.ui->Life().GetHaveLP(0), 7000);
    s.Step(7);  // the last pulse is over: each number at its own size
    std::vector<std::string> texts;
    std::vector<Rect> rects;
    for (int i = 0; i < 3; ++i) {
        const pf::Node* t = DamageText(s, 0, i);
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->ActiveInHierarchy()) << "text " << i;
        texts.push_back(t->Get<pf::Text>()->text);
        rects.push_back(RectOf(s.engine, *t));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"-100", "-400", "-500"}));
    for (int a = 0; a < 3; ++a) {
        EXPECT_GE(rects[size_t(a)].x, 0) << a;
        EXPECT_LE(rects[size_t(a)].x + rects[size_t(a)].w, 720) << a;
        EXPECT_GT(rects[size_t(a)].y, 640) << a;
        for (int b = a + 1; b < 3; ++b) EXPECT_FALSE(Overlap(rects[size_t(a)], rects[size_t(b)])) << a << " and " << b;
    }
    // The computer's side keeps its own three apart as well.
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            EXPECT_FALSE(Overlap(RectOf(s.engine, *DamageText(s, 1, a)), RectOf(s.engine, *DamageText(s, 1, b))))
                << a << " and " << b;
    ExpectCleanLog(s);
}

// The last hit of each duel comes just before the victory's state: its number still goes about
// 1.5 s after it is shown, not 1.5 s after the victory is entered (behind its crown).
TEST(DamageNumbers, ANumberGoesOnItsOwnTimeThoughAStateIsEnteredMeanwhile) {
    struct Case {
        int deck, state, block, victory;  // block -1: the state shows no script
        std::vector<int> slots;  // the attacks touched, in order
        const char* last;        // the last hit's number
    };
    const Case cases[] = {{0, 48, 41, 49, {1, 2}, "-2100"}, {1, 62, -1, 63, {2, 2}, "-2500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("deck " + std::to_string(c.deck));
        Session s(c.state, c.deck);
        ASSERT_TRUE(s.started) << s.startError;
        PlayOnFromTheDealtBoard(s);
        if (c.block >= 0) s.TouchThrough(c.block);
        for (int slot : c.slots) TapWhenArmed(s, slot, 300);
        // Frame by frame: when the last number shows, when the victory comes, when the number goes.
        std::optional<long> shown, victory, gone;
        for (int i = 0; i < 300 && !gone; ++i) {
            s.Step(1);
            const long frame = long(s.engine.clock.frame);
            bool on = false;
            for (int t = 0; t < 3; ++t) {
                const pf::Node* n = DamageText(s, 1, t);
                on = on || (n->ActiveInHierarchy() && n->Get<pf::Text>()->text == c.last);
            }
            if (on && !shown) shown = frame;
            if (!victory && s.game->GetStateNum() == c.victory) victory = frame;
            if (shown && !on) gone = frame;
        }
        ASSERT_TRUE(shown && gone && victory);
        EXPECT_GT(*victory, *shown) << "the victory comes while the number is shown";
        EXPECT_LT(*victory, *gone);
        EXPECT_NEAR(double(*gone - *shown), 45.0, 1.0) << "1.5 s at 30 frames a second";
        ExpectCleanLog(s);
    }
}

// The state number at the top left is shown in test mode only: in a duel it would lie over the
// computer's hand.
TEST(StateNumber, ShowsInTestModeOnly) {
    Session play;
    ASSERT_TRUE(play.started) << play.startError;
    const pf::Node* number = play.host.tutorial.Controller()->Find("txNow");
    ASSERT_NE(number, nullptr);
    play.Step(30);
    EXPECT_FALSE(number->ActiveInHierarchy()) << "on the title";
    PlayFirstTurn(play, 0);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(number->ActiveInHierarchy()) << "in the duel";
    EXPECT_EQ(play.Run({{"cmd", "find"}, {"node", "txNow"}})["active"], false);
    // A jump (J, or the automation's) switches test mode on: from then on the number shows.
    play.Run({{"cmd", "jump"}, {"state", 12}, {"deck", 0}});
    EXPECT_TRUE(number->ActiveInHierarchy());
    EXPECT_EQ(number->Get<pf::Text>()->text, "12");

    Session test(20, 1);
    ASSERT_TRUE(test.started) << test.startError;
    test.Step(2);
    const pf::Node* shown = test.host.tutorial.Controller()->Find("txNow");
    EXPECT_TRUE(shown->ActiveInHierarchy());
    EXPECT_EQ(shown->Get<pf::Text>()->text, "20");
}
