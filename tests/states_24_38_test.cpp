// States 24 to 38 where timing or list positions could go wrong: an end step touched twice, a
// touch marker behind another temporary object, the revived card's graveyard copy, and the card
// flying from the deck to the graveyard when the state changes under it.
#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/walkthrough.h"

using namespace duel;
using namespace walk;
using duel_test::IndicesOf;
using nlohmann::json;

namespace {

int Count(const pf::Engine& e, const std::string& kind, int state) {
    int n = 0;
    for (const auto& ev : EventsOf(e, kind))
        if (ev["state"] == state) ++n;
    return n;
}

// A session at a state's dealt board, playing on normally from there.
struct Started {
    explicit Started(int state, int deck) : s(state, deck) {
        EXPECT_TRUE(s.started) << s.startError;
        PlayOnFromTheDealtBoard(s);
    }
    Session s;
};

}  // namespace

// Quick touches on the last line of a block run its end step once: the state after it is entered
// once, or, where the end step hands the board to the player, not at all.
TEST(LateEndSteps, ASecondQuickTouchOnTheLastLineDoesNothing) {
    struct Case {
        int state, deck, block;
        std::function<void(Session&)> before;  // what the state needs before its block shows
        std::vector<int> after;                // the states entered once the end step has played out
        int frames;                            // how long that takes
    };
    auto drag = [](Session& s) {
        s.TouchThrough(21);
        DragArrowedCards(s);
    };
    const Case cases[] = {
        {24, 0, 21, nullptr, {25}, 160},
        {24, 1, 21, nullptr, {}, 30},
        {24, 1, 22, drag, {25}, 10},  // block 22's own touch
        {25, 0, 22, nullptr, {26}, 110},
        {26, 0, 23, nullptr, {27}, 10},
        {29, 0, 24, nullptr, {}, 30},
        {29, 0, 25, [](Session& s) { s.TouchThrough(24); }, {}, 30},
        {29, 1, 23, nullptr, {30}, 190},
        {30, 0, 26, nullptr, {31}, 10},
        {31, 0, 27, nullptr, {}, 30},
        {31, 1, 24, nullptr, {32}, 10},
        {32, 0, 28, nullptr, {}, 30},
        {33, 0, 29, nullptr, {}, 30},
        {33, 1, 25, nullptr, {34}, 10},
        {34, 0, 30, nullptr, {}, 30},
        {34, 1, 26, [](Session& s) { TapSlot(s, 0, 7); }, {35}, 10},
        {35, 0, 31, nullptr, {36}, 10},  // the second touch lands on the scale-up popup it opens
        {36, 0, 32, nullptr, {}, 30},
        {36, 1, 27, nullptr, {37}, 130},
        {38, 0, 33, nullptr, {39}, 70},
        {38, 1, 28, nullptr, {39}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " deck " + std::to_string(c.deck) + " block " +
                     std::to_string(c.block));
        Started st(c.state, c.deck);
        Session& s = st.s;
        if (c.before) c.before(s);
        s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 400);
        const size_t lines = s.data->Block(c.block).size();
        const bool ownTouch = c.block == 22 && c.deck == 1;
        for (size_t i = 0; !ownTouch && i + 1 < lines; ++i) s.Tap("Script");
        ASSERT_EQ(s.popup->GetNowScript(), c.block);
        const int ends = Count(s.engine, "script_end", c.state);
        const size_t entered = StatesEntered(s.engine).size();
        pf::Node* script = s.host.tutorial.Controller()->Find("Script");
        const pf::Vec2 at = Centre(s.engine, *script);
        TapAt(s, at);
        // A second touch as quick as the first one's own frame: the binding is still the same.
        if (!ownTouch) script->Get<pf::Button>()->Click();
        TapAt(s, at);
        s.Step(c.frames);
        EXPECT_EQ(Count(s.engine, "script_end", c.state), ends + (ownTouch ? 0 : 1));
        const std::vector<int> all = StatesEntered(s.engine);
        EXPECT_EQ(std::vector<int>(all.begin() + long(entered), all.end()), c.after);
        ExpectCleanLog(s);
    }
}

