// A press the window loses (focus lost, hidden, minimised, the pointer gone, the app in the
// background, a cancelled touch) ends as a release on nothing: a held card goes home, nothing is
// clicked, and the next press is a press of its own.
#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/duel_record.h"
#include "app/recorder.h"
#include "app/runner.h"
#include "platform/window.h"
#include "tests/walkthrough.h"

using namespace duel;
using namespace walk;

namespace {

// The names the "window" command takes. The same six stand, in the same order, in the error text
// that ABadWindowEventIsAnErrorAnswerAndRunsNoFrame compares, so a change here needs one there.
const char* const kWindowEvents[] = {"focus-lost", "hidden", "minimized", "pointer-left", "background", "touch-cancel"};

json Pointer(Session& s, const char* cmd, pf::Vec2 p) { return s.Run({{"cmd", cmd}, {"x", p.x}, {"y", p.y}}); }

// Deck 0's state 8 read through to its drags: a hand card with its arrow, and the slot it points at.
struct ArmedDrag {
    // Set in the same step that makes slot 0 or more; while slot is -1 there is no card to use, so
    // callers assert on slot first.
    pf::NodeRef card;
    int slot = -1;
};
// Runs 152 frames, then up to 900 rounds, each of which looks for a hand card with an arrow and
// otherwise taps the script popup or runs one frame. If the rounds run out, slot is still
// negative.
ArmedDrag ReachTheDrags(Session& s) {
    s.Step(152);
    ArmedDrag d;
    for (int i = 0; i < 900 && d.slot < 0; ++i) {
        // The guard on d.slot keeps the first card found: a card without an arrow puts a negative
        // number in slot and the search goes on, while a match stops later cards from overwriting
        // it.
        for (const auto& c : s.game->Lists().GetCardList())
            if (d.slot < 0 && (d.slot = SlotArrowPointsAt(s, c)) >= 0) d.card = c;
        // Leaves before the popup is touched, so no tap or frame carries the game past the moment
        // when the arrow is shown.
        if (d.slot >= 0) break;
        const pf::Node* script = s.popup->GetPopupType(ScConst::POPUP_SCRIPT);
        // The popup is tapped only while it is shown and its button has a listener; until then the
        // game gets a frame to move on by itself.
        if (script->ActiveInHierarchy() && script->Get<pf::Button>()->ListenerCount() > 0) s.Tap("Script");
        else s.Step(1);
    }
    return d;
}

// Compares node addresses, so another card with the same contents does not count.
bool Holds(const CardList& list, const pf::NodeRef& card) {
    return std::any_of(list.begin(), list.end(), [&](const pf::NodeRef& c) { return c.get() == card.get(); });
}

// Every card object of the duel's lists, each once.
std::vector<const pf::Node*> AllCards(const CardLists& l) {
    std::vector<const pf::Node*> all;
    for (const CardList* list : {&l.GetCardList(), &l.GetCardBatchList(), &l.GetCardGraveList(), &l.GetComputerCardList(),
                                 &l.GetComputerCardBatchList(), &l.GetComputerCardGraveList()})
        for (const auto& c : *list) all.push_back(c.get());
    // Sorted so that a card moving from one list to another leaves the result equal. Repeats are
    // kept: a card held by two lists appears twice, which is how a doubled card shows up in a
    // comparison.
    std::sort(all.begin(), all.end());
    return all;
}

}  // namespace

