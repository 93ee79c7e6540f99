// libFuzzer target: the game itself, played by input events. Each input is read as a sequence of
// events, an opcode byte each (its low five bits the kind, its high three a small count) and its
// operand bytes: taps, drags (press, moves, release), a hand card dragged to a slot or to its
// arrow's tip, presses, moves and releases alone, the menu button, a node tapped by name, keys,
// frames with several events at once, test-mode jumps, the window losing the pointer and runs of
// frames without input. They run from the title on a fresh game, headless behind the automation
// layer, with the random runs' checks after every command: one answer, the frames it asks for,
// nothing logged, no card lost or listed twice, time standing still exactly while the pause menu
// shows and the menu then catching every touch. A failed check prints what failed and the commands as a script that
// `tutorial --headless --script` replays, then aborts.
//
// A position is two bytes: with the first one's top bit set, one of the places a player would
// touch now (hand cards, arrow tips, slots, board cards, shown buttons) give or take a few pixels;
// otherwise a point anywhere on the canvas and a little beyond its edges. Missing operand bytes
// read as zero. An input runs at most kMaxFrames frames: under half a second in this build, most of
// it the game's start, its frames and the facts read after every command.
//
// fuzz/event_seeds.py writes the seeds. FUZZ_EVENTS_SHOW=1 ./fuzz_events FILE prints what an input
// did as a script and where it ended.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/fault.h"
#include "tests/monkey/monkey.h"

