// Attacks, damage numbers and life points, value counts on cards, and releases to the graveyard.
#include <algorithm>
#include <utility>

#include "tests/duel_board.h"

using namespace duel;
using duel_test::Near;

namespace {

// Plays attacks, damage numbers, value counts and graveyard releases on a test board and checks
// the result after a chosen number of frames. A frame is a thirtieth of a second, so Step(3) is
// 0.1 s, and the Step calls of a test add up to its timeline. A routine runs its first part as
// soon as it is started, which is why many checks come before the first Step. Attack and CountRuns
// build on this: one starts an attack and notes its report in a shared flag, the other samples a
// card's text once a frame. Tests with a case table reuse one board, so each round first clears
// what the round before left behind.
struct Combat : duel_test::Board {
    void SetUp() override {
        Board::SetUp();
        Begin(0, 19);
    }
    // Starts an attack as the responses do and records its report.
    void Attack(pf::NodeRef card, int player, int hit, int from, int target, int damage, float delay = 0) {
        // The arguments are captured by value because the attack runs on through later Step calls,
        // after this method has returned.
        engine.scheduler.StartSignalled(
            [=, this](pf::Observer o) { return anim->AttackToCard(o, card, player, hit, from, target, damage, delay); },
            [this](bool) { reported = true; });
    }
    // Counts over the whole sound event record, so a test with several attacks has to take the
    // count beforehand and compare the difference.
    int EffectCount(const std::string& clip) {
        int n = 0;
        for (auto& e : Events("sound"))
            if (e["kind"] == "effect" && e["clip"] == clip) ++n;
        return n;
    }
    // The texts a value count shows, frame by frame, as (text, frames shown) runs.
    std::vector<std::pair<std::string, int>> CountRuns(pf::Node* card, int frames) {
        // The pointer is held across the steps below, so the card must outlive the sampled frames.
        pf::Text* tx = CardPart(card, "txAtk")->Get<pf::Text>();
        std::vector<std::pair<std::string, int>> runs;
        for (int i = 0; i < frames; ++i) {
            // Only a change from the last text opens a new run, so a text that came back later
            // would be listed twice. A count from 0 to 150 gives ATK 100 for 2 frames, ATK 200 for
            // 2, then ATK 150 for the rest. The sample is taken before the step, so the text set
            // at the start counts as the first frame.
            if (runs.empty() || runs.back().first != tx->text) runs.push_back({tx->text, 0});
            ++runs.back().second;
            Step();
        }
        return runs;
    }
    // Set by the attack's report and not cleared by Attack, so it tells about one attack per test.
    bool reported = false;
};

// p is 0 for the player and 1 for the computer.
int Lp(ScUIManager* ui, int p) { return ui->Life().GetHaveLP(p); }

}  // namespace

