/*
 * Turns text commands into calls on the game and into input for its frames. Push numbers and
 * queues the lines, Pump takes them off in order, and Execute parses each one and finds its
 * handler in the command table. A handler either answers at once or stores its work in active_,
 * which holds back Pump until that work is done. While it is set, the caller must wrap each frame
 * in BeginFrame, which supplies the input, and EndFrame, which counts progress and sends the
 * delayed answer. Answers leave through Answer or Fail, which set "ok" and hand one JSON text to
 * the writer.
 */
#include "app/automation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "platform/engine.h"
#include "platform/json_file.h"
#include "platform/ui.h"

namespace app {

using nlohmann::json;

namespace {

constexpr long kMaxFrames = 10'000'000;
constexpr const char* kKeyRule = "one letter or digit, such as \"T\", or Enter, Escape or Backspace";

// Rounds to a whole number of `unit`s (a power of ten), printed without float noise.
double Round(double v, double unit) {
    // Dividing by a whole power of ten gives the double nearest to the decimal, which prints
    // short; multiplying by 0.01 would not. For 12.3456 and unit 0.01, per is 100, the rounded
    // product is 1235 and the result is 12.35.
    const double per = std::round(1.0 / unit);
    return std::round(v * per) / per;
}

// Both limits are allowed values. On failure out keeps its old value and error holds a message
// ready for the answer; callers with an optional key test for it first, since a missing key fails
// here.
bool GetInt(const json& cmd, const char* key, long lo, long hi, long& out, std::string& error) {
    if (!cmd.contains(key)) {
        error = std::string("missing \"") + key + "\"";
        return false;
    }
    long long v = 0;
    if (!pf::JsonWhole(cmd.at(key), lo, hi, v)) {
        error = std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) + " to " +
                std::to_string(hi);
        return false;
    }
    out = long(v);
    return true;
}

// A coordinate in canvas pixels: a finite number, off the canvas by at most its own size or so.
constexpr double kMaxCoordinate = 10000;
// The range is checked on the double before it is narrowed to float; out is written only on
// success.
bool Coordinate(const json& v, float& out) {
    double d = 0;
    if (!pf::JsonNumber(v, -kMaxCoordinate, kMaxCoordinate, d)) return false;
    out = float(d);
    return true;
}

}  // namespace

Automation::Automation(pf::Engine& engine, GameHost& game, Writer out, Screenshot shot)
    : engine_(&engine), game_(&game), out_(std::move(out)), shot_(std::move(shot)) {}

// Only the two pointers change. The queue, the line count and the answer being built stay, so a
// session carries on across a change of game.
void Automation::Retarget(pf::Engine& engine, GameHost& game) {
    engine_ = &engine;
    game_ = &game;
}

namespace {
// KeyCode and KeyName both read this table, so the two directions agree on the named keys.
const std::pair<const char*, int> kNamedKeys[] = {
    {"Enter", pf::keys::Enter}, {"Escape", pf::keys::Escape}, {"Backspace", pf::keys::Backspace}};
}

// A single letter is folded to upper case, so "t" and "T" both give 84. The named keys must match
// exactly, case included.
bool Automation::KeyCode(const std::string& name, int& code) {
    // The cast matters: isalnum and toupper are undefined for negative values, which a plain char
    // can hold for bytes above 127.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        code = std::toupper(static_cast<unsigned char>(name[0]));
        return true;
    }
    for (const auto& [n, c] : kNamedKeys)
        if (name == n) {
            code = c;
            return true;
        }
    return false;
}

std::string Automation::KeyName(int code) {
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return std::string(1, char(code));
    for (const auto& [n, c] : kNamedKeys)
        if (code == c) return n;
    return {};
}

void Automation::Push(const std::string& raw) {
    // Counted before blank lines and remarks are dropped, so the numbers in error messages match
    // the lines as they were pushed.
    ++lineNo_;
    std::string line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return;
    queue_.emplace_back(lineNo_, line.substr(first));
}

// One command that needs frames blocks the ones behind it, which keeps answers in the order of the
// lines. After a quit the lines still queued are not run.
void Automation::Pump() {
    while (!active_ && !queue_.empty() && !quit_) {
        // The entry is copied out first, because pop_front destroys the one in the queue.
        auto [no, line] = queue_.front();
        queue_.pop_front();
        Execute(line, no);
    }
}

