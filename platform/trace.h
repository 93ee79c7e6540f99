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
    // Goes on writing where `other` wrote (its file and kept events), stamped with this trace's
    // clock; `other` ends up closed. A game replaced by a new one keeps its trace so.
    void TakeOver(Trace& other);
    bool Enabled() const { return file_ != nullptr || keep_; }
    // Empty while every line reached the file; else why a write failed (the file is closed then,
    // and a failure after lines were written is also reported once on standard error).
    const std::string& WriteError() const { return writeError_; }
    // Keeps the last events in memory too (tests read them).
    void KeepInMemory(bool keep) { keep_ = keep; }
    const std::vector<nlohmann::json>& Kept() const { return kept_; }
    void ClearKept() { kept_.clear(); }

    // Writes {"event": name, ...fields, "frame": F, "time": T}.
    void Emit(const std::string& event, nlohmann::json fields = nlohmann::json::object());

private:
    const Clock& clock_;
    std::FILE* file_ = nullptr;
    std::string path_, writeError_;
    bool wrote_ = false;
    bool keep_ = false;
    std::vector<nlohmann::json> kept_;
};

}  // namespace pf
