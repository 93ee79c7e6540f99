/*
 * Keeps a bounded history of log lines, passes each to the listeners in the order added, and holds
 * the process-wide strict-fault switch.
 */
#include "platform/log.h"

#include <cstdio>

namespace pf {

namespace {
#ifdef NDEBUG
bool g_strictFaults = false;
#else
bool g_strictFaults = true;
#endif
}  // namespace

bool StrictFaults() { return g_strictFaults; }
void SetStrictFaults(bool strict) { g_strictFaults = strict; }

void Log::Write(const std::string& line) {
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    lines_.push_back(line);
    // The 501st line drops the oldest 250, leaving 251.
    if (lines_.size() > 500) lines_.erase(lines_.begin(), lines_.begin() + 250);
    for (auto& l : listeners_) l(line);
}

}  // namespace pf
