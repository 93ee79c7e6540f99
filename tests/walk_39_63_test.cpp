// The endgame played through the automation protocol, by taps and drags only: from state 39's
// dealt board to the victory of either deck, the restart back to the title with nothing of the
// duel left, and a second duel that plays as the first.
#include <map>
#include <set>

#include "tests/walkthrough.h"

using namespace duel;
using namespace walk;
using duel_test::IndicesOf;
using duel_test::SlotsOf;
using nlohmann::json;

namespace {

// ---- What a player sees and does ----

void WaitState(Session& s, int state, int maxFrames) {
    s.WaitFor({{"state", state}}, maxFrames);
    ASSERT_EQ(s.game->GetStateNum(), state);
}

// Cards of a list with their slots.
std::vector<std::pair<int, int>> Placed(const CardList& l) {
    std::vector<std::pair<int, int>> out;
    for (const auto& c : l) out.emplace_back(CardOf(c, "walk").index, CardOf(c, "walk").dropPosNum);
    return out;
}
using Board = std::vector<std::pair<int, int>>;

// The life points of both sides as the trace recorded their changes, from the session's start.
std::vector<std::pair<int, int>> LifeChanges(const Session& s) {
    std::vector<std::pair<int, int>> out;
    for (const auto& ev : EventsOf(s.engine, "lp")) out.emplace_back(ev["player"].get<int>(), ev["lp"].get<int>());
    return out;
}

// The cards a list holds past its first `from` entries: what it gained since the stretch began
// (a whole duel comes here with graveyards already full).
std::vector<int> Since(const CardList& l, size_t from) {
    std::vector<int> all = IndicesOf(l);
    return std::vector<int>(all.begin() + long(std::min(from, all.size())), all.end());
}

// ---- The scene, as a set of what is there and what shows ----

// Every node below the engine root as "path" plus, for those on screen, "*", their text and their
// picture.
void Collect(const pf::Node& n, const std::string& path, std::multiset<std::string>& out) {
    std::string key = path + "/" + n.Name();
    if (n.ActiveInHierarchy()) {
        key += " *";
        if (auto* t = n.Get<pf::Text>()) key += " \"" + t->text + "\"";
        if (auto* i = n.Get<pf::Image>()) key += " " + i->SpriteName();
    }
    out.insert(key);
    for (const auto& c : n.Children()) Collect(*c, path + "/" + n.Name(), out);
}
std::multiset<std::string> SceneOf(const Session& s) {
    std::multiset<std::string> out;
    Collect(*s.engine.Root(), "", out);
    return out;
}
// What one scene has that the other has not.
std::vector<std::string> Minus(const std::multiset<std::string>& a, const std::multiset<std::string>& b) {
    std::vector<std::string> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// ---- Deck 0: the computer's sixth turn, the player's seventh, the victory ----

void PlayDeck0(Session& s) {
    const size_t graveAt = s.game->Lists().GetCardGraveList().size();
    const size_t computerGraveAt = s.game->Lists().GetComputerCardGraveList().size();
    ScGameManager& gm = *s.game;
    ScPopupManager& pm = *s.popup;

    // 39: the computer's old hand goes, five new cards are dealt.
    WaitState(s, 40, 360);
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardList()), (std::vector<int>{20, 18, 19, 14, 21}));
    EXPECT_EQ(ShowFramesInState(s.engine, 39, ScConst::POPUP_PLAYER_TURN), std::vector<long>{30});
    EXPECT_EQ(ShowFramesInState(s.engine, 39, ScConst::POPUP_PHASE), (std::vector<long>{105, 270}));