// Takes the answer by value so it can add "ok" without touching the caller's object. The replace
// handler swaps invalid UTF-8 for a substitute character, where the default would throw.
void Automation::Answer(json a) {
    a["ok"] = true;
    out_(a.dump(-1, ' ', false, json::error_handler_t::replace));
}

void Automation::Fail(json a, const std::string& error) {
    a["ok"] = false;
    a["error"] = error;
    out_(a.dump(-1, ' ', false, json::error_handler_t::replace));
}

// Tries the controller itself, then the nodes below it, then the engine's global lookup. A name
// with '/' is looked up as a path only, with no fallback. Without a controller the result is null
// for every name, global ones too.
pf::Node* Automation::Resolve(const std::string& s) const {
    pf::Node* c = game_->Controller();
    if (!c || s.empty()) return nullptr;
    if (s.find('/') != std::string::npos) return c->FindPath(s);
    if (c->Name() == s) return c;
    if (pf::Node* n = c->Find(s)) return n;
    return engine_->FindGlobal(s);
}

// Gives the upright box around the node's four transformed corners. World coordinates have their
// origin in the canvas centre with y up; the result counts from the top left with y down. On a
// 1920 by 1080 canvas the world point (100, 200) becomes (1060, 340).
json Automation::ScreenRect(const pf::Engine& engine, const pf::Node& n) {
    pf::Vec2 mn, mx;
    n.LocalRect(mn, mx);
    const pf::Mat34 m = n.WorldMatrix();
    const pf::Vec2 size = engine.CanvasSize();
    // The limits start inside out, so the first corner replaces all four.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    // Two opposite corners would not do: a rotated node can have its extremes at any corner, and a
    // negative scale swaps left and right.
    for (pf::Vec2 corner : {mn, pf::Vec2{mx.x, mn.y}, mx, pf::Vec2{mn.x, mx.y}}) {
        pf::Vec3 w = m.Apply({corner.x, corner.y, 0});
        float sx = w.x + size.x * 0.5f, sy = size.y * 0.5f - w.y;
        x0 = std::min(x0, sx);
        y0 = std::min(y0, sy);
        x1 = std::max(x1, sx);
        y1 = std::max(y1, sy);
    }
    return json::array({Round(x0, 0.01), Round(y0, 0.01), Round(x1 - x0, 0.01), Round(y1 - y0, 0.01)});
}

// Walks the subtree depth first. "hit", "text" and "children" are left out when they do not apply.
// "active" is the node's own flag, so a node under an inactive parent can still show true, unlike
// in Find, which looks at the whole hierarchy.
json Automation::Describe(const pf::Node& n) const {
    json j = json::object();
    j["name"] = n.Name();
    j["active"] = n.ActiveSelf();
    j["rect"] = ScreenRect(*engine_, n);
    if (auto* g = n.Get<pf::Graphic>(); g && g->raycastTarget) j["hit"] = true;
    if (auto* t = n.Get<pf::Text>()) j["text"] = t->text;
    if (n.ChildCount() > 0) {
        json kids = json::array();
        for (auto& c : n.Children()) kids.push_back(Describe(*c));
        j["children"] = std::move(kids);
    }
    return j;
}