namespace {

using nlohmann::json;

constexpr long kMaxFrames = 3000;

// Deck 0's duel ends at its victory; a jump beyond it may be refused.
constexpr int kDeck0Victory = 49;

// J, digits and Enter type a jump; D, Backspace and Escape edit or cancel it; T, X, Z, A and Q are
// the other debug keys. The rest of the letters come last.
const char* const kKeys[] = {"T", "X", "J", "Z", "A", "Q", "D", "Enter", "Escape", "Backspace", "0", "1", "2",
                             "3", "4", "5", "6", "7", "8", "9", "B", "C", "E", "F", "G", "H", "I", "K",
                             "L", "M", "N", "O", "P", "R", "S", "U", "V", "W", "Y"};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

enum Kind { Tap, Drag, CardDrag, Press, PressMove, Move, Release, MenuButton, NodeTap, Key, Step, Frame, Jump, Window };
// The opcode's low five bits, weighted toward what a player does most.
constexpr Kind kKinds[32] = {Tap,      Tap,       Tap,        Tap,        Tap,     Drag,    Drag,   Drag,
                             CardDrag, CardDrag,  CardDrag,   Press,      Press,   PressMove, Move, Release,
                             Release,  MenuButton, MenuButton, NodeTap,   NodeTap, NodeTap, Key,    Key,
                             Key,      Key,       Step,       Step,       Step,    Window,  Frame,  Jump};

class Events {
public:
    Events(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool More() const { return at_ < size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

    // A position, as described at the top.
    std::array<float, 2> Position(const monkey::Session& s) {
        const uint8_t a = Byte(), b = Byte();
        if (a & 0x80) {
            const auto places = s.Places();
            if (!places.empty()) {
                const auto p = places[b % places.size()];
                return {p[0] + float((a & 7) - 3) * 3, p[1] + float(((a >> 3) & 7) - 3) * 3};
            }
        }
        return {-40 + float(a & 0x7f) * 800 / 127, -40 + float(b) * 1360 / 255};
    }
    const char* KeyName() { return kKeys[Byte() % kKeyCount]; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

json At(const char* cmd, std::array<float, 2> p) { return {{"cmd", cmd}, {"x", p[0]}, {"y", p[1]}}; }

json DragCmd(std::array<float, 2> from, std::array<float, 2> to, long frames) {
    return {{"cmd", "drag"}, {"from", {from[0], from[1]}}, {"to", {to[0], to[1]}}, {"frames", frames}};
}

// One event: its commands sent through the session, each checked. false when the input is over:
// the frames are spent or the app was asked to quit.
bool RunOne(monkey::Session& s, Events& in, long& frames) {
    const uint8_t op = in.Byte();
    const int count = op >> 5;  // 0 to 7
    auto send = [&](const json& cmd, long n, std::optional<bool> ok = true) {
        if (frames + n > kMaxFrames) return false;
        frames += n;
        s.Send(cmd, n, ok);
        return !s.QuitRequested();
    };
    switch (kKinds[op & 31]) {
        case Tap: return send(At("tap", in.Position(s)), 2);
        case Drag: {
            const auto from = in.Position(s), to = in.Position(s);
            return send(DragCmd(from, to, 1 + 2 * count), 3 + 2 * count);
        }
        case CardDrag: {
            const uint8_t card = in.Byte(), target = in.Byte();
            const json& f = s.Facts();
            const json& hand = f["hand"];
            const json& slots = f["slots"]["player"];
            if (hand.empty() || slots.empty()) {
                const auto from = in.Position(s), to = in.Position(s);
                return send(DragCmd(from, to, 12), 14);
            }
            const json& c = hand[card % hand.size()];
            const json& to = (target & 1) && c.contains("arrow") ? c["arrow"] : slots[(target >> 1) % slots.size()]["center"];
            return send(DragCmd({c["center"][0].get<float>(), c["center"][1].get<float>()},
                                {to[0].get<float>(), to[1].get<float>()}, 4 + 2 * count),
                        6 + 2 * count);
        }
        case Press: return send(At("press", in.Position(s)), 1);
        case PressMove: {
            const auto from = in.Position(s), to = in.Position(s);
            return send(At("press", from), 1) && send(At("move", to), 1);
        }
        case Move: return send(At("move", in.Position(s)), 1);
        case Release: return send(At("release", in.Position(s)), 1);
        case MenuButton: return send({{"cmd", "tap"}, {"node", "btnMenu"}}, 2);
        case NodeTap: {
            const auto& names = monkey::Session::NodeNames();
            const std::string& name = names[in.Byte() % names.size()];
            if (frames + 2 > kMaxFrames) return false;
            frames += 2;
            // A node that does not exist yet (the deck piles before the deal) is an error answer.
            const json a = s.Send({{"cmd", "tap"}, {"node", name}}, 2, std::nullopt);
            if (!a["ok"].get<bool>() && a["error"].get<std::string>().rfind("no node named", 0) != 0)
                throw std::runtime_error("a tap on " + name + " failed: " + a.dump());
            return !s.QuitRequested();
        }
        case Key: return send({{"cmd", "key"}, {"key", in.KeyName()}}, 1);
        case Step: return send({{"cmd", "step"}, {"frames", 8 * (count + 1)}}, 8 * (count + 1));
        case Frame: {
            // Several events in one frame: presses and releases together, keys pressed twice.
            json pointer = json::array(), keys = json::array();
            for (int i = 0; i <= count % 4; ++i) {
                const uint8_t e = in.Byte();
                static const char* const kPointer[] = {"press", "move", "release"};
                if (e % 4 == 3) {
                    keys.push_back(kKeys[(e >> 2) % kKeyCount]);
                } else {
                    const auto p = in.Position(s);
                    pointer.push_back({{kPointer[e % 4], {p[0], p[1]}}});
                }
            }
            return send({{"cmd", "input"}, {"pointer", pointer}, {"keys", keys}}, 1);
        }
        case Jump: {
            const int deck = count & 1, state = in.Byte() % 64;
            const bool ok = deck == 1 || state <= kDeck0Victory;  // deck 0's duel ends at its victory
            const json a = s.Send({{"cmd", "jump"}, {"state", state}, {"deck", deck}}, 0, ok);
            if (a["ok"].get<bool>() && a["state"] != s.Facts()["state"])
                throw std::runtime_error("the jump answered a state it did not enter: " + a.dump());
            return true;
        }
        case Window: {
            // The window loses the pointer (often while a card is held: a press or a drag comes first).
            static const char* const kWindowEvents[] = {"focus-lost", "hidden", "minimized", "pointer-left", "background", "touch-cancel"};
            return send({{"cmd", "window"}, {"event", kWindowEvents[count % 6]}}, 1);
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pf::SetStrictFaults(true);  // an exception other than a script fault is a bug: report it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Events in(data, size);
    std::optional<monkey::Session> s;
    try {
        s.emplace(TUTORIAL_BINARY_DIR "/data");
        long frames = 0;
        while (in.More() && RunOne(*s, in, frames)) {
        }
        static const bool show = std::getenv("FUZZ_EVENTS_SHOW") != nullptr;
        if (show) {
            for (const std::string& line : s->Replay()) std::fprintf(stderr, "%s\n", line.c_str());
            const json& f = s->Facts();
            std::fprintf(stderr, "# %ld frames, state %d, deck %d, popups %s\n", frames, f["state"].get<int>(),
                         f["deck"].get<int>(), f["popups"].dump().c_str());
        }
    } catch (const std::exception& e) {
        monkey::Outcome o;
        o.ok = false;
        o.failure = e.what();
        if (s) o.replay = s->Replay();
        std::fprintf(stderr, "fuzz_events: %s\n%s", e.what(), monkey::ReplayText(o).c_str());
        std::abort();
    }
    return 0;
}