    // 40: three monsters summoned onto slots 8, 7, 6.
    s.TouchThrough(34);
    WaitState(s, 41, 240);
    EXPECT_EQ(Placed(gm.Lists().GetComputerCardBatchList()), (Board{{20, 8}, {18, 7}, {19, 6}}));
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardList()), (std::vector<int>{14, 21}));

    // 41: two released, card 14 special summoned onto slot 7.
    s.TouchThrough(35);
    WaitState(s, 42, 240);
    EXPECT_EQ(Placed(gm.Lists().GetComputerCardBatchList()), (Board{{19, 6}, {14, 7}}));
    EXPECT_EQ(Since(gm.Lists().GetComputerCardGraveList(), computerGraveAt), (std::vector<int>{20, 18}));

    // 42: card 21 onto slot 8, then the spell of 43 mills card 26.
    s.TouchThrough(36);
    WaitState(s, 43, 120);
    EXPECT_EQ(Placed(gm.Lists().GetComputerCardBatchList()), (Board{{19, 6}, {14, 7}, {21, 8}}));
    s.TouchThrough(37);
    EXPECT_EQ(gm.GetStateNum(), 44);
    EXPECT_EQ(Since(gm.Lists().GetComputerCardGraveList(), computerGraveAt), (std::vector<int>{20, 18, 26}));

    // 44: the battle phase; the player answers by touching the set trap on slot 7.
    s.TouchThrough(38);
    EXPECT_EQ(ShownMarkers(s), 1);
    TapWhenArmed(s, 7);
    EXPECT_EQ(gm.GetStateNum(), 45);
    EXPECT_EQ(ShownMarkers(s), 0);
    EXPECT_TRUE(IsFaceUp(s.game->Lists().GetCardBatchList()[2].get()));

    // 45: the trap destroys the computer's three monsters.
    s.TouchThrough(39);
    s.TouchThrough(40);
    EXPECT_EQ(gm.GetStateNum(), 46);
    EXPECT_TRUE(gm.Lists().GetComputerCardBatchList().empty());
    EXPECT_EQ(Since(gm.Lists().GetComputerCardGraveList(), computerGraveAt), (std::vector<int>{20, 18, 26, 19, 14, 21}));

    // 46: the spent trap leaves; 47: the player's last turn, five cards drawn.
    WaitState(s, 47, 120);
    EXPECT_EQ(Placed(gm.Lists().GetCardBatchList()), (Board{{0, 2}, {4, 1}}));
    EXPECT_EQ(Since(gm.Lists().GetCardGraveList(), graveAt), std::vector<int>{12});
    WaitState(s, 48, 330);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardList()), (std::vector<int>{5, 6, 7, 8, 9}));

    // 48: two direct attacks by touch, slot 1 then slot 2.
    s.TouchThrough(41);
    TapWhenArmed(s, 1, 80);
    EXPECT_EQ(gm.GetStateNum(), 48);
    TapWhenArmed(s, 2, 80);
    WaitState(s, 49, 60);

    // 49: the victory; its last line brings the restart popup.
    s.TouchThrough(42);
    EXPECT_EQ(pm.ShownTypes(), std::vector<int>{ScConst::POPUP_RESTART});
    EXPECT_TRUE(pm.IsPopupActive());
}

// ---- Deck 1: the player's fifth turn, the computer's sixth, the player's seventh, the victory ----

