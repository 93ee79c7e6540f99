// Whole-process figures in a real window, side by side with a bare SDL2 program (bare_window),
// one process at a time on the same X display: start to first frame and its CPU, CPU on waiting
// screens and while animating, the frame times of a walk through every state of a duel (slowest
// frame, 99th percentile, mean period, gaps over 50 ms) and the peak memory. Each figure that has
// a goal is printed with its ratio and the goal. Without a display it starts its own Xvfb when
// there is one; without either it falls back to SDL's offscreen video driver (a software
// renderer drawing into memory: no X server's cost, so the figures say less) and says so.
//   window_figures --tutorial PATH --bare PATH [--runs N] [--seconds S] [--state-frames F] [--duel-runs K]
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The video driver the programs run with: empty for SDL's own choice, as a user's run has it.
std::string videoDriver;

// Starts `args` with standard error into `errFile`, standard input from /dev/null, and the
// window and audio drivers left to SDL's own choice (or videoDriver).
pid_t Launch(const std::vector<std::string>& args, const std::string& errFile) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (videoDriver.empty()) unsetenv("SDL_VIDEODRIVER");
    else setenv("SDL_VIDEODRIVER", videoDriver.c_str(), 1);
    unsetenv("SDL_AUDIODRIVER");
    const int in = open("/dev/null", O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// CPU seconds (user + system) a running process has used so far.
double CpuSeconds(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(f)), {});
    const size_t close = all.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i == 14 || i == 15) ticks += std::atof(field.c_str());
    return ticks / double(sysconf(_SC_CLK_TCK));
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path);
    return std::string((std::istreambuf_iterator<char>(f)), {});
}

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    double peakMiB = 0;  // the largest resident set
    int status = 0;
};