// Each event gets a session of its own. The card is dragged over its slot, the press is lost, its
// late moves and release are sent, and then a whole drag must still place the same card.
TEST(LostPointer, EachWindowEventSendsAHeldCardHomeAndTheNextDragPlacesIt) {
    for (const char* event : kWindowEvents) {
        SCOPED_TRACE(event);
        Session s(8, 0);
        ASSERT_TRUE(s.started) << s.startError;
        const ArmedDrag d = ReachTheDrags(s);
        ASSERT_GE(d.slot, 0) << "no card to drag";
        // Both points are taken before the press, while the card still lies in the hand; once it
        // follows the pointer, its centre is no longer where the second drag must start.
        const pf::Vec2 from = Centre(s.engine, *d.card), to = Centre(s.engine, *s.ui->Layout().GetBatchCard(0, d.slot));
        const Point home = d.card->AnchoredPosition();
        const std::vector<const pf::Node*> cards = AllCards(s.game->Lists());
        const size_t hand = s.game->Lists().GetCardList().size(), board = s.game->Lists().GetCardBatchList().size();
        // Held by a press and moves, right over its target slot, where a release would place it.
        EXPECT_EQ(Pointer(s, "press", from)["ok"], true);
        // Six equal moves: i = 3 is halfway and i = 6 is the slot's centre.
        for (int i = 1; i <= 6; ++i) EXPECT_EQ(Pointer(s, "move", from + (to - from) * (float(i) / 6))["ok"], true);
        // Without a drag really under way, the checks below would pass on a card that had never
        // left the hand.
        ASSERT_TRUE(CardOf(d.card, "test").isDrag);
        ASSERT_GT(pf::Distance(d.card->AnchoredPosition(), home), 50.0f) << "the card did not follow the finger";

        json a = s.Run({{"cmd", "window"}, {"event", event}});
        EXPECT_EQ(a["ok"], true) << a.dump();
        EXPECT_EQ(a["event"], event);
        // No Step comes between the command and these checks, so by the time it answers the press
        // must be over and the card home.
        EXPECT_FALSE(s.engine.events.PointerDown());
        EXPECT_FALSE(CardOf(d.card, "test").isDrag);
        EXPECT_EQ(d.card->AnchoredPosition(), home) << "not back on its hand place";
        // The late release and moves of the lost press reach nothing: the card is neither placed
        // nor carried off.
        EXPECT_EQ(Pointer(s, "move", to + pf::Vec2{30, 0})["ok"], true);
        EXPECT_EQ(Pointer(s, "release", to)["ok"], true);
        s.Step(15);
        EXPECT_EQ(d.card->AnchoredPosition(), home);
        EXPECT_TRUE(Holds(s.game->Lists().GetCardList(), d.card));
        EXPECT_FALSE(Holds(s.game->Lists().GetCardBatchList(), d.card));
        EXPECT_EQ(s.game->Lists().GetCardList().size(), hand);
        EXPECT_EQ(s.game->Lists().GetCardBatchList().size(), board);
        EXPECT_EQ(AllCards(s.game->Lists()), cards) << "a card was lost or doubled";
        EXPECT_TRUE(EventsOf(s.engine, "hint").empty()) << "a lost press is no wrong drop";
        EXPECT_EQ(SlotArrowPointsAt(s, d.card), d.slot) << "its arrow is not shown again";

        // The next press is a press of its own: the drag it starts places the card.
        s.Drag(from, to);
        s.Step(10);
        EXPECT_TRUE(Holds(s.game->Lists().GetCardBatchList(), d.card));
        EXPECT_FALSE(Holds(s.game->Lists().GetCardList(), d.card));
        // The card has changed lists by now, yet the sorted set over all six lists must be the
        // same as before the first press.
        EXPECT_EQ(AllCards(s.game->Lists()), cards);
        ExpectCleanLog(s);
    }
}

TEST(LostPointer, AWindowEventWithNothingHeldOrAHeldButtonClicksNothing) {
    Session s;
    ASSERT_TRUE(s.started) << s.startError;
    s.Step(40);
    EXPECT_EQ(s.Run({{"cmd", "window"}, {"event", "hidden"}})["ok"], true);  // nothing held: nothing happens
    EXPECT_EQ(s.game->GetStateNum(), 0);
    // The title's touch (its button's click) is a press and a release on it; a press the window
    // lost clicks nothing.
    const pf::Vec2 title = Centre(s.engine, *s.host.tutorial.Controller()->Find("imgTitleBackground"));
    EXPECT_EQ(Pointer(s, "press", title)["ok"], true);
    EXPECT_EQ(s.Run({{"cmd", "window"}, {"event", "focus-lost"}})["ok"], true);
    // The release lands on the title itself, so only the loss of the press keeps the pair from
    // counting as a click.
    EXPECT_EQ(Pointer(s, "release", title)["ok"], true);
    s.Step(5);
    EXPECT_EQ(s.game->GetStateNum(), 0);
    // The counter-check: the same title does react to a full tap, so the state staying 0 above was
    // the lost press and not a title that ignores touches.
    s.Tap("imgTitleBackground");
    EXPECT_EQ(s.game->GetStateNum(), 1) << "the next touch is not a touch of its own";
    ExpectCleanLog(s);
}

