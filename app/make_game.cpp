// The game this build runs: the card duel tutorial.
#include "app/game_host.h"
#include "app/tutorial.h"
#include "script/popup_manager.h"
#include "states/game_manager.h"
#include "states/test_mode.h"
#include "platform/settings.h"

namespace app {

namespace {

// Adapts duel::Tutorial to the shell's GameHost interface. It holds the tutorial by value, so the
// game lives exactly as long as its host. Start, AddFacts and Progress do some work of their own;
// the other methods pass straight through.
class TutorialHost : public GameHost {
public:
    bool Start(pf::Engine& engine, const GameContext& ctx, std::string* error) override {
        // What the command line named must work before the game starts: the trace file took
        // its first line, the script is a file.
        if (!engine.trace.WriteError().empty()) {
            *error = engine.trace.WriteError();
            return false;
        }
        if (!CheckStartFiles(ctx.options, error)) return false;
        duel::TutorialOptions o;
        // Two folders go by this name: ctx.dataDir holds the scene data, while ctx.options.dataDir
        // is the --data-dir folder for the duel's record. The game gets the first.
        o.dataDir = ctx.dataDir;
        o.state = ctx.options.state;
        o.deck = ctx.options.deck;
        o.settingsFile = pf::UserSettings::DefaultPath("card-duel-tutorial", "settings.json");
        o.muted = ctx.options.mute;
        return tutorial_.Start(engine, o, error);
    }
    pf::Node* Controller() const override { return tutorial_.Controller(); }
    void AddFacts(nlohmann::json& a) const override {
        // Kept in a local because items() only refers to the object it walks; looping over
        // tutorial_.Facts().items() directly could leave the loop reading a destroyed temporary. A
        // fact whose key is already in the answer replaces the value there.
        const nlohmann::json facts = tutorial_.Facts();
        for (auto& [k, v] : facts.items()) a[k] = v;
    }
    bool CheckCondition(const std::string& key, const nlohmann::json& value, bool& met,
                        std::string* error) const override {
        return tutorial_.Condition(key, value, met, error);
    }
    bool Jump(const nlohmann::json& cmd, nlohmann::json& answer, std::string* error) override {
        return tutorial_.Jump(cmd, answer, error);
    }

    GameProgress Progress() const override {
        const duel::ScGameManager& game = tutorial_.Game();
        GameProgress p;
        p.state = game.GetStateNum();
        p.settled = game.GetPrevStateNum() == p.state;
        p.deck = game.GetDeckType();
        p.testMode = game.Test().IsTestMode();
        p.menuOpen = tutorial_.Popups().IsMenuOpen();
        // The deck test comes first, so LastStateOfDeck is not asked before a deck is chosen.
        // Reaching the last state is not enough: its entry must have run too.
        p.victory = p.deck >= 0 && p.settled && p.state == game.LastStateOfDeck();
        return p;
    }
    void OfferContinue(bool on) override { tutorial_.OfferContinue(on); }
    std::vector<nlohmann::json> TakeRequests() override { return tutorial_.TakeRequests(); }
    nlohmann::json Lessons() const override { return tutorial_.Lessons(); }
    int BaseSpeed() const override { return tutorial_.BaseSpeed(); }
    void RunAtBaseSpeed(int base) override { tutorial_.RunAtBaseSpeed(base); }

private:
    duel::Tutorial tutorial_;
};

}  // namespace

std::unique_ptr<GameHost> MakeGame() { return std::make_unique<TutorialHost>(); }

}  // namespace app