// The steps add up to 33 frames: the hit at frame 3, the far end of the lunge at frame 6, the
// report and the destruction at frame 33.
TEST_F(Combat, ThePlayersAttackDestroysTheHitCardAfterOnePointOneSeconds) {
    OnBoard(0, {8}, {2});
    OnBoard(1, {20, 21}, {6, 7});
    pf::NodeRef attacker = game->Lists().GetCardBatchList()[0];
    pf::NodeRef victim = BoardCard(1, 20);
    // Switched on by hand so that finding it off after the start proves the attack hid it.
    CardOf(attacker, "test").arrow->SetActive(true);
    const Point a = ui->Layout().GetBatchCardPosition(0, 2);
    // The lunge stops 80 units below the centre of the target's position, on the player's side of
    // it.
    const Point b = ui->Layout().GetBatchCardPosition(1, 6) + Point{0, -80};

    Attack(attacker, 0, 6, 2, 6, 1500);
    EXPECT_TRUE(Near(attacker->LocalPosition().xy(), a));
    EXPECT_EQ(attacker->Parent(), ui->Layout().GetBoard());
    EXPECT_FALSE(CardOf(attacker, "test").arrow->ActiveSelf());  // hidden when the attack starts
    // Two frames are 0.067 s, just short of the hit, so the life points must still be whole.
    Step(2);
    EXPECT_EQ(Lp(ui, 1), 8000);
    Step(1);  // 0.1 s: the hit
    EXPECT_EQ(Lp(ui, 1), 6500);
    EXPECT_EQ(ui->Life().GetTxHaveLP(1)->text, "6500");
    EXPECT_EQ(EffectCount("attack"), 1);
    EXPECT_EQ(ui->Layout().GetBatchCardLayout(1, 6)->Find("prefHitEff") != nullptr, true);
    pf::Text* dmg = Find("txComputerDamage_0")->Get<pf::Text>();
    EXPECT_TRUE(dmg->GetNode()->ActiveSelf());
    EXPECT_EQ(dmg->text, "-1500");
    Step(3);  // the lunge reaches b at 0.2 s
    EXPECT_TRUE(Near(attacker->LocalPosition().xy(), b, 0.5f));
    Step(26);  // 1.066 s: the destroyed card has not moved yet
    EXPECT_EQ(game->Lists().GetFindIndexToList(game->Lists().GetComputerCardBatchList(), 20), 0);
    EXPECT_FALSE(reported);
    Step(1);  // 1.1 s
    EXPECT_TRUE(reported);
    // -99 is what the search returns for a card that is not in the list.
    EXPECT_EQ(game->Lists().GetFindIndexToList(game->Lists().GetComputerCardBatchList(), 20), -99);
    EXPECT_EQ(game->Lists().GetFindIndexToList(game->Lists().GetComputerCardGraveList(), 20), 0);
    EXPECT_EQ(game->Lists().GetFindIndexToList(game->Lists().GetComputerCardBatchList(), 21), 0);  // the other card stays
    EXPECT_TRUE(Near(attacker->LocalPosition().xy(), a, 0.5f));  // back after the yoyo
    Step(6);
    // Position 5 is where the computer's graveyard cards lie; the player's lie at position 4.
    EXPECT_TRUE(Near(victim->LocalPosition().xy(), ui->Layout().GetBatchCardPosition(1, 5), 0.5f));
    EXPECT_FALSE(CardPart(victim.get(), "txAtk")->ActiveSelf());
    EXPECT_FALSE(CardPart(victim.get(), "imgBG")->ActiveSelf());
    EXPECT_EQ(Faults(), 0);
}

// With the player attacking, a positive damage is taken from the computer and a negative one from
// the player: -500 leaves the player 7500. Zero takes nothing and shows no number, but the hit
// still sounds.
TEST_F(Combat, TheDamageSignDecidesWhoLosesLifePoints) {
    struct Case {
        // A hit of -1 means that no card is struck.
        int damage, hit;
        int playerLp, computerLp;
        const char* shownText;  // the damage text that appears, or null
    };
    const Case cases[] = {
        {1500, -1, 8000, 6500, "txComputerDamage_0"},
        {-500, -1, 7500, 8000, "txPlayerDamage_0"},
        {0, -1, 8000, 8000, nullptr},
    };
    for (const Case& c : cases) {
        game->Lists().RemoveCards();
        ui->Life().ResetLP();
        // A number shown in the round before may still be up, and would pass for this round's.
        for (const char* n : {"txComputerDamage_0", "txPlayerDamage_0"}) Find(n)->SetActive(false);
        const int attacks = EffectCount("attack");
        OnBoard(0, {8}, {2});
        Attack(game->Lists().GetCardBatchList()[0], 0, c.hit, 2, 7, c.damage);
        Step(3);
        EXPECT_EQ(Lp(ui, 0), c.playerLp) << c.damage;
        EXPECT_EQ(Lp(ui, 1), c.computerLp) << c.damage;
        EXPECT_EQ(EffectCount("attack"), attacks + 1) << c.damage;  // the hit sound always comes
        // A direct hit lands beside the computer's hand.
        bool beside = false;
        // The effect of a direct hit is a child of the board itself, while a hit on a card puts it
        // under that card's position.
        for (auto& ch : ui->Layout().GetBoard()->Children())
            if (ch->Name() == "prefHitEff" && Near(ch->LocalPosition().xy(), {0, 698})) beside = true;
        EXPECT_TRUE(beside) << c.damage;
        // The null test has to come first, since a std::string must not be built from a null
        // pointer. In the zero case it makes both texts expected hidden.
        for (const char* n : {"txComputerDamage_0", "txPlayerDamage_0"})
            EXPECT_EQ(Find(n)->ActiveSelf(), c.shownText && std::string(c.shownText) == n) << c.damage << " " << n;
        if (c.shownText) {
            EXPECT_EQ(Find(c.shownText)->Get<pf::Text>()->text, "-" + std::to_string(std::abs(c.damage)));
        }
        // Together with the 3 frames above this is 1.43 s, long enough for the attacker to be home
        // before the next round removes the cards.
        Step(40);
    }
}

