// The automation protocol: one JSON command per line in, one JSON answer per line out.
//
// Commands that need frames (step, wait, tap, drag, press, move, release, key, input) run over
// the next frames, feeding the frame's input; the others (jump, find, scene, query, screenshot,
// quit) answer at once, between frames. A bad line gets {"ok": false, "error": ...} and the
// session goes on.
#pragma once

#include <deque>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_host.h"
#include "platform/engine.h"

namespace app {

class Automation {
public:
    using Writer = std::function<void(const std::string&)>;
    using Screenshot = std::function<bool(const std::string& path, std::string* error)>;
    // A command that changed the game between frames (a jump), as it ran.
    using GameCommand = std::function<void(const nlohmann::json& cmd)>;

    Automation(pf::Engine& engine, GameHost& game, Writer out, Screenshot shot);
    void OnGameCommand(GameCommand fn) { onGameCommand_ = std::move(fn); }
    // The commands the app shell runs itself (resume, rewind): they replace the running game, so
    // the shell retargets the session to the new one before it answers. false with a message.
    using ShellCommand = std::function<bool(const nlohmann::json& cmd, nlohmann::json& answer, std::string* error)>;
    void OnShellCommand(ShellCommand fn) { shell_ = std::move(fn); }
    void Retarget(pf::Engine& engine, GameHost& game);

    // Key names of the key and input commands: one letter or digit, or Enter, Escape, Backspace.
    // KeyName is empty for a key that has none.
    static bool KeyCode(const std::string& name, int& code);
    static std::string KeyName(int code);

    // Queues one input line; blank lines and lines starting with '#' are skipped.
    void Push(const std::string& line);
    // Runs queued commands until one needs frames or the queue is empty.
    void Pump();
    // A frame-needing command is running, or lines wait in the queue.
    bool Busy() const { return active_.has_value() || !queue_.empty(); }
    bool Running() const { return active_.has_value(); }
    // Fills the input of the next frame from the running command.
    void BeginFrame(pf::InputFrame& in);
    // Called after the frame: advances the running command and answers when it ends.
    void EndFrame();
    bool QuitRequested() const { return quit_; }

    // The command names, comma separated, and one line of help per command.
    static std::string CommandNames();
    static std::string CommandHelp();

    // Node lookup used by the commands: a path with '/' from the controller, else a name below it.
    pf::Node* Resolve(const std::string& nameOrPath) const;
    // The node's rect on screen, in canvas pixels: [x, y, w, h].
    static nlohmann::json ScreenRect(const pf::Engine& engine, const pf::Node& n);

private:
    struct Active {
        nlohmann::json answer;              // filled in as the command runs
        std::vector<pf::InputFrame> plan;   // input per frame of a pointer or key command
        size_t next = 0;
        long idle = 0;                      // frames without input still to run (a step)
        nlohmann::json until;               // wait condition, or null
        long maxFrames = 0;
        long waited = 0;
    };

    // One command: its name, what runs it (the parsed line and the answer built so far) and help.
    struct Command {
        const char* name;
        void (Automation::*run)(const nlohmann::json& cmd, nlohmann::json& answer);
        const char* help;
    };
    static const Command kCommandTable[];

    void Execute(const std::string& line, long lineNo);
    // The command handlers: each answers at once or leaves a running command in active_.
    void Step(const nlohmann::json& cmd, nlohmann::json& a);
    void Wait(const nlohmann::json& cmd, nlohmann::json& a);
    void Tap(const nlohmann::json& cmd, nlohmann::json& a);
    void Drag(const nlohmann::json& cmd, nlohmann::json& a);
    void Pointer(const nlohmann::json& cmd, nlohmann::json& a);  // press, move, release
    void WindowEvent(const nlohmann::json& cmd, nlohmann::json& a);  // the window loses the pointer
    void Key(const nlohmann::json& cmd, nlohmann::json& a);
    void Input(const nlohmann::json& cmd, nlohmann::json& a);
    void JumpTo(const nlohmann::json& cmd, nlohmann::json& a);
    void Shell(const nlohmann::json& cmd, nlohmann::json& a);  // resume, rewind
    void Find(const nlohmann::json& cmd, nlohmann::json& a);
    void Scene(const nlohmann::json& cmd, nlohmann::json& a);
    void Query(const nlohmann::json& cmd, nlohmann::json& a);
    void TakeScreenshot(const nlohmann::json& cmd, nlohmann::json& a);
    void Quit(const nlohmann::json& cmd, nlohmann::json& a);
    // Runs `plan` over the next frames and answers `a` when it ends.
    void Plan(nlohmann::json a, std::vector<pf::InputFrame> plan);
    void Answer(nlohmann::json a);
    void Fail(nlohmann::json a, const std::string& error);
    bool Condition(const nlohmann::json& until, bool& met, std::string& error) const;
    bool PointFrom(const nlohmann::json& cmd, const char* xyKey, const char* nodeKey, pf::Vec2& p,
                   std::string& error) const;
    nlohmann::json Describe(const pf::Node& n) const;

    pf::Engine* engine_;
    GameHost* game_;
    Writer out_;
    Screenshot shot_;
    GameCommand onGameCommand_;
    ShellCommand shell_;
    std::deque<std::pair<long, std::string>> queue_;
    long lineNo_ = 0;
    std::optional<Active> active_;
    bool quit_ = false;
};

}  // namespace app
