// The debug log: lines go to standard error and to whoever listens (the trace file).
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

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

// Runs `fn`; a fault it raises is logged with `place` and swallowed, so the frame loop goes on.
template <class F>
bool Guard(Log& log, const std::string& place, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        log.Write("fault in " + place + ": " + e.what());
    } catch (...) {
        log.Write("fault in " + place + ": unknown error");
    }
    return false;
}

}  // namespace pf
