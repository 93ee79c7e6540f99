// A test-mode entry starts with the life points the duel has at that state: each duel is played
// from the title by input only, the life points at every state's entry are taken from its trace,
// and every state is then entered in test mode and compared with them, with the tables' rows too.
#include <array>
#include <map>

#include "tests/walkthrough.h"

using namespace duel;
using namespace walk;

namespace {

using Life = std::array<int, 2>;

// The life points of both sides as each state is entered for the first time, from the trace.
std::map<int, Life> AtEachEntry(const pf::Engine& e) {
    Life lp{8000, 8000};
    std::map<int, Life> out;
    for (const auto& ev : e.trace.Kept()) {
        if (ev["event"] == "lp") lp[size_t(ev["player"].get<int>())] = ev["lp"].get<int>();
        else if (ev["event"] == "state") out.try_emplace(ev["state"].get<int>(), lp);
    }
    return out;
}

std::string Shown(const Life& lp) { return std::to_string(lp[0]) + "/" + std::to_string(lp[1]); }

class TestModeLife : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(TestModeLife, EveryTestModeEntryHasTheLifePointsOfThePlayedDuel) {
    const int deck = GetParam();
    const int victory = VictoryStateOf(deck);
    std::map<int, Life> played;
    {
        Session s;
        ASSERT_TRUE(s.started) << s.startError;
        s.Step(30);
        PlayWholeDuel(s, deck);
        ASSERT_FALSE(HasFatalFailure());
        played = AtEachEntry(s.engine);
    }
    ASSERT_EQ(played.size(), size_t(victory + 1));

    // A jump into each state in turn, as J and the automation's jump make it, then the T key
    // through the states of the duel, one after the other in test mode.
    Session s(0, deck);
    ASSERT_TRUE(s.started) << s.startError;
    s.Step(2);
    const DuelTables& tables = s.host.tutorial.Tables();
    for (const auto& [state, lp] : played) {
        SCOPED_TRACE("state " + std::to_string(state));
        ASSERT_EQ(s.Run({{"cmd", "jump"}, {"state", state}, {"deck", deck}})["ok"], true);
        const json q = s.Run({{"cmd", "query"}});
        EXPECT_EQ(Shown({q["lp"][0].get<int>(), q["lp"][1].get<int>()}), Shown(lp));
        EXPECT_EQ(Shown(*tables.LifeAtEntry(state, deck)), Shown(lp)) << "the row of the tables";
        for (int p = 0; p < 2; ++p)
            EXPECT_EQ(s.ui->Life().GetTxHaveLP(p)->text, lp[size_t(p)] > 0 ? std::to_string(lp[size_t(p)]) : "0");
    }
    s.Run({{"cmd", "jump"}, {"state", 4}, {"deck", deck}});
    for (int state = 5; state <= victory; ++state) {
        s.Run({{"cmd", "key"}, {"key", "T"}});
        ASSERT_EQ(s.game->GetStateNum(), state);
        EXPECT_EQ(Shown({s.ui->Life().GetHaveLP(0), s.ui->Life().GetHaveLP(1)}), Shown(played[state])) << "T into state " << state;
    }
    ExpectCleanLog(s);
}

// The jump of the command line: deck 0's victory entered from state 43 has the computer at the
// points the duel left it, not at 8000.
TEST(TestModeLife, ATestModeStartPlaysOnFromTheStatesLifePoints) {
    Session s(43, 0);
    ASSERT_TRUE(s.started) << s.startError;
    s.Step(2);
    const Life expected = *s.host.tutorial.Tables().LifeAtEntry(43, 0);
    EXPECT_EQ(Shown({s.ui->Life().GetHaveLP(0), s.ui->Life().GetHaveLP(1)}), Shown(expected));
    EXPECT_LT(expected[1], 8000);
    EXPECT_EQ(s.ui->Life().GetTxHaveLP(1)->text, std::to_string(expected[1]));
}

INSTANTIATE_TEST_SUITE_P(BothDecks, TestModeLife, ::testing::Values(0, 1), DeckName);
