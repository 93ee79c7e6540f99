// The kept record of a duel: the input of every frame of one game from its start, with the seed
// and the build that played it. The game is deterministic, so replaying the input into a new game
// of the same build brings back the very frame the record ends on; no board is ever saved.
//
// As text: a header line (one JSON object: "record", "version", "build", "seed", "speed", and
// room for more settings), then one '.' for each frame that had no input and, on a line of its
// own, one JSON object for each frame that had some ({"f": frame, "p": [[kind, x, y], ...],
// "k": [keys]}) or for a command that ran before a frame ({"f": frame, "cmd": "jump", ...}). Each
// frame adds its piece to the end, so a record cut anywhere between frames is a shorter record.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace app {

class DuelRecord {
public:
    // What a record is made under: a new game of this build with this seed and speed.
    static nlohmann::json Header(uint64_t seed, double speed);

    struct Entry {
        long frame;           // the frame it belongs to (a command runs before that frame)
        nlohmann::json data;  // an input frame ("p", "k") or a command ("cmd")
        bool IsCommand() const { return data.contains("cmd"); }
    };

    nlohmann::json header = nlohmann::json::object();
    std::vector<Entry> entries;
    long frames = 0;

    // Add one frame's input, or a command that runs before the next frame; each returns the
    // text that continues the record's text.
    std::string AddFrame(const pf::InputFrame& in);
    std::string AddCommand(const nlohmann::json& cmd);
    // Keeps the first `n` frames (and the commands before them).
    void Truncate(long n);
    std::string Text() const;
    // The record a text holds; false with a short reason for an empty, cut or damaged one.
    static bool Parse(const std::string& text, DuelRecord& out, std::string* why);
    static pf::InputFrame InputOf(const nlohmann::json& data);
    // Whether a finger is down after the first `n` frames, and where it last was.
    bool PointerDownAfter(long n, pf::Vec2* at) const;
};

// Where the kept record lives: a file in the user's data folder (in the browser, a folder the page
// mirrors into its local storage). Every write leaves either the old or the new text.
class RecordStore {
public:
    explicit RecordStore(std::string folder, const std::string& name = "duel-record.txt");
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // $XDG_DATA_HOME/card-duel-tutorial, else ~/.local/share/card-duel-tutorial; empty when the
    // environment names no home.
    static std::string DefaultFolder();
    const std::string& Path() const { return path_; }

    // The text kept; false when there is none.
    bool Read(std::string& text) const;
    // Replaces the whole text (a temporary file renamed over the old one).
    bool Write(const std::string& text, std::string* error);
    // Adds to the end; the piece reaches the system before this returns.
    bool Append(const std::string& text, std::string* error);
    void Remove();
    // Renames the kept record out of the way, never deleting it; returns its new path.
    std::string SetAside();

private:
    void CloseAppend();
    void Changed() const;  // the browser's page copies the folder into its storage

    std::string folder_, path_;
    int fd_ = -1;  // open for appending
};

}  // namespace app
