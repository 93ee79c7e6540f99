// Timing rules: timed steps, routines, signalled routines, time scale, subscriptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"

using namespace pf;

namespace {

// At this step 0.1 s is 3 frames and 1 s is 30, which is where the frame counts below come from.
constexpr double kDt = 1.0 / 30.0;

// The framework builds a new fixture for each test, so the clock, the scheduler and the log start
// fresh and frame numbers count from the test's own first Step.
struct TimeTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> log;
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(kDt, {});
    }
    // Frames until `done` turns true (at most `limit`), counting the frame that did it.
    int FramesUntil(const bool& done, int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (done) return i;
        }
        return -1;
    }
};

// The coroutine keeps a reference to the log across its wait and not a copy, so the vector has to
// outlive the routine. The same holds for the reference parameters of the routines below.
Routine Record(std::vector<std::string>& log, double wait) {
    log.push_back("begin");
    co_await Wait(wait);
    log.push_back("after wait");
}

Routine SetAfter(bool& flag, double wait) {
    co_await Wait(wait);
    flag = true;
}

// Each pass logs first and then waits, so n passes take n further frames to finish: with n = 2,
// "frame 0" comes in the starting call, "frame 1" one frame later and the end one frame after
// that.
Routine Frames(std::vector<std::string>& log, int n) {
    for (int i = 0; i < n; ++i) {
        log.push_back("frame " + std::to_string(i));
        co_await NextFrame();
    }
}

Routine Nested(std::vector<std::string>& log) {
    log.push_back("outer begin");
    co_await Frames(log, 2);
    log.push_back("outer end");
}

// Reporting does not end the routine. The continuation runs inside Report, between the two log
// lines, and the routine then goes on to its next wait.
Routine Signalled(Observer obs, std::vector<std::string>& log, double wait) {
    co_await Wait(wait);
    log.push_back("report");
    obs.Report(true);
    log.push_back("after report");
    co_await NextFrame();
    log.push_back("end");
}

// The first wait moves the fault out of the starting call and into a frame, where the scheduler
// has to deal with it. Index 3 of an empty vector makes At raise the fault, so the last line is
// not reached.
Routine Throws(std::vector<std::string>& log) {
    co_await NextFrame();
    std::vector<int> empty;
    log.push_back("before fault");
    At(empty, 3, "test lookup");
    log.push_back("unreachable");
}

}  // namespace

// Starting a routine runs it up to its first wait before Start returns, so no frame is needed for
// "begin".
TEST_F(TimeTest, RoutineRunsItsFirstStepInsideTheStartingCall) {
    engine.scheduler.Start(Record(log, 1.0));
    EXPECT_EQ(log, std::vector<std::string>{"begin"});
}

TEST_F(TimeTest, ZeroMillisecondStepRunsOnTheNextFrameNeverInsideTheCall) {
    bool ran = false;
    // The returned handle is dropped here and the step still runs, so letting go of a handle does
    // not cancel what it stands for.
    engine.scheduler.AfterMs(0, [&] { ran = true; });
    EXPECT_FALSE(ran);
    Step();
    EXPECT_TRUE(ran);
}

// A step of zero delay added while steps are running must not join the same pass, or a step that
// keeps rescheduling itself would hold the frame forever. It runs in frame 2, and innerFrame stays
// 0 until then.
TEST_F(TimeTest, TimedStepScheduledFromATimedStepWaitsForALaterFrame) {
    int innerFrame = 0;
    engine.scheduler.AfterMs(0, [&] { engine.scheduler.AfterMs(0, [&] { innerFrame = int(engine.clock.frame); }); });
    Step();
    EXPECT_EQ(innerFrame, 0);
    Step();
    EXPECT_EQ(innerFrame, 2);
}

