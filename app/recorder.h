// The session recorder: every input of a session written as automation commands, so that
// `tutorial --headless --script FILE` (with the flags its first line gives) replays the session
// exactly, the same states at the same frames and the same trace. Each frame's pointer events
// and keys are written as it received them; frames that received none are counted into steps;
// commands that changed the game between frames (a jump) are written where they ran.
#pragma once

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace app {

// A coordinate as a JSON number that reads back as the very same float: its shortest form when
// that does, else every digit of the double it widens to.
nlohmann::json ExactCoordinate(float v);
// The name of a pointer event: press, move, release (as commands) or cancel.
const char* PointerKindName(pf::PointerEvent::Kind k);

class Recorder {
public:
    Recorder() = default;
    ~Recorder() { Close(); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Starts the file with a comment giving the command line that replays it (`replayFlags` are
    // the flags that start the game the same way: seed, speed, test-mode state and deck). False
    // when the file cannot be made or its first lines do not reach it (a full disk, /dev/full).
    bool Open(const std::string& path, const std::string& replayFlags, std::string* error);
    bool IsOpen() const { return file_ != nullptr; }
    // The input one frame received.
    void Frame(const pf::InputFrame& in);
    // A command that ran between frames.
    void Command(const nlohmann::json& cmd);
    // Writes the frames still counted and closes the file; false if that failed.
    bool Close();
    // Empty while every line reached the file; else why a write failed (the file is closed then,
    // and the session must end: the recording is lost from there on).
    const std::string& WriteError() const { return writeError_; }

private:
    void WriteIdle();
    void Write(const nlohmann::json& line);
    bool Put(const std::string& text);  // false and closed once a write fails

    std::FILE* file_ = nullptr;
    std::string path_, writeError_;
    long idle_ = 0;  // frames without input not yet written
};

}  // namespace app
