// The state records as a whole: every state has exactly one, and a test-mode jump into any state
// of either deck builds the board its tables give and then runs without a fault.
#include "core/duel_tables.h"
#include "states/state_script.h"
#include "tests/walkthrough.h"

using namespace duel;
using walk::Session;

TEST(StateRegistry, EveryStateHasExactlyOneRecord) {
    for (const std::string& p : States().Problems()) ADD_FAILURE() << p;
    for (int n = 0; n < kStateCount; ++n) {
        const StateScript* s = States().Find(n);
        ASSERT_NE(s, nullptr) << n;
        EXPECT_EQ(s->number, n);
    }
    EXPECT_EQ(States().Find(64), nullptr);
    EXPECT_EQ(States().Find(-1), nullptr);
}

TEST(StateRegistry, ABlockWithATouchOfItsOwnBelongsToOneStateOfOneDeck) {
    StateRegistry r;
    auto touch = [](Duel&) {};
    r.Add(StateScript{3, {{{.ownBlock = 6, .blockTouch = touch}, {}}}});
    r.Add(StateScript{4, {{{.ownBlock = 6, .blockTouch = touch}, {.ownBlock = 6, .blockTouch = touch}}}});
    r.Add(StateScript{4, {}});
    const auto problems = r.Problems();
    auto mentions = [&](const std::string& part) {
        for (const auto& p : problems)
            if (p.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("block 6 of deck 0"));
    EXPECT_FALSE(mentions("block 6 of deck 1"));
    EXPECT_TRUE(mentions("state 4 is registered twice"));
    EXPECT_TRUE(mentions("state 0 has no record"));
    EXPECT_NE(r.BlockTouch(1, 6), nullptr);
    EXPECT_EQ(r.BlockTouch(1, 7), nullptr);
}

namespace {

struct Jump {
    int state, deck;
};

void PrintTo(const Jump& j, std::ostream* os) { *os << "state " << j.state << " deck " << j.deck; }

std::vector<Jump> AllStates() {
    std::vector<Jump> out;
    for (int deck = 0; deck < 2; ++deck)
        for (int n = 0; n < kStateCount; ++n) out.push_back({n, deck});
    return out;
}

// A list as card indices, and the board list as (card, slot) pairs.
std::vector<int> Cards(const CardList& l) { return duel_test::IndicesOf(l); }
std::vector<std::pair<int, int>> Placed(const CardList& l) {
    std::vector<std::pair<int, int>> out;
    for (const auto& c : l) out.emplace_back(CardOf(c, "test").index, CardOf(c, "test").dropPosNum);
    return out;
}

class TestModeJump : public ::testing::TestWithParam<Jump> {};

}  // namespace

TEST_P(TestModeJump, BuildsTheStatesBoardAndRunsWithoutAFault) {
    const Jump j = GetParam();
    Session s(j.state, j.deck);
    ASSERT_TRUE(s.started) << s.startError;
    s.Step(2);  // the title for a frame, then the state
    ScGameManager& gm = *s.game;
    ASSERT_EQ(gm.GetStateNum(), j.state);
    ASSERT_EQ(gm.GetDeckType(), j.deck);

    // Ten seconds without a touch: whatever the state does on its own, nothing faults.
    s.Step(300);
    walk::ExpectCleanLog(s);

    // The board test mode deals before the entry holds what the tables give, in their order: the
    // hand cards and the board cards of each side (an entry may move cards at once, so the deal
    // is made again on its own here).
    gm.Coroutine().Stop();
    gm.GetQuery().DisposeAll();
    gm.RemoveCards();
    gm.RebuildBoard(j.state);
    const DuelTables& t = *s.host.tutorial.M().tables;
    std::vector<int> hand[2];
    std::vector<std::pair<int, int>> board[2];
    if (const auto& rebuild = t.State(j.state, j.deck).rebuild)
        for (const DealCall& c : *rebuild)
            for (size_t i = 0; i < c.cards.size(); ++i) {
                const int slot = c.slots ? (*c.slots)[i] : -1;
                if (slot < 0) hand[c.player].push_back(c.cards[i]);
                else board[c.player].emplace_back(c.cards[i], slot);
            }
    EXPECT_EQ(Cards(gm.GetCardList()), hand[0]);
    EXPECT_EQ(Cards(gm.GetComputerCardList()), hand[1]);
    EXPECT_EQ(Placed(gm.GetCardBatchList()), board[0]);
    EXPECT_EQ(Placed(gm.GetComputerCardBatchList()), board[1]);
    EXPECT_TRUE(gm.GetCardGraveList().empty());
    EXPECT_TRUE(gm.GetComputerCardGraveList().empty());
}

INSTANTIATE_TEST_SUITE_P(BothDecks, TestModeJump, ::testing::ValuesIn(AllStates()),
                         [](const ::testing::TestParamInfo<Jump>& i) {
                             return "State" + std::to_string(i.param.state) + "Deck" + std::to_string(i.param.deck);
                         });