// The four bad commands have no event, an unknown name, a number, and a known name in the wrong
// case; names must match exactly. No Step is run first, so a frame run by any of them would move
// the clock off 0.
TEST(LostPointer, ABadWindowEventIsAnErrorAnswerAndRunsNoFrame) {
    Session s;
    ASSERT_TRUE(s.started) << s.startError;
    for (const json& cmd : {json{{"cmd", "window"}}, json{{"cmd", "window"}, {"event", "resized"}},
                            json{{"cmd", "window"}, {"event", 3}}, json{{"cmd", "window"}, {"event", "Focus-Lost"}}}) {
        json a = s.Run(cmd);
        EXPECT_EQ(a["ok"], false) << cmd.dump();
        EXPECT_EQ(a.value("error", ""), "\"event\" must be one of focus-lost, hidden, minimized, pointer-left, background, "
                                        "touch-cancel")
            << cmd.dump();
        EXPECT_EQ(s.engine.clock.frame, 0) << cmd.dump();
    }
    // A cancel sent in an input frame is the same event; a bad one is refused.
    EXPECT_EQ(s.Run({{"cmd", "input"}, {"pointer", {{{"cancel", {1, 2}}}}}})["ok"], true);
    // "cancel" takes an x and y pair, as in the line above; a single number is refused, and the
    // error names the key.
    json bad = s.Run({{"cmd", "input"}, {"pointer", {{{"cancel", 1}}}}});
    EXPECT_EQ(bad["ok"], false);
    EXPECT_NE(bad.value("error", "").find("\"cancel\""), std::string::npos) << bad.dump();
}

