// What a player could do to lock the tutorial, replayed through the automation protocol: the
// pause menu puts back what was on screen and holds every touch while time stands still; slots
// never drag; the title answers only on the title.
#include "tests/walkthrough.h"

using namespace duel;
using namespace walk;
using nlohmann::json;

namespace {

// What the popup layer shows, and the line of the script on screen.
struct Screen {
    bool root;
    std::vector<int> types;
    std::string script;
    bool operator==(const Screen&) const = default;
};
Screen ScreenOf(const Session& s) { return {s.popup->IsPopupActive(), s.popup->ShownTypes(), s.popup->ScriptText()}; }

bool MenuShown(const Session& s) {
    const pf::Node* menu = s.popup->GetPopupType(ScConst::POPUP_MENU);
    return menu && menu->ActiveInHierarchy();
}

void OpenMenu(Session& s) {
    s.Tap("btnMenu");
    ASSERT_TRUE(MenuShown(s));
    ASSERT_EQ(s.engine.clock.timeScale, 0.0);
}

void Continue(Session& s) {
    s.Tap("Menu/btnBack");
    EXPECT_FALSE(MenuShown(s));
    EXPECT_EQ(s.engine.clock.timeScale, 1.0);
}

// A session started in test mode at a state, once the popup it waits for is up.
struct AtState {
    int state, deck, popup;
};

void PrintTo(const AtState& a, std::ostream* os) { *os << "state " << a.state << " deck " << a.deck; }

class ContinueAt : public ::testing::TestWithParam<AtState> {};

}  // namespace

// Continue shows exactly what was on screen, and the duel goes on from there: the text box, the
// deck choice and the lesson card all come back.
TEST_P(ContinueAt, PutsBackWhatWasOnScreenAndTheDuelGoesOn) {
    const AtState& at = GetParam();
    Session s(at.state, at.deck);
    ASSERT_TRUE(s.started) << s.startError;
    s.Step(2);
    s.WaitFor({{"popup", at.popup}}, 400);
    s.Step(3);
    const Screen before = ScreenOf(s);
    if (at.state == 6) { EXPECT_EQ(before.types, (std::vector<int>{ScConst::POPUP_SCRIPT, ScConst::POPUP_SCALE_UP})); }
    OpenMenu(s);
    s.Step(30);
    Continue(s);
    EXPECT_TRUE(ScreenOf(s) == before);
    if (at.popup == ScConst::POPUP_SELECT_DECK) {
        s.Tap("btnSelect_N");
        EXPECT_EQ(s.game->GetStateNum(), 4);
    } else {
        s.Tap("Script");
        EXPECT_NE(s.popup->ScriptText(), before.script);  // the next line
    }
    ExpectCleanLog(s);
}

INSTANTIATE_TEST_SUITE_P(States, ContinueAt,
                         ::testing::Values(AtState{2, 0, ScConst::POPUP_SCRIPT}, AtState{3, 1, ScConst::POPUP_SELECT_DECK},
                                           AtState{4, 0, ScConst::POPUP_SCRIPT}, AtState{6, 1, ScConst::POPUP_SCRIPT}),
                         [](const ::testing::TestParamInfo<AtState>& i) {
                             return "State" + std::to_string(i.param.state) + "Deck" + std::to_string(i.param.deck);
                         });

// While the menu is open neither the armed deck nor a card's drag reaches the board; after
// Continue both work.
TEST(PauseMenu, HoldsEveryTouchAndDragBeneathIt) {
    Session s(5, 0);
    ASSERT_TRUE(s.started) << s.startError;
    PlayOnFromTheDealtBoard(s);
    s.TouchThrough(2);  // the deck is armed
    OpenMenu(s);
    TapSlot(s, ScConst::PLAYER, 9);
    s.Drag({650, 995}, {360, 640});
    s.Step(60);
    EXPECT_EQ(s.game->Lists().GetCardList().size(), 4u);
    EXPECT_TRUE(MenuShown(s));
    EXPECT_EQ(s.engine.clock.timeScale, 0.0);
    Continue(s);
    TapSlot(s, ScConst::PLAYER, 9);
    s.WaitFor({{"state", 6}}, 120);
    EXPECT_EQ(s.game->Lists().GetCardList().size(), 5u);

    Session placing(8, 1);
    ASSERT_TRUE(placing.started) << placing.startError;
    PlayOnFromTheDealtBoard(placing);
    placing.TouchThrough(5);  // the hand is released: arrows point at the slots
    OpenMenu(placing);
    EXPECT_EQ(DragArrowedCards(placing), 2);
    EXPECT_TRUE(placing.game->Lists().GetCardBatchList().empty());
    Continue(placing);
    EXPECT_EQ(DragArrowedCards(placing), 2);
    EXPECT_EQ(placing.game->Lists().GetCardBatchList().size(), 2u);
    ExpectCleanLog(s);
    ExpectCleanLog(placing);
}

