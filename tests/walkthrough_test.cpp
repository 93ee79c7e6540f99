// The first turn played end to end through the automation protocol, by taps and drags only:
// title, welcome text, deck choice, the deal, the first draw, the two card lessons and the first
// summons, up to the opponent's turn (deck 0) or the defence lesson (deck 1).
#include "tests/walkthrough.h"

using namespace duel;
using namespace walk;
using duel_test::IndicesOf;
using duel_test::SlotsOf;
using nlohmann::json;

namespace {

// What differs between the two decks over the first turn.
struct DeckWalk {
    int deck;
    const char* button;
    std::vector<int> opening, computerOpening;
    int drawn, normalLesson, effectLesson;
    std::vector<int> boardAfter, slotsAfter, handAfter;
};

const DeckWalk kWalks[] = {
    {0, "btnSelect_Y", {5, 6, 7, 8}, {24, 22, 20, 18}, 4, 6, 5, {5, 6, 7}, {1, 2, 3}, {8, 4}},
    {1, "btnSelect_N", {18, 21, 23, 19}, {10, 1, 2, 8}, 15, 18, 19, {18, 21}, {1, 2}, {23, 19, 15}},
};

void PrintTo(const DeckWalk& w, std::ostream* os) { *os << "deck " << w.deck; }

class FirstTurn : public ::testing::TestWithParam<DeckWalk> {};

}  // namespace