Run RunToEnd(const std::vector<std::string>& args, const std::string& errFile) {
    const auto t0 = Clock::now();
    const pid_t pid = Launch(args, errFile);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    Run r;
    r.wallMs = Ms(Clock::now() - t0);
    r.cpuMs = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    r.peakMiB = double(ru.ru_maxrss) / 1024;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// CPU share of one core while the program sits still: measured after `settle` seconds, over `span`.
double IdleCpu(const std::vector<std::string>& args, double settle, double span) {
    const pid_t pid = Launch(args, "/dev/null");
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    const double c0 = CpuSeconds(pid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(span));
    const double c1 = CpuSeconds(pid);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return 100.0 * (c1 - c0) / wall;
}

bool StartDisplay(pid_t& xvfb) {
    if (getenv("DISPLAY") && *getenv("DISPLAY")) return true;
    for (const char* path : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"}) {
        if (access(path, X_OK) != 0) continue;
        const std::string display = ":" + std::to_string(90 + getpid() % 9);
        xvfb = Launch({path, display, "-screen", "0", "1280x1440x24", "-nolisten", "tcp"}, "/dev/null");
        setenv("DISPLAY", display.c_str(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        return true;
    }
    return false;
}

// The frame times a run reported: the tutorial's trace "stop" event's "pacing", or the bare
// program's "pacing ..." line on standard error.
struct Pacing {
    double frames = 0, meanPeriod = 0, maxFrame = 0, p99Frame = 0, gaps = 0;
};

Pacing TracePacing(const std::string& tracePath) {
    Pacing p;
    std::ifstream trace(tracePath);
    for (std::string line; std::getline(trace, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object() || j.value("event", "") != "stop" || !j.contains("pacing")) continue;
        const auto& q = j["pacing"];
        p = {q.value("frames", 0.0), q.value("mean_period_ms", 0.0), q.value("max_frame_ms", 0.0), q.value("p99_frame_ms", 0.0),
             q.value("gaps_over_50ms", 0.0)};
    }
    return p;
}

Pacing BarePacing(const std::string& errPath) {
    Pacing p;
    const std::string err = ReadFile(errPath);
    const size_t at = err.find("pacing ");
    if (at == std::string::npos) return p;
    std::sscanf(err.c_str() + at, "pacing frames %lf mean_period_ms %lf max_frame_ms %lf p99_frame_ms %lf gaps_over_50ms %lf", &p.frames,
                &p.meanPeriod, &p.maxFrame, &p.p99Frame, &p.gaps);
    return p;
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

// One figure side by side, its ratio, and the goal when there is one ("at most 1.3x").
void Row(const char* what, const char* unit, double ours, double bare, double goal = 0, int decimals = 1) {
    std::printf("  %-44s %7.*f%-2s %7.*f%-2s %6.2fx", what, decimals, ours, unit, decimals, bare, unit, Ratio(ours, bare));
    if (goal > 0) std::printf("   goal <= %.1fx: %s", goal, Ratio(ours, bare) <= goal ? "met" : "NOT met");
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string tutorial, bare;
    int runs = 7;
    double seconds = 5;
    int stateFrames = 30;
    int duelRuns = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--tutorial") tutorial = argv[i + 1];
        else if (a == "--bare") bare = argv[i + 1];
        else if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--seconds") seconds = std::max(1.0, std::atof(argv[i + 1]));
        else if (a == "--state-frames") stateFrames = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--duel-runs") duelRuns = std::max(1, std::atoi(argv[i + 1]));
    }
    if (tutorial.empty() || bare.empty()) {
        std::fprintf(stderr, "usage: window_figures --tutorial PATH --bare PATH [--runs N] [--seconds S] [--state-frames F] [--duel-runs K]\n");
        return 2;
    }
    pid_t xvfb = 0;
    if (!StartDisplay(xvfb)) {
        videoDriver = "offscreen";
        std::printf("window figures: no display and no Xvfb (apt-get install xvfb for real ones): SDL's offscreen video\n"
                    "  driver instead, a software renderer drawing into memory\n");
    }
    const std::string tmp = "/tmp/window_figures." + std::to_string(getpid());
    mkdir(tmp.c_str(), 0755);
    // The window keeps the duel's record in the user's data folder: the figures keep theirs here.
    setenv("XDG_DATA_HOME", tmp.c_str(), 1);

    // Start to first frame, and the whole run of a one-frame start.
    std::vector<double> bareFirst, bareWhole, ourFirst, ourWhole, bareStartCpu, ourStartCpu;
    std::vector<nlohmann::json> phases;
    for (int i = 0; i < runs; ++i) {
        Run b = RunToEnd({bare, "--frames", "1"}, tmp + "/bare.err");
        const std::string berr = ReadFile(tmp + "/bare.err");
        if (auto at = berr.find("first-frame-ms "); at != std::string::npos) bareFirst.push_back(std::atof(berr.c_str() + at + 15));
        bareWhole.push_back(b.wallMs);
        bareStartCpu.push_back(b.cpuMs / 1000);
        Run t = RunToEnd({tutorial, "--frames", "1", "--trace", tmp + "/trace.jsonl"}, tmp + "/ours.err");
        ourWhole.push_back(t.wallMs);
        ourStartCpu.push_back(t.cpuMs / 1000);
        std::ifstream trace(tmp + "/trace.jsonl");
        for (std::string line; std::getline(trace, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("event", "") == "startup") {
                ourFirst.push_back(j.value("ms", 0.0));
                phases.push_back(j["phases"]);
            }
        }
        if (t.status != 0) std::fprintf(stderr, "tutorial exited with %d: %s", t.status, ReadFile(tmp + "/ours.err").c_str());
    }
    auto ratio = Ratio;
    std::printf("window figures (median of %d runs; CPU over %.0f s after the screen settled)\n", runs, seconds);
    std::printf("  %-44s %9s %9s %7s\n", "", "tutorial", "bare", "ratio");
    const double of = Median(ourFirst), bf = Median(bareFirst);
    std::printf("  %-44s %7.1fms %7.1fms %6.2fx\n", "start to first frame (from main)", of, bf, ratio(of, bf));
    const double ow = Median(ourWhole), bw = Median(bareWhole);
    std::printf("  %-44s %7.1fms %7.1fms %6.2fx\n", "whole process of a one-frame run", ow, bw, ratio(ow, bw));
    Row("CPU to start and show one frame", "s", Median(ourStartCpu), Median(bareStartCpu), 1.5, 3);
    if (!phases.empty()) {
        std::printf("  start phases (median ms):");
        for (auto& [k, v] : phases.front().items()) {
            std::vector<double> xs;
            for (auto& p : phases) xs.push_back(p.value(k, 0.0));
            std::printf(" %s %.1f", k.c_str(), Median(xs));
        }
        std::printf("\n");
    }

    // CPU on waiting screens.
    const double bareIdle = IdleCpu({bare}, 2, seconds);
    const double title = IdleCpu({tutorial}, 3, seconds);
    const double line = IdleCpu({tutorial, "--state", "12", "--deck", "1"}, 4, seconds);
    std::printf("  %-44s %8.1f%% %8.1f%% %6.2fx\n", "CPU, title waiting for a touch", title, bareIdle, ratio(title, bareIdle));
    std::printf("  %-44s %8.1f%% %8.1f%% %6.2fx\n", "CPU, script line waiting for a touch", line, bareIdle, ratio(line, bareIdle));

    // CPU through animation: the fade into the duel, the welcome text, the deck choice, the deal.
    const std::string script = tmp + "/animated.txt";
    std::ofstream(script) << R"({"cmd":"step","frames":35}
{"cmd":"tap","node":"imgTitleBackground"}
{"cmd":"wait","until":{"popup":0},"max_frames":120}
{"cmd":"tap","node":"Script"}
{"cmd":"tap","node":"Script"}
{"cmd":"tap","node":"Script"}
{"cmd":"tap","node":"Script"}
{"cmd":"tap","node":"Script"}
{"cmd":"tap","node":"Script"}
{"cmd":"tap","node":"Script"}
{"cmd":"wait","until":{"popup":1},"max_frames":10}
{"cmd":"tap","node":"btnSelect_Y"}
{"cmd":"wait","until":{"popup":0},"max_frames":300}
{"cmd":"quit"}
)";
    // Each animated run side by side with the bare program presenting as many frames; every
    // figure per run, for medians.
    struct Side {
        std::vector<double> cpu, peakMiB, wallS, frames, meanPeriod, maxFrame, p99Frame, gaps;
        void Add(const Run& r, const Pacing& p) {
            cpu.push_back(100 * r.cpuMs / r.wallMs);
            peakMiB.push_back(r.peakMiB);
            wallS.push_back(r.wallMs / 1000);
            frames.push_back(p.frames);
            meanPeriod.push_back(p.meanPeriod);
            maxFrame.push_back(p.maxFrame);
            p99Frame.push_back(p.p99Frame);
            gaps.push_back(p.gaps);
        }
    };
    auto sideBySide = [&](const std::vector<std::string>& args, int times, Side& ours, Side& theirs) {
        for (int i = 0; i < times; ++i) {
            std::vector<std::string> a = args;
            a.insert(a.end(), {"--trace", tmp + "/anim.jsonl"});
            const Run t = RunToEnd(a, tmp + "/anim.err");
            if (t.status != 0) std::fprintf(stderr, "tutorial exited with %d: %s", t.status, ReadFile(tmp + "/anim.err").c_str());
            const Pacing p = TracePacing(tmp + "/anim.jsonl");
            const Run b = RunToEnd({bare, "--frames", std::to_string(long(std::max(1.0, p.frames)))}, tmp + "/bare.err");
            ours.Add(t, p);
            theirs.Add(b, BarePacing(tmp + "/bare.err"));
        }
    };
    Side ourDeal, bareDeal;
    sideBySide({tutorial, "--script", script}, std::max(1, runs / 2), ourDeal, bareDeal);
    Row("CPU while animating: title to the dealt board", "%", Median(ourDeal.cpu), Median(bareDeal.cpu), 1.0);

    // Every state of the dragon deck's duel entered in turn (T) and played for stateFrames frames.
    const std::string walk = tmp + "/walk.txt";
    {
        std::ofstream w(walk);
        for (int st = 1; st < 64; ++st)
            w << R"({"cmd":"step","frames":)" << stateFrames << "}\n" << R"({"cmd":"key","key":"T"})" << "\n";
        w << R"({"cmd":"quit"})" << "\n";
    }
    Side ours, theirs;
    sideBySide({tutorial, "--state", "1", "--deck", "1", "--script", walk}, duelRuns, ours, theirs);
    std::printf("  the duel: states 1 to 63 of deck 1, %d frames each (%.0f frames, %.1f s), median of %d\n", stateFrames,
                Median(ours.frames), Median(ours.wallS), duelRuns);
    Row("CPU while animating: the duel", "%", Median(ours.cpu), Median(theirs.cpu), 1.0);
    Row("slowest frame of the duel (work and present)", "ms", Median(ours.maxFrame), Median(theirs.maxFrame), 1.5);
    Row("99th percentile frame", "ms", Median(ours.p99Frame), Median(theirs.p99Frame));
    const double period = Median(ours.meanPeriod);
    Row("mean frame period", "ms", period, Median(theirs.meanPeriod), 0, 2);
    const double gaps = *std::max_element(ours.gaps.begin(), ours.gaps.end());
    const bool paced = 100 * std::abs(period - 1000.0 / 30) / (1000.0 / 30) <= 0.5 && gaps == 0;
    std::printf("  %-44s %7.0f   %7.0f    goal (period within 0.5%% of 33.33 ms, no gap): %s\n", "gaps over 50 ms (most in a run)",
                gaps, *std::max_element(theirs.gaps.begin(), theirs.gaps.end()), paced ? "met" : "NOT met");
    Row("peak memory in the window, the duel", "Mi", Median(ours.peakMiB), Median(theirs.peakMiB), 1.3);

    if (xvfb) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    std::system(("rm -rf " + tmp).c_str());
    return 0;
}
