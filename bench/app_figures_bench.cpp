// The figures of a lean app, to compare over time:
//   StartPhases     start to the first frame in a window (SDL's dummy video), by part
//   WaitingScreen   frames drawn and presented per second of wall time, and CPU, on a screen
//                   that waits for a touch (the title, a script line)
//   DuelFrames      the slowest frame (a frame step and its drawing) from the title to the dealt
//                   board in real time, then through every state of both decks
//   LongestContinue continuing a kept duel on its last frame before the victory (a new game and
//                   the whole duel's input replayed into it without drawing), for each deck
//   DataSize        the stripped program plus its data, against the 3 MB budget
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/automation.h"
#include "app/build_id.h"
#include "app/duel_record.h"
#include "app/game_host.h"
#include "app/runner.h"
#include "platform/engine.h"
#include "platform/font.h"
#include "platform/frame_canvas.h"
#include "platform/sprite_library.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

double CpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

std::string TempPath(const std::string& name) {
    return (fs::temp_directory_path() / ("app_figures_" + std::to_string(getpid()) + "_" + name)).string();
}

// The trace events of one windowed run of the program, in this process.
std::vector<json> RunWindowed(std::vector<std::string> args) {
    const std::string trace = TempPath("trace.jsonl");
    args.insert(args.end(), {"--mute", "--trace", trace});
    std::istringstream in;
    std::ostringstream out, err;
    std::vector<json> events;
    if (app::RunWithArgs(args, in, out, err) != 0) return events;
    std::ifstream t(trace);
    for (std::string line; std::getline(t, line);) events.push_back(json::parse(line, nullptr, false));
    fs::remove(trace);
    return events;
}

json Event(const std::vector<json>& events, const std::string& name) {
    for (const json& e : events)
        if (e.is_object() && e.value("event", "") == name) return e;
    return json::object();
}

void DuelFrames(benchmark::State& state, bool asBefore);
// The old way first, while no picture of this process is decoded yet: it shows what a frame
// costs when drawn whole and when a picture is decoded on first use.
BENCHMARK_CAPTURE(DuelFrames, drawn_whole_decoded_on_use, true)->Iterations(1)->Unit(benchmark::kMillisecond);

void StartPhases(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> total;
        std::map<std::string, std::vector<double>> parts;
        for (int run = 0; run < 5; ++run) {
            const json startup = Event(RunWindowed({"--frames", "1"}), "startup");
            if (startup.empty()) return state.SkipWithError("no start-up figures: the program did not start");
            total.push_back(startup.value("ms", 0.0));
            for (auto& [k, v] : startup["phases"].items()) parts[k].push_back(v.get<double>());
        }
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        state.counters["start_to_first_frame_ms"] = median(total);
        for (auto& [k, v] : parts) state.counters[k + "_ms"] = median(v);
    }
}
BENCHMARK(StartPhases)->Iterations(1)->Unit(benchmark::kMillisecond);

