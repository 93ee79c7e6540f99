#include "app/runner.h"

#include <SDL.h>
#include <unistd.h>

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
#include "app/game_host.h"
#include "app/recorder.h"
#include "platform/engine.h"
#include "platform/font.h"
#include "platform/frame_canvas.h"
#include "platform/png.h"
#include "platform/quiet_stderr.h"
#include "platform/sprite_library.h"
#include "platform/window.h"

#ifndef TUTORIAL_DATA_DIR
#define TUTORIAL_DATA_DIR ""
#endif

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr double kHeadlessDt = 1.0 / 30.0;
constexpr double kMaxFrameTime = 0.1;  // a stall (a dragged window, a debugger) counts as 0.1 s

std::string ExeDir() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.parent_path().string();
}

// Lines typed into standard input while the window runs, handed over to the frame loop.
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
    pf::Engine& engine;
    StartMarks& start;
    std::unique_ptr<Automation> automation;
    Recorder* recorder = nullptr;  // --record: every frame's input
    long frames = 0;
    long drawn = -1, presented = -1;  // window frames drawn and presented; -1 headless
};

bool FrameCapReached(const Session& s) { return s.o.frames && s.frames >= *s.o.frames; }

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

int RunHeadless(Session& s, std::istream* commands) {
    bool eof = commands == nullptr;
    for (;;) {
        if (s.automation) {
            s.automation->Pump();
            if (s.automation->QuitRequested()) break;
            if (!s.automation->Running()) {
                if (eof) {
                    if (!s.o.frames) break;  // commands done; --frames may ask for more
                } else {
                    std::string line;
                    if (std::getline(*commands, line)) s.automation->Push(line);
                    else eof = true;
                    continue;
                }
            }
        }
        if (FrameCapReached(s) || s.engine.QuitRequested()) break;
        pf::InputFrame in;
        if (s.automation) s.automation->BeginFrame(in);
        if (s.recorder) s.recorder->Frame(in);
        s.engine.Frame(kHeadlessDt, in);
        ++s.frames;
        if (s.automation) s.automation->EndFrame();
    }
    return 0;
}

int RunWindow(Session& s, pf::Window& window, std::istream* script) {
    const auto firstFrame = StartMarks::Clock::now();
    auto queue = std::make_shared<LineQueue>();
    if (s.o.automation) {
        // getline blocks, so standard input is read on its own thread; the frame loop takes the lines.
        std::thread([queue, &in = s.in] {
            std::string line;
            while (std::getline(in, line)) queue->Push(line);
            queue->MarkClosed();
        }).detach();
    }
    if (script) {
        std::string line;
        while (std::getline(*script, line)) s.automation->Push(line);
    }
    // The frame is kept between frames and only what changed is drawn again and uploaded; a
    // frame where nothing visible changed is not presented at all.
    pf::FrameCanvas canvas(int(s.engine.CanvasSize().x), int(s.engine.CanvasSize().y));
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool first = true;
    std::vector<pf::PointerEvent> pointer;
    std::vector<int> keys;
    std::vector<std::string> lines;
    for (;;) {
        const auto frameStart = Clock::now();
        bool quit = false;
        pointer.clear();
        keys.clear();
        window.Poll(pointer, keys, quit);
        if (quit) break;
        if (s.automation) {
            queue->Drain(lines);
            for (auto& l : lines) s.automation->Push(l);
            s.automation->Pump();
            if (s.automation->QuitRequested()) break;
        }
        double dt = first ? 1.0 / s.engine.clock.targetFrameRate
                          : std::chrono::duration<double>(frameStart - last).count();
        dt = std::clamp(dt, 0.0, kMaxFrameTime);
        if (s.recorder) dt = kHeadlessDt;  // recorded, the game steps as a headless replay will
        first = false;
        last = frameStart;
        pf::InputFrame in;
        if (s.automation) s.automation->BeginFrame(in);
        in.pointer.insert(in.pointer.begin(), pointer.begin(), pointer.end());
        in.keysDown.insert(in.keysDown.end(), keys.begin(), keys.end());
        if (s.recorder) s.recorder->Frame(in);
        s.engine.Frame(dt, in);
        ++s.frames;
        if (s.automation) s.automation->EndFrame();
        if (std::string note; s.engine.mixer.TakeNote(note) && !s.o.mute) s.engine.log.Write(note);
        const std::vector<pf::PixelRect>& changed = canvas.Update(s.engine);
        if (!changed.empty() || window.NeedsPresent()) window.Present(canvas.Pixels(), &changed);
        if (s.frames == 1) {
            s.start.Add("first_frame", firstFrame);
            s.engine.trace.Emit("startup", {{"ms", s.start.TotalMs()}, {"phases", s.start.phases}});
        }
        if (FrameCapReached(s) || s.engine.QuitRequested()) break;
        // Idle until the next frame is due, or at once for a touch, a key or a window change.
        const int fps = std::max(1, s.engine.clock.targetFrameRate);
        window.Wait(1.0 / fps - std::chrono::duration<double>(Clock::now() - frameStart).count());
    }
    s.drawn = canvas.Draws();
    s.presented = window.Presents();
    s.engine.mixer.Close();  // before the window: SDL's start and stop are not for two threads at once
    window.Close();
    return 0;
}

}  // namespace