// From the title to the opponent's turn (deck 0) or the defence lesson (deck 1).
void walk::PlayFirstTurn(Session& s, int deck) {
    const DeckWalk& w = kWalks[deck];
    ScGameManager& gm = *s.game;
    ScUIManager& ui = *s.ui;
    ScPopupManager& pm = *s.popup;
    const size_t statesBefore = StatesEntered(s.engine).size();  // a second duel follows a first

    // Title, fade, welcome text, deck choice.
    s.Step(30);
    EXPECT_EQ(gm.GetStateNum(), 0);
    s.Tap("imgTitleBackground");
    EXPECT_EQ(gm.GetStateNum(), 1);
    s.WaitFor({{"state", 2}}, 40);
    s.TouchThrough(0);
    EXPECT_EQ(gm.GetStateNum(), 3);
    s.WaitFor({{"popup", ScConst::POPUP_SELECT_DECK}}, 5);
    s.Tap(w.button);
    EXPECT_EQ(gm.GetDeckType(), w.deck);
    EXPECT_EQ(gm.GetStateNum(), 4);

    // State 4: the deal; the script comes up once the computer holds its four cards.
    s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 300);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardList()), w.opening);
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardList()), w.computerOpening);
    for (const auto& c : gm.Lists().GetComputerCardList()) EXPECT_EQ(c->Parent(), ui.Layout().GetCardLayout(1));  // all landed
    s.TouchThrough(1);
    EXPECT_EQ(gm.GetStateNum(), 5);

    // State 5: the deck is armed under a marker; the hand makes room for a fifth card.
    ASSERT_EQ(gm.Lists().GetTempObjList().size(), 1u);
    EXPECT_EQ(s.PlaceOf(gm.Lists().GetTempObjList()[0]), ui.Layout().GetBatchCardPosition(0, 9));
    s.TouchThrough(2);
    EXPECT_FALSE(pm.IsPopupActive());
    EXPECT_EQ(gm.GetStateNum(), 5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.PlaceOf(gm.Lists().GetCardList()[size_t(i)]), ui.Layout().GetCardPosition(0, 5, i));
    s.Tap("PlayerDeck");
    s.WaitFor({{"state", 6}}, 120);
    std::vector<int> afterDraw = w.opening;
    afterDraw.push_back(w.drawn);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardList()), afterDraw);
    EXPECT_TRUE(gm.Lists().GetTempObjList().empty());  // the marker went with the touch
    s.Step(40);  // the drawn card glides in, slowing as it nears its place
    EXPECT_LT(pf::Distance(s.PlaceOf(gm.Lists().GetCardList()[4]), ui.Layout().GetCardPosition(0, 5, 4)), 1.0f);

    // State 6: the normal monster, enlarged under the script; the mark appears from line 2.
    s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 200);
    EXPECT_EQ(pm.ShownTypes(), (std::vector<int>{ScConst::POPUP_SCRIPT, ScConst::POPUP_SCALE_UP}));
    EXPECT_EQ(pm.GetImgScaleUpCard()->Get<pf::Image>()->SpriteName(), s.host.tutorial.Assets().GetPrefSpCard(w.normalLesson)->name);
    pf::Node* mark = pm.GetMark();
    for (int line = 0; line < 6; ++line) {
        EXPECT_EQ(mark->ActiveSelf(), line >= 2) << "line " << line;
        EXPECT_EQ(pm.ScriptText(), s.data->Block(3)[size_t(line)]);
        s.Tap("Script");
    }
    EXPECT_EQ(gm.GetStateNum(), 7);

    // State 7: the effect monster; the mark starts hidden.
    EXPECT_FALSE(mark->ActiveSelf());
    s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 100);
    EXPECT_EQ(pm.GetImgScaleUpCard()->Get<pf::Image>()->SpriteName(), s.host.tutorial.Assets().GetPrefSpCard(w.effectLesson)->name);
    s.TouchThrough(4);
    EXPECT_EQ(gm.GetStateNum(), 8);

    // State 8: the hand is released; the cards the arrows point at go onto the slots they point to.
    s.TouchThrough(5);
    EXPECT_FALSE(pm.IsPopupActive());
    std::vector<pf::NodeRef> arrowed;
    for (const auto& c : gm.Lists().GetCardList())
        if (CardOf(c, "test").arrow->ActiveSelf()) arrowed.push_back(c);
    ASSERT_EQ(arrowed.size(), w.boardAfter.size());
    for (const auto& card : arrowed) {
        const pf::Node* arrow = CardOf(card, "test").arrow.get();
        const pf::Vec3 tip = arrow->WorldMatrix().Apply(arrow->Get<pf::CurvedArrow>()->end);
        const pf::Vec2 tipScreen{tip.x + 360, 640 - tip.y};
        int pointed = -1;
        for (int slot = 0; slot < ScConst::BATCH_CARD_COUNT; ++slot)
            if (Inside(s.engine, *ui.Layout().GetBatchCard(0, slot), tipScreen)) pointed = slot;
        ASSERT_GE(pointed, 0) << "the arrow of card " << CardOf(card, "test").index << " points at no slot";
        EXPECT_EQ(pointed, CardOf(card, "test").dropPosNum);
        s.Drag(Centre(s.engine, *card), Centre(s.engine, *ui.Layout().GetBatchCard(0, pointed)));
        EXPECT_TRUE(CardOf(card, "test").isBatch);
        s.Step(10);
    }
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardBatchList()), w.boardAfter);
    EXPECT_EQ(SlotsOf(gm.Lists().GetCardBatchList()), w.slotsAfter);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardList()), w.handAfter);
    for (const auto& c : gm.Lists().GetCardBatchList())
        EXPECT_EQ(s.PlaceOf(c), ui.Layout().GetBatchCardPosition(0, CardOf(c, "test").dropPosNum));
    EXPECT_TRUE(gm.IsCompletedBatchCard());

    if (w.deck == 0) {
        // Block 6 ends the turn: the end-phase banner stays up into the opponent's turn.
        EXPECT_EQ(gm.GetStateNum(), 8);
        s.TouchThrough(6);
        EXPECT_EQ(pm.ShownTypes(), std::vector<int>{ScConst::POPUP_PHASE});
        EXPECT_TRUE(pm.IsPopupActive());
        EXPECT_EQ(s.host.tutorial.Controller()->Find("txPhase")->Get<pf::Text>()->text, "엔드 페이즈");
    } else {
        EXPECT_TRUE(CardOf(gm.Lists().GetCardList()[0], "test").isDef);
    }
    EXPECT_EQ(gm.GetStateNum(), 9);

    EXPECT_EQ(StatesSince(s.engine, statesBefore), StateRange(statesBefore == 0 ? 0 : 1, 9));

    // The timed steps came at their times (frames of 1/30 s after the state's entry).
    EXPECT_EQ(ShowFramesInState(s.engine, 5, ScConst::POPUP_PLAYER_TURN), std::vector<long>{1});
    EXPECT_EQ(ShowFramesInState(s.engine, 5, ScConst::POPUP_PHASE), std::vector<long>{75});
    EXPECT_EQ(ShowFramesInState(s.engine, 5, ScConst::POPUP_SCRIPT), std::vector<long>{150});
    EXPECT_EQ(ShowFramesInState(s.engine, 6, ScConst::POPUP_PHASE), std::vector<long>{30});
    EXPECT_EQ(ShowFramesInState(s.engine, 6, ScConst::POPUP_SCALE_UP), std::vector<long>{102});
    EXPECT_EQ(ShowFramesInState(s.engine, 6, ScConst::POPUP_SCRIPT), std::vector<long>{120});
    EXPECT_EQ(ShowFramesInState(s.engine, 7, ScConst::POPUP_SCALE_UP), std::vector<long>{30});
    EXPECT_EQ(ShowFramesInState(s.engine, 8, ScConst::POPUP_SCRIPT).front(), 30);
}