// Frames counted between a short and a long run, so that the start and the first frames do not
// count; CPU sampled while the long run sits on the screen.
void WaitingScreen(benchmark::State& state, std::vector<std::string> args) {
    for (auto _ : state) {
        auto run = [&](int frames) {
            std::vector<std::string> a = args;
            a.insert(a.end(), {"--frames", std::to_string(frames)});
            return Event(RunWindowed(a), "stop");
        };
        const auto t0 = Clock::now();
        const json a = run(60);
        const double w1 = std::chrono::duration<double>(Clock::now() - t0).count();
        double cpu = 0, span = 0;
        std::thread sampler([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            const double c0 = CpuSeconds();
            const auto s0 = Clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(2000));
            cpu = CpuSeconds() - c0;
            span = std::chrono::duration<double>(Clock::now() - s0).count();
        });
        const auto t1 = Clock::now();
        const json b = run(180);
        const double w2 = std::chrono::duration<double>(Clock::now() - t1).count();
        sampler.join();
        if (a.empty() || b.empty()) return state.SkipWithError("the program did not run");
        const double seconds = w2 - w1;
        state.counters["drawn_per_s"] = (b.value("drawn", 0) - a.value("drawn", 0)) / seconds;
        state.counters["presented_per_s"] = (b.value("presented", 0) - a.value("presented", 0)) / seconds;
        state.counters["frames_per_s"] = (b.value("frames", 0) - a.value("frames", 0)) / seconds;
        state.counters["cpu_percent"] = 100 * cpu / span;
    }
}
BENCHMARK_CAPTURE(WaitingScreen, title, std::vector<std::string>{})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WaitingScreen, script_line, std::vector<std::string>{"--state", "12", "--deck", "1"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A tutorial driven through the automation protocol, each frame stepped and drawn as the window
// does it and timed.
struct TimedRun {
    app::Options options;
    pf::Engine engine;
    std::unique_ptr<app::GameHost> game = app::MakeGame();
    pf::FontLibrary fonts;
    std::unique_ptr<app::Automation> automation;
    pf::FrameCanvas canvas{720, 1280};
    std::vector<std::string> answers;
    double slowest = 0, total = 0;
    long frames = 0, slowestFrame = 0;
    int slowestState = -1;
    std::string error;
    bool realTime = false;
    bool asBefore = false;  // every frame drawn whole, pictures decoded when first drawn

    bool Start() {
        engine.log.SetEcho(false);
        std::string regular, bold;
        if (!pf::FindHangulFonts(regular, bold, &error) || !fonts.Open(regular, bold, &error)) return false;
        engine.fonts = &fonts;
        pf::SpriteLibrary::SetAhead(asBefore ? pf::SpriteLibrary::Ahead::Off : pf::SpriteLibrary::Ahead::Background);
        app::GameContext ctx{options, TUTORIAL_BINARY_DIR "/data"};
        if (!game->Start(engine, ctx, &error)) return false;
        automation = std::make_unique<app::Automation>(
            engine, *game, [this](const std::string& l) { answers.push_back(l); }, nullptr);
        return true;
    }
    bool Run(const json& cmd) {
        const size_t before = answers.size();
        automation->Push(cmd.dump());
        for (int guard = 0; guard < 5000 && answers.size() == before; ++guard) {
            automation->Pump();
            if (!automation->Running()) continue;
            const auto t0 = Clock::now();
            pf::InputFrame in;
            automation->BeginFrame(in);
            engine.Frame(1.0 / 30.0, in);
            automation->EndFrame();
            if (asBefore) canvas.Invalidate();
            canvas.Update(engine);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            ++frames;
            total += ms;
            if (ms > slowest) {
                slowest = ms;
                slowestFrame = engine.clock.frame;
                json facts;
                game->AddFacts(facts);
                slowestState = facts.value("state", -1);
            }
            if (realTime) std::this_thread::sleep_until(t0 + std::chrono::microseconds(33333));
        }
        return answers.size() > before && json::parse(answers.back()).value("ok", false);
    }
};

void DuelFrames(benchmark::State& state, bool asBefore) {
    for (auto _ : state) {
        double slowest = 0, total = 0;
        long frames = 0;
        std::string where;
        auto account = [&](TimedRun& r, const std::string& part) {
            if (r.slowest > slowest) {
                slowest = r.slowest;
                where = part + ", state " + std::to_string(r.slowestState) + " frame " + std::to_string(r.slowestFrame);
            }
            total += r.total;
            frames += r.frames;
        };
        // From the title to the dealt board in real time, as a player sees it.
        {
            TimedRun r;
            r.asBefore = asBefore;
            r.realTime = true;
            if (!r.Start()) return state.SkipWithError(r.error.c_str());
            bool ok = r.Run({{"cmd", "step"}, {"frames", 35}}) && r.Run({{"cmd", "tap"}, {"node", "imgTitleBackground"}}) &&
                      r.Run({{"cmd", "wait"}, {"until", {{"popup", 0}}}, {"max_frames", 120}});
            for (int i = 0; ok && i < 7; ++i) ok = r.Run({{"cmd", "tap"}, {"node", "Script"}});
            ok = ok && r.Run({{"cmd", "wait"}, {"until", {{"popup", 1}}}, {"max_frames", 10}}) &&
                 r.Run({{"cmd", "tap"}, {"node", "btnSelect_Y"}}) &&
                 r.Run({{"cmd", "wait"}, {"until", {{"popup", 0}}}, {"max_frames", 300}});
            if (!ok) return state.SkipWithError("the walk from the title to the dealt board failed");
            account(r, "title to board");
        }
        // Every state of both decks, each entered with its board and played for 1.5 s.
        for (int deck = 0; deck < 2; ++deck) {
            TimedRun r;
            r.asBefore = asBefore;
            r.options.state = 1;
            r.options.deck = deck;
            if (!r.Start()) return state.SkipWithError(r.error.c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(800));  // as long as the title would show
            for (int s = 1; s < 64; ++s) {
                if (!r.Run({{"cmd", "step"}, {"frames", 45}})) return state.SkipWithError("a step failed");
                r.Run({{"cmd", "key"}, {"key", "T"}});
            }
            account(r, "deck " + std::to_string(deck));
        }
        pf::SpriteLibrary::SetAhead(pf::SpriteLibrary::Ahead::Off);
        state.counters["slowest_frame_ms"] = slowest;
        state.counters["mean_frame_ms"] = frames ? total / double(frames) : 0;
        state.counters["frames"] = double(frames);
        state.SetLabel("slowest in " + where + "; a frame's slot is 33.3 ms");
    }
}
BENCHMARK_CAPTURE(DuelFrames, lean, false)->Iterations(1)->Unit(benchmark::kMillisecond);

void LongestContinue(benchmark::State& state) {
    for (auto _ : state) {
        double longest = 0;
        long longestFrames = 0;
        std::string label;
        for (int deck = 0; deck < 2; ++deck) {
            // The shipped walkthrough kept as this build's record, up to the frame before the victory.
            std::ifstream in(std::string(TUTORIAL_BINARY_DIR) + "/data/scene/walkthrough_deck" + std::to_string(deck) + ".txt");
            std::stringstream text;
            text << in.rdbuf();
            app::DuelRecord rec;
            std::string why;
            if (!app::DuelRecord::Parse(text.str(), rec, &why)) return state.SkipWithError(("walkthrough: " + why).c_str());
            rec.header["build"] = app::BuildId();
            rec.Truncate(rec.frames - 1);
            const fs::path dir = TempPath("continue");
            fs::create_directories(dir);
            std::ofstream(dir / "duel-record.txt") << rec.Text();
            const std::string trace = (dir / "trace.jsonl").string();
            std::istringstream cmds("{\"cmd\":\"resume\"}\n");
            std::ostringstream out, err;
            app::RunWithArgs({"--headless", "--automation", "--mute", "--data-dir", dir.string(), "--trace", trace}, cmds, out, err);
            std::ifstream t(trace);
            std::vector<json> events;
            for (std::string line; std::getline(t, line);) events.push_back(json::parse(line, nullptr, false));
            fs::remove_all(dir);
            const json resumed = Event(events, "resume");
            if (!resumed.contains("ms")) return state.SkipWithError(("the continue failed: " + out.str()).c_str());
            const double ms = resumed["ms"].get<double>();
            state.counters["deck" + std::to_string(deck) + "_ms"] = ms;
            if (ms > longest) {
                longest = ms;
                longestFrames = resumed["frames"].get<long>();
                label = "deck " + std::to_string(deck);
            }
        }
        state.counters["longest_ms"] = longest;
        state.counters["frames"] = double(longestFrames);
        state.SetLabel("longest: " + label + ", " + std::to_string(longestFrames / 30) + " s of play replayed");
    }
}
BENCHMARK(LongestContinue)->Iterations(1)->Unit(benchmark::kMillisecond);

// What ships: every file under data/ (the stamps only mark a finished build step), by its
// folder; a file of no known folder counts as other.
std::map<std::string, double> DataBytes(const fs::path& data) {
    std::map<std::string, double> kinds{{"art", 0}, {"sound", 0}, {"scene", 0}, {"other", 0}};
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(data, ec)) {
        if (!e.is_regular_file() || e.path().extension() == ".stamp") continue;
        const std::string top = fs::relative(e.path(), data).begin()->string();
        kinds[kinds.count(top) ? top : "other"] += double(e.file_size());
    }
    return kinds;
}

void DataSize(benchmark::State& state) {
    constexpr double kBudget = 3e6;
    for (auto _ : state) {
        const std::string stripped = TempPath("tutorial");
        const std::string cmd = "strip -o '" + stripped + "' '" TUTORIAL_BINARY_DIR "/tutorial' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) return state.SkipWithError("cannot strip a copy of the program (binutils)");
        const double program = double(fs::file_size(stripped));
        fs::remove(stripped);
        double total = program;
        state.counters["program_kB"] = program / 1000;
        for (const auto& [kind, bytes] : DataBytes(TUTORIAL_BINARY_DIR "/data")) {
            state.counters[kind + "_kB"] = bytes / 1000;
            total += bytes;
        }
        state.counters["total_kB"] = total / 1000;
        state.counters["of_3MB"] = total / kBudget;
        state.SetLabel(total <= kBudget ? "within the 3 MB budget" : "OVER the 3 MB budget");
    }
}
BENCHMARK(DataSize)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
