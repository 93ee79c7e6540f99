// States 9 to 23 on their own: a double touch on a last line, the boards test mode deals, and the
// prompts whose marks must go with their own touch.
#include "tests/walkthrough.h"

using namespace duel;
using walk::Session;
using duel_test::IndicesOf;
using duel_test::SlotsOf;

namespace {

struct EndStep {
    int deck, state;
};

void PrintTo(const EndStep& c, std::ostream* os) { *os << "deck " << c.deck << " state " << c.state; }

// Everything an end step could change, as text.
std::string Outcome(Session& s) {
    ScGameManager& gm = *s.game;
    std::string out = "states";
    for (int n : walk::StatesEntered(s.engine)) out += " " + std::to_string(n);
    out += " | lp " + std::to_string(s.ui->Life().GetHaveLP(0)) + " " + std::to_string(s.ui->Life().GetHaveLP(1));
    for (const CardList* l : {&gm.Lists().GetCardList(), &gm.Lists().GetComputerCardList(), &gm.Lists().GetCardBatchList(), &gm.Lists().GetComputerCardBatchList(),
                              &gm.Lists().GetCardGraveList(), &gm.Lists().GetComputerCardGraveList()}) {
        out += " |";
        for (int i : IndicesOf(*l)) out += " " + std::to_string(i);
    }
    int marks = 0;
    for (const auto& t : gm.Lists().GetTempObjList()) marks += t ? 1 : 0;
    out += " | temp " + std::to_string(marks) + " | popups";
    for (int t : s.popup->ShownTypes()) out += " " + std::to_string(t);
    out += " | log " + std::to_string(s.engine.log.Lines().size());
    return out;
}

// Plays a state from its dealt board to its script's last line, then touches that line `touches`
// times within one frame, and lets the duel run on for a while.
std::string TouchLastLine(const EndStep& c, int touches) {
    Session s(c.state, c.deck);
    EXPECT_TRUE(s.started) << s.startError;
    s.Step(2);
    s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 400);
    const size_t lines = s.data->Block(s.popup->GetNowScript()).size();
    for (size_t i = 1; i < lines; ++i) s.Tap("Script");
    const pf::Vec2 at = walk::Centre(s.engine, *s.host.tutorial.Controller()->Find("Script"));
    pf::InputFrame in;
    for (int i = 0; i < touches; ++i) {
        in.pointer.push_back({pf::PointerEvent::Down, at});
        in.pointer.push_back({pf::PointerEvent::Up, at});
    }
    s.engine.Frame(1.0 / 30.0, in);
    s.Step(130);
    return Outcome(s);
}

class LastLineTouchedTwice : public ::testing::TestWithParam<EndStep> {};

}  // namespace

// A second touch on a last line, before its end step has hidden anything, changes nothing: each
// end step runs once (deck 0's state 21 hides no popup itself, and without the guard would enter
// state 22 twice).
TEST_P(LastLineTouchedTwice, EndsTheBlockAsOneTouchDoes) {
    EXPECT_EQ(TouchLastLine(GetParam(), 2), TouchLastLine(GetParam(), 1));
}

INSTANTIATE_TEST_SUITE_P(States9To23, LastLineTouchedTwice,
                         ::testing::Values(EndStep{0, 10}, EndStep{0, 11}, EndStep{0, 12}, EndStep{0, 13}, EndStep{0, 14},
                                           EndStep{0, 15}, EndStep{0, 16}, EndStep{0, 17}, EndStep{0, 19}, EndStep{0, 21},
                                           EndStep{0, 22}, EndStep{0, 23}, EndStep{1, 9}, EndStep{1, 10}, EndStep{1, 12},
                                           EndStep{1, 13}, EndStep{1, 14}, EndStep{1, 15}, EndStep{1, 16}, EndStep{1, 17},
                                           EndStep{1, 18}, EndStep{1, 19}, EndStep{1, 20}, EndStep{1, 21}, EndStep{1, 22},
                                           EndStep{1, 23}),
                         [](const ::testing::TestParamInfo<EndStep>& i) {
                             return "Deck" + std::to_string(i.param.deck) + "State" + std::to_string(i.param.state);
                         });