// Reads a point in one of three forms. The node key wins if it is present, even beside
// coordinates; otherwise xyKey names an [x, y] pair, or, when xyKey is null, the separate keys "x"
// and "y" are used. On false, error is set and p must not be used.
bool Automation::PointFrom(const json& cmd, const char* xyKey, const char* nodeKey, pf::Vec2& p,
                           std::string& error) const {
    if (cmd.contains(nodeKey)) {
        if (!cmd.at(nodeKey).is_string()) {
            error = std::string("\"") + nodeKey + "\" must be a node name or path";
            return false;
        }
        std::string name = cmd.at(nodeKey).get<std::string>();
        pf::Node* n = Resolve(name);
        if (!n) {
            error = "no node named \"" + name + "\" (use find or scene to list nodes)";
            return false;
        }
        json r = ScreenRect(*engine_, *n);
        // The centre of the box: a rect of [100, 50, 40, 20] gives (120, 60).
        p = {r[0].get<float>() + r[2].get<float>() * 0.5f, r[1].get<float>() + r[3].get<float>() * 0.5f};
        return true;
    }
    if (xyKey) {
        if (!cmd.contains(xyKey)) {
            error = std::string("missing \"") + xyKey + "\" (or \"" + nodeKey + "\")";
            return false;
        }
        const json& v = cmd.at(xyKey);
        if (!v.is_array() || v.size() != 2 || !Coordinate(v[0], p.x) || !Coordinate(v[1], p.y)) {
            error = std::string("\"") + xyKey + "\" must be [x, y] in canvas pixels (each from -10000 to 10000)";
            return false;
        }
        return true;
    }
    // Missing or non-numeric values are told apart from numbers out of range, so each gets its own
    // message.
    if (!cmd.contains("x") || !cmd.contains("y") || !cmd.at("x").is_number() || !cmd.at("y").is_number()) {
        error = std::string("needs numbers \"x\" and \"y\" (canvas pixels) or \"") + nodeKey + "\"";
        return false;
    }
    if (!Coordinate(cmd.at("x"), p.x) || !Coordinate(cmd.at("y"), p.y)) {
        error = "\"x\" and \"y\" must be canvas pixels from -10000 to 10000";
        return false;
    }
    return true;
}

// The return value says whether the condition could be evaluated; met says whether it holds.
// Several keys are joined by "and". An empty object would count as met, which is why Wait refuses
// one.
bool Automation::Condition(const json& until, bool& met, std::string& error) const {
    met = true;
    for (auto it = until.begin(); it != until.end(); ++it) {
        bool one = false;
        if (it.key() == "node_active") {
            if (!it->is_string()) {
                error = "\"node_active\" must be a node name or path";
                return false;
            }
            pf::Node* n = Resolve(it->get<std::string>());
            // A node that does not exist counts as inactive, not as an error, so a command can
            // wait for a node that is created later.
            one = n && n->ActiveInHierarchy();
        } else if (!game_->CheckCondition(it.key(), *it, one, &error)) {
            // An empty message after a false return means that the game does not know the key. If
            // the game left its own message, that one is kept.
            if (error.empty()) error = "unknown wait condition \"" + it.key() + "\" (known: state, popup, node_active)";
            return false;
        } else if (!error.empty()) {
            return false;
        }
        // The loop goes on after an unmet key, so a mistake in a later key is reported at once and
        // not only when the earlier ones hold.
        met = met && one;
    }
    return true;
}

// The commands, in the order the help lists them.
const Automation::Command Automation::kCommandTable[] = {
    {"step", &Automation::Step, "{\"frames\":N}: run N frames without input"},
    {"wait", &Automation::Wait, "{\"until\":{...},\"max_frames\":M}: run frames until a condition holds"},
    {"tap", &Automation::Tap, "{\"x\":X,\"y\":Y} or {\"node\":NAME}: press, one frame, release"},
    {"drag", &Automation::Drag, "{\"from\":[X,Y],\"to\":[X,Y],\"frames\":N}: press, N moves, release"},
    {"press", &Automation::Pointer, "{\"x\":X,\"y\":Y}: the pointer goes down, one frame"},
    {"move", &Automation::Pointer, "{\"x\":X,\"y\":Y}: the pointer moves, one frame"},
    {"release", &Automation::Pointer, "{\"x\":X,\"y\":Y}: the pointer goes up, one frame"},
    {"window", &Automation::WindowEvent,
     "{\"event\":E}: the window loses the pointer, one frame (E: focus-lost, hidden, minimized, "
     "pointer-left, background, touch-cancel)"},
    {"key", &Automation::Key, "{\"key\":K}: a key goes down for one frame"},
    {"input", &Automation::Input, "{\"pointer\":[...],\"keys\":[...]}: one frame with exactly these events"},
    {"jump", &Automation::JumpTo, "{\"state\":N,\"deck\":D}: test mode, state N entered with its board rebuilt"},
    {"resume", &Automation::Shell, "continue the duel left unfinished, replayed from its kept record"},
    {"rewind", &Automation::Shell, "back to the entry of the current state, replayed from this duel's input"},
    {"lesson", &Automation::Shell, "{\"deck\":D,\"lesson\":N}: lesson N (from 1) of deck D, as in play"},
    {"find", &Automation::Find, "{\"node\":NAME}: whether a node exists, is active, is a hit target, its rect"},
    {"scene", &Automation::Scene, "the node tree with names, flags, rects and texts"},
    {"query", &Automation::Query, "the frame, time and the game's facts"},
    {"screenshot", &Automation::TakeScreenshot, "{\"path\":\"FILE.png\"}: render the frame to a PNG"},
    {"quit", &Automation::Quit, "end the session"},
};