// The menu opened on the very frame a popup comes up, or a state entered beneath it (a routine
// that waits one frame runs while time stands still): the menu stays on top with time at 0, and
// Continue shows what came meanwhile.
TEST(PauseMenu, StaysOnTopOfWhatComesBeneathIt) {
    long shownAt = 0;
    {
        Session first;
        first.Step(1);
        first.Tap("imgTitleBackground");
        first.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 200);
        shownAt = long(first.engine.clock.frame);
    }
    Session s;
    s.Step(1);
    s.Tap("imgTitleBackground");
    s.WaitFor({{"state", 2}}, 60);
    s.Step(int(shownAt - long(s.engine.clock.frame)) - 2);
    s.Tap("btnMenu");  // pressed on the frame before the popup, clicked on its frame
    ASSERT_EQ(long(s.engine.clock.frame), shownAt);
    EXPECT_TRUE(MenuShown(s));
    EXPECT_EQ(s.engine.clock.timeScale, 0.0);
    EXPECT_TRUE(s.popup->IsPopupActive());
    s.game->NextState();  // the welcome text's end, as if it ran beneath the menu
    EXPECT_EQ(s.game->GetStateNum(), 3);
    EXPECT_TRUE(MenuShown(s));
    EXPECT_EQ(s.engine.clock.timeScale, 0.0);
    Continue(s);
    EXPECT_EQ(s.popup->ShownTypes(), std::vector<int>{ScConst::POPUP_SELECT_DECK});
    EXPECT_TRUE(s.popup->IsPopupActive());
    ExpectCleanLog(s);
}

// T closes the menu before it enters the next state; Z and X wait while the menu holds time.
TEST(PauseMenu, DebugKeysNeverLeaveTimeStillWithoutTheMenu) {
    Session s(4, 0);
    ASSERT_TRUE(s.started) << s.startError;
    s.Step(2);
    OpenMenu(s);
    for (const char* key : {"Z", "X"}) {
        EXPECT_EQ(s.Run({{"cmd", "key"}, {"key", key}})["ok"], true);
        EXPECT_EQ(s.engine.clock.timeScale, 0.0) << key;
        EXPECT_TRUE(MenuShown(s)) << key;
    }
    EXPECT_EQ(s.Run({{"cmd", "key"}, {"key", "T"}})["ok"], true);
    EXPECT_EQ(s.game->GetStateNum(), 5);
    EXPECT_FALSE(MenuShown(s));
    EXPECT_EQ(s.engine.clock.timeScale, 1.0);
    OpenMenu(s);
    s.Tap("Menu/btnMain");  // back to the title: no menu there, time runs
    EXPECT_EQ(s.game->GetStateNum(), 0);
    EXPECT_FALSE(MenuShown(s));
    EXPECT_EQ(s.engine.clock.timeScale, 1.0);
    ExpectCleanLog(s);
}

// A drag that starts on a slot (the deck, a summon target) moves nothing: the deck still draws
// and a card still lands on the slot its arrow points at.
TEST(Slots, NeverDrag) {
    Session s(5, 1);
    ASSERT_TRUE(s.started) << s.startError;
    PlayOnFromTheDealtBoard(s);
    s.TouchThrough(2);
    const pf::Node& deck = *s.ui->Layout().GetBatchCard(ScConst::PLAYER, 9);
    const json before = app::Automation::ScreenRect(s.engine, deck);
    s.Drag(ScreenCentre(s, deck), {300, 500});
    EXPECT_EQ(app::Automation::ScreenRect(s.engine, deck), before);
    TapSlot(s, ScConst::PLAYER, 9);
    s.WaitFor({{"state", 6}}, 120);

    Session placing(8, 0);
    ASSERT_TRUE(placing.started) << placing.startError;
    PlayOnFromTheDealtBoard(placing);
    placing.TouchThrough(5);
    for (int slot : {1, 2, 3}) placing.Drag(ScreenCentre(placing, *placing.ui->Layout().GetBatchCard(0, slot)), {360, 300});
    EXPECT_EQ(DragArrowedCards(placing), 3);
    EXPECT_EQ(placing.game->Lists().GetCardBatchList().size(), 3u);
    ExpectCleanLog(s);
    ExpectCleanLog(placing);
}

// The title starts the tutorial only from the title screen: a test-mode jump to state 1 enters
// it once, and in later states the title is gone and touching where it was does nothing.
TEST(Title, AnswersOnlyOnTheTitleScreen) {
    Session s(1, 0);
    ASSERT_TRUE(s.started) << s.startError;
    s.Step(2);
    TapAt(s, {360, 640});
    s.WaitFor({{"state", 2}}, 60);
    EXPECT_EQ(StatesEntered(s.engine), (std::vector<int>{0, 1, 2}));

    Session later(3, 1);
    ASSERT_TRUE(later.started) << later.startError;
    later.Step(2);
    EXPECT_EQ(later.Run({{"cmd", "find"}, {"node", "imgTitleBackground"}})["active"], false);
    later.Tap("imgTitleBackground");
    later.Step(40);
    EXPECT_EQ(later.game->GetStateNum(), 3);
    EXPECT_EQ(StatesEntered(later.engine), (std::vector<int>{0, 3}));
    ExpectCleanLog(s);
    ExpectCleanLog(later);
}