// Test mode deals the boards of the scripted duel, as they stand when the state begins.
TEST(States9To23TestMode, JumpsDealTheBoardsOfTheDuel) {
    struct Case {
        int deck, state;
        std::vector<int> hand, board, slots;
        std::vector<bool> defence;  // per board card: turned into defence position
    };
    const Case cases[] = {
        {1, 9, {23, 19, 15}, {18, 21}, {1, 2}, {false, false}},  // card 23 still in the hand
        {1, 15, {19, 15}, {21, 23}, {2, 3}, {false, true}},
        {0, 16, {2, 10, 13}, {8, 4}, {2, 3}, {false, false}},
        {1, 22, {19, 15, 25, 27}, {21, 16}, {2, 3}, {false, true}},
        {0, 23, {}, {2, 4}, {2, 3}, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("deck " + std::to_string(c.deck) + " state " + std::to_string(c.state));
        Session s(c.state, c.deck);
        ASSERT_TRUE(s.started) << s.startError;
        s.Step(2);
        ScGameManager& gm = *s.game;
        EXPECT_EQ(IndicesOf(gm.Lists().GetCardList()), c.hand);
        EXPECT_EQ(IndicesOf(gm.Lists().GetCardBatchList()), c.board);
        EXPECT_EQ(SlotsOf(gm.Lists().GetCardBatchList()), c.slots);
        for (size_t i = 0; i < c.board.size() && i < gm.Lists().GetCardBatchList().size(); ++i)
            EXPECT_FLOAT_EQ(gm.Lists().GetCardBatchList()[i]->LocalEuler().z, c.defence[i] ? -90.0f : 0.0f) << "card " << c.board[i];
        for (const auto& card : gm.Lists().GetCardList()) {
            EXPECT_TRUE(IsFaceUp(card.get()));
            EXPECT_FLOAT_EQ(card->LocalEuler().z, 0.0f);
        }
        // The hand stands in the fan of its own size.
        for (size_t i = 0; i < gm.Lists().GetCardList().size(); ++i)
            EXPECT_EQ(gm.Context().cards.PlaceOf(gm.Lists().GetCardList()[i]), s.ui->Layout().GetCardPosition(0, int(c.hand.size()), int(i)));
        walk::ExpectCleanLog(s);
    }
}

// The battle of deck 0's state 19: each attacker's touch takes away the border made for its own
// target, whatever else the temporary list holds before the borders.
TEST(States9To23Prompts, EachAttackTakesAwayItsOwnBorder) {
    for (int first : {2, 3}) {
        SCOPED_TRACE("slot " + std::to_string(first) + " first");
        Session s(18, 0);
        ASSERT_TRUE(s.started) << s.startError;
        s.Step(2);
        s.game->Test().SetTestMode(false);
        // An object left in the list by an earlier step, ahead of the borders.
        s.game->Lists().GetTempObjList().push_back(s.engine.Instantiate(*s.host.tutorial.Assets().Prefab(Pref::AnimationCard), s.ui->Layout().GetBoard()));
        s.WaitFor({{"state", 19}}, 200);
        ASSERT_EQ(s.game->Lists().GetTempObjList().size(), 3u);
        pf::NodeRef leftover = s.game->Lists().GetTempObjList()[0];
        pf::NodeRef border[2] = {s.game->Lists().GetTempObjList()[1], s.game->Lists().GetTempObjList()[2]};  // on slots 6 and 8
        EXPECT_EQ(border[0]->AnchoredPosition(), s.ui->Layout().GetBatchCardPosition(1, 6));
        s.TouchThrough(16);
        walk::TapSlot(s, 0, first);
        EXPECT_FALSE(border[first == 2 ? 0 : 1]);
        EXPECT_TRUE(border[first == 2 ? 1 : 0]);
        EXPECT_TRUE(leftover);
        s.Step(45);
        walk::TapSlot(s, 0, 5 - first);
        EXPECT_FALSE(border[0]);
        EXPECT_FALSE(border[1]);
        s.WaitFor({{"state", 20}}, 45);
        EXPECT_EQ(s.ui->Life().GetHaveLP(1), 6100);
        walk::ExpectCleanLog(s);
    }
}