std::string Automation::CommandNames() {
    std::string names;
    for (const Command& c : kCommandTable) names += (names.empty() ? "" : ", ") + std::string(c.name);
    return names;
}

std::string Automation::CommandHelp() {
    std::string help;
    for (const Command& c : kCommandTable) {
        std::string name = c.name;
        // Pads names to a column of 12: "step" gets 8 spaces. A name of 12 letters or more still
        // gets one space.
        help += "  " + name + std::string(name.size() < 12 ? 12 - name.size() : 1, ' ') + c.help + "\n";
    }
    return help;
}

// Parses one line and passes it to its handler together with the start of the answer. Failures
// before a command name is known carry the line number; later ones carry "cmd".
void Automation::Execute(const std::string& line, long lineNo) {
    json cmd;
    std::string why;
    // The checked parse: numbers beyond the double range, deep nesting and repeated keys are errors.
    if (!pf::ParseJsonText(line, cmd, &why)) {
        Fail({{"line", lineNo}}, "line " + std::to_string(lineNo) + ": " + why +
                                     "; each line must be one object such as {\"cmd\":\"step\",\"frames\":1}");
        return;
    }
    json a = json::object();
    // Copied before "cmd" is checked, so that a failed command can also be matched to its sender's
    // id. The value may have any JSON type.
    if (cmd.is_object() && cmd.contains("id")) a["id"] = cmd.at("id");
    if (!cmd.is_object() || !cmd.contains("cmd") || !cmd.at("cmd").is_string()) {
        a["line"] = lineNo;
        Fail(a, "line " + std::to_string(lineNo) + ": missing \"cmd\"; known commands: " + CommandNames());
        return;
    }
    const std::string name = cmd.at("cmd").get<std::string>();
    a["cmd"] = name;
    // The handler may return before its work is over, having moved a copy of the answer into
    // active_.
    for (const Command& c : kCommandTable)
        if (name == c.name) return (this->*c.run)(cmd, a);
    Fail(a, "unknown command \"" + name + "\"; known commands: " + CommandNames());
}

// Holds one InputFrame per frame to run. Since active_ is replaced outright, this relies on Pump
// calling handlers only when nothing is running.
void Automation::Plan(json a, std::vector<pf::InputFrame> plan) {
    Active act;
    act.answer = std::move(a);
    act.plan = std::move(plan);
    active_ = std::move(act);
}

void Automation::Step(const json& cmd, json& a) {
    std::string error;
    long n = 1;
    // Without "frames" the && stops early and n stays 1.
    if (cmd.contains("frames") && !GetInt(cmd, "frames", 0, kMaxFrames, n, error)) return Fail(a, error);
    // Zero must be answered here: EndFrame could only finish such a command after a frame had run.
    if (n == 0) {
        a["frame"] = engine_->clock.frame;
        a["time"] = Round(engine_->clock.time, 1e-6);
        return Answer(a);
    }
    // Frames without input are counted, not planned one by one: a long step costs no memory.
    Active act;
    act.answer = a;
    act.idle = n;
    active_ = std::move(act);
    return;
}

void Automation::Wait(const json& cmd, json& a) {
    std::string error;
    long maxFrames = 0;
    if (!cmd.contains("until") || !cmd.at("until").is_object() || cmd.at("until").empty())
        return Fail(a, "\"until\" must be an object such as {\"state\": 5}, {\"popup\": 0} or {\"node_active\": \"NAME\"}");
    // Unlike the frame count of Step, max_frames has no default, so each wait has a stated limit.
    if (!GetInt(cmd, "max_frames", 0, kMaxFrames, maxFrames, error)) return Fail(a, error);
    bool met = false;
    // Tested before any frame runs: a malformed condition fails at once, and one that already
    // holds is answered with 0 frames.
    if (!Condition(cmd.at("until"), met, error)) return Fail(a, error);
    if (met) {
        a["frame"] = engine_->clock.frame;
        a["frames"] = 0;
        return Answer(a);
    }
    // EndFrame tests the limit after a frame, so a limit of 0 would otherwise still let one run.
    if (maxFrames == 0) {
        a["frame"] = engine_->clock.frame;
        return Fail(a, "condition not met and max_frames is 0");
    }
    Active act;
    act.answer = a;
    act.until = cmd.at("until");
    act.maxFrames = maxFrames;
    active_ = std::move(act);
    return;
}