// A session with a lost press replays to the same trace, and the kept duel's record reads it back.
TEST(LostPointer, ALostPressIsRecordedAndReplaysTheSame) {
    const std::string record = (std::filesystem::path(::testing::TempDir()) / "lost_pointer_session.txt").string();
    const std::string replayed = (std::filesystem::path(::testing::TempDir()) / "lost_pointer_replay.jsonl").string();
    {
        app::Recorder recorder;
        std::string error;
        // The state and deck written here must agree with Session s(8, 0) and with the arguments
        // of the replay below, or the replay would start from another duel.
        ASSERT_TRUE(recorder.Open(record, " --seed 1 --state 8 --deck 0", &error)) << error;
        Session s(8, 0);
        ASSERT_TRUE(s.started) << s.startError;
        // Hooked up before the first Step, so the record holds the input from the first frame on.
        // The lambda keeps a reference to recorder, which is declared before the session and so
        // outlives it.
        s.onFrame = [&recorder](const pf::InputFrame& in) { recorder.Frame(in); };
        const ArmedDrag d = ReachTheDrags(s);
        ASSERT_GE(d.slot, 0);
        const pf::Vec2 from = Centre(s.engine, *d.card), to = Centre(s.engine, *s.ui->Layout().GetBatchCard(0, d.slot));
        Pointer(s, "press", from);
        Pointer(s, "move", to);
        EXPECT_EQ(s.Run({{"cmd", "window"}, {"event", "touch-cancel"}})["ok"], true);
        Pointer(s, "release", to);
        s.Drag(from, to);
        s.Step(20);
        // Closed before the replay opens the same file as its script.
        recorder.Close();
        std::istringstream none;
        std::ostringstream out, err;
        ASSERT_EQ(app::RunWithArgs({"--headless", "--seed", "1", "--state", "8", "--deck", "0", "--script", record, "--trace",
                                    replayed},
                                   none, out, err),
                  0)
            << err.str();
        EXPECT_EQ(out.str().find("\"ok\":false"), std::string::npos) << out.str();
        std::vector<json> got;
        std::ifstream in(replayed);
        for (std::string l; std::getline(in, l);) got.push_back(json::parse(l));
        // The first and last lines of the trace file have no match in Kept() and are dropped
        // below; taking them from a vector with fewer than two lines would be undefined.
        ASSERT_GE(got.size(), 2u);
        got.erase(got.begin());
        got.pop_back();
        EXPECT_EQ(got, s.engine.trace.Kept());
    }
    // The kept duel's record: the cancel reads back, and the finger counts as up after it.
    app::DuelRecord rec;
    rec.header = app::DuelRecord::Header(1, 1.0);
    pf::InputFrame press, cancel;
    press.pointer = {{pf::PointerEvent::Down, {100, 200}}};
    cancel.pointer = {{pf::PointerEvent::Cancel, {120.5f, 210}}};
    rec.AddFrame(press);
    rec.AddFrame(cancel);
    pf::Vec2 at;
    EXPECT_FALSE(rec.PointerDownAfter(rec.frames, &at));
    app::DuelRecord back;
    std::string why;
    ASSERT_TRUE(app::DuelRecord::Parse(rec.Text(), back, &why)) << why;
    // One entry for each frame added, so entries[1] is the cancel.
    ASSERT_EQ(back.entries.size(), 2u);
    const pf::InputFrame read = app::DuelRecord::InputOf(back.entries[1].data);
    ASSERT_EQ(read.pointer.size(), 1u);
    EXPECT_EQ(read.pointer[0].kind, pf::PointerEvent::Cancel);
    // The fraction has to survive the trip through text; 120.5 is exact in a float, so plain
    // equality will do.
    EXPECT_EQ(read.pointer[0].pos, (pf::Vec2{120.5f, 210}));
    for (const auto& p : {record, replayed}) std::filesystem::remove(p);
}

