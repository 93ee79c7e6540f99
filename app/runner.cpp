#include "app/runner.h"

#include <SDL.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include "app/automation.h"
#include "app/duel_keeper.h"
#include "app/game_host.h"
#include "app/recorder.h"
#include "platform/engine.h"
#include "platform/font.h"
#include "platform/frame_cadence.h"
#include "platform/frame_canvas.h"
#include "platform/png.h"
#include "platform/quiet_stderr.h"
#include "platform/ogg.h"
#include "platform/sprite_library.h"
#include "platform/window.h"

// A fixed data folder (the browser build's /data), and the installed data's place relative to
// the installed program ("../share/PACKAGE" for /usr/games/PACKAGE), so that an installed tree
// moved as a whole, or unpacked under another root, still finds its data.
#ifndef TUTORIAL_DATA_DIR
#define TUTORIAL_DATA_DIR ""
#endif
#ifndef TUTORIAL_INSTALLED_DATA
#define TUTORIAL_INSTALLED_DATA ""
#endif

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr double kHeadlessDt = 1.0 / 30.0;

std::string ExeDir() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.parent_path().string();
}

// Automation lines from another source than the loop's own reading (standard input read on a
// thread while the window runs, or the page in the browser), handed over to the frame loop.
class LineQueue {
public:
    void Push(std::string s) {
        std::lock_guard<std::mutex> lock(m_);
        lines_.push_back(std::move(s));
    }
    void MarkClosed() {
        std::lock_guard<std::mutex> lock(m_);
        closed_ = true;
    }
    bool Drain(std::vector<std::string>& out) {
        std::lock_guard<std::mutex> lock(m_);
        out.swap(lines_);
        lines_.clear();
        return closed_;
    }

private:
    std::mutex m_;
    std::vector<std::string> lines_;
    bool closed_ = false;
};

// How long each part of the start took, reported once the first frame is in the window. The
// font and the game load while the window opens, so the parts overlap.
struct StartMarks {
    using Clock = std::chrono::steady_clock;
    Clock::time_point begin = Clock::now();
    std::mutex m;
    nlohmann::json phases = nlohmann::json::object();
    static double Ms(Clock::duration d) { return std::round(std::chrono::duration<double, std::milli>(d).count() * 10) / 10; }
    void Add(const char* phase, Clock::time_point from) {
        const auto now = Clock::now();
        std::lock_guard lock(m);
        phases[phase] = Ms(now - from);
    }
    double TotalMs() const { return Ms(Clock::now() - begin); }
};

struct Session {
    const Options& o;
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    pf::Engine* engine;  // the running game's; a continue or a rewind puts a new game in its place
    StartMarks& start;
    std::unique_ptr<Automation> automation;
    Recorder* recorder = nullptr;  // --record: every frame's input
    DuelKeeper* keeper = nullptr;  // the duel's record, kept to be continued
    bool redraw = false;           // the game was replaced: the window draws all of it again
    long frames = 0;
    long drawn = -1, presented = -1;  // window frames drawn and presented; -1 headless
    nlohmann::json pacing;            // the window's frame times (FramePacing::Summary); null headless
};

#ifdef __EMSCRIPTEN__
// The page's automation lines (tutorial_command), while a run takes them.
std::shared_ptr<LineQueue> pageLines;
#endif

bool FrameCapReached(const Session& s) { return s.o.frames && s.frames >= *s.o.frames; }

// A recording that can no longer be written ends the session: playing on would lose the rest.
bool RecordLost(const Session& s) { return s.recorder && !s.recorder->WriteError().empty(); }

// Whether a window can be shown: SDL's video starts on a real display. Without one SDL falls
// back to its offscreen driver and a window would run unseen, so that counts as no display
// unless SDL_VIDEODRIVER asks for it. The probing is quiet (Wayland's complaints included); the
// video system stays started for the window.
bool DisplayAvailable(std::string* why) {
    pf::QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *why = std::string("no display (") + SDL_GetError() + ")";
        return false;
    }
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((asked == nullptr || *asked == '\0') && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        *why = "no display (neither DISPLAY nor WAYLAND_DISPLAY leads to one)";
        return false;
    }
    return true;
}