// The point is worked out once, here. If the node moves during the first frame, the release still
// goes to the old place.
void Automation::Tap(const json& cmd, json& a) {
    std::string error;
    pf::Vec2 p;
    if (!PointFrom(cmd, nullptr, "node", p, error)) return Fail(a, error);
    // The answer shows rounded values; the events use the exact point.
    a["x"] = Round(p.x, 0.01);
    a["y"] = Round(p.y, 0.01);
    pf::InputFrame down, up;
    down.pointer = {{pf::PointerEvent::Down, p}};
    up.pointer = {{pf::PointerEvent::Up, p}};
    return Plan(a, {down, up});
}

// Takes n + 2 frames: one for the press, n for the moves and one for the release. The default of
// 10 moves makes 12. Either end may be a node or a pair, independently of the other.
void Automation::Drag(const json& cmd, json& a) {
    std::string error;
    pf::Vec2 from, to;
    long n = 10;
    if (!PointFrom(cmd, "from", "from_node", from, error) || !PointFrom(cmd, "to", "to_node", to, error))
        return Fail(a, error);
    if (cmd.contains("frames") && !GetInt(cmd, "frames", 1, 100000, n, error)) return Fail(a, error);
    a["from"] = {Round(from.x, 0.01), Round(from.y, 0.01)};
    a["to"] = {Round(to.x, 0.01), Round(to.y, 0.01)};
    std::vector<pf::InputFrame> plan;
    pf::InputFrame f;
    f.pointer = {{pf::PointerEvent::Down, from}};
    plan.push_back(f);
    for (long i = 1; i <= n; ++i) {
        // Starting at i = 1 skips a move on the spot and ends exactly on the target: with n = 4
        // the fractions are 0.25, 0.5, 0.75 and 1. The pointer has thus arrived a frame before the
        // release.
        f.pointer = {{pf::PointerEvent::Move, pf::Lerp(from, to, float(i) / float(n))}};
        plan.push_back(f);
    }
    f.pointer = {{pf::PointerEvent::Up, to}};
    plan.push_back(f);
    return Plan(a, std::move(plan));
}

void Automation::Pointer(const json& cmd, json& a) {
    std::string error;
    pf::Vec2 p;
    if (!PointFrom(cmd, nullptr, "node", p, error)) return Fail(a, error);
    pf::InputFrame f;
    // Three commands share this handler; the name that Execute put in the answer tells them apart.
    const std::string name = a["cmd"].get<std::string>();
    auto kind = name == "press" ? pf::PointerEvent::Down : name == "move" ? pf::PointerEvent::Move : pf::PointerEvent::Up;
    f.pointer = {{kind, p}};
    return Plan(a, {f});
}

void Automation::WindowEvent(const json& cmd, json& a) {
    // What the window does when it loses the pointer, each the same for the game: the press held
    // now, if any, ends where the pointer is, with nothing under it.
    static const char* const kEvents[] = {"focus-lost", "hidden", "minimized", "pointer-left", "background",
                                          "touch-cancel"};
    std::string names;
    for (const char* n : kEvents) names += (names.empty() ? "" : ", ") + std::string(n);
    const json* e = cmd.contains("event") ? &cmd.at("event") : nullptr;
    // The null and type tests come first, since the comparison dereferences e.
    if (!e || !e->is_string() || std::none_of(std::begin(kEvents), std::end(kEvents), [&](const char* n) { return *e == n; }))
        return Fail(a, "\"event\" must be one of " + names);
    a["event"] = *e;
    pf::InputFrame f;
    // The position is taken when the command starts; the event name is only echoed and does not
    // alter the input.
    f.pointer = {{pf::PointerEvent::Cancel, engine_->events.PointerPosition()}};
    return Plan(a, {f});
}

