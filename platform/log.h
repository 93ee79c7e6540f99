// The debug log: lines go to standard error and to whoever listens (the trace file).
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/fault.h"

namespace pf {

class Log {
public:
    using Listener = std::function<void(const std::string&)>;

    void Write(const std::string& line);
    void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
    void SetEcho(bool echo) { echo_ = echo; }  // print to standard error
    const std::vector<std::string>& Lines() const { return lines_; }
    void ClearLines() { lines_.clear(); }

private:
    std::vector<Listener> listeners_;
    std::vector<std::string> lines_;  // kept for tests and the automation query
    bool echo_ = true;
};

// Runs `fn`; a script fault it raises is logged with `place` and swallowed, so the frame loop goes
// on. Any other exception is a bug: rethrown in strict mode, else logged the same way.
template <class F>
bool Guard(Log& log, const std::string& place, F&& fn) {
    try {
        fn();
        return true;
    } catch (const ScriptFault& e) {
        log.Write("fault in " + place + ": " + e.what());
    } catch (const std::exception& e) {
        if (StrictFaults()) throw;
        log.Write("fault in " + place + ": " + e.what());
    } catch (...) {
        if (StrictFaults()) throw;
        log.Write("fault in " + place + ": unknown error");
    }
    return false;
}

}  // namespace pf