// The window turns SDL's own events into the lost press: each of them ends a press held by the
// mouse or a finger, and the release that comes late, and the moves before it, are dropped.
TEST(WindowEvents, EachWayOfLosingTheWindowEndsTheHeldPress) {
    // getenv gives null for an unset variable, which must be ruled out before a std::string is
    // built from it.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy for a window without a display";
    pf::Window w;
    std::string err;
    ASSERT_TRUE(w.Open("test", 720, 1280, &err)) << err;
    const Uint32 id = SDL_GetWindowID(w.Handle());
    // Drains the queue once and returns the kinds alone, for comparing sequences, next to the full
    // events, for their positions. Keys and quit are dropped.
    auto poll = [&w] {
        std::vector<pf::PointerEvent> pointer;
        std::vector<int> keys;
        bool quit = false;
        w.Poll(pointer, keys, quit);
        std::vector<pf::PointerEvent::Kind> kinds;
        for (const auto& e : pointer) kinds.push_back(e.kind);
        return std::make_pair(kinds, pointer);
    };
    // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
    // number on failure. The ASSERT leaves only this lambda, not the test.
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    auto button = [&](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        push(e);
    };
    auto motion = [&](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    };
    // SDL gives finger positions as fractions of the window: 0.2 and 0.3 of 720 by 1280 are 144
    // and 384. The ids stay the same, so down, motion and up belong to one finger.
    auto finger = [&](Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 7;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = id;
        push(e);
    };
    struct Case {
        const char* what;
        // 0 stands for no SDL event: lose() then calls PostPointerLost instead. windowEvent is
        // read only when this is SDL_WINDOWEVENT.
        Uint32 type;
        Uint8 windowEvent;
        bool endsATouch;  // the pointer leaving is the mouse's
    };
    const Case cases[] = {
        {"focus lost", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, true},
        {"hidden", SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, true},
        {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, true},
        {"pointer left", SDL_WINDOWEVENT, SDL_WINDOWEVENT_LEAVE, false},
        {"going to the background", SDL_APP_WILLENTERBACKGROUND, 0, true},
        {"in the background", SDL_APP_DIDENTERBACKGROUND, 0, true},
        {"the page saw the touch cancelled", 0, 0, true},
    };
    using K = std::vector<pf::PointerEvent::Kind>;
    auto lose = [&](const Case& c) {
        if (c.type == 0) return pf::Window::PostPointerLost();
        SDL_Event e{};
        e.type = c.type;
        if (c.type == SDL_WINDOWEVENT) {
            e.window.windowID = id;
            e.window.event = c.windowEvent;
        }
        push(e);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mouse.
        button(SDL_MOUSEBUTTONDOWN, 100, 200);
        motion(150, 260);
        // Polled before the loss, so that the next poll holds the cancel alone.
        EXPECT_EQ(poll().first, (K{pf::PointerEvent::Down, pf::PointerEvent::Move}));
        lose(c);
        auto [kinds, events] = poll();
        ASSERT_EQ(kinds, K{pf::PointerEvent::Cancel});
        EXPECT_EQ(events[0].pos, w.WindowToCanvas(150, 260)) << "where the pointer was last";
        // With no press held any more, a second loss must not add another cancel; the poll after
        // the late release checks this too, as it expects nothing at all.
        lose(c);  // once is enough
        motion(170, 280);
        button(SDL_MOUSEBUTTONUP, 170, 280);
        EXPECT_EQ(poll().first, K{}) << "the late release of the lost press";
        button(SDL_MOUSEBUTTONDOWN, 100, 200);
        button(SDL_MOUSEBUTTONUP, 100, 200);
        EXPECT_EQ(poll().first, (K{pf::PointerEvent::Down, pf::PointerEvent::Up})) << "the next press";
        // A finger.
        finger(SDL_FINGERDOWN, 0.2f, 0.3f);
        EXPECT_EQ(poll().first, K{pf::PointerEvent::Down});
        lose(c);
        // The mouse leaving the window does not touch a finger's press: it goes on and ends with
        // an ordinary Up, so the cancel checks below are skipped.
        if (!c.endsATouch) {
            EXPECT_EQ(poll().first, K{});
            finger(SDL_FINGERUP, 0.2f, 0.3f);
            EXPECT_EQ(poll().first, K{pf::PointerEvent::Up});
            continue;
        }
        EXPECT_EQ(poll().first, K{pf::PointerEvent::Cancel});
        finger(SDL_FINGERMOTION, 0.25f, 0.3f);
        finger(SDL_FINGERUP, 0.25f, 0.3f);
        EXPECT_EQ(poll().first, K{});
        // The same finger id goes down again, so a lost touch must not leave that id ignored.
        finger(SDL_FINGERDOWN, 0.2f, 0.3f);
        EXPECT_EQ(poll().first, K{pf::PointerEvent::Down});
        finger(SDL_FINGERUP, 0.2f, 0.3f);
        EXPECT_EQ(poll().first, K{pf::PointerEvent::Up});
    }
}

// A press held still for 15 frames brings up CardPreview. Losing the press must hide it at once,
// and the late release on the card must count neither as a touch nor as a wrong drop.
TEST(LostPointer, ACardShownCloserByAHeldFingerIsPutAwayWithoutATouch) {
    Session s(8, 0);
    ASSERT_TRUE(s.started) << s.startError;
    s.Step(150);
    const pf::Vec2 at = Centre(s.engine, *s.game->Lists().GetCardList()[0]);
    EXPECT_EQ(Pointer(s, "press", at)["ok"], true);
    s.Step(15);  // past the hold time
    auto shown = [&s] { return s.Run({{"cmd", "find"}, {"node", "CardPreview"}})["active"] == true; };
    ASSERT_TRUE(shown());
    EXPECT_EQ(s.Run({{"cmd", "window"}, {"event", "background"}})["ok"], true);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(s.engine.events.PointerDown());
    EXPECT_EQ(Pointer(s, "release", at)["ok"], true);
    EXPECT_TRUE(EventsOf(s.engine, "hint").empty());
    ExpectCleanLog(s);
}
