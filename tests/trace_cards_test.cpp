// Every card that joins a hand or a board is in the trace, the cards that test mode deals and the
// cards a state makes without an animation too.
#include "tests/walkthrough.h"

using namespace duel;
using namespace walk;

namespace {

using Moves = std::vector<std::tuple<int, std::string, int>>;  // card, list, player

Moves CardEvents(const Session& s, size_t from = 0) {
    Moves out;
    const auto events = EventsOf(s.engine, "card");
    for (size_t i = from; i < events.size(); ++i)
        out.emplace_back(events[i]["card"].get<int>(), events[i]["to"].get<std::string>(), events[i]["player"].get<int>());
    return out;
}

// What the lists hold, as the card events of their filing would say it, hands first.
Moves Listed(const Session& s) {
    Moves out;
    const ScGameManager& g = *s.game;
    const std::pair<const CardList*, std::pair<const char*, int>> lists[] = {
        {&g.Lists().GetCardList(), {"hand", 0}}, {&g.Lists().GetComputerCardList(), {"hand", 1}},
        {&g.Lists().GetCardBatchList(), {"board", 0}}, {&g.Lists().GetComputerCardBatchList(), {"board", 1}}};
    for (const auto& [list, to] : lists)
        for (const auto& c : *list) out.emplace_back(CardOf(c, "trace test").index, to.first, to.second);
    return out;
}

void Sort(Moves& m) { std::sort(m.begin(), m.end()); }

}  // namespace

// Test mode deals each state's board without an animation: every card it deals has its event.
TEST(CardTrace, TheTestModeDealingTracesEveryCard) {
    const std::pair<int, int> jumps[] = {{12, 0}, {30, 0}, {59, 1}, {45, 1}};
    for (auto [state, deck] : jumps) {
        SCOPED_TRACE("state " + std::to_string(state) + " deck " + std::to_string(deck));
        Session s(state, deck);
        ASSERT_TRUE(s.started) << s.startError;
        s.Step(2);
        Moves traced = CardEvents(s), listed = Listed(s);
        ASSERT_FALSE(listed.empty());
        Sort(traced);
        Sort(listed);
        EXPECT_EQ(traced, listed);
    }
}

// The cards a state makes itself: deck 1's card 14 back in the hand in state 59, and deck 0's
// card 18 the computer brings back from its graveyard in state 24.
TEST(CardTrace, ACardAStateMakesIsTraced) {
    {
        Session s(59, 1);
        ASSERT_TRUE(s.started) << s.startError;
        PlayOnFromTheDealtBoard(s);
        const size_t before = EventsOf(s.engine, "card").size();
        s.TouchThrough(40);
        s.WaitFor({{"state", 60}}, 120);
        EXPECT_EQ(CardEvents(s, before), (Moves{{14, "hand", 0}}));
        ExpectCleanLog(s);
    }
    {
        Session s(24, 0);
        ASSERT_TRUE(s.started) << s.startError;
        PlayOnFromTheDealtBoard(s);
        const size_t before = EventsOf(s.engine, "card").size();
        s.TouchThrough(21);
        s.Step(40);  // the revival comes a second after the last line
        EXPECT_EQ(CardEvents(s, before), (Moves{{18, "board", 1}}));
        ExpectCleanLog(s);
    }
}
