/*
 * Records the running game's input and moves between games by replaying such records into new
 * ones. Each frame passes through Frame, which records the input before the engine runs it, and
 * then AfterFrame, which follows the game's progress and carries out its requests. Resume, rewind,
 * lessons and a second duel share one path: Replay builds a world aside, and Install swaps it in
 * together with its record and track. Because the running world is touched only in Install, a
 * replay that fails leaves the current game going. Start must come first, as the other steps use
 * the world it sets.
 */
#include "app/duel_keeper.h"

#include <chrono>
#include <cmath>
#include <filesystem>

#include "app/build_id.h"
#include "platform/json_file.h"

namespace app {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Replayed frames all advance by this fixed step. They bring back the recorded game only if the
// live frames were stepped by the same amount.
constexpr double kFrameDt = 1.0 / 30.0;

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

DuelKeeper::DuelKeeper(const Options& options, Hooks hooks, std::unique_ptr<RecordStore> store)
    : o_(options), hooks_(std::move(hooks)), store_(std::move(store)) {
    rec_.header = DuelRecord::Header(o_.seed, o_.speed);
}

void DuelKeeper::Note(const std::string& line) { world_->engine.log.Write(line); }

// With no store, or nothing in it, the title simply gets no offer. A kept record is only parsed
// here; the replay waits until the player asks to continue.
void DuelKeeper::Start(World& world) {
    world_ = &world;
    rec_.header["base"] = world.game->BaseSpeed();  // the speed the game starts at, for its replay
    std::string text;
    if (!store_ || !store_->Read(text)) return;
    DuelRecord kept;
    std::string why;
    // Parse fills `why` when it fails, and the two checks below fill it for a sound record that
    // still can't be used. An empty `why` therefore means the record can be offered.
    if (DuelRecord::Parse(text, kept, &why)) {
        if (kept.header["build"] != BuildId()) why = "it was played by another build of the game";
        else if (kept.frames == 0) why = "it holds no frames";
    }
    if (!why.empty()) {
        const std::string to = store_->SetAside();
        Note("the kept duel cannot be continued (" + why + "); " +
             (to.empty() ? std::string("it was removed") : "it was set aside as " + to) + ", and the title starts afresh");
        return;
    }
    offer_ = std::move(kept);
    world_->game->OfferContinue(true);
}

void DuelKeeper::Frame(const pf::InputFrame& in) { Keep(rec_.AddFrame(in)); }

void DuelKeeper::Command(const json& cmd) { Keep(rec_.AddCommand(cmd)); }

// The record in memory grows whether or not it is being kept. Only the copy in the store depends
// on persisting_, so a later Persist can still write the duel from its first frame.
void DuelKeeper::Keep(const std::string& piece) {
    if (!persisting_) return;
    std::string error;
    if (!store_->Append(piece, &error)) {
        Note(error + "; the duel is no longer kept");
        persisting_ = false;
    }
}

// Compares this frame's progress with the last one's, so the last* fields must be updated after
// the tests. `frames` counts the frame just run, which makes entryFrames and menuFrames lengths
// that can be passed straight to Truncate.
void DuelKeeper::Observe(Track& t, const GameProgress& p, long frames) const {
    t.departed = t.lastState == 0 && p.state == 1;
    if (t.departed) ++t.departures;
    // An entry counts when the game becomes settled, or is settled in a different state than
    // before. If state 5 settles at frame 100, unsettles and settles again at 140, the entry moves
    // to 140.
    if (p.settled && (!t.lastSettled || p.state != t.entryState)) {
        t.entryState = p.state;
        t.entryFrames = frames;
    }
    // Only the frame that opens the menu counts; while it stays open the mark doesn't move.
    if (p.menuOpen && !t.menuWasOpen) t.menuFrames = frames;
    t.menuWasOpen = p.menuOpen;
    t.lastSettled = p.settled;
    t.lastState = p.state;
}

void DuelKeeper::AfterFrame() {
    Observe(track_, world_->game->Progress(), rec_.frames);
    if (track_.departed) {
        if (offer_) Forget();  // starting afresh lets the kept duel go
        // A kept record holds one duel from a game's start: a second duel begins in a new game.
        if (track_.departures > 1) return NewDuelInNewGame();
    }
    for (const json& r : world_->game->TakeRequests()) {
        if (r.value("cmd", "") == "title") {
            ReturnToTitle();
            continue;
        }
        json answer;
        std::string error;
        if (!Run(r, answer, &error)) Note(error);
        break;  // the game was replaced: what the old one asked besides is gone with it
    }
    // Read afresh, since a request above may have put another world in place.
    const GameProgress p = world_->game->Progress();
    const bool inDuel = store_ && !o_.state && p.deck >= 0 && !p.victory && track_.departures > 0;
    // storeFailed_ keeps a failed write from being tried and logged again on every frame.
    if (inDuel && !persisting_ && !storeFailed_) Persist();
    // The victory ends the duel: there is nothing left to continue.
    if (persisting_ && p.victory) {
        store_->Remove();
        persisting_ = false;
    }
}

// Writes the whole record, including the frames played before keeping began. From then on Keep
// only has to append each new piece.
void DuelKeeper::Persist() {
    std::string error;
    persisting_ = store_->Write(rec_.Text(), &error);
    if (!persisting_) {
        storeFailed_ = true;
        Note(error + "; the duel is not kept");
    }
}

void DuelKeeper::Forget() {
    offer_.reset();
    world_->game->OfferContinue(false);
    // While persisting_ is set the file already holds the running duel, so only a file left from
    // the offered one is removed.
    if (store_ && !persisting_) store_->Remove();
}

bool DuelKeeper::Run(const json& cmd, json& answer, std::string* error) {
    const std::string name = cmd.value("cmd", "");
    if (name == "resume") return Resume(answer, error);
    if (name == "rewind") return Rewind(answer, error);
    if (name == "lesson") return StartLesson(cmd, answer, error);
    *error = "unknown request \"" + name + "\"";
    return false;
}

// Builds a world from the record's header and feeds it the recorded input, filling `track` as live
// play would have. The running world isn't touched. A null result means the game couldn't be made.
std::unique_ptr<World> DuelKeeper::Replay(const DuelRecord& rec, long frames, Track& track, std::string* error,
                                          const std::function<bool(const Track&)>& until) {
    const auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<World> w = hooks_.make(rec.header.value("seed", uint64_t(1)), rec.header.value("speed", 1.0), error);
    if (!w) return nullptr;
    // The base speed the duel started with (the walkthroughs were played at 1x).
    w->game->RunAtBaseSpeed(rec.header.value("base", 1));
    track = Track();
    size_t e = 0;
    for (long f = 0; f < frames; ++f) {
        pf::InputFrame in;
        // Entries are in frame order, and a command carries the number of the frame it precedes.
        // With a jump and a touch both at frame 12, the jump runs first and the touch then goes
        // into frame 12.
        for (; e < rec.entries.size() && rec.entries[e].frame == f; ++e) {
            const DuelRecord::Entry& entry = rec.entries[e];
            if (!entry.IsCommand()) {
                in = DuelRecord::InputOf(entry.data);
                continue;
            }
            json ignored;
            std::string why;
            w->game->Jump(entry.data, ignored, &why);
        }
        w->engine.Frame(kFrameDt, in);
        // Passes f + 1 because AfterFrame too observes with the count of frames already played.
        Observe(track, w->game->Progress(), f + 1);
        w->game->TakeRequests();  // answered when they were played
        if (until && until(track)) {
            frames = f + 1;
            break;
        }
    }
    w->engine.log.ClearLines();
    lastReplayFrames = frames;
    lastReplayMs = MsSince(t0);
    return w;
}

void DuelKeeper::Install(std::unique_ptr<World> world, DuelRecord rec, const Track& track) {
    // The pointer is taken before the move, as `world` is empty afterwards. world_ must be
    // switched before any later line uses it, because the old game ends in install.
    World* raw = world.get();
    hooks_.install(std::move(world));
    world_ = raw;
    rec_ = std::move(rec);
    track_ = track;
    // A finger the record leaves down is lifted where it was, as one more frame: the player's
    // own finger is up, on the button that asked for this.
    pf::Vec2 at;
    if (rec_.PointerDownAfter(rec_.frames, &at)) {
        pf::InputFrame lift;
        lift.pointer.push_back({pf::PointerEvent::Up, at});
        // Recorded first and then run, in the same order as a live frame, so that the count passed
        // to Observe includes it.
        rec_.AddFrame(lift);
        world_->engine.Frame(kFrameDt, lift);
        Observe(track_, world_->game->Progress(), rec_.frames);
    }
    // The store still mirrors the previous record, so nothing may be appended until Persist has
    // replaced it whole.
    persisting_ = false;
    const GameProgress p = world_->game->Progress();
    if (store_ && !o_.state && p.deck >= 0 && !p.victory && track_.departures > 0) Persist();
    // A record that ends on the victory (the program ended between its last frame and letting it
    // go) has nothing left to continue.
    if (store_ && !o_.state && p.victory) store_->Remove();
}

void DuelKeeper::Landed(const char* event, json& answer) {
    const GameProgress p = world_->game->Progress();
    answer["state"] = p.state;
    answer["deck"] = p.deck;
    answer["frames"] = rec_.frames;
    // The time is rounded to one decimal: 123.456 ms becomes 1235 / 10 = 123.5.
    world_->engine.trace.Emit(event, {{"state", p.state}, {"deck", p.deck}, {"frames", rec_.frames},
                                      {"ms", std::round(lastReplayMs * 10) / 10}});
}

// The offer is given up only after the replay has succeeded, so a failed attempt can be repeated.
bool DuelKeeper::Resume(json& answer, std::string* error) {
    if (!offer_) {
        *error = "there is no unfinished duel to continue";
        return false;
    }
    Track t;
    std::unique_ptr<World> w = Replay(*offer_, offer_->frames, t, error);
    if (!w) return false;
    DuelRecord rec = std::move(*offer_);
    offer_.reset();
    Install(std::move(w), std::move(rec), t);
    Landed("resume", answer);
    return true;
}

bool DuelKeeper::Rewind(json& answer, std::string* error) {
    if (track_.entryState < 0) {
        *error = "no step has begun yet";
        return false;
    }
    // With 400 frames played and the last entry at 250, the first 250 are replayed and the other
    // 150 leave the record.
    const long target = track_.entryFrames;
    Track t;
    std::unique_ptr<World> w = Replay(rec_, target, t, error);
    if (!w) return false;
    DuelRecord rec = rec_;
    rec.Truncate(target);
    Install(std::move(w), std::move(rec), t);
    Landed("rewind", answer);
    return true;
}

bool DuelKeeper::StartLesson(const json& cmd, json& answer, std::string* error) {
    const json decks = world_->game->Lessons();
    long long deck = 0, n = 0;
    if (decks.size() != 2 || !cmd.contains("deck") || !pf::JsonWhole(cmd["deck"], 0, 1, deck)) {
        *error = "\"deck\" must be 0 or 1";
        return false;
    }
    const json& d = decks[size_t(deck)];
    const long long count = (long long)d["states"].size();
    // Lessons are numbered from 1, so lesson 1 is states[0]; the range check keeps the index below
    // within the array.
    if (!cmd.contains("lesson") || !pf::JsonWhole(cmd["lesson"], 1, count, n)) {
        *error = "\"lesson\" must be a lesson number from 1 to " + std::to_string(count) + " of deck " + std::to_string(deck);
        return false;
    }
    const int state = d["states"][size_t(n - 1)].get<int>();
    // The deck's walkthrough, replayed up to the lesson's entry: the duel as it is in play.
    RecordStore file(fs::path(d["path"].get<std::string>()).parent_path().string(), fs::path(d["path"].get<std::string>()).filename().string());
    std::string text, why;
    DuelRecord path;
    if (!file.Read(text) || !DuelRecord::Parse(text, path, &why)) {
        *error = "the lessons' walkthrough " + d["path"].get<std::string>() + " cannot be read" + (why.empty() ? "" : " (" + why + ")");
        return false;
    }
    Track t;
    std::unique_ptr<World> w = Replay(path, path.frames, t, error, [state](const Track& tr) { return tr.entryState == state; });
    if (!w) return false;
    // The replay also ends when the walkthrough runs out, so the state must be checked before
    // anything is installed.
    if (t.entryState != state) {
        *error = "the lessons' walkthrough never reaches state " + std::to_string(state);
        return false;
    }
    DuelRecord rec = path;
    // The new header names this build, so Start will accept the record later. It carries no
    // "base", which makes a replay fall back to 1.
    rec.header = DuelRecord::Header(path.header.value("seed", uint64_t(1)), path.header.value("speed", 1.0));
    rec.Truncate(t.entryFrames);
    Install(std::move(w), std::move(rec), t);
    answer["lesson"] = n;
    Landed("lesson", answer);
    return true;
}

void DuelKeeper::ReturnToTitle() {
    // The duel is kept as it stood when the menu opened: continuing shows that paused frame.
    DuelRecord kept = rec_;
    // The frame that opened the menu is included. rec_ itself stays whole, because the running
    // game goes on from here.
    kept.Truncate(track_.menuFrames);
    if (persisting_) {
        std::string error;
        if (!store_->Write(kept.Text(), &error)) Note(error + "; the duel is not kept");
        // Frames played on the title must not be appended to the kept duel.
        persisting_ = false;
    }
    offer_ = std::move(kept);
    world_->game->OfferContinue(true);
}

void DuelKeeper::NewDuelInNewGame() {
    // The title touched in a new game, as the player just touched it in this one.
    DuelRecord rec;
    rec.header = DuelRecord::Header(o_.seed, o_.speed);
    rec.header["base"] = world_->game->BaseSpeed();  // the new game goes on at the player's speed
    const pf::Vec2 centre{360, 640};
    // One frame without input, then a press and a release at the middle of the 720 by 1280 screen.
    rec.AddFrame({});
    rec.AddFrame({{{pf::PointerEvent::Down, centre}}, {}});
    rec.AddFrame({{{pf::PointerEvent::Up, centre}}, {}});
    Track t;
    std::string error;
    std::unique_ptr<World> w = Replay(rec, rec.frames, t, &error);
    // The touch must have left the title exactly once. If not, the current game goes on, and
    // storeFailed_ keeps its record, which now spans two duels, out of the store.
    if (!w || t.departures != 1) {
        Note(w ? "a new game did not start its duel; this duel is not kept" : error + "; this duel is not kept");
        storeFailed_ = true;
        return;
    }
    Install(std::move(w), std::move(rec), t);
}

}  // namespace app