// A touch removes the marker made for it even when another temporary object stands before it in
// the list, and leaves that object alone.
TEST(LateEndSteps, EachTouchRemovesItsOwnMarker) {
    struct Case {
        int state, block;
        std::vector<int> slots;  // touched in this order; the markers were made in slot order
    };
    const Case cases[] = {{32, 28, {3}}, {33, 29, {3, 2}}, {34, 30, {2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state));
        Started st(c.state, 0);
        Session& s = st.s;
        ScGameManager& gm = *s.game;
        s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 100);
        pf::NodeRef other = s.engine.Instantiate(*s.host.tutorial.Assets().Prefab(Pref::AnimationCard), s.ui->Layout().GetBoard());
        gm.Lists().GetTempObjList().push_back(other);
        s.TouchThrough(c.block);
        std::vector<int> made = c.slots;
        std::sort(made.begin(), made.end());
        ASSERT_EQ(gm.Lists().GetTempObjList().size(), 1 + made.size());
        std::vector<pf::NodeRef> markers(gm.Lists().GetTempObjList().begin() + 1, gm.Lists().GetTempObjList().end());
        for (size_t k = 0; k < c.slots.size(); ++k) {
            TapSlot(s, 0, c.slots[k]);
            for (size_t m = 0; m < made.size(); ++m) {
                const bool touched = std::find(c.slots.begin(), c.slots.begin() + long(k) + 1, made[m]) !=
                                     c.slots.begin() + long(k) + 1;
                EXPECT_EQ(bool(markers[m]), !touched) << "slot " << made[m] << " after touch " << k;
            }
            if (gm.GetStateNum() == c.state) { EXPECT_TRUE(other) << "after touch " << k; }  // the next entry clears all
        }
        ExpectCleanLog(s);
    }
}

// Deck 0, state 24: the card the computer revives leaves its graveyard; it stands once, on slot 7,
// in defence position.
TEST(LateEndSteps, TheRevivedCardLeavesTheGraveyard) {
    Started st(24, 0);
    Session& s = st.s;
    ScGameManager& gm = *s.game;
    // The graveyard the duel has here: card 18 under card 24.
    const std::vector<int> cards{18, 24}, slots{5, 5};
    gm.Dealer().CreateNewCard(1, 2, s.ui->Layout().GetCardLayout(1), cards, &slots);
    CardList& board = gm.Lists().GetComputerCardBatchList();
    while (!board.empty()) {
        gm.Lists().AddGraveList(1, board.front());
        board.erase(board.begin());
    }
    pf::NodeRef old = gm.Lists().GetComputerCardGraveList()[0];
    s.TouchThrough(21);
    s.Step(60);  // revived at 1 s, turned from 1.5 s for a quarter second
    EXPECT_FALSE(old);
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardGraveList()), std::vector<int>{24});
    ASSERT_EQ(IndicesOf(board), std::vector<int>{18});
    const ScCard& revived = CardOf(board[0], "test");
    EXPECT_EQ(revived.dropPosNum, 7);
    EXPECT_TRUE(revived.isDef);
    EXPECT_EQ(board[0]->LocalPosition().xy(), s.ui->Layout().GetBatchCardPosition(1, 7));
    EXPECT_TRUE(IsFaceUp(board[0].get()));
    // Turned on its side, with its defence value upright on the computer's half.
    const float turn = board[0]->LocalEulerRead().z;
    EXPECT_TRUE(turn == 90 || turn == 270) << turn;
    const float text = CardPart(board[0].get(), "txAtk")->LocalEulerRead().z;
    EXPECT_FLOAT_EQ(std::fmod(turn + text, 360.0f), 0.0f) << "the value is turned by " << turn + text;
    s.WaitFor({{"state", 25}}, 120);
    // The value counted up to is the one its face prints.
    EXPECT_EQ(CardPart(board[0].get(), "txAtk")->Get<pf::Text>()->text, "DEF 1200");
    ExpectCleanLog(s);
}

