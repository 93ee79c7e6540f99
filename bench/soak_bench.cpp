// Many whole duels back to back in one process, as a player who wins and restarts again and
// again: the shipped walkthroughs of both decks played in turn through the automation protocol,
// from the title to the victory and the restart popup. The figure is the heap in use at the same
// point of each duel (just after the title's touch has started it), as growth per duel once the
// first ten are past; a run that keeps nothing of its finished duels shows a few bytes a duel,
// the allocator's own noise.
//   SoakDuelsProgram  the program as it runs (each duel begun from the title in a new game)
//   SoakDuelsOneGame  one game playing duel after duel, as it does across its own resets and
//                     jumps: what a duel leaves in the game that plays it shows only here
//
// TUTORIAL_SOAK_DUELS sets how many duels each plays (default 200, at least 20).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation.h"
#include "app/duel_record.h"
#include "app/game_host.h"
#include "app/runner.h"
#include "platform/engine.h"
#include "platform/font.h"

namespace {

using json = nlohmann::json;

double HeapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

// A deck's walkthrough as automation lines: each frame with input as an `input` command, the
// frames between as `step`. The first two lines are the title's touch.
std::vector<std::string> WalkthroughLines(int deck, std::string* error) {
    std::ifstream in(std::string(TUTORIAL_BINARY_DIR) + "/data/scene/walkthrough_deck" + std::to_string(deck) + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    app::DuelRecord rec;
    if (!app::DuelRecord::Parse(text.str(), rec, error)) return {};
    std::vector<std::string> lines;
    long frame = 0;
    for (const app::DuelRecord::Entry& e : rec.entries) {
        if (e.IsCommand()) continue;
        if (e.frame > frame) lines.push_back(json{{"cmd", "step"}, {"frames", e.frame - frame}}.dump());
        json cmd{{"cmd", "input"}, {"pointer", json::array()}};
        for (const json& p : e.data.value("p", json::array())) cmd["pointer"].push_back({{p[0].get<std::string>(), {p[1], p[2]}}});
        if (e.data.contains("k")) cmd["keys"] = e.data["k"];
        lines.push_back(cmd.dump());
        frame = e.frame + 1;
    }
    return lines;
}

// The automation lines of many duels, one at a time, deck 0 and deck 1 in turn. A line "#sample"
// marks the moment each duel from the second on has just been started by the title's touch.
class DuelLines {
public:
    static constexpr const char* kSample = "#sample";
    DuelLines(const std::vector<std::string> (&decks)[2], int duels) : walk_(decks), duels_(duels) {}

    bool Next(std::string& line) {
        if (pending_.empty() && !Refill()) return false;
        line = std::move(pending_.front());
        pending_.pop_front();
        return true;
    }

private:
    bool Refill() {
        if (next_ > duels_) return false;
        if (next_ == duels_) {
            pending_ = {"{\"cmd\":\"wait\",\"until\":{\"state\":0},\"max_frames\":600}", "{\"cmd\":\"quit\"}"};
            ++next_;
            return true;
        }
        const std::vector<std::string>& walk = walk_[next_ % 2];
        size_t from = 0;
        if (next_ > 0) {
            // Back on the title after the restart: the duel starts from the title's touch.
            pending_.push_back("{\"cmd\":\"wait\",\"until\":{\"state\":0},\"max_frames\":600}");
            pending_.push_back("{\"cmd\":\"step\",\"frames\":35}");
            from = walk[0].rfind("{\"cmd\":\"step\"", 0) == 0 ? 1 : 0;  // the wait before the touch is the step above
            pending_.insert(pending_.end(), walk.begin() + long(from), walk.begin() + long(from) + 2);
            pending_.push_back(kSample);
            from += 2;
        }
        pending_.insert(pending_.end(), walk.begin() + long(from), walk.end());
        // The victory's last lines, then its restart popup.
        pending_.push_back("{\"cmd\":\"step\",\"frames\":30}");
        for (int i = 0; i < 8; ++i) {
            pending_.push_back("{\"cmd\":\"tap\",\"node\":\"Script\"}");
            pending_.push_back("{\"cmd\":\"step\",\"frames\":30}");
        }
        pending_.push_back("{\"cmd\":\"wait\",\"until\":{\"popup\":7},\"max_frames\":300,\"id\":\"victory\"}");
        pending_.push_back("{\"cmd\":\"tap\",\"node\":\"btnRestart\"}");
        ++next_;
        return true;
    }

    const std::vector<std::string> (&walk_)[2];
    int duels_, next_ = 0;
    std::deque<std::string> pending_;
};

// The lines as the program's standard input, handed out as it asks for them. The program asks
// for a line only once the one before has been answered, so the heap is measured between
// commands, with no frame half run.
class DuelFeed : public std::streambuf {
public:
    DuelFeed(const std::vector<std::string> (&decks)[2], int duels) : lines_(decks, duels) {
        heapAtDuel.reserve(size_t(duels));  // the figures' own memory is taken before they start
    }
    std::vector<double> heapAtDuel;

protected:
    int_type underflow() override {
        if (!lines_.Next(line_)) return traits_type::eof();
        if (line_ == DuelLines::kSample) {
            heapAtDuel.push_back(HeapBytes());
            line_ = "{\"cmd\":\"step\",\"frames\":0}";
        }
        line_ += "\n";
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_[0]);
    }

private:
    DuelLines lines_;
    std::string line_;
};

// The answers, not kept: only the victories and the failed commands are counted.
class AnswerCount : public std::streambuf {
public:
    long victories = 0, failures = 0;
    std::string firstFailure;

protected:
    int_type overflow(int_type c) override {
        if (c == '\n') {
            if (line_.find("\"ok\":false") != std::string::npos) {
                if (firstFailure.empty()) firstFailure = line_;
                ++failures;
            } else if (line_.find("\"id\":\"victory\"") != std::string::npos) {
                ++victories;
            }
            line_.clear();
        } else if (c != traits_type::eof()) {
            line_ += char(c);
        }
        return c;
    }

private:
    std::string line_;
};

int SoakCount() {
    const char* env = std::getenv("TUTORIAL_SOAK_DUELS");
    return env && std::atoi(env) >= 20 ? std::atoi(env) : 200;
}

bool LoadWalkthroughs(std::vector<std::string> (&decks)[2], benchmark::State& state) {
    std::string error;
    for (int d = 0; d < 2; ++d)
        if ((decks[d] = WalkthroughLines(d, &error)).empty()) {
            state.SkipWithError(("walkthrough: " + error).c_str());
            return false;
        }
    return true;
}

// The figures of one soak: the heap's growth per duel from the end of the warm-up to the last
// duel, and over the second half alone (a growth only the first half shows is a cache filling up).
void Report(benchmark::State& state, const AnswerCount& answers, int duels, const std::vector<double>& h, double seconds) {
    constexpr size_t kWarmUp = 10;  // duels whose growth is first use (caches filled once), not counted
    if (answers.victories != duels || answers.failures)
        return state.SkipWithError(("not every duel was won: " + std::to_string(answers.victories) + " of " +
                                    std::to_string(duels) + "; " + answers.firstFailure).c_str());
    if (h.size() < kWarmUp + 2) return state.SkipWithError("too few duels measured");
    const size_t last = h.size() - 1, mid = (kWarmUp + last) / 2;
    state.counters["duels"] = duels;
    state.counters["bytes_per_duel"] = (h[last] - h[kWarmUp]) / double(last - kWarmUp);
    state.counters["bytes_per_duel_2nd_half"] = (h[last] - h[mid]) / double(last - mid);
    state.counters["heap_MB"] = h[last] / 1e6;
    state.counters["s_per_duel"] = seconds / duels;
    state.SetLabel("heap at each duel's start, duels " + std::to_string(kWarmUp + 2) + " to " + std::to_string(h.size() + 1));
}

// The program as a player runs it: each duel begun from the title starts a new game.
void SoakDuelsProgram(benchmark::State& state) {
    const int duels = SoakCount();
    std::vector<std::string> decks[2];
    if (!LoadWalkthroughs(decks, state)) return;
    for (auto _ : state) {
        DuelFeed feed(decks, duels);
        AnswerCount answers;
        std::istream in(&feed);
        std::ostream out(&answers);
        std::ostringstream err;
        const auto t0 = std::chrono::steady_clock::now();
        const int status = app::RunWithArgs({"--headless", "--automation", "--mute"}, in, out, err);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (status != 0) return state.SkipWithError(("the program did not run: " + err.str()).c_str());
        Report(state, answers, duels, feed.heapAtDuel, seconds);
    }
}
BENCHMARK(SoakDuelsProgram)->Iterations(1)->Unit(benchmark::kSecond);

// One game that goes back to the title and plays again, over and over, as a game does with
// every reset and jump it makes in itself: what one duel leaves in its game shows here.
void SoakDuelsOneGame(benchmark::State& state) {
    const int duels = SoakCount();
    std::vector<std::string> decks[2];
    if (!LoadWalkthroughs(decks, state)) return;
    for (auto _ : state) {
        pf::Engine engine;
        engine.log.SetEcho(false);
        pf::FontLibrary fonts;
        std::string regular, bold, error;
        if (!pf::FindHangulFonts(regular, bold, &error) || !fonts.Open(regular, bold, &error)) return state.SkipWithError(error.c_str());
        engine.fonts = &fonts;
        app::Options options;
        std::unique_ptr<app::GameHost> game = app::MakeGame();
        if (!game->Start(engine, app::GameContext{options, TUTORIAL_BINARY_DIR "/data"}, &error)) return state.SkipWithError(error.c_str());
        AnswerCount answers;
        std::ostream out(&answers);
        app::Automation automation(engine, *game, [&out](const std::string& l) { out << l << '\n'; }, nullptr);
        DuelLines lines(decks, duels);
        std::vector<double> heap;
        heap.reserve(size_t(duels));  // the figures' own memory is taken before they start
        const auto t0 = std::chrono::steady_clock::now();
        for (std::string line; lines.Next(line);) {
            if (line == DuelLines::kSample) {
                heap.push_back(HeapBytes());
                continue;
            }
            automation.Push(line);
            for (automation.Pump(); automation.Running(); automation.Pump()) {
                pf::InputFrame in;
                automation.BeginFrame(in);
                engine.Frame(1.0 / 30.0, in);
                automation.EndFrame();
            }
            if (automation.QuitRequested()) break;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        Report(state, answers, duels, heap, seconds);
    }
}
BENCHMARK(SoakDuelsOneGame)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