// The headless loop, one step at a time: a command line taken or a frame of exactly 1/30 s.
// Commands are read from the stream when the automation needs one, or (in the browser, where
// nothing may block) taken from the page's queue, which may have none yet.
class HeadlessLoop {
public:
    enum class Step { Again, Idle, Done };

    HeadlessLoop(Session& s, std::istream* commands, std::shared_ptr<LineQueue> queue = nullptr)
        : s_(s), commands_(commands), queue_(std::move(queue)), eof_(commands == nullptr && !queue_) {}

    Step Next() {
        if (RecordLost(s_)) return Step::Done;
        if (s_.automation) {
            s_.automation->Pump();
            if (s_.automation->QuitRequested()) return Step::Done;
            if (!s_.automation->Running()) {
                if (eof_) {
                    if (!s_.o.frames) return Step::Done;  // commands done; --frames may ask for more
                } else {
                    return Read();
                }
            }
        }
        if (FrameCapReached(s_) || s_.engine->QuitRequested()) return Step::Done;
        pf::InputFrame in;
        if (s_.automation) s_.automation->BeginFrame(in);
        if (s_.recorder) s_.recorder->Frame(in);
        if (s_.keeper) s_.keeper->Frame(in);
        s_.engine->Frame(kHeadlessDt, in);
        ++s_.frames;
        if (s_.automation) s_.automation->EndFrame();
        if (s_.keeper) s_.keeper->AfterFrame();
        return Step::Again;
    }

private:
    Step Read() {
        if (commands_) {
            std::string line;
            if (std::getline(*commands_, line)) s_.automation->Push(line);
            else eof_ = true;
            return Step::Again;
        }
        if (pending_.empty()) {
            if (queue_->Drain(pending_) && pending_.empty()) eof_ = true;
            if (pending_.empty()) return eof_ ? Step::Again : Step::Idle;
            std::reverse(pending_.begin(), pending_.end());
        }
        s_.automation->Push(pending_.back());
        pending_.pop_back();
        return Step::Again;
    }

    Session& s_;
    std::istream* commands_;
    std::shared_ptr<LineQueue> queue_;
    std::vector<std::string> pending_;  // taken from the queue, last first
    bool eof_;
};

#ifndef __EMSCRIPTEN__
int RunHeadless(Session& s, std::istream* commands) {
    HeadlessLoop loop(s, commands);
    while (loop.Next() != HeadlessLoop::Step::Done) {
    }
    return 0;
}
#endif

// The window's frame times: each frame's work and present, and the period from one frame's
// start to the next, summed up at the end for the trace's stop event (the benchmarks read it).
class FramePacing {
public:
    using Clock = std::chrono::steady_clock;
    void Add(Clock::time_point start, Clock::time_point end) {
        if (frames_ > 0) {
            const double period = Ms(start - lastStart_);
            maxPeriod_ = std::max(maxPeriod_, period);
            if (period > 50) ++gaps_;
        } else {
            firstStart_ = start;
        }
        const double work = Ms(end - start);
        maxWork_ = std::max(maxWork_, work);
        ++workCounts_[std::min<size_t>(kWorkBuckets - 1, size_t(std::lround(std::max(0.0, work) * 100)))];
        lastStart_ = start;
        ++frames_;
    }
    nlohmann::json Summary() const {
        if (frames_ == 0) return nullptr;
        auto round = [](double v) { return std::round(v * 100) / 100; };
        // The 99th percentile from the counts: the bucket that holds the frame of that rank.
        const long rank = std::min(frames_ - 1, frames_ * 99 / 100);
        size_t bucket = 0;
        for (long seen = 0; (seen += workCounts_[bucket]) <= rank;) ++bucket;
        return {{"frames", frames_},
                {"mean_period_ms", frames_ > 1 ? round(Ms(lastStart_ - firstStart_) / double(frames_ - 1)) : 0.0},
                {"max_period_ms", round(maxPeriod_)},
                {"gaps_over_50ms", gaps_},
                {"max_frame_ms", round(maxWork_)},
                {"p99_frame_ms", round(std::min(maxWork_, double(bucket) / 100))}};
    }

private:
    static double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
    // Each frame's work counted in 0.01 ms buckets (the last holds everything from 100 ms), so an
    // hour of play costs no more memory than a minute.
    static constexpr size_t kWorkBuckets = 10001;
    std::vector<uint32_t> workCounts_ = std::vector<uint32_t>(kWorkBuckets);
    double maxWork_ = 0;
    Clock::time_point firstStart_, lastStart_;
    double maxPeriod_ = 0;
    long frames_ = 0, gaps_ = 0;
};

