// Script faults: a checked read that failed (a list position out of range, a node that no longer
// exists). The callback or routine that made it stops, the fault is logged, the app keeps running.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace pf {

struct ScriptFault : std::runtime_error {
    explicit ScriptFault(const std::string& what) : std::runtime_error(what) {}
};

// Any other exception inside a step is a bug, not a fault of the script. In strict mode (debug
// builds, and the tests) it leaves the frame loop with its message; otherwise it is logged like a
// fault so that a player's session goes on.
bool StrictFaults();
void SetStrictFaults(bool strict);

// Checked element access for game lists; `where` names the caller in the log line.
template <class T>
T& At(std::vector<T>& v, long i, const char* where) {
    if (i < 0 || size_t(i) >= v.size())
        throw ScriptFault(std::string(where) + ": position " + std::to_string(i) + " outside a list of " +
                          std::to_string(v.size()));
    return v[size_t(i)];
}
template <class T>
const T& At(const std::vector<T>& v, long i, const char* where) {
    if (i < 0 || size_t(i) >= v.size())
        throw ScriptFault(std::string(where) + ": position " + std::to_string(i) + " outside a list of " +
                          std::to_string(v.size()));
    return v[size_t(i)];
}

}  // namespace pf