// The stored value and the shown text part ways below zero: 400 less 1000 is kept as -600 and
// shown as 0.
TEST_F(Combat, LifePointsBelowZeroAreStoredButShownAsZero) {
    ui->Life().SetHaveLP(1, 400);
    // The first argument is the side that deals the damage, so 0 takes life points from the
    // computer.
    anim->ShowDamageUI(0, 1000);
    EXPECT_EQ(ui->Life().GetHaveLP(1), -600);
    EXPECT_EQ(ui->Life().GetTxHaveLP(1)->text, "0");
    ui->Life().SetHaveLP(0, 300);
    anim->ShowDamageUI(1, -300);  // the sign does not matter here: the computer deals 300
    EXPECT_EQ(ui->Life().GetHaveLP(0), 0);
    EXPECT_EQ(ui->Life().GetTxHaveLP(0)->text, "0");
    EXPECT_EQ(Events("lp").back()["lp"], 0);
}

TEST_F(Combat, AHitWhileAllThreeTextsAreShownReusesTheOldestAndStillTakesItsDamage) {
    auto shown = [&](int i) { return Shown("txComputerDamage_" + std::to_string(i)); };
    auto text = [&](int i) { return Find("txComputerDamage_" + std::to_string(i))->Get<pf::Text>()->text; };
    // Started in the same frame, these take texts 0, 1 and 2 in order with -100, -200 and -300.
    for (int i = 0; i < 3; ++i) anim->ShowDamageUI(0, 100 * (i + 1));
    Step(20);
    anim->ShowDamageUI(0, 700);  // all three shown: the first, shown longest ago, is taken again
    // The fourth hit has no free text, yet its 700 is subtracted as well: 8000 - 1100 + 400 would
    // be wrong, 8000 - 1300 = 6700 is right.
    EXPECT_EQ(ui->Life().GetHaveLP(1), 8000 - 100 - 200 - 300 - 700);
    EXPECT_EQ(ui->Life().GetTxHaveLP(1)->text, "6700");
    EXPECT_EQ(text(0), "-700");
    EXPECT_EQ(text(1), "-200");
    EXPECT_EQ(LogCount("데미지 UI를 찾을 수 없습니다"), 0);
    Step(2);
    EXPECT_GT(Find("txComputerDamage_0")->LocalScale().x, 1.0f);  // its pulse started over
    // The texts hide themselves about 1.5 s after they were shown; the reused one counts anew.
    Step(26);
    // 48 frames, or 1.6 s, have passed since the first three hits, but only 28, or 0.93 s, since
    // text 0 was reused, so it alone is still up.
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
    EXPECT_FALSE(shown(2));
    anim->ShowDamageUI(0, 50);  // a free text again: the first free one
    // Text 0 is still shown at this moment, which makes text 1 the first free one.
    EXPECT_EQ(text(1), "-50");
    Step(20);
    // Now text 0 has had its own 48 frames since the reuse and has hidden itself.
    EXPECT_FALSE(shown(0));
    EXPECT_EQ(ui->Life().GetHaveLP(0), 8000);  // the other side's pool is separate
}

TEST_F(Combat, TheDamageTextPulsesAndReturnsToItsColour) {
    pf::Text* tx = Find("txComputerDamage_0")->Get<pf::Text>();
    // A copy, because the colour of the text itself changes while the number is shown.
    const pf::Color before = tx->color;
    anim->ShowDamageUI(0, 700);
    Step(2);
    EXPECT_GT(tx->GetNode()->LocalScale().x, 1.0f);
    Step(4);  // scale there and back in 0.2 s
    EXPECT_NEAR(tx->GetNode()->LocalScale().x, 1.0f, 1e-4);
    Step(15);  // 0.7 s: on its way to red
    EXPECT_LT(tx->color.g, before.g);
    // 61 frames in total. The text has hidden itself by then, but its colour can still be read and
    // must be right for the next time it is shown.
    Step(40);  // past 2 s: the colour is back
    EXPECT_NEAR(tx->color.g, before.g, 1e-4);
}

