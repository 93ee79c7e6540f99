// libFuzzer target: automation command lines. Each input is up to eight lines, given to a fresh
// session on a tutorial that shows its title; every line must get an answer (an error for a bad
// one) and nothing may crash, hang or grow without bound. No frame runs and a jump is read but not
// made, so each input meets the same game.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "app/automation.h"
#include "app/game_host.h"
#include "app/tutorial.h"
#include "platform/engine.h"

namespace {

// The tutorial, but a jump only reads its command: making it would change the game the next
// inputs meet.
class ReadOnlyJumps : public app::GameHost {
public:
    bool Start(pf::Engine& engine, const app::GameContext& ctx, std::string* error) override {
        return game_->Start(engine, ctx, error);
    }
    pf::Node* Controller() const override { return game_->Controller(); }
    void AddFacts(nlohmann::json& a) const override { game_->AddFacts(a); }
    bool CheckCondition(const std::string& key, const nlohmann::json& value, bool& met, std::string* error) const override {
        return game_->CheckCondition(key, value, met, error);
    }
    bool Jump(const nlohmann::json& cmd, nlohmann::json& answer, std::string* error) override {
        int state = 0, deck = 0;
        if (!duel::Tutorial::ReadJump(cmd, 0, state, deck, error)) return false;
        answer["state"] = state;
        answer["deck"] = deck;
        return true;
    }

private:
    std::unique_ptr<app::GameHost> game_ = app::MakeGame();
};

struct Game {
    pf::Engine engine;
    app::Options options;
    std::unique_ptr<app::GameHost> host = std::make_unique<ReadOnlyJumps>();
    Game() {
        engine.log.SetEcho(false);
        std::string error;
        app::GameContext ctx{options, TUTORIAL_BINARY_DIR "/data"};
        if (!host->Start(engine, ctx, &error)) {
            std::fprintf(stderr, "fuzz_automation: the tutorial does not start: %s\n", error.c_str());
            std::abort();
        }
        for (int i = 0; i < 2; ++i) engine.Frame(1.0 / 30.0, {});  // the title is up
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game game;
    size_t answers = 0, lines = 0;
    app::Automation automation(
        game.engine, *game.host, [&answers](const std::string&) { ++answers; },
        [](const std::string&, std::string* error) {
            *error = "no screenshots while fuzzing";
            return false;
        });
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    while (lines < 8 && std::getline(in, line)) {
        automation.Push(line);
        ++lines;
        // Each command either answers at once or starts running; a running one is left there.
        const size_t before = answers;
        automation.Pump();
        if (automation.Running()) break;
        if (answers > before + 1) std::abort();  // one answer per line at most
    }
    return 0;
}
