// Numbers written as the shortest decimal text that reads back as the very same number, so a
// file written with them replays exactly. (Not every standard library has std::to_chars for
// floating point.)
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace pf {

inline std::string ShortestText(double v) {
    char buf[40];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

// For a float: the shortest text whose value, made a float again, is `v`.
inline std::string ShortestText(float v) {
    char buf[40];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
        if (float(std::strtod(buf, nullptr)) == v) break;
    }
    return buf;
}

}  // namespace pf
