// Both whole duels played from the title by input only, stretch after stretch, then the restart
// and the whole duel again: the states in order, every life point as the duel has it, and nothing
// of the first duel left for the second.
#include "tests/walkthrough.h"

#include <map>
#include <set>

#include "states/script_blocks.h"

using namespace duel;
using namespace walk;

namespace {

class WholeDuel : public ::testing::TestWithParam<int> {};

// The whole duel, checking the states and life points at the turns between the stretches.
void PlayCheckedDuel(Session& s, int deck) {
    PlayFirstTurn(s, deck);
    if (::testing::Test::HasFatalFailure()) return;
    PlayStates09To23(s, deck);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(s.game->GetStateNum(), 24);
    PlayStates24To38(s, deck);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(s.game->GetStateNum(), 39);
    // The life points as the whole duel has them when its last turn comes.
    if (deck == 0) {
        EXPECT_EQ(s.ui->Life().GetHaveLP(0), 4900);
        EXPECT_EQ(s.ui->Life().GetHaveLP(1), 2800);
    } else {
        EXPECT_EQ(s.ui->Life().GetHaveLP(0), 7500);
        EXPECT_EQ(s.ui->Life().GetHaveLP(1), 6500);
    }
    PlayStates39ToVictory(s, deck);
}

}  // namespace

TEST_P(WholeDuel, PlaysFromTheTitleToTheVictoryAndAgainAfterTheRestart) {
    const int deck = GetParam();
    Session s;
    ASSERT_TRUE(s.started) << s.startError;
    s.Step(30);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("duel " + std::to_string(round + 1));
        const size_t before = StatesEntered(s.engine).size();
        const long startFrame = long(s.engine.clock.frame);
        PlayCheckedDuel(s, deck);
        if (HasFatalFailure()) {
            ExpectCleanLog(s);
            return;
        }
        // Every state once, in order, then the title again through the restart.
        const std::vector<int> states = StatesSince(s.engine, before);
        // The title was on screen when the duel began; the restart ends on it.
        std::vector<int> expected = StateRange(1, deck == 0 ? 49 : 63);
        expected.push_back(0);
        EXPECT_EQ(states, expected);
        // The life points the duel ended with, as the trace has them before the restart resets
        // both to 8000 on its way to the title.
        std::vector<std::pair<int, int>> changes;
        bool counting = false;
        for (const auto& ev : s.engine.trace.Kept()) {
            if (ev["event"] == "state") {
                if (ev["state"] == 1) counting = ev["frame"].get<long>() >= startFrame;
                if (counting && ev["state"] == 0) break;
            }
            if (counting && ev["event"] == "lp") changes.emplace_back(ev["player"].get<int>(), ev["lp"].get<int>());
        }
        ASSERT_GE(changes.size(), 2u);
        EXPECT_EQ(changes[changes.size() - 2], std::make_pair(0, 8000));
        EXPECT_EQ(changes.back(), std::make_pair(1, 8000));
        changes.resize(changes.size() - 2);
        int last[2] = {8000, 8000};
        for (auto [player, lp] : changes) last[player] = lp;
        EXPECT_EQ(last[0], deck == 0 ? 4900 : 6100);
        EXPECT_EQ(last[1], deck == 0 ? -800 : -2300);
    }
    ExpectCleanLog(s);
}

// The blocks the start check requires are the ones the duel shows: every block the played duel
// puts on screen is in the list, with the state that first shows it, and every listed block is
// shown, so a script file that passes the check has every block the duel will need.
TEST_P(WholeDuel, TheScriptBlocksTheStartRequiresAreTheOnesTheDuelShows) {
    const int deck = GetParam();
    Session s;
    ASSERT_TRUE(s.started) << s.startError;
    std::map<int, std::set<int>> shownIn;  // block: the states it is on screen in
    s.onFrame = [&s, &shownIn](const pf::InputFrame&) {
        for (int t : s.popup->ShownTypes())
            if (t == ScConst::POPUP_SCRIPT) shownIn[s.popup->GetNowScript()].insert(s.game->GetStateNum());
    };
    s.Step(30);
    PlayWholeDuel(s, deck);
    const std::vector<int>& first = BlockStates(deck);
    for (const auto& [block, states] : shownIn) {
        ASSERT_LT(size_t(block), first.size()) << "block " << block;
        EXPECT_EQ(*states.begin(), first[size_t(block)]) << "block " << block;
    }
    EXPECT_EQ(shownIn.size(), first.size());
}

INSTANTIATE_TEST_SUITE_P(BothDecks, WholeDuel, ::testing::Values(0, 1),
                         DeckName);