void PlayDeck1(Session& s) {
    const size_t graveAt = s.game->Lists().GetCardGraveList().size();
    const size_t computerGraveAt = s.game->Lists().GetComputerCardGraveList().size();
    const int computerLp = s.ui->Life().GetHaveLP(1);
    ScGameManager& gm = *s.game;
    ScPopupManager& pm = *s.popup;

    // 39: a second in, cards 18 and 23 go where their arrows point.
    s.Step(29);
    EXPECT_EQ(DragArrowedCards(s), 0);  // not yet released
    s.Step(2);
    EXPECT_EQ(DragArrowedCards(s), 2);
    WaitState(s, 40, 10);
    EXPECT_EQ(Placed(gm.Lists().GetCardBatchList()), (Board{{15, 2}, {18, 1}, {23, 3}}));

    // 40: both released for the advance summon; each marker goes with its own touch.
    s.TouchThrough(29);
    EXPECT_EQ(ShownMarkers(s), 2);
    TapWhenArmed(s, 3);
    EXPECT_EQ(ShownMarkers(s), 1);
    TapWhenArmed(s, 1);
    EXPECT_EQ(gm.GetStateNum(), 41);
    EXPECT_EQ(Since(gm.Lists().GetCardGraveList(), graveAt), (std::vector<int>{23, 18}));

    // 41: card 14 special summoned onto slot 3; 42: its effect mills card 22.
    s.TouchThrough(30);
    EXPECT_EQ(gm.GetStateNum(), 42);
    EXPECT_EQ(Placed(gm.Lists().GetCardBatchList()), (Board{{15, 2}, {14, 3}}));
    TapWhenArmed(s, 3);
    WaitState(s, 43, 100);
    EXPECT_EQ(Since(gm.Lists().GetCardGraveList(), graveAt), (std::vector<int>{23, 18, 22}));

    // 43: card 19 dragged onto slot 1; 44: its effect discards card 17.
    s.TouchThrough(31);
    EXPECT_EQ(DragArrowedCards(s), 1);
    EXPECT_EQ(gm.GetStateNum(), 44);
    TapWhenArmed(s, 1);
    s.TouchThrough(32);
    WaitState(s, 45, 100);
    EXPECT_TRUE(gm.Lists().GetCardList().empty());
    EXPECT_EQ(Since(gm.Lists().GetCardGraveList(), graveAt), (std::vector<int>{23, 18, 22, 17}));

    // 45: five attacks, each armed when the one before has ended; touched as soon as armed.
    s.TouchThrough(33);
    for (int slot : {3, 3, 2, 1, 1}) TapWhenArmed(s, slot, 100);
    WaitState(s, 46, 60);
    EXPECT_EQ(s.ui->Life().GetHaveLP(1), computerLp - 1500 - 900 - 1500 - 1000 - 1000);
    EXPECT_TRUE(gm.Lists().GetComputerCardBatchList().empty());

    // 46 to 53: the computer's sixth turn.
    s.TouchThrough(34);
    WaitState(s, 47, 90);
    WaitState(s, 48, 330);
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardList()), (std::vector<int>{12, 0, 4, 7, 9}));
    WaitState(s, 49, 180);  // the three placed cards, two of them released at once for card 0
    EXPECT_EQ(Placed(gm.Lists().GetComputerCardBatchList()), (Board{{4, 8}}));
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardList()), (std::vector<int>{12, 0}));
    s.TouchThrough(35);
    EXPECT_EQ(gm.GetStateNum(), 50);
    EXPECT_EQ(Placed(gm.Lists().GetComputerCardBatchList()), (Board{{4, 8}, {0, 7}}));
    WaitState(s, 51, 90);
    EXPECT_EQ(Since(gm.Lists().GetComputerCardGraveList(), computerGraveAt), (std::vector<int>{7, 1, 7, 9, 3}));
    WaitState(s, 52, 260);
    EXPECT_EQ(Placed(gm.Lists().GetComputerCardBatchList()), (Board{{4, 8}, {0, 7}, {12, 2}}));
    WaitState(s, 53, 240);
    EXPECT_EQ(Placed(gm.Lists().GetCardBatchList()), (Board{{19, 1}}));
    EXPECT_EQ(Placed(gm.Lists().GetComputerCardBatchList()), (Board{{0, 7}, {12, 2}}));
    s.TouchThrough(36);
    WaitState(s, 54, 120);

    // 54 to 63: the player's last turn.
    WaitState(s, 55, 330);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardList()), (std::vector<int>{27, 26, 25, 24, 22}));
    s.TouchThrough(37);
    EXPECT_EQ(ShownMarkers(s), 1);
    TapCard(s, gm.Lists().GetCardList()[2]);
    EXPECT_EQ(gm.GetStateNum(), 56);
    s.TouchThrough(38);
    EXPECT_EQ(gm.GetStateNum(), 57);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardList()), (std::vector<int>{27, 26, 24, 22}));
    EXPECT_EQ(Placed(gm.Lists().GetComputerCardBatchList()), (Board{{0, 7}}));
    s.TouchThrough(39);
    EXPECT_EQ(gm.GetStateNum(), 58);
    EXPECT_EQ(DragArrowedCards(s), 1);
    EXPECT_EQ(Placed(gm.Lists().GetCardBatchList()), (Board{{19, 1}, {22, 2}}));
    TapCard(s, gm.Lists().GetCardBatchList()[1]);
    WaitState(s, 59, 40);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardList()), (std::vector<int>{27, 26}));
    s.TouchThrough(40);
    WaitState(s, 60, 70);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardList()), (std::vector<int>{27, 26, 14}));
    s.TouchThrough(41);
    TapWhenArmed(s, 1);
    TapWhenArmed(s, 2);
    EXPECT_EQ(gm.GetStateNum(), 61);  // both released, card 14 special summoned in their place
    EXPECT_EQ(Placed(gm.Lists().GetCardBatchList()), (Board{{14, 2}}));
    s.TouchThrough(42);
    TapWhenArmed(s, 2);
    WaitState(s, 62, 200);
    EXPECT_EQ(Since(gm.Lists().GetCardGraveList(), graveAt), (std::vector<int>{23, 18, 22, 17, 14, 15, 25, 24, 19, 22, 17}));
    TapWhenArmed(s, 2, 100);
    TapWhenArmed(s, 2, 100);
    WaitState(s, 63, 60);
    EXPECT_TRUE(gm.Lists().GetComputerCardBatchList().empty());

    // 63: the victory; its last line brings the restart popup.
    s.TouchThrough(43);
    EXPECT_EQ(pm.ShownTypes(), std::vector<int>{ScConst::POPUP_RESTART});
    EXPECT_TRUE(pm.IsPopupActive());
}

}  // namespace