// The starting value itself is not shown: the first text is already a step of 100 on. A count that
// passes its goal is set to the exact value next, so 400 to 250 shows 300, 200, 250.
TEST_F(Combat, TheValueCountStepsByHundredsEveryTwoFrames) {
    struct Case {
        int from, to;
        bool upgrade, down, def;
        std::vector<std::string> texts;  // in the order shown
        pf::Color colour;
    };
    auto atk = [](std::initializer_list<int> v, const char* prefix = "ATK ") {
        std::vector<std::string> out;
        for (int x : v) out.push_back(prefix + std::to_string(x));
        return out;
    };
    const Case cases[] = {
        {0, 500, false, false, false, atk({100, 200, 300, 400, 500}), pf::Color::White()},
        {1800, 1300, false, true, false, atk({1700, 1600, 1500, 1400, 1300}), pf::Color::Blue()},
        {0, 150, true, false, false, atk({100, 200, 150}), pf::Color::Red()},  // one step overshoots
        {400, 250, false, false, true, atk({300, 200, 250}, "DEF "), pf::Color::White()},
        {900, 900, false, false, false, atk({900}), pf::Color::White()},
    };
    for (const Case& c : cases) {
        game->Lists().RemoveCards();
        OnBoard(0, {8}, {2});
        pf::NodeRef card = game->Lists().GetCardBatchList()[0];
        // The start must already put the first text on the card, or CountRuns would begin with a
        // run of whatever the text held before.
        game->Scope().Start(anim->ShowAtk(card, c.from, c.to, c.upgrade, c.down, c.def));
        // Each text but the last needs 2 frames, so the window leaves 6 for the last. Five texts
        // get 14 frames, 8 for the first four, and a surplus text would have time to show up as an
        // extra run.
        auto runs = CountRuns(card.get(), 2 * int(c.texts.size()) + 4);
        // Has to stop the test on a mismatch, since the loop below uses the same index for both
        // lists.
        ASSERT_EQ(runs.size(), c.texts.size()) << c.from << "->" << c.to;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].first, c.texts[i]) << c.from << "->" << c.to;
            // The last text stays up, so its run length says only how long the sampling went on.
            if (i + 1 < runs.size()) {
                EXPECT_EQ(runs[i].second, 2) << c.from << "->" << c.to << " " << runs[i].first;
            }
        }
        EXPECT_EQ(CardPart(card.get(), "txAtk")->Get<pf::Text>()->color, c.colour);
        EXPECT_TRUE(CardPart(card.get(), "txAtk")->ActiveSelf());
        EXPECT_TRUE(CardPart(card.get(), "imgBG")->ActiveSelf());
    }
}

TEST_F(Combat, TheValueSitsByWhoseBoardTheCardIsOnAndItsPosition) {
    struct Case {
        int player;  // -1: a hand card, on no board list
        bool def;
        Point tx, bg;
        float turn;
    };
    const Point txDefault = {0, 12.7f}, bgDefault = {0, 27.7f};  // the template's own places
    // The plate lies 15 units further out than the text in each row, for example 85 against 70, or
    // 44 against 29. The hand card asks for the defending layout but keeps the template's places,
    // as it is on neither board.
    const Case cases[] = {
        {0, false, {0, 12.7f}, bgDefault, 0},     {1, false, {0, 70}, {0, 85}, 0},
        {0, true, {-12.7f, 0}, {-27.7f, 0}, 90},  {1, true, {29, 0}, {44, 0}, 270},
        {-1, true, txDefault, bgDefault, 0},
    };
    for (const Case& c : cases) {
        game->Lists().RemoveCards();
        if (c.player < 0) InHand({5});
        else OnBoard(c.player, {5}, {2});
        pf::NodeRef card = c.player < 0 ? game->Lists().GetCardList()[0] : game->Lists().BoardOf(c.player)[0];
        game->Scope().Start(anim->ShowAtk(card, 0, 100, false, false, c.def));
        pf::Node* tx = CardPart(card.get(), "txAtk");
        pf::Node* bg = CardPart(card.get(), "imgBG");
        // Checked without a step: the text and plate are placed and turned as soon as the count
        // starts.
        EXPECT_TRUE(Near(tx->AnchoredPosition(), c.tx)) << c.player << c.def;
        EXPECT_TRUE(Near(bg->AnchoredPosition(), c.bg)) << c.player << c.def;
        EXPECT_FLOAT_EQ(tx->LocalEulerRead().z, c.turn) << c.player << c.def;
        EXPECT_FLOAT_EQ(bg->LocalEulerRead().z, c.turn) << c.player << c.def;
    }
}