// The window loop, one frame at a time: Frame polls the window, runs a frame and shows what
// changed; Due is when the next one is due. The loop's state lives here, so that
// the browser can call Frame once per animation frame.
class WindowLoop {
public:
    using Clock = std::chrono::steady_clock;

    WindowLoop(Session& s, pf::Window& window, std::istream* script, std::shared_ptr<LineQueue> queue)
        : s_(s), window_(window), queue_(std::move(queue)),
          canvas_(int(s.engine->CanvasSize().x), int(s.engine->CanvasSize().y)) {
        if (script) {
            std::string line;
            while (std::getline(*script, line)) s_.automation->Push(line);
        }
    }

    // False once the loop has ended.
    bool Frame() {
        frameStart_ = Clock::now();
        const int fps = std::max(1, s_.engine->clock.targetFrameRate);
        cadence_.Start(frameStart_, std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps)));
        const bool more = Run();
        pacing_.Add(frameStart_, Clock::now());
        return more;
    }

    // When the next frame is due, and the seconds until then.
    Clock::time_point Due() const { return cadence_.Due(); }
    double Delay() const { return std::chrono::duration<double>(cadence_.Due() - Clock::now()).count(); }

    void End() {
        // Closing the sound device can take a while; no picture is decoded meanwhile for nothing.
        pf::SpriteLibrary::DropQueued();
        pf::StopOggDecoding();
        s_.drawn = canvas_.Draws();
        s_.presented = window_.Presents();
        s_.pacing = pacing_.Summary();
        s_.engine->mixer.Close();  // before the window: SDL's start and stop are not for two threads at once
        window_.Close();
    }

private:
    bool Run() {
        bool quit = false;
        pointer_.clear();
        keys_.clear();
        window_.Poll(pointer_, keys_, quit);
        if (quit) return false;
        if (s_.automation) {
            queue_->Drain(lines_);
            for (auto& l : lines_) s_.automation->Push(l);
            s_.automation->Pump();
            if (s_.automation->QuitRequested()) return false;
        }
        // Every frame is recorded, so the game steps exactly 1/30 s a frame, as its replay will:
        // a frame that comes late (a stall, a dragged window) slows the game, it skips nothing.
        const double dt = kHeadlessDt;
        pf::InputFrame in;
        if (s_.automation) s_.automation->BeginFrame(in);
        in.pointer.insert(in.pointer.begin(), pointer_.begin(), pointer_.end());
        in.keysDown.insert(in.keysDown.end(), keys_.begin(), keys_.end());
        if (s_.recorder) s_.recorder->Frame(in);
        if (s_.keeper) s_.keeper->Frame(in);
        s_.engine->Frame(dt, in);
        ++s_.frames;
        if (s_.automation) s_.automation->EndFrame();
        if (s_.keeper) s_.keeper->AfterFrame();
        if (s_.redraw) {
            canvas_.Invalidate();
            s_.redraw = false;
        }
        if (std::string note; s_.engine->mixer.TakeNote(note) && !s_.o.mute) s_.engine->log.Write(note);
        // The frame is kept between frames and only what changed is drawn again and uploaded; a
        // frame where nothing visible changed is not presented at all.
        const std::vector<pf::PixelRect>& changed = canvas_.Update(*s_.engine);
        if (!changed.empty() || window_.NeedsPresent()) window_.Present(canvas_.Pixels(), &changed);
        if (s_.frames == 1) {
            pf::SpriteLibrary::FirstFrameShown();
            pf::OggFirstFrameShown();
            s_.start.Add("first_frame", firstFrame_);
            s_.engine->trace.Emit("startup", {{"ms", s_.start.TotalMs()}, {"phases", s_.start.phases}});
        }
        return !(FrameCapReached(s_) || s_.engine->QuitRequested() || RecordLost(s_));
    }

    Session& s_;
    pf::Window& window_;
    std::shared_ptr<LineQueue> queue_;
    pf::FrameCanvas canvas_;
    const Clock::time_point firstFrame_ = Clock::now();
    Clock::time_point frameStart_ = Clock::now();
    pf::FrameCadence cadence_;
    FramePacing pacing_;
    std::vector<pf::PointerEvent> pointer_;
    std::vector<int> keys_;
    std::vector<std::string> lines_;
};

