// The event trace: one JSON object per line, each stamped with the frame and the game time.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/clock.h"

namespace pf {

class Trace {
public:
    explicit Trace(const Clock& clock) : clock_(clock) {}
    ~Trace() { Close(); }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    bool Open(const std::string& path, std::string* error);
    void Close();
    bool Enabled() const { return file_ != nullptr || keep_; }
    // Keeps the last events in memory too (tests read them).
    void KeepInMemory(bool keep) { keep_ = keep; }
    const std::vector<nlohmann::json>& Kept() const { return kept_; }
    void ClearKept() { kept_.clear(); }

    // Writes {"event": name, ...fields, "frame": F, "time": T}.
    void Emit(const std::string& event, nlohmann::json fields = nlohmann::json::object());

private:
    const Clock& clock_;
    std::FILE* file_ = nullptr;
    bool keep_ = false;
    std::vector<nlohmann::json> kept_;
};

}  // namespace pf
