// The keeper of the duel's record: it writes down every frame's input of the running game, keeps
// the record in the user's data folder from the deck choice to the victory, offers it on the title
// when a duel was left unfinished, and runs what lies outside one running game: continue the kept
// duel, see the current step again, start a new duel in a new game. Each of these makes a new
// game and replays input into it without drawing; the shell then puts the new game in the old
// one's place between two frames.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/duel_record.h"
#include "app/game_host.h"
#include "app/options.h"
#include "platform/engine.h"

namespace app {

// One running game: its engine and the game on it.
struct World {
    explicit World(uint64_t seed) : engine({{720, 1280}, seed}) {}
    pf::Engine engine;
    std::unique_ptr<GameHost> game;  // destroyed before the engine it runs on
};

class DuelKeeper {
public:
    struct Hooks {
        // A new game started as the program starts one, with this seed and speed (no sound
        // device, nothing echoed, no trace); null with a message when it cannot start.
        std::function<std::unique_ptr<World>(uint64_t seed, double speed, std::string* error)> make;
        // Puts a new game in the running one's place (between frames); the old one ends.
        std::function<void(std::unique_ptr<World>)> install;
    };

    // `store` is where the record is kept between runs; null keeps it for this run only.
    DuelKeeper(const Options& options, Hooks hooks, std::unique_ptr<RecordStore> store);

    // At start, with the game that runs: a kept record of an unfinished duel is offered on the
    // title; one that cannot be continued is set aside with one line in the log.
    void Start(World& world);
    // The input of the frame about to run, and a command that ran between frames (a jump).
    void Frame(const pf::InputFrame& in);
    void Command(const nlohmann::json& cmd);
    // After each frame: follows the duel and runs what the player asked for.
    void AfterFrame();
    // resume, rewind and lesson, from the automation or the player; false with a message.
    bool Run(const nlohmann::json& cmd, nlohmann::json& answer, std::string* error);

    bool Offered() const { return offer_.has_value(); }
    const DuelRecord& Record() const { return rec_; }
    // The longest replay so far, for the figures: frames and milliseconds.
    long lastReplayFrames = 0;
    double lastReplayMs = 0;

private:
    // What the keeper follows of the duel, frame by frame.
    struct Track {
        int lastState = 0;
        bool lastSettled = false;
        bool menuWasOpen = false;
        int entryState = -1;   // the state whose entry ran last
        long entryFrames = 0;  // frames played when it had run
        long menuFrames = 0;   // frames played when the pause menu last opened
        int departures = 0;    // times the title was left for a duel
        bool departed = false; // this frame left the title
    };
    void Observe(Track& t, const GameProgress& p, long frames) const;
    // A new game with the record's start, fed its first `frames` frames without drawing.
    // Stops early once `until` holds after a frame.
    std::unique_ptr<World> Replay(const DuelRecord& rec, long frames, Track& track, std::string* error,
                                  const std::function<bool(const Track&)>& until = nullptr);
    void Install(std::unique_ptr<World> world, DuelRecord rec, const Track& track);
    void Keep(const std::string& piece);  // adds to the kept record while it mirrors the running one
    void Persist();   // the kept record becomes the running one's, whole
    void Forget();    // no kept record any more
    bool Resume(nlohmann::json& answer, std::string* error);
    bool Rewind(nlohmann::json& answer, std::string* error);
    bool StartLesson(const nlohmann::json& cmd, nlohmann::json& answer, std::string* error);
    // Answers where the new game stands and traces `event` (resume, rewind, lesson).
    void Landed(const char* event, nlohmann::json& answer);
    void ReturnToTitle();
    void NewDuelInNewGame();
    void Note(const std::string& line);

    const Options& o_;
    Hooks hooks_;
    std::unique_ptr<RecordStore> store_;
    World* world_ = nullptr;
    DuelRecord rec_;                  // the running game's input from its start
    Track track_;
    bool persisting_ = false;         // the store mirrors rec_
    bool storeFailed_ = false;        // a write failed: this run keeps the duel no more
    std::optional<DuelRecord> offer_; // the unfinished duel the title offers
};

}  // namespace app
