// The state records as a whole: every state has exactly one, and a test-mode jump into any state
// of either deck builds the board its tables give and then runs without a fault. On every frame
// of those runs and of both whole duels, what a player sees is checked: no graveyard card above
// the popups, no arrow head off the screen, no defence value off its card.
#include <algorithm>
#include <cmath>
#include <set>

#include "core/duel_tables.h"
#include "states/state_script.h"
#include "tests/walkthrough.h"

using namespace duel;
using walk::Session;

namespace {

struct Rect {
    float x0, y0, x1, y1;  // screen pixels, y down
};
Rect ScreenRectOf(const Session& s, const pf::Node& n) {
    const auto r = app::Automation::ScreenRect(s.engine, n);
    const float x = r[0].get<float>(), y = r[1].get<float>();
    return {x, y, x + r[2].get<float>(), y + r[3].get<float>()};
}
bool Within(const Rect& inner, const Rect& outer, float slack = 1.0f) {
    return inner.x0 >= outer.x0 - slack && inner.y0 >= outer.y0 - slack && inner.x1 <= outer.x1 + slack &&
           inner.y1 <= outer.y1 + slack;
}
// The turn of a node on screen, in degrees in [0, 360).
float ScreenTurn(const pf::Node& n) {
    const pf::Mat34 m = n.WorldMatrix();
    const float deg = std::atan2(m.m[1][0], m.m[0][0]) * 180.0f / 3.14159265f;
    return std::fmod(deg + 360.0f, 360.0f);
}

// What is wrong on screen now, each fault once per session (`seen` keeps them).
void CheckTheLook(const Session& s, std::set<std::string>& seen) {
    const ScGameManager& gm = *s.game;
    auto fault = [&](const std::string& what) {
        const std::string where = "state " + std::to_string(gm.GetStateNum()) + " deck " + std::to_string(gm.GetDeckType());
        if (seen.insert(what).second) ADD_FAILURE() << where << ": " << what;
    };
    const int popups = s.host.tutorial.Controller()->Find("Popup")->Get<pf::Canvas>()->sortingOrder;
    for (const CardList* pile : {&gm.Lists().GetCardGraveList(), &gm.Lists().GetComputerCardGraveList()})
        for (size_t i = 0; i < pile->size(); ++i)
            if (const pf::Node* c = (*pile)[i].get())
                for (int order : GetLayerOrders(c))
                    if (order >= popups)
                        fault("graveyard card " + std::to_string(i + 1) + " draws at " + std::to_string(order) +
                              ", over the popups");
    const pf::Vec2 screen = s.engine.CanvasSize();
    for (const CardList* l : {&gm.Lists().GetCardList(), &gm.Lists().GetComputerCardList(), &gm.Lists().GetCardBatchList(),
                              &gm.Lists().GetComputerCardBatchList()})
        for (const auto& c : *l) {
            if (!c) continue;
            const ScCard& sc = CardOf(c, "look");
            const pf::Node* a = sc.arrow.get();
            if (a && a->ActiveInHierarchy()) {
                const pf::Vec3 tip = a->WorldMatrix().Apply(a->Get<pf::CurvedArrow>()->end);
                const pf::Vec2 p{tip.x + screen.x * 0.5f, screen.y * 0.5f - tip.y};
                if (p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y)
                    fault("the arrow head of card " + std::to_string(sc.index) + " is off the screen at (" +
                          std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
            }
            const pf::Node* plate = CardPart(c.get(), "imgBG");
            if (!sc.isDef || !plate->ActiveInHierarchy() || s.engine.tweens.IsTweening(c.get())) continue;
            const Rect card = ScreenRectOf(s, *c);
            for (const char* part : {"imgBG", "txAtk"}) {
                const pf::Node* n = CardPart(c.get(), part);
                if (!Within(ScreenRectOf(s, *n), card))
                    fault(std::string(part) + " of defending card " + std::to_string(sc.index) + " leaves its card");
                const float turn = ScreenTurn(*n);
                if (std::min(turn, 360.0f - turn) > 0.5f)
                    fault(std::string(part) + " of defending card " + std::to_string(sc.index) + " is turned by " +
                          std::to_string(turn));
            }
        }
}

}  // namespace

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

    // Ten seconds without a touch: whatever the state does on its own, nothing faults, and each
    // frame looks right.
    std::set<std::string> seen;
    s.onFrame = [&s, &seen](const pf::InputFrame&) { CheckTheLook(s, seen); };
    s.Step(300);
    s.onFrame = nullptr;
    walk::ExpectCleanLog(s);

    // The board test mode deals before the entry holds what the tables give, in their order: the
    // hand cards and the board cards of each side (an entry may move cards at once, so the deal
    // is made again on its own here).
    gm.Scope().Coroutine().Stop();
    gm.Scope().GetQuery().DisposeAll();
    gm.Lists().RemoveCards();
    gm.Test().RebuildBoard(j.state);
    const DuelTables& t = s.host.tutorial.Tables();
    std::vector<int> hand[2];
    std::vector<std::pair<int, int>> board[2];
    if (const auto& rebuild = t.State(j.state, j.deck).rebuild)
        for (const DealCall& c : *rebuild)
            for (size_t i = 0; i < c.cards.size(); ++i) {
                const int slot = c.slots ? (*c.slots)[i] : -1;
                if (slot < 0) hand[c.player].push_back(c.cards[i]);
                else board[c.player].emplace_back(c.cards[i], slot);
            }
    EXPECT_EQ(Cards(gm.Lists().GetCardList()), hand[0]);
    EXPECT_EQ(Cards(gm.Lists().GetComputerCardList()), hand[1]);
    EXPECT_EQ(Placed(gm.Lists().GetCardBatchList()), board[0]);
    EXPECT_EQ(Placed(gm.Lists().GetComputerCardBatchList()), board[1]);
    EXPECT_TRUE(gm.Lists().GetCardGraveList().empty());
    EXPECT_TRUE(gm.Lists().GetComputerCardGraveList().empty());
}

INSTANTIATE_TEST_SUITE_P(BothDecks, TestModeJump, ::testing::ValuesIn(AllStates()),
                         [](const ::testing::TestParamInfo<Jump>& i) {
                             return "State" + std::to_string(i.param.state) + "Deck" + std::to_string(i.param.deck);
                         });

namespace {

class LookOfTheDuel : public ::testing::TestWithParam<int> {};

}  // namespace

// Both whole duels, played by input from the title to the restart popup (the graveyards grow to
// their fullest there), look right on every frame.
TEST_P(LookOfTheDuel, EveryFrameFromTheTitleToTheVictoryLooksRight) {
    const int deck = GetParam();
    Session s;
    ASSERT_TRUE(s.started) << s.startError;
    std::set<std::string> seen;
    size_t fullest = 0;  // the player's graveyard at its fullest
    s.onFrame = [&s, &seen, &fullest](const pf::InputFrame&) {
        CheckTheLook(s, seen);
        fullest = std::max(fullest, s.game->Lists().GetCardGraveList().size());
    };
    s.Step(30);
    walk::PlayFirstTurn(s, deck);
    if (HasFatalFailure()) return;
    walk::PlayStates09To23(s, deck);
    if (HasFatalFailure()) return;
    walk::PlayStates24To38(s, deck);
    if (HasFatalFailure()) return;
    walk::PlayStates39ToVictory(s, deck);
    s.onFrame = nullptr;
    EXPECT_GE(fullest, deck == 0 ? 10u : 15u);
}

INSTANTIATE_TEST_SUITE_P(BothDecks, LookOfTheDuel, ::testing::Values(0, 1), walk::DeckName);