TEST_F(TimeTest, WaitsAndStepsResumeOnTheFirstFrameAtOrAfterTheirTime) {
    struct Case {
        double seconds;
        double scale;
        int frames;
    };
    // 1/30 s per frame: 0.1 s needs 3 frames, 0.11 s needs 4; scale 5 ends 1 s after 6 frames.
    const Case cases[] = {{0.1, 1, 3}, {0.11, 1, 4}, {1.0, 1, 30}, {1.0, 5, 6}, {0.0, 1, 1}, {0.5, 2, 8}};
    for (const Case& c : cases) {
        // Each case has its own engine, so neither clock nor scale carries over, and the scale is
        // set before anything is scheduled.
        Engine e;
        e.clock.timeScale = c.scale;
        bool routineDone = false, stepDone = false;
        e.scheduler.Start(SetAfter(routineDone, c.seconds));
        e.scheduler.AfterSeconds(c.seconds, [&] { stepDone = true; });
        int routineAt = -1, stepAt = -1;
        for (int f = 1; f <= 100 && (routineAt < 0 || stepAt < 0); ++f) {
            e.Frame(kDt, {});
            // Only the first frame in which the flag is seen is kept; a value of -1 left over
            // after 100 frames means it was not reached.
            if (routineDone && routineAt < 0) routineAt = f;
            if (stepDone && stepAt < 0) stepAt = f;
        }
        EXPECT_EQ(routineAt, c.frames) << c.seconds << " s at scale " << c.scale;
        EXPECT_EQ(stepAt, c.frames) << c.seconds << " s at scale " << c.scale;
    }
}

// Steps, waits and tweens share the scaled clock. The 100 frozen frames add nothing, so after the
// scale returns to 1 all three still need their full 0.1 s, which is 3 frames.
TEST_F(TimeTest, TimeScaleZeroFreezesStepsWaitsAndTweens) {
    bool step = false, wait = false;
    auto node = Node::Create("n");
    engine.Root()->AddChild(node);
    engine.scheduler.AfterMs(100, [&] { step = true; });
    engine.scheduler.Start(SetAfter(wait, 0.1));
    engine.tweens.MoveLocal(node.get(), {100, 0, 0}, 0.1, Ease::Linear);
    engine.clock.timeScale = 0;
    Step(100);
    EXPECT_FALSE(step);
    EXPECT_FALSE(wait);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 0);
    engine.clock.timeScale = 1;
    Step(3);
    EXPECT_TRUE(step);
    EXPECT_TRUE(wait);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 100);
}

// The outer routine resumes in the same frame in which the inner one finishes, so "outer end"
// comes after two frames and not three.
TEST_F(TimeTest, NextFrameAndNestedRoutines) {
    engine.scheduler.Start(Nested(log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer begin", "frame 0"}));
    Step();
    EXPECT_EQ(log.back(), "frame 1");
    Step();
    EXPECT_EQ(log.back(), "outer end");
}

// The wait would be over after 3 frames; running 10 shows that the stopped routine is not resumed
// late either.
TEST_F(TimeTest, StoppedRoutineNeverRunsCodeAfterItsWait) {
    RoutineHandle h = engine.scheduler.Start(Record(log, 0.1));
    EXPECT_TRUE(h.IsRunning());
    h.Stop();
    EXPECT_FALSE(h.IsRunning());
    Step(10);
    EXPECT_EQ(log, std::vector<std::string>{"begin"});
    h.Stop();  // stopping twice is harmless
}

// The continuation is called at the report, inside the routine's own step, so its entry lands
// before "after report". The routine carries on afterwards and ends one frame later.
TEST_F(TimeTest, SignalledRoutineRunsItsContinuationAtTheReport) {
    std::vector<std::string>* l = &log;
    Subscription s = engine.scheduler.StartSignalled([l](Observer o) { return Signalled(o, *l, 0.1); },
                                                    [l](bool v) { l->push_back(v ? "continuation" : "false"); });
    Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"report", "continuation", "after report"}));
    Step();
    EXPECT_EQ(log.back(), "end");
}

TEST_F(TimeTest, DisposingASignalledRoutineStopsItAndItsContinuationNeverRuns) {
    std::vector<std::string>* l = &log;
    Subscription s = engine.scheduler.StartSignalled([l](Observer o) { return Signalled(o, *l, 0.1); },
                                                    [l](bool) { l->push_back("continuation"); });
    Step(1);
    // Only one of the three frames of the wait has passed, so the routine has not reported yet.
    // The empty log shows that both the routine and its continuation are gone.
    s.Dispose();
    Step(10);
    EXPECT_TRUE(log.empty());
}