std::string FindDataDir(std::string* error) {
    std::vector<std::string> candidates;
    std::string exe = ExeDir();
    if (!exe.empty()) candidates.push_back(exe + "/data");
    if (std::string(TUTORIAL_DATA_DIR).size()) candidates.push_back(TUTORIAL_DATA_DIR);
    for (auto& c : candidates) {
        std::error_code ec;
        if (fs::is_directory(c + "/scene", ec)) return c;
    }
    if (error) {
        *error = "cannot find the game data (looked in";
        for (auto& c : candidates) *error += " " + c;
        *error += "); build the project with `make` so that build/data exists";
    }
    return {};
}

static int RunApp(const Options& o, std::istream& in, std::ostream& out, std::ostream& err) {
    StartMarks start;
    std::string noDisplay;
    if (!o.headless && !DisplayAvailable(&noDisplay)) {
        err << "tutorial: cannot open the window: " << noDisplay << "; run with --headless on a machine without a display\n";
        return 1;
    }
    pf::Engine engine({{720, 1280}, o.seed});
    engine.clock.timeScale = o.speed;
    std::string error;
    if (!o.trace.empty() && !engine.trace.Open(o.trace, &error)) {
        err << "tutorial: " << error << "\n";
        return 1;
    }
    engine.trace.Emit("start", {{"seed", o.seed}, {"headless", o.headless}, {"speed", o.speed}});

    // The font, the data and the game: everything the first frame needs but the window.
    pf::FontLibrary fonts;
    std::unique_ptr<GameHost> game = MakeGame();
    std::string dataDir;
    auto load = [&](std::string* e) {
        const auto t0 = StartMarks::Clock::now();
        std::string regular = o.font, bold;
        if (regular.empty() && !pf::FindHangulFonts(regular, bold, e)) return false;
        if (!fonts.Open(regular, bold, e)) return false;
        engine.fonts = &fonts;
        start.Add("font", t0);
        const auto t1 = StartMarks::Clock::now();
        dataDir = FindDataDir(e);
        if (dataDir.empty()) return false;
        GameContext ctx{o, dataDir};
        if (!game->Start(engine, ctx, e)) return false;
        start.Add("game", t1);
        return true;
    };
    // In the window, pictures are decoded on a thread of their own from the start, so that no
    // frame waits for one; headless runs draw only for screenshots and decode on first use.
    pf::SpriteLibrary::SetAhead(o.headless ? pf::SpriteLibrary::Ahead::Off : pf::SpriteLibrary::Ahead::Background);
    pf::Window window;
    if (o.headless) {
        engine.mixer.Open(true, nullptr);
        if (!load(&error)) {
            err << "tutorial: " << error << "\n";
            return 1;
        }
    } else {
        // The game loads while the window opens (the engine is the loader's until it is done);
        // the sound device opens after, in the background.
        bool loaded = false;
        std::thread loader([&] { loaded = load(&error); });
        const auto t0 = StartMarks::Clock::now();
        std::string windowError;
        const bool opened =
            window.Open("카드 듀얼 튜토리얼", int(engine.CanvasSize().x), int(engine.CanvasSize().y), &windowError);
        start.Add("window", t0);
        loader.join();
        if (!loaded) {
            err << "tutorial: " << error << "\n";
            return 1;
        }
        if (!opened) {
            err << "tutorial: cannot open the window: " << windowError
                << " (run with --headless on a machine without a display)\n";
            return 1;
        }
        engine.mixer.OpenInBackground(o.mute);
    }

    Session s{o, in, out, err, engine, start, nullptr};
    std::ifstream script;
    if (!o.script.empty()) {
        script.open(o.script);
        if (!script) {
            err << "tutorial: cannot open the script file " << o.script << "\n";
            return 1;
        }
    }
    if (o.automation || !o.script.empty()) {
        auto shot = [&engine](const std::string& path, std::string* e) {
            pf::Texture t(int(engine.CanvasSize().x), int(engine.CanvasSize().y));
            engine.Render(t);
            return pf::SavePng(t, path, e);
        };
        s.automation = std::make_unique<Automation>(
            engine, *game, [&out](const std::string& line) { out << line << '\n' << std::flush; }, shot);
    }
    Recorder recorder;
    if (!o.record.empty()) {
        if (!recorder.Open(o.record, ReplayFlags(o), &error)) {
            err << "tutorial: " << error << "\n";
            return 1;
        }
        s.recorder = &recorder;
        if (s.automation) s.automation->OnGameCommand([&recorder](const nlohmann::json& cmd) { recorder.Command(cmd); });
    }
    std::istream* commands = !o.script.empty() ? static_cast<std::istream*>(&script) : (o.automation ? &in : nullptr);
    int status = o.headless ? RunHeadless(s, commands) : RunWindow(s, window, o.script.empty() ? nullptr : &script);
    recorder.Close();
    nlohmann::json stop{{"frames", s.frames}};
    if (s.drawn >= 0) stop.update({{"drawn", s.drawn}, {"presented", s.presented}});
    engine.trace.Emit("stop", stop);
    return status;
}

int Run(const Options& o) { return RunApp(o, std::cin, std::cout, std::cerr); }

int RunWithArgs(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    Options o;
    ParseResult r = ParseOptions(args, o);
    if (!r.ok) {
        err << "tutorial: " << r.error << "\n" << Usage();
        return 2;
    }
    if (o.help) {
        out << Usage();
        return 0;
    }
    return RunApp(o, in, out, err);
}

}  // namespace app