void walk::PlayStates39ToVictory(Session& s, int deck) {
    const size_t statesBefore = StatesEntered(s.engine).size();
    const size_t lifeBefore = LifeChanges(s).size();
    ASSERT_EQ(s.game->GetStateNum(), 39);
    const int lp0 = s.ui->Life().GetHaveLP(0), lp1 = s.ui->Life().GetHaveLP(1);

    if (deck == 0) PlayDeck0(s);
    else PlayDeck1(s);
    if (::testing::Test::HasFatalFailure()) return;

    // Every state from 39 to the victory, once and in order.
    EXPECT_EQ(StatesSince(s.engine, statesBefore), StateRange(40, deck == 0 ? 49 : 63));

    // Every life-point change, as the differences from the start of the stretch.
    std::vector<std::pair<int, int>> changes = LifeChanges(s);
    changes.erase(changes.begin(), changes.begin() + long(lifeBefore));
    std::vector<std::pair<int, int>> lost;
    int last[2] = {lp0, lp1};
    for (auto [player, lp] : changes) {
        lost.emplace_back(player, last[player] - lp);
        last[player] = lp;
    }
    const std::vector<std::pair<int, int>> expectedLost =
        deck == 0 ? std::vector<std::pair<int, int>>{{1, 1500}, {1, 2100}}
                  : std::vector<std::pair<int, int>>{{1, 1500}, {1, 900}, {1, 1500}, {1, 1000}, {1, 1000}, {0, 1400}, {1, 400}, {1, 2500}};
    EXPECT_EQ(lost, expectedLost);
    const int computerLeft = lp1 - (deck == 0 ? 3600 : 8800);
    EXPECT_EQ(s.ui->Life().GetHaveLP(1), computerLeft);
    EXPECT_EQ(s.ui->Life().GetTxHaveLP(1)->text, computerLeft > 0 ? std::to_string(computerLeft) : "0");
    EXPECT_EQ(s.ui->Life().GetHaveLP(0), lp0 - (deck == 0 ? 0 : 1400));

    // The restart: back to the title with nothing of the duel left.
    Session fresh;
    ASSERT_TRUE(fresh.started) << fresh.startError;
    fresh.Step(60);
    s.Tap("btnRestart");
    WaitState(s, 0, 40);
    s.Step(60);
    EXPECT_EQ(s.game->GetDeckType(), -1);
    EXPECT_EQ(s.ui->Life().GetHaveLP(0), 8000);
    EXPECT_EQ(s.ui->Life().GetHaveLP(1), 8000);
    for (const CardList* l : {&s.game->Lists().GetTempObjList(), &s.game->Lists().GetCardList(), &s.game->Lists().GetComputerCardList(),
                              &s.game->Lists().GetCardBatchList(), &s.game->Lists().GetComputerCardBatchList(),
                              &s.game->Lists().GetCardGraveList(), &s.game->Lists().GetComputerCardGraveList()})
        EXPECT_TRUE(l->empty());
    const auto now = SceneOf(s), then = SceneOf(fresh);
    for (const auto& extra : Minus(now, then)) ADD_FAILURE() << "left after the restart: " << extra;
    for (const auto& gone : Minus(then, now)) ADD_FAILURE() << "not as at the start after the restart: " << gone;
}