#ifndef __EMSCRIPTEN__
int RunWindow(Session& s, pf::Window& window, std::istream* script) {
    auto queue = std::make_shared<LineQueue>();
    if (s.o.automation) {
        // getline blocks, so standard input is read on its own thread; the frame loop takes the lines.
        std::thread([queue, &in = s.in] {
            std::string line;
            while (std::getline(in, line)) queue->Push(line);
            queue->MarkClosed();
        }).detach();
    }
    WindowLoop loop(s, window, script, queue);
    // Idle until the next frame is due, or at once for a touch, a key or a window change.
    while (loop.Frame()) window.WaitUntil(loop.Due());
    loop.End();
    return 0;
}
#endif

}  // namespace

std::string FindDataDirFrom(const std::string& exeDir, const std::string& installed, const std::string& fixed,
                            std::string* note, std::string* error) {
    std::vector<std::string> candidates;
    if (!exeDir.empty()) candidates.push_back(exeDir + "/data");
    if (!exeDir.empty() && !installed.empty())
        candidates.push_back((fs::path(exeDir) / installed).lexically_normal().string());
    if (!fixed.empty()) candidates.push_back(fixed);
    std::string damaged;  // the first folder that is there without its scene/
    for (auto& c : candidates) {
        std::error_code ec;
        if (fs::is_directory(c + "/scene", ec)) {
            if (note && !damaged.empty()) *note = damaged + " has no scene folder; using the game data in " + c;
            return c;
        }
        if (damaged.empty() && fs::is_directory(c, ec)) damaged = c;
    }
    if (error) {
        *error = "cannot find the game data (";
        if (!damaged.empty()) *error += damaged + " has no scene folder; ";
        *error += "looked in";
        for (auto& c : candidates) *error += " " + c;
        *error += "); build the project with `make` so that build/data exists, or install it again";
    }
    return {};
}

std::string FindDataDir(std::string* note, std::string* error) {
    return FindDataDirFrom(ExeDir(), TUTORIAL_INSTALLED_DATA, TUTORIAL_DATA_DIR, note, error);
}

namespace {

// What a run keeps from its start to the end of its loop. It lives on the heap: in the browser
// the loop runs on after the call that started it has returned to the page.
struct Resident {
    explicit Resident(const Options& options) : o(options), world(std::make_unique<World>(options.seed)) {}
    const Options o;
    StartMarks start;
    pf::FontLibrary fonts;  // before the game, which draws with it
    std::unique_ptr<World> world;
    std::string dataDir;
    std::unique_ptr<DuelKeeper> keeper;
    pf::Window window;
    std::ifstream script;
    Recorder recorder;
    std::unique_ptr<Session> session;
};

// Closes the recording at the session's end: 1, with the reason on standard error, when some of
// it did not reach the file (the session stopped there), else 0.
int EndRecording(Resident& r, Session& s) {
    if (r.recorder.Close()) return 0;
    s.err << "tutorial: " << r.recorder.WriteError() << "; the session stopped at frame " << s.frames
          << " and the recording is incomplete\n";
    return 1;
}

#ifdef __EMSCRIPTEN__
// The run in the page: the browser calls Tick once per animation frame until the run ends.
struct PageRun {
    std::unique_ptr<Resident> r;
    std::unique_ptr<HeadlessLoop> headless;
    std::unique_ptr<WindowLoop> window;