// A defending card lies a quarter turn round (the player's at -90 degrees as its placement turns
// it, the computer's at +90 as its revival turns it): its value plate and text stand upright
// inside the card's lying outline, whatever the neighbouring slot holds.
TEST_F(Combat, ADefendingCardsValueStandsUprightOnTheCard) {
    // Finds the upright box around a node in world space from its four transformed corners, so
    // that turned nodes can be compared by plain bounds.
    auto corners = [](const pf::Node* n, pf::Vec2& lo, pf::Vec2& hi) {
        pf::Vec2 mn, mx;
        n->LocalRect(mn, mx);
        const pf::Mat34 w = n->WorldMatrix();
        // The bounds start inside out, so the first corner replaces both.
        lo = {1e9f, 1e9f};
        hi = {-1e9f, -1e9f};
        for (pf::Vec2 c : {mn, pf::Vec2{mx.x, mn.y}, mx, pf::Vec2{mn.x, mx.y}}) {
            const pf::Vec3 p = w.Apply({c.x, c.y, 0});
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    };
    for (const auto& [player, turn] : {std::pair{0, -90.0f}, std::pair{1, 90.0f}}) {
        game->Lists().RemoveCards();
        OnBoard(player, {23, 5}, {player == 0 ? 3 : 6, player == 0 ? 4 : 5});
        pf::NodeRef card = game->Lists().BoardOf(player)[0];
        // The turn of the plate and text has to cancel this one: the player's -90 plus 90 is 0,
        // the computer's 90 plus 270 is a full circle.
        card->SetLocalEuler({0, 0, turn});
        game->Scope().Start(anim->ShowAtk(card, 0, 1400, false, false, true));
        // 1400 in steps of 100 is 14 texts of 2 frames, 28 frames in all, so the count is over by
        // now.
        Step(40);
        pf::Vec2 cardLo, cardHi;
        corners(card.get(), cardLo, cardHi);
        EXPECT_NEAR(cardHi.x - cardLo.x, 176, 0.5f) << player;  // lying: wider than tall
        for (const char* part : {"imgBG", "txAtk"}) {
            const pf::Node* n = CardPart(card.get(), part);
            const pf::Mat34 w = n->WorldMatrix();
            // A zero here means the part's own horizontal axis is level in the world. That also
            // holds upside down, so the next check asks for the axis to point right.
            EXPECT_NEAR(w.m[1][0], 0, 1e-4) << player << part;  // upright
            EXPECT_GT(w.m[0][0], 0) << player << part;
            pf::Vec2 lo, hi;
            corners(n, lo, hi);
            EXPECT_GE(lo.x, cardLo.x) << player << part;
            EXPECT_GE(lo.y, cardLo.y) << player << part;
            EXPECT_LE(hi.x, cardHi.x) << player << part;
            EXPECT_LE(hi.y, cardHi.y) << player << part;
        }
        EXPECT_EQ(CardPart(card.get(), "txAtk")->Get<pf::Text>()->text, "DEF 1400");
    }
}

// The attacker is drawn over the cards and value plates it passes, its own plate still on its
// face, and lies on its own layers again once it is home.
TEST_F(Combat, TheAttackerFliesAboveTheValuesItPassesAndLandsOnItsOwnLayers) {
    OnBoard(0, {8}, {2});
    OnBoard(1, {20}, {7});
    pf::NodeRef attacker = game->Lists().GetCardBatchList()[0];
    pf::NodeRef defender = BoardCard(1, 20);
    game->Scope().Start(anim->ShowAtk(defender, 0, 1500, false, false, false));
    // Taken before the attack starts, as the orders the attacker must have again at the end.
    const LayerOrders resting = GetLayerOrders(attacker.get());
    Attack(attacker, 0, -1, 2, 7, 0);
    const LayerOrders flying = GetLayerOrders(attacker.get());
    const LayerOrders under = GetLayerOrders(defender.get());
    // Comparing the attacker's lowest order with the defender's highest covers the layers between
    // them too.
    EXPECT_GT(flying[0], under[3]);  // even its lower face layer is over the defender's value text
    EXPECT_LT(flying[0], flying[1]);  // face up as before
    EXPECT_LT(flying[1], flying[2]);  // its own plate and text over its face
    EXPECT_LT(flying[2], flying[3]);
    Step(6);  // 0.2 s: at the target
    EXPECT_EQ(GetLayerOrders(attacker.get()), flying);
    // 16 frames, or 0.53 s, since the start.
    Step(10);  // past 0.45 s: home
    EXPECT_EQ(GetLayerOrders(attacker.get()), resting);
}

TEST_F(Combat, AValueCountOnACardDestroyedMidwayJustEnds) {
    OnBoard(0, {8}, {2});
    pf::NodeRef card = game->Lists().GetCardBatchList()[0];
    pf::RoutineHandle h = game->Scope().Start(anim->ShowAtk(card, 0, 1500, false, false, false));
    // A count to 1500 takes about 30 frames, so it is still in its early steps when the card goes.
    Step(3);
    card->Destroy();
    Step(5);
    // Only 8 frames have run, far fewer than the full count needs, so the routine must have ended
    // because of the destroyed card.
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(Faults(), 0);
}

TEST_F(Combat, ReleasingByPositionsReadsEachPositionAfterTheEarlierRemovals) {
    struct Case {
        std::vector<int> positions;
        std::vector<int> released, kept;  // card indices
    };
    // Each position is looked up in the list as it stands by then. With cards 1, 2, 3 the
    // positions 1, 1 release card 2, then card 3, which has moved up into its place.
    const Case cases[] = {
        {{0, 0}, {1, 2}, {3}},
        {{1, 1}, {2, 3}, {1}},
        {{0, 0, 0}, {1, 2, 3}, {}},
    };
    for (const Case& c : cases) {
        game->Lists().RemoveCards();
        OnBoard(0, {1, 2, 3}, {1, 2, 3});
        bool done = false;
        engine.scheduler.StartSignalled(
            [&](pf::Observer o) { return anim->Sacrifice(o, 0, &game->Lists().GetCardBatchList(), c.positions, 0.5f); },
            [&](bool) { done = true; });
        EXPECT_FALSE(done);  // reports one frame after its moves start
        // The cards change lists at once, before any frame has run; only their movement takes
        // time.
        ASSERT_EQ(game->Lists().GetCardGraveList().size(), c.released.size());
        for (size_t i = 0; i < c.released.size(); ++i) {
            EXPECT_EQ(Card(game->Lists().GetCardGraveList()[i]).index, c.released[i]);
            EXPECT_FALSE(Card(game->Lists().GetCardGraveList()[i]).Enabled());
        }
        ASSERT_EQ(game->Lists().GetCardBatchList().size(), c.kept.size());
        for (size_t i = 0; i < c.kept.size(); ++i) EXPECT_EQ(Card(game->Lists().GetCardBatchList()[i]).index, c.kept[i]);
        Step();
        EXPECT_TRUE(done);
        // With the frame before, 16 frames cover the 0.5 s move.
        Step(15);
        for (auto& g : game->Lists().GetCardGraveList())
            EXPECT_TRUE(Near(g->LocalPosition().xy(), ui->Layout().GetBatchCardPosition(0, 4), 0.5f));
    }
}

TEST_F(Combat, ReleasedCardsStackFaceUpAndStraightenInTheGraveyard) {
    const std::vector<int> slots = {1, 2};
    const std::vector<bool> def = {true, false};
    game->Dealer().CreateNewCard(1, 2, ui->Layout().GetCardLayout(1), {20, 12}, &slots, &def);
    // Both cards are fetched before the release, because it takes them out of this list.
    pf::NodeRef first = game->Lists().GetComputerCardBatchList()[0];
    pf::NodeRef second = game->Lists().GetComputerCardBatchList()[1];
    game->Scope().Start(anim->Sacrifice(pf::Observer(), 1, &game->Lists().GetComputerCardBatchList(), std::vector<int>{0, 0}, 0.3f));
    // The face lies one order above the cover, which makes the card face up. The second card's
    // pair is 5 higher, so the later release lies on top of the earlier one.
    EXPECT_EQ(CoverOrder(first.get()), -6);
    EXPECT_EQ(FaceOrder(first.get()), -5);
    EXPECT_EQ(CoverOrder(second.get()), -1);
    EXPECT_EQ(FaceOrder(second.get()), 0);
    // 10 frames are 0.33 s, just past the 0.3 s move.
    Step(10);
    EXPECT_FLOAT_EQ(first->LocalEulerRead().z, 0);  // the defending card is turned upright
    EXPECT_TRUE(Near(first->LocalPosition().xy(), ui->Layout().GetBatchCardPosition(1, 5), 0.5f));
    const std::vector<int> moved = {20, 12};
    auto cards = Events("card");
    // Also keeps the subtraction below from wrapping round, as the size is unsigned.
    ASSERT_GE(cards.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Counted from the end of the record, since earlier card events may stand before these
        // two.
        EXPECT_EQ(cards[cards.size() - 2 + i]["card"], moved[i]);
        EXPECT_EQ(cards[cards.size() - 2 + i]["to"], "grave");
        EXPECT_EQ(cards[cards.size() - 2 + i]["player"], 1);
    }
}

TEST_F(Combat, ReleasingOneCardFindsItByCardIndexInTheHand) {
    InHand({5, 24, 7});
    pf::NodeRef cost = game->Lists().GetCardList()[1];
    const Point before0 = game->Lists().GetCardList()[0]->AnchoredPosition();
    // A single number is a card index, not a place in the list as in the vector form: 24 finds the
    // second of three cards.
    game->Scope().Start(anim->Sacrifice(pf::Observer(), 0, &game->Lists().GetCardList(), 24, 0.2f));
    ASSERT_EQ(game->Lists().GetCardList().size(), 2u);
    EXPECT_EQ(Card(game->Lists().GetCardList()[0]).index, 5);
    EXPECT_EQ(Card(game->Lists().GetCardList()[1]).index, 7);
    // Read before any step: the first card must not jump when its neighbour leaves the hand.
    EXPECT_TRUE(Near(game->Lists().GetCardList()[0]->AnchoredPosition(), before0));
    ASSERT_EQ(game->Lists().GetCardGraveList().size(), 1u);
    EXPECT_TRUE(game->Lists().GetCardGraveList()[0] == cost);
    Step(7);
    EXPECT_TRUE(Near(cost->LocalPosition().xy(), ui->Layout().GetBatchCardPosition(0, 4), 0.5f));
}

// An attack or a delayed placement still running when the duel is left for the title ends there:
// it takes no life points from the next duel and logs nothing.
TEST_F(Combat, AnAttackOrPlacementCutOffByAReturnToTheTitleTouchesNothingAfter) {
    struct Case {
        const char* what;
        int framesBeforeReset;
    };
    // The hit comes at 0.1 s and the destruction at 1.1 s, so 1 frame falls before both and 10
    // frames, 0.33 s, between them. With 0 frames the attack is given a 0.3 s delay and is cut off
    // while waiting.
    const Case cases[] = {{"before the hit", 1}, {"after the hit, before the destruction", 10}, {"in its delay", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->Lists().RemoveCards();
        // Needed in each round, since the reset at the end of the round before has left the duel.
        Begin(1, 52);
        OnBoard(1, {0}, {7});
        OnBoard(0, {15}, {3});
        pf::NodeRef attacker = BoardCard(1, 0);
        pf::NodeRef waiting;
        game->Dealer().CreateNewCard(1, 1, ui->Layout().GetCardLayout(1), {12});
        waiting = game->Lists().GetComputerCardList()[0];
        game->Scope().Start(anim->AttackToCard(pf::Observer(), attacker, 1, 3, 7, 3, 1400, c.framesBeforeReset == 0 ? 0.3f : 0.0f));
        game->Scope().Start(anim->BatchCardToBoard(pf::Observer(), waiting, 1, 2, 0.5f, false));
        Step(c.framesBeforeReset);
        game->Reset().ResetState();
        // Drops what was logged up to the reset, so that the lines read at the end come from the
        // time after it.
        engine.log.ClearLines();
        // Two seconds is longer than the slowest case, 0.3 s of delay plus 1.1 s, so a routine
        // that lived on would have shown itself.
        Step(60);
        // In the second case the hit had already landed before the reset, so this also shows that
        // the reset restores the life points.
        EXPECT_EQ(Lp(ui, 0), 8000);
        EXPECT_EQ(Lp(ui, 1), 8000);
        EXPECT_TRUE(game->Lists().GetComputerCardBatchList().empty());
        EXPECT_TRUE(game->Lists().GetCardGraveList().empty());
        for (const auto& l : engine.log.Lines()) ADD_FAILURE() << "log: " << l;
    }
}