namespace {

class Endgame : public ::testing::TestWithParam<int> {};

}  // namespace

// From state 39's dealt board to the victory, the restart, and a second first turn that plays as
// the first one did.
TEST_P(Endgame, PlaysToTheVictoryRestartsCleanAndPlaysAgain) {
    const int deck = GetParam();
    Session s(39, deck);
    ASSERT_TRUE(s.started) << s.startError;
    PlayOnFromTheDealtBoard(s);
    PlayStates39ToVictory(s, deck);
    if (HasFatalFailure()) return;
    const size_t before = StatesEntered(s.engine).size();
    PlayFirstTurn(s, deck);
    EXPECT_EQ(StatesSince(s.engine, before), StateRange(1, 9));
    ExpectCleanLog(s);
}

INSTANTIATE_TEST_SUITE_P(BothDecks, Endgame, ::testing::Values(0, 1),
                         DeckName);

// Leaving the duel for the title through the menu, in the middle of an effect, a damage text, the
// six revealed cards or a card in flight, leaves nothing of it behind either.
TEST(EndgameLeftForTheTitle, NothingOfTheDuelIsLeft) {
    struct Case {
        int deck, state;
        int slot;    // a slot touched once it is armed, or -1
        int frames;  // frames before the menu is opened
    };
    const Case cases[] = {{1, 62, 2, 5}, {1, 56, -1, 40}, {1, 51, -1, 20}, {1, 42, 3, 20}, {0, 45, -1, 0}};
    Session fresh;
    ASSERT_TRUE(fresh.started) << fresh.startError;
    fresh.Step(60);
    const auto then = SceneOf(fresh);
    for (const Case& c : cases) {
        SCOPED_TRACE("deck " + std::to_string(c.deck) + " state " + std::to_string(c.state));
        Session s(c.state, c.deck);
        ASSERT_TRUE(s.started) << s.startError;
        PlayOnFromTheDealtBoard(s);
        if (c.slot >= 0) TapWhenArmed(s, c.slot);
        if (c.deck == 0) {  // the trap resolves: hit effects, cards on their way back to the deck
            s.TouchThrough(39);
            s.Step(20);
        }
        s.Step(c.frames);
        s.Tap("btnMenu");
        s.Tap("btnMain");
        WaitState(s, 0, 5);
        s.Step(60);
        const auto now = SceneOf(s);
        for (const auto& extra : Minus(now, then)) ADD_FAILURE() << "left on the title: " << extra;
        for (const auto& gone : Minus(then, now)) ADD_FAILURE() << "not as at the start: " << gone;
        for (const char* side : {"txPlayerDamage_", "txComputerDamage_"})
            for (int i = 0; i < 3; ++i) {
                const pf::Node* text = s.host.tutorial.Controller()->Find(side + std::to_string(i));
                ASSERT_NE(text, nullptr);
                EXPECT_FALSE(text->ActiveSelf()) << side << i;  // it would show again on the next duel's board
            }
        ExpectCleanLog(s);
    }
}

void walk::PlayWholeDuel(Session& s, int deck) {
    PlayFirstTurn(s, deck);
    if (testing::Test::HasFatalFailure()) return;
    PlayStates09To23(s, deck);
    if (testing::Test::HasFatalFailure()) return;
    PlayStates24To38(s, deck);
    if (testing::Test::HasFatalFailure()) return;
    PlayStates39ToVictory(s, deck);
}