    static void Tick(void* arg) {
        auto* run = static_cast<PageRun*>(arg);
        Session& s = *run->r->session;
        bool done = false;
        if (run->headless) {
            // As many fixed frames as fit in a few milliseconds, so the page stays responsive.
            const auto until = StartMarks::Clock::now() + std::chrono::milliseconds(12);
            for (HeadlessLoop::Step step = HeadlessLoop::Step::Again;
                 step == HeadlessLoop::Step::Again && StartMarks::Clock::now() < until;)
                done = (step = run->headless->Next()) == HeadlessLoop::Step::Done;
        } else {
            // The animation frames come at the display's rate, the game's frames at its own; the
            // time left before the next one decodes pictures ahead of their first drawing.
            bool ended = false;
            if (run->window->Delay() <= 0.004) {
                const auto t0 = StartMarks::Clock::now();
                ended = !run->window->Frame();
                // The page keeps the frame times (tutorial.frameMs).
                EM_ASM({ if (Module.onGameFrame) Module.onGameFrame($0); }, StartMarks::Ms(StartMarks::Clock::now() - t0));
            }
            if (ended) {
                run->window->End();
                done = true;
            } else {
                const double spare = run->window->Delay() - 0.006;
                if (spare > 0) pf::SpriteLibrary::DecodeQueued(spare);
                return;
            }
        }
        if (!done) return;
        const int status = EndRecording(*run->r, s);
        nlohmann::json stop{{"frames", s.frames}};
        if (s.drawn >= 0) stop.update({{"drawn", s.drawn}, {"presented", s.presented}});
        if (!s.pacing.is_null()) stop["pacing"] = s.pacing;
        s.engine->trace.Emit("stop", stop);
        emscripten_cancel_main_loop();
        pageLines.reset();
        delete run;
        emscripten_force_exit(status);
    }
};
#endif

}  // namespace

namespace {

// The keeper of the duel's record, and the way it puts a new game in the running one's place. The
// window keeps the record in the user's data folder (or --data-dir), a headless run only with
// --data-dir; a test-mode start keeps it for the run only (for "see this step again").
void StartKeeper(Resident& r, Session& s) {
    const Options& o = r.o;
    std::unique_ptr<RecordStore> store;
    if (!o.state && (!o.headless || !o.dataDir.empty())) {
        const std::string folder = o.dataDir.empty() ? RecordStore::DefaultFolder() : o.dataDir;
        if (!folder.empty()) store = std::make_unique<RecordStore>(folder);
    }
    DuelKeeper::Hooks hooks;
    hooks.make = [&r](uint64_t seed, double speed, std::string* error) -> std::unique_ptr<World> {
        auto w = std::make_unique<World>(seed);
        w->engine.speed.Set(pf::TimeScale::Debug, speed, "--speed");
        w->engine.fonts = &r.fonts;
        w->engine.log.SetEcho(false);  // what its replay logs was logged when it was played
        w->game = MakeGame();
        if (!w->game->Start(w->engine, GameContext{r.o, r.dataDir}, error)) return nullptr;
        return w;
    };
    hooks.install = [&r, &s](std::unique_ptr<World> w) {
        pf::Engine& e = w->engine;
        e.trace.TakeOver(r.world->engine.trace);
        e.log.SetEcho(true);
        // The sound device goes with the old game before the new one opens its own.
        r.world->engine.mixer.Close();
        r.world = std::move(w);
        if (r.o.headless) {
            e.mixer.Open(true, nullptr);
        } else {
#ifdef __EMSCRIPTEN__
            std::string note;
            e.mixer.Open(r.o.mute, &note);
#else
            e.mixer.OpenInBackground(r.o.mute);
#endif
        }
        s.engine = &e;
        if (s.automation) s.automation->Retarget(e, *r.world->game);
        s.redraw = true;
    };
    r.keeper = std::make_unique<DuelKeeper>(o, std::move(hooks), std::move(store));
    s.keeper = r.keeper.get();
    if (s.automation)
        s.automation->OnShellCommand([&r](const nlohmann::json& cmd, nlohmann::json& a, std::string* error) {
            return r.keeper->Run(cmd, a, error);
        });
    r.keeper->Start(*r.world);
    if (o.resume) {
        nlohmann::json answer;
        std::string error;
        if (!r.keeper->Run({{"cmd", "resume"}}, answer, &error)) s.engine->log.Write(error + "; the title is shown");
    }
}

}  // namespace

