#include "app/recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/automation.h"
#include "platform/number_text.h"

namespace app {

using nlohmann::json;

json ExactCoordinate(float v) {
    const double shortest = std::strtod(pf::ShortestText(v).c_str(), nullptr);
    return float(shortest) == v ? json(shortest) : json(double(v));
}

const char* PointerKindName(pf::PointerEvent::Kind k) {
    switch (k) {
        case pf::PointerEvent::Down: return "press";
        case pf::PointerEvent::Move: return "move";
        case pf::PointerEvent::Up: return "release";
        case pf::PointerEvent::Cancel: return "cancel";
    }
    return "move";
}

bool Recorder::Open(const std::string& path, const std::string& replayFlags, std::string* error) {
    Close();
    path_ = path;
    writeError_.clear();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        *error = "cannot write the recording " + path + ": " + std::strerror(errno) +
                 " (give a file in a folder that exists and may be written)";
        return false;
    }
    if (!Put("# A recorded session. Replay: tutorial --headless" + replayFlags + " --script " + path + "\n" +
             "# Each frame's input as it came; \"step\" counts the frames that had none.\n")) {
        *error = writeError_;
        return false;
    }
    return true;
}

void Recorder::Frame(const pf::InputFrame& in) {
    if (!IsOpen()) return;
    // Keys the commands cannot name are keys nothing reads: the frame had no input that counts.
    json keys = json::array();
    for (int k : in.keysDown)
        if (std::string name = Automation::KeyName(k); !name.empty()) keys.push_back(name);
    if (in.pointer.empty() && keys.empty()) {
        ++idle_;
        return;
    }
    WriteIdle();
    // A cancel has no command of its own: the window events that make one all end the press.
    if (in.pointer.size() == 1 && keys.empty() && in.pointer[0].kind != pf::PointerEvent::Cancel) {
        const pf::PointerEvent& e = in.pointer[0];
        return Write({{"cmd", PointerKindName(e.kind)}, {"x", ExactCoordinate(e.pos.x)}, {"y", ExactCoordinate(e.pos.y)}});
    }
    if (in.pointer.empty() && keys.size() == 1) return Write({{"cmd", "key"}, {"key", keys[0]}});
    json line = {{"cmd", "input"}};
    if (!in.pointer.empty()) {
        json pointer = json::array();
        for (const pf::PointerEvent& e : in.pointer)
            pointer.push_back({{PointerKindName(e.kind), json::array({ExactCoordinate(e.pos.x), ExactCoordinate(e.pos.y)})}});
        line["pointer"] = pointer;
    }
    if (!keys.empty()) line["keys"] = keys;
    Write(line);
}

void Recorder::Command(const json& cmd) {
    if (!IsOpen()) return;
    WriteIdle();
    Write(cmd);
}

bool Recorder::Close() {
    if (!IsOpen()) return writeError_.empty();
    WriteIdle();
    if (!IsOpen()) return false;
    // The last lines may reach the disk only now (a file system that writes late).
    std::FILE* f = std::exchange(file_, nullptr);
    errno = 0;
    if (std::fclose(f) != 0) {
        writeError_ = "cannot write the recording " + path_ + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    return true;
}

void Recorder::WriteIdle() {
    constexpr long kMaxStep = 10'000'000;  // the most frames one step takes
    while (idle_ > 0) {
        const long n = std::min(idle_, kMaxStep);
        idle_ -= n;
        Write({{"cmd", "step"}, {"frames", n}});
    }
}

void Recorder::Write(const json& line) {
    // "cmd" first, as a person writes the commands.
    json rest = line;
    rest.erase("cmd");
    std::string text = "{\"cmd\":" + line.at("cmd").dump();
    if (!rest.empty()) text += "," + rest.dump().substr(1);
    else text += "}";
    Put(text + "\n");
}

bool Recorder::Put(const std::string& text) {
    if (!IsOpen()) return false;
    // Flushed at once: a session that ends in a crash keeps what came before.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0) return true;
    writeError_ = "cannot write the recording " + path_ + ": " + std::strerror(errno ? errno : EIO);
    std::fclose(std::exchange(file_, nullptr));
    return false;
}

}  // namespace app