TEST_F(TimeTest, DisposingATimedStepBeforeItIsDueMeansItNeverRuns) {
    bool ran = false;
    // 50 ms falls due in the second frame, at about 67 ms, so the single Step before the disposal
    // is too early for it.
    Subscription s = engine.scheduler.AfterMs(50, [&] { ran = true; });
    Step();
    s.Dispose();
    Step(10);
    EXPECT_FALSE(ran);
}

TEST_F(TimeTest, DisposingTheListFromInsideOneOfItsOwnCallbacks) {
    // A step that disposes the list it is in: its siblings never run, it runs to its end.
    SubscriptionList list;
    std::vector<std::string>* l = &log;
    list.Add(engine.scheduler.AfterMs(0, [&list, l] {
        l->push_back("first begins");
        // The running step is itself in the list, and it still uses its captured `l` after this
        // call. Its callable therefore has to stay alive until it returns, even though its
        // subscription has just been disposed.
        list.DisposeAll();
        l->push_back("first ends");
    }));
    list.Add(engine.scheduler.AfterMs(0, [l] { l->push_back("sibling"); }));
    Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"first begins", "first ends"}));
    EXPECT_TRUE(list.Empty());
}

// Steps and resumed routines due in the same frame share one order, that of their starting, and
// are not run as two separate groups.
TEST_F(TimeTest, DueStepsAndRoutinesRunInTheOrderTheyWereStarted) {
    std::vector<std::string>* l = &log;
    engine.scheduler.AfterMs(0, [l] { l->push_back("step A"); });
    // The log is passed as a parameter and not captured: the lambda object is a temporary that is
    // gone before the routine resumes, while parameters are kept in the coroutine's own frame.
    engine.scheduler.Start([](std::vector<std::string>& lg) -> Routine {
        co_await NextFrame();
        lg.push_back("routine B");
    }(log));
    engine.scheduler.AfterMs(0, [l] { l->push_back("step C"); });
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"step A", "routine B", "step C"}));
}

TEST_F(TimeTest, RoutineStoppingItselfFinishesTheCurrentStepOnly) {
    RoutineHandle self;
    self = engine.scheduler.Start([](RoutineHandle& h, std::vector<std::string>& lg) -> Routine {
        co_await NextFrame();
        // Stop does not unwind the routine in the middle of a step. The code up to the next wait
        // still runs, and the routine is not resumed from there.
        h.Stop();
        lg.push_back("rest of step");
        co_await NextFrame();
        lg.push_back("after next wait");
    }(self, log));
    // The handle is assigned after the first step; the routine reads it on resuming.
    Step(3);
    EXPECT_EQ(log, std::vector<std::string>{"rest of step"});
}

TEST_F(TimeTest, AFaultStopsTheRoutineIsLoggedAndTheLoopGoesOn) {
    engine.log.SetEcho(false);
    // The name given to Start must show up in the logged fault, together with the text passed to
    // At, so that the line tells which routine failed and at what lookup.
    engine.scheduler.Start(Throws(log), "dealing");
    bool later = false;
    // Due in frame 3, after the fault of frame 1, so it proves that later frames still do their
    // work.
    engine.scheduler.AfterMs(100, [&] { later = true; });
    Step(5);
    EXPECT_EQ(log, std::vector<std::string>{"before fault"});
    ASSERT_FALSE(engine.log.Lines().empty());
    EXPECT_NE(engine.log.Lines().back().find("dealing"), std::string::npos);
    EXPECT_NE(engine.log.Lines().back().find("test lookup"), std::string::npos);
    EXPECT_TRUE(later);
}