void Automation::Key(const json& cmd, json& a) {
    int code = 0;
    if (!cmd.contains("key") || !cmd.at("key").is_string() || !KeyCode(cmd.at("key").get<std::string>(), code))
        return Fail(a, std::string("\"key\" must be ") + kKeyRule);
    pf::InputFrame f;
    // Only key-down events are planned; there is no matching key-up entry.
    f.keysDown = {code};
    return Plan(a, {f});
}

void Automation::Input(const json& cmd, json& a) {
    // One frame with exactly these pointer events and keys, in order: what a recorded
    // frame of a session received.
    pf::InputFrame f;
    if (cmd.contains("pointer")) {
        const json& list = cmd.at("pointer");
        if (!list.is_array() || list.size() > 1000)
            return Fail(a, "\"pointer\" must be a list of at most 1000 events such as {\"press\": [x, y]}");
        for (const json& e : list) {
            const char* kinds[] = {"press", "move", "release", "cancel"};
            const pf::PointerEvent::Kind kindOf[] = {pf::PointerEvent::Down, pf::PointerEvent::Move, pf::PointerEvent::Up,
                                                     pf::PointerEvent::Cancel};
            int kind = -1;
            // Exactly one key per event: JSON objects carry no order of keys, so the order of
            // events has to come from the list.
            if (e.is_object() && e.size() == 1)
                for (int k = 0; k < 4; ++k)
                    if (e.contains(kinds[k])) kind = k;
            pf::Vec2 p;
            // Stays null for an unknown kind, so the test below rejects it before any coordinate
            // is read.
            const json* xy = kind >= 0 ? &e.at(kinds[kind]) : nullptr;
            if (!xy || !xy->is_array() || xy->size() != 2 || !Coordinate((*xy)[0], p.x) || !Coordinate((*xy)[1], p.y))
                return Fail(a, "each pointer event must be {\"press\"|\"move\"|\"release\"|\"cancel\": [x, y]} in "
                               "canvas pixels (each from -10000 to 10000)");
            f.pointer.push_back({kindOf[kind], p});
        }
    }
    if (cmd.contains("keys")) {
        const json& list = cmd.at("keys");
        if (!list.is_array() || list.size() > 100) return Fail(a, "\"keys\" must be a list of at most 100 keys");
        for (const json& k : list) {
            int code = 0;
            if (!k.is_string() || !KeyCode(k.get<std::string>(), code))
                return Fail(a, std::string("each of \"keys\" must be ") + kKeyRule);
            f.keysDown.push_back(code);
        }
    }
    return Plan(a, {f});
}

// The game runs the jump and writes into the answer; the callback then receives the state and deck
// from that answer rather than from the request. A failed jump is not passed on.
void Automation::JumpTo(const json& cmd, json& a) {
    std::string error;
    if (!game_->Jump(cmd, a, &error)) return Fail(a, error);
    a["frame"] = engine_->clock.frame;
    // As it ran: a deck left out is written as the deck it took.
    if (onGameCommand_) onGameCommand_(json{{"cmd", "jump"}, {"state", a.value("state", 0)}, {"deck", a.value("deck", 0)}});
    return Answer(a);
}

void Automation::Shell(const json& cmd, json& a) {
    std::string error;
    if (!shell_) return Fail(a, "\"" + cmd.at("cmd").get<std::string>() + "\" is not available in this session");
    if (!shell_(cmd, a, &error)) return Fail(a, error);
    // Read after the call, because the shell may have retargeted the session; engine_ then points
    // at the new engine.
    a["frame"] = engine_->clock.frame;
    return Answer(a);
}

// A missing node is a valid result here, with "found" false and ok true, while commands that need
// a point fail on it.
void Automation::Find(const json& cmd, json& a) {
    if (!cmd.contains("node") || !cmd.at("node").is_string()) return Fail(a, "\"node\" must be a node name or path");
    pf::Node* n = Resolve(cmd.at("node").get<std::string>());
    a["found"] = n != nullptr;
    if (n) {
        a["name"] = n->Name();
        // The path starts from the controller, the same root from which Resolve follows paths.
        a["path"] = game_->Controller() ? n->PathFrom(game_->Controller()) : n->Name();
        a["active"] = n->ActiveInHierarchy();
        auto* g = n->Get<pf::Graphic>();
        a["hit"] = g != nullptr && g->raycastTarget;
        a["rect"] = ScreenRect(*engine_, *n);
        if (auto* t = n->Get<pf::Text>()) a["text"] = t->text;
    }
    return Answer(a);
}

