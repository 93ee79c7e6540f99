// Whole-process figures in a real window, side by side with a bare SDL2 program (bare_window):
// start to first frame, CPU on waiting screens and through an animated stretch, one process at
// a time on the same X display. Without a display it starts its own Xvfb when there is one;
// without either it says so and reports nothing.
//   window_figures --tutorial PATH --bare PATH [--runs N] [--seconds S]
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// Starts `args` with standard error into `errFile`, standard input from /dev/null, and the
// window and audio drivers left to SDL's own choice, as a user's run has them.
pid_t Launch(const std::vector<std::string>& args, const std::string& errFile) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    unsetenv("SDL_VIDEODRIVER");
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

}  // namespace

int main(int argc, char** argv) {
    std::string tutorial, bare;
    int runs = 7;
    double seconds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--tutorial") tutorial = argv[i + 1];
        else if (a == "--bare") bare = argv[i + 1];
        else if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--seconds") seconds = std::max(1.0, std::atof(argv[i + 1]));
    }
    if (tutorial.empty() || bare.empty()) {
        std::fprintf(stderr, "usage: window_figures --tutorial PATH --bare PATH [--runs N] [--seconds S]\n");
        return 2;
    }
    pid_t xvfb = 0;
    if (!StartDisplay(xvfb)) {
        std::printf("window figures: skipped (no display and no Xvfb; apt-get install xvfb to measure them)\n");
        return 0;
    }
    const std::string tmp = "/tmp/window_figures." + std::to_string(getpid());
    mkdir(tmp.c_str(), 0755);
    // The window keeps the duel's record in the user's data folder: the figures keep theirs here.
    setenv("XDG_DATA_HOME", tmp.c_str(), 1);

    // Start to first frame, and the whole run of a one-frame start.
    std::vector<double> bareFirst, bareWhole, ourFirst, ourWhole;
    std::vector<nlohmann::json> phases;
    for (int i = 0; i < runs; ++i) {
        Run b = RunToEnd({bare, "--frames", "1"}, tmp + "/bare.err");
        const std::string berr = ReadFile(tmp + "/bare.err");
        if (auto at = berr.find("first-frame-ms "); at != std::string::npos) bareFirst.push_back(std::atof(berr.c_str() + at + 15));
        bareWhole.push_back(b.wallMs);
        Run t = RunToEnd({tutorial, "--frames", "1", "--trace", tmp + "/trace.jsonl"}, tmp + "/ours.err");
        ourWhole.push_back(t.wallMs);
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
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("window figures (median of %d runs; CPU over %.0f s after the screen settled)\n", runs, seconds);
    std::printf("  %-44s %9s %9s %7s\n", "", "tutorial", "bare", "ratio");
    const double of = Median(ourFirst), bf = Median(bareFirst);
    std::printf("  %-44s %7.1fms %7.1fms %6.2fx\n", "start to first frame (from main)", of, bf, ratio(of, bf));
    const double ow = Median(ourWhole), bw = Median(bareWhole);
    std::printf("  %-44s %7.1fms %7.1fms %6.2fx\n", "whole process of a one-frame run", ow, bw, ratio(ow, bw));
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
    Run anim = RunToEnd({tutorial, "--script", script}, tmp + "/anim.err");
    std::printf("  %-44s %8.1f%% (%.1f s)\n", "CPU, title to the dealt board (whole run)", 100 * anim.cpuMs / anim.wallMs,
                anim.wallMs / 1000);

    if (xvfb) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    std::system(("rm -rf " + tmp).c_str());
    return 0;
}