// Deck 0, state 34: card 3 flies from the deck to the graveyard. A state change during the flight
// (the next state entered, as an end step does) leaves it filed in the graveyard, where it lands,
// and its continuation (state 35 three seconds after the landing) never comes; a return to the
// title takes it away with the rest.
TEST(LateEndSteps, TheCardFlyingToTheGraveyardIsFiledWhateverComes) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "back to the title" : "the next state");
        Started st(34, 0);
        Session& s = st.s;
        ScGameManager& gm = *s.game;
        s.TouchThrough(30);
        TapSlot(s, 0, 2);
        ASSERT_EQ(IndicesOf(gm.Lists().GetCardGraveList()), std::vector<int>{3});
        pf::NodeRef card = gm.Lists().GetCardGraveList()[0];
        EXPECT_FALSE(IsFaceUp(card.get()));  // it leaves the deck face down
        s.Step(20);  // the card is on its way
        const Point grave = s.ui->Layout().GetBatchCardPosition(0, 4);
        EXPECT_GT(pf::Distance(card->LocalPosition().xy(), grave), 1.0f);
        if (reset) {
            gm.Reset().ResetState();
        } else {
            gm.NextState();
            EXPECT_EQ(gm.GetStateNum(), 35);
        }
        s.Step(150);
        if (reset) {
            EXPECT_FALSE(card);
            EXPECT_TRUE(gm.Lists().GetCardGraveList().empty());
            EXPECT_EQ(gm.GetStateNum(), 0);
        } else {
            EXPECT_EQ(IndicesOf(gm.Lists().GetCardGraveList()), std::vector<int>{3});
            EXPECT_LT(pf::Distance(card->LocalPosition().xy(), grave), 1.0f);
            EXPECT_EQ(Count(s.engine, "state", 35), 1);
        }
        ExpectCleanLog(s);
    }
}

// Deck 0, state 26: the computer's direct attack is shown by an arrow from its card towards the
// player, whose head (as the automation's query gives it) is on the screen.
TEST(LateEndSteps, TheDirectAttackArrowEndsOnTheScreen) {
    Started st(26, 0);
    Session& s = st.s;
    json card;
    for (int i = 0; i < 120 && !card.contains("arrow"); ++i) {
        s.Step(1);
        const json q = s.Run({{"cmd", "query"}});
        ASSERT_FALSE(q["computer_board"].empty());
        card = q["computer_board"][0];
    }
    ASSERT_TRUE(card.contains("arrow")) << card.dump();
    const float x = card["arrow"][0].get<float>(), y = card["arrow"][1].get<float>();
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 720);
    EXPECT_GE(y, 0);
    EXPECT_LE(y, 1280);
    EXPECT_GT(y, card["center"][1].get<float>() + 500) << "it still points down at the player";
}

// Deck 0, state 30: the enlarged card grows out of card 0 where it stands in the hand, the first
// place of five, which it keeps when card 12 has left the hand in state 29.
TEST(LateEndSteps, TheLessonCardGrowsFromWhereItStands) {
    Started st(29, 0);
    Session& s = st.s;
    s.TouchThrough(24);
    s.TouchThrough(25);
    EXPECT_EQ(DragArrowedCards(s), 1);
    s.WaitFor({{"state", 30}}, 60);
    const pf::NodeRef card = s.game->Lists().GetCardList()[size_t(s.game->Lists().GetFindIndexToList(s.game->Lists().GetCardList(), 0))];
    const pf::Vec2 stands = Centre(s.engine, *card);
    s.WaitFor({{"popup", ScConst::POPUP_SCALE_UP}}, 60);
    const pf::Vec2 starts = Centre(s.engine, *s.popup->GetImgScaleUpCard());
    EXPECT_LT(pf::Distance(starts, stands), 2.0f) << "starts at " << starts.x << "," << starts.y << ", the card stands at "
                                                  << stands.x << "," << stands.y;
    ExpectCleanLog(s);
}