// Within one frame the click comes first, then the updater, then the due step, and the tweens move
// last. Code in a step therefore sees tweened values as the previous frame left them.
TEST_F(TimeTest, FrameOrderIsEventsUpdatersStepsThenTweens) {
    auto root = engine.Root();
    auto btnNode = Node::Create("btn");
    btnNode->SetSizeDelta({100, 100});
    auto* img = btnNode->Add<Image>();
    img->raycastTarget = true;
    auto* btn = btnNode->Add<Button>();
    root->AddChild(btnNode);
    std::vector<std::string>* l = &log;
    auto tweenNode = Node::Create("t");
    root->AddChild(tweenNode);
    bool tweenMoved = false;
    btn->AddListener([l] { l->push_back("click"); });
    engine.AddUpdater("probe", [l] { l->push_back("update"); });
    engine.scheduler.AfterMs(0, [&, l] {
        l->push_back(std::string("step, tween moved: ") + (tweenMoved ? "yes" : "no"));
    });
    engine.tweens.MoveLocal(tweenNode.get(), {10, 0, 0}, 1.0);
    Step();  // the tween's first frame is the next one
    log.clear();
    engine.scheduler.AfterMs(0, [&, l] {
        tweenMoved = tweenNode->LocalPosition().x > 0;
        // The position is multiplied by 1000 before it is cut to a whole number, because it is
        // still below 1 here: one frame of the out-quad gives about 0.656, which would otherwise
        // read as 0.
        l->push_back(std::string("step, tween at ") + std::to_string(int(tweenNode->LocalPosition().x * 1000)));
    });
    InputFrame in;
    // This point is the centre of the canvas, where the button sits.
    in.pointer = {{PointerEvent::Down, {360, 640}}, {PointerEvent::Up, {360, 640}}};
    float before = tweenNode->LocalPosition().x;
    engine.Frame(kDt, in);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "click");
    EXPECT_EQ(log[1], "update");
    // The step saw the tween where the previous frame left it: tweens advance after the steps.
    EXPECT_EQ(log[2], "step, tween at " + std::to_string(int(before * 1000)));
    EXPECT_GT(tweenNode->LocalPosition().x, before);
}

// A starter runs once, at the start of the next frame and before its touches: a click in that
// very frame finds what the starter set up.
TEST_F(TimeTest, AStarterRunsOnceBeforeTheFirstFramesInput) {
    auto btnNode = Node::Create("btn");
    btnNode->SetSizeDelta({100, 100});
    btnNode->Add<Image>()->raycastTarget = true;
    auto* btn = btnNode->Add<Button>();
    engine.Root()->AddChild(btnNode);
    std::vector<std::string>* l = &log;
    btn->AddListener([l] { l->push_back("click"); });
    engine.AddUpdater("probe", [l] { l->push_back("update"); });
    engine.AddStarter("start", [this, l] {
        l->push_back("start");
        // A starter added while starters are running waits for the next frame, so its entry is
        // missing from the first log and comes ahead of "update" in the second.
        engine.AddStarter("later", [l] { l->push_back("start added by a starter"); });
    });
    InputFrame in;
    in.pointer = {{PointerEvent::Down, {360, 640}}, {PointerEvent::Up, {360, 640}}};
    engine.Frame(kDt, in);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "click", "update"}));
    log.clear();
    // Two frames, to show that neither starter runs again.
    Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"start added by a starter", "update", "update"}));
}

TEST_F(TimeTest, DelayedCallOnAComponentCanBeCancelledAndDiesWithItsNode) {
    auto n = Node::Create("n");
    auto* c = n->Add<Canvas>();
    engine.Root()->AddChild(n);
    int calls = 0;
    c->Invoke(0.1, [&] { ++calls; });
    // Cancels the call pending from the line above and leaves the later one alone, so after 4
    // frames the count is 1 and not 2.
    c->CancelInvoke();
    c->Invoke(0.1, [&] { ++calls; });
    Step(4);
    EXPECT_EQ(calls, 1);
    c->Invoke(0.1, [&] { ++calls; });
    // The call is still pending when the node goes, and running past its due time must leave the
    // count at 1. Otherwise a callback could run for a component that is gone.
    n->Destroy();
    Step(4);
    EXPECT_EQ(calls, 1);
}