TEST_P(FirstTurn, PlayedByTapsAndDragsFromTheTitleToState9) {
    Session s;
    ASSERT_TRUE(s.started) << s.startError;
    PlayFirstTurn(s, GetParam().deck);
    ExpectCleanLog(s);
}

INSTANTIATE_TEST_SUITE_P(BothDecks, FirstTurn, ::testing::ValuesIn(kWalks),
                         [](const ::testing::TestParamInfo<DeckWalk>& i) { return "Deck" + std::to_string(i.param.deck); });

// The fade reaches the welcome state after one second of game time, whatever the speed.
TEST(FirstTurnTimes, TheFadeTakesOneSecondOfGameTime) {
    struct Case {
        const char* key;  // pressed on the title before the touch
        int frames;       // frames from the touch to state 2
    };
    const Case cases[] = {{"X", 30}, {"Z", 6}};
    for (const Case& c : cases) {
        Session s;
        ASSERT_TRUE(s.started) << s.startError;
        s.Step(1);
        EXPECT_EQ(s.Run({{"cmd", "key"}, {"key", c.key}})["ok"], true);
        s.Tap("imgTitleBackground");
        ASSERT_EQ(s.game->GetStateNum(), 1);
        json a = s.Run({{"cmd", "wait"}, {"until", {{"state", 2}}}, {"max_frames", 60}});
        EXPECT_EQ(a["frames"], c.frames) << c.key;
        EXPECT_TRUE(s.ui->GetCanvas()->ActiveInHierarchy()) << c.key;  // the game screen is up
    }
}

// A jump into states 5 to 8 in test mode builds the hands the scripted duel has there, then runs
// the state as usual.
TEST(FirstTurnTestMode, JumpsBuildTheHandsAndRunTheState) {
    struct Case {
        int deck, state;
        std::vector<int> hand, computerHand;
    };
    const std::vector<int> c0{24, 22, 20, 18}, c1{10, 1, 2, 8};
    const Case cases[] = {
        {0, 5, {5, 6, 7, 8}, c0},        {1, 5, {18, 21, 23, 19}, c1},     {0, 6, {5, 6, 7, 8, 4}, c0},
        {1, 6, {18, 21, 23, 19, 15}, c1}, {0, 7, {5, 6, 7, 8, 4}, c0},     {1, 7, {18, 21, 23, 19, 15}, c1},
        {0, 8, {5, 6, 7, 8, 4}, c0},      {1, 8, {18, 21, 23, 19, 15}, c1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("deck " + std::to_string(c.deck) + " state " + std::to_string(c.state));
        Session s(c.state, c.deck);
        ASSERT_TRUE(s.started) << s.startError;
        s.Step(2);  // the first frame shows the title, the second enters the state
        ScGameManager& gm = *s.game;
        EXPECT_EQ(gm.GetStateNum(), c.state);
        EXPECT_EQ(gm.GetPrevStateNum(), c.state);
        EXPECT_EQ(gm.GetDeckType(), c.deck);
        EXPECT_EQ(IndicesOf(gm.Lists().GetCardList()), c.hand);
        EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardList()), c.computerHand);
        EXPECT_EQ(gm.Lists().GetTempObjList().size(), c.state == 5 ? 1u : 0u);  // the deck marker
        if (c.state == 7) {
            s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 61);
            EXPECT_EQ(s.popup->ShownTypes(), (std::vector<int>{ScConst::POPUP_SCRIPT, ScConst::POPUP_SCALE_UP}));
            EXPECT_EQ(s.popup->GetImgScaleUpCard()->Get<pf::Image>()->SpriteName(),
                      s.host.tutorial.Assets().GetPrefSpCard(c.hand[c.deck ? 3 : 0])->name);
        }
        if (c.state == 8) {
            const int placeable = c.deck ? 2 : 3;
            EXPECT_EQ(s.ui->Touch().GetPossibleBatchCount(), placeable);
            for (int i = 0; i < 5; ++i) {
                const ScCard& sc = CardOf(gm.Lists().GetCardList()[size_t(i)], "test");
                EXPECT_EQ(sc.atk, i < placeable ? s.data->GetAtk(sc.index) : 0) << i;
                EXPECT_EQ(sc.originPosNum, i < placeable ? i : -1) << i;
                EXPECT_EQ(sc.isDef, c.deck == 1 && i == 2) << i;
            }
        }
        for (const auto& line : s.engine.log.Lines()) ADD_FAILURE() << "log: " << line;
    }
}