void Automation::Scene(const json& /*cmd*/, json& a) {
    // Without a controller the tree is described from the engine's root.
    pf::Node* root = game_->Controller() ? game_->Controller() : engine_->Root();
    a["scene"] = Describe(*root);
    return Answer(a);
}

void Automation::Query(const json& /*cmd*/, json& a) {
    a["frame"] = engine_->clock.frame;
    a["time"] = Round(engine_->clock.time, 1e-6);
    a["time_scale"] = engine_->clock.timeScale;
    // The game adds its facts to the same object, next to the clock values.
    game_->AddFacts(a);
    return Answer(a);
}

void Automation::TakeScreenshot(const json& cmd, json& a) {
    std::string error;
    if (!cmd.contains("path") || !cmd.at("path").is_string() || cmd.at("path").get<std::string>().empty())
        return Fail(a, "\"path\" must name the PNG file to write");
    std::string path = cmd.at("path").get<std::string>();
    // The comparison is exact, so ".PNG" is refused. The length test keeps the subtraction from
    // wrapping on short names.
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".png") != 0)
        return Fail(a, "\"path\" must end in .png");
    // A std::string may hold a NUL in its middle, but C file functions stop there, so the file
    // opened would not be the one whose ending was checked.
    if (path.find('\0') != std::string::npos) return Fail(a, "\"path\" must not hold a NUL character");
    std::error_code ec;
    // The error_code form reports trouble in its status and does not throw for file system errors.
    // A path where nothing exists yet passes, as does a regular file; a directory is refused.
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return Fail(a, "\"path\" " + path + " exists and is not a file; name a .png file to write");
    // Without a callback the || stops early and error stays empty, which selects the general
    // message.
    if (!shot_ || !shot_(path, &error)) return Fail(a, error.empty() ? "screenshots are not available" : error);
    a["path"] = path;
    a["frame"] = engine_->clock.frame;
    return Answer(a);
}

void Automation::Quit(const json& /*cmd*/, json& a) {
    // Only raises the flag: Pump stops on it, and ending the session is left to the caller that
    // asks QuitRequested.
    quit_ = true;
    a["frame"] = engine_->clock.frame;
    return Answer(a);
}

void Automation::BeginFrame(pf::InputFrame& in) {
    if (!active_) return;
    // For a step or a wait the plan is empty, so the caller's frame input is left as it came.
    if (active_->next < active_->plan.size()) in = active_->plan[active_->next];
}


// A command is in one of three modes: a wait if until is set, a step if idle is above 0, and
// otherwise a plan. Each mode counts the frame just run before it tests for the end.
void Automation::EndFrame() {
    if (!active_) return;
    Active& act = *active_;
    if (!act.until.is_null()) {
        // Includes the frame just run, so max_frames of 1 allows exactly one. If the condition
        // comes true on the last allowed frame, the wait succeeds, because met is looked at before
        // the timeout.
        ++act.waited;
        bool met = false;
        std::string error;
        if (!Condition(act.until, met, error)) {
            // The answer is copied out before the reset, which destroys the object that act refers
            // to.
            json a = act.answer;
            active_.reset();
            return Fail(a, error);
        }
        if (met || act.waited >= act.maxFrames) {
            json a = act.answer;
            a["frame"] = engine_->clock.frame;
            a["frames"] = act.waited;
            // Built even when the wait succeeded, since it needs act and must come before the
            // reset.
            const std::string timeout =
                "timed out after " + std::to_string(act.waited) + " frames waiting for " + act.until.dump();
            active_.reset();  // `act` is gone from here on
            if (met) return Answer(a);
            return Fail(a, timeout);
        }
        return;
    }
    bool done;
    if (act.idle > 0) {
        // Counts down first: a step of 3 leaves 2, 1 and 0, and ends after the third frame.
        done = --act.idle == 0;
    } else {
        ++act.next;
        done = act.next >= act.plan.size();
    }
    if (done) {
        json a = act.answer;
        a["frame"] = engine_->clock.frame;
        a["time"] = Round(engine_->clock.time, 1e-6);
        // Cleared before the answer is written, so a writer that asks Running sees the command as
        // finished.
        active_.reset();
        Answer(a);
    }
}

}  // namespace app