static int RunApp(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
    auto resident = std::make_unique<Resident>(options);
    Resident& r = *resident;
    const Options& o = r.o;
    StartMarks& start = r.start;
    std::string noDisplay;
    if (!o.headless && !DisplayAvailable(&noDisplay)) {
        err << "tutorial: cannot open the window: " << noDisplay << "; run with --headless on a machine without a display\n";
        return 1;
    }
    pf::Engine& engine = r.world->engine;  // the first game's; see Session::engine for the running one
    engine.speed.Set(pf::TimeScale::Debug, o.speed, "--speed");
    std::string error;
    if (!o.trace.empty() && !engine.trace.Open(o.trace, &error)) {
        err << "tutorial: " << error << "\n";
        return 1;
    }
    engine.trace.Emit("start", {{"seed", o.seed}, {"headless", o.headless}, {"speed", o.speed}});

    // The font, the data and the game: everything the first frame needs but the window.
    pf::FontLibrary& fonts = r.fonts;
    r.world->game = MakeGame();
    std::unique_ptr<GameHost>& game = r.world->game;
    std::string& dataDir = r.dataDir;
    std::string dataNote;  // which data folder is used when the first one is damaged
    auto load = [&](std::string* e) {
        const auto t0 = StartMarks::Clock::now();
        std::string regular = o.font, bold;
        if (regular.empty() && !pf::FindHangulFonts(regular, bold, e)) return false;
        if (!fonts.Open(regular, bold, e)) return false;
        engine.fonts = &fonts;
        start.Add("font", t0);
        const auto t1 = StartMarks::Clock::now();
        dataDir = FindDataDir(&dataNote, e);
        if (dataDir.empty()) return false;
        GameContext ctx{o, dataDir};
        if (!game->Start(engine, ctx, e)) return false;
        start.Add("game", t1);
        return true;
    };
    // In the window, pictures are decoded on a thread of their own from the start (a detailed
    // copy when first wanted), so that no frame waits for one; headless runs draw only for
    // screenshots and decode on first use.
    // The browser has no threads: there pictures are decoded between frames, and the game loads
    // before the window opens.
#ifdef __EMSCRIPTEN__
    pf::SpriteLibrary::SetAhead(o.headless ? pf::SpriteLibrary::Ahead::Off : pf::SpriteLibrary::Ahead::BetweenFrames);
#else
    pf::SpriteLibrary::SetAhead(o.headless ? pf::SpriteLibrary::Ahead::Off : pf::SpriteLibrary::Ahead::Background);
    // The first frame's pictures first, the others once it is shown: the start does only what
    // that frame needs.
    if (!o.headless) pf::SpriteLibrary::HoldForFirstFrame();
    // Sounds too: the window decodes each on a thread when it is first played, from the first
    // frame on.
    pf::DecodeOggOnFirstPlay(!o.headless);
    if (!o.headless) pf::HoldOggForFirstFrame();
#endif
    pf::Window& window = r.window;
    if (o.headless) {
        engine.mixer.Open(true, nullptr);
        const bool loaded = load(&error);
        if (!dataNote.empty()) err << "tutorial: " << dataNote << "\n";
        if (!loaded) {
            err << "tutorial: " << error << "\n";
            return 1;
        }
    } else {
        // The game loads while the window opens (the engine is the loader's until it is done);
        // the sound device opens after, in the background.
        bool loaded = false;
#ifdef __EMSCRIPTEN__
        loaded = load(&error);
#else
        std::thread loader([&] {
            loaded = load(&error);
            if (!loaded) return;
            const auto t1 = StartMarks::Clock::now();
            engine.PrepareTexts();
            start.Add("texts", t1);
        });
#endif
        const auto t0 = StartMarks::Clock::now();
        std::string windowError;
        const bool opened =
            window.Open("카드 듀얼 튜토리얼", int(engine.CanvasSize().x), int(engine.CanvasSize().y), &windowError);
        start.Add("window", t0);
#ifndef __EMSCRIPTEN__
        loader.join();
#endif
        if (!dataNote.empty()) err << "tutorial: " << dataNote << "\n";
        if (!loaded) {
            err << "tutorial: " << error << "\n";
            return 1;
        }
        if (!opened) {
            err << "tutorial: cannot open the window: " << windowError
                << " (run with --headless on a machine without a display)\n";
            return 1;
        }
#ifdef __EMSCRIPTEN__
        // Opening the browser's audio is quick; it sounds from the page's first touch on.
        std::string note;
        engine.mixer.Open(o.mute, &note);
        if (!note.empty() && !o.mute) engine.log.Write(note);
#else
        engine.mixer.OpenInBackground(o.mute);
#endif
    }

    r.session.reset(new Session{o, in, out, err, &engine, start, nullptr});
    Session& s = *r.session;
    std::ifstream& script = r.script;
    if (!o.script.empty()) {
        script.open(o.script);
        if (!script) {
            err << "tutorial: cannot open the script file " << o.script << "\n";
            return 1;
        }
    }
    if (o.automation || !o.script.empty()) {
        auto shot = [&s](const std::string& path, std::string* e) {
            pf::Texture t(int(s.engine->CanvasSize().x), int(s.engine->CanvasSize().y));
            s.engine->Render(t);
            return pf::SavePng(t, path, e);
        };
        s.automation = std::make_unique<Automation>(
            engine, *game, [&out](const std::string& line) { out << line << '\n' << std::flush; }, shot);
    }
    if (!o.record.empty()) {
        if (!r.recorder.Open(o.record, ReplayFlags(o), &error)) {
            err << "tutorial: " << error << "\n";
            return 1;
        }
        s.recorder = &r.recorder;
    }
    StartKeeper(r, s);
    if (s.automation)
        s.automation->OnGameCommand([&s](const nlohmann::json& cmd) {
            if (s.recorder) s.recorder->Command(cmd);
            s.keeper->Command(cmd);
        });
#ifdef __EMSCRIPTEN__
    // The page sends the automation lines; the run goes on frame by frame from the browser.
    pageLines = std::make_shared<LineQueue>();
    auto* page = new PageRun{std::move(resident), nullptr, nullptr};
    std::istream* scriptIn = o.script.empty() ? nullptr : &script;
    if (o.headless) page->headless = std::make_unique<HeadlessLoop>(s, scriptIn, scriptIn || !o.automation ? nullptr : pageLines);
    else page->window = std::make_unique<WindowLoop>(s, window, scriptIn, pageLines);
    emscripten_set_main_loop_arg(&PageRun::Tick, page, 0, 1);  // does not return
    return 0;
#else
    std::istream* commands = !o.script.empty() ? static_cast<std::istream*>(&script) : (o.automation ? &in : nullptr);
    int status = o.headless ? RunHeadless(s, commands) : RunWindow(s, window, o.script.empty() ? nullptr : &script);
    if (EndRecording(r, s) != 0) status = 1;
    nlohmann::json stop{{"frames", s.frames}};
    if (s.drawn >= 0) stop.update({{"drawn", s.drawn}, {"presented", s.presented}});
    if (!s.pacing.is_null()) stop["pacing"] = s.pacing;
    s.engine->trace.Emit("stop", stop);
    return status;
#endif
}

int Run(const Options& o) { return RunApp(o, std::cin, std::cout, std::cerr); }

#ifdef __EMSCRIPTEN__
// The page's way in: one automation line for the run.
extern "C" EMSCRIPTEN_KEEPALIVE void tutorial_command(const char* line) {
    if (pageLines && line) pageLines->Push(line);
}

// The page saw the browser cancel a touch (SDL would take it for a lift where the finger was).
extern "C" EMSCRIPTEN_KEEPALIVE void tutorial_pointer_lost() { pf::Window::PostPointerLost(); }
#endif

int RunWithArgs(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    Options o;
    ParseResult r = ParseOptions(args, o);
    if (!r.ok) {
        err << "tutorial: " << r.error << "\n" << Usage();
        return 2;
    }
    if (o.help) {
        out << Usage() << "Automation commands (--script, --automation; one JSON object per line):\n"
            << Automation::CommandHelp();
        return 0;
    }
    return RunApp(o, in, out, err);
}

}  // namespace app
