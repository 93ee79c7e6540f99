/*
 * Loads JSON under stricter rules than the parser's own, and reads single numbers out of it with
 * range checks. A file is read whole into memory and handed to the text parse, where a callback
 * watches nesting and keys while the parser runs. Failures come back as false, and the loading
 * functions add a message if the caller gave somewhere to put it.
 */
#include "platform/json_file.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace pf {

using nlohmann::json;

bool ParseJsonText(const std::string& text, json& out, std::string* error, bool comments) {
    // The parser takes a NUL byte for the end of the text, so whatever follows one would be
    // dropped unseen. JSON text holds none (a string writes it as \u0000).
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        if (error)
            *error = "a NUL byte at character " + std::to_string(nul + 1) +
                     ": the text must hold none (inside a string, write \\u0000)";
        return false;
    }
    // One set per open object, so {"a":{"a":1}} passes while {"a":1,"a":2} is refused.
    std::vector<std::set<std::string>> open;  // the keys of every object still open
    std::string repeated;
    bool tooDeep = false;
    int depth = 0;
    auto track = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
                open.emplace_back();
                [[fallthrough]];
            case json::parse_event_t::array_start:
                // 64 nested levels pass; opening a 65th sets the flag.
                if (++depth > kMaxJsonDepth) tooDeep = true;
                break;
            case json::parse_event_t::object_end:
                if (!open.empty()) open.pop_back();
                [[fallthrough]];
            case json::parse_event_t::array_end: --depth; break;
            case json::parse_event_t::key:
                if (!open.empty() && !open.back().insert(parsed.get<std::string>()).second && repeated.empty())
                    repeated = parsed.get<std::string>();
                break;
            default: break;
        }
        // Past the limit nothing more is kept; the parse still ends normally.
        return !tooDeep;
    };
    std::string malformed;
    try {
        out = json::parse(text, track, true, comments);
    } catch (const json::exception& e) {
        malformed = e.what();
        const size_t cut = malformed.find("] ");  // drop the library's "[json.exception...]" tag
        if (cut != std::string::npos) malformed = malformed.substr(cut + 2);
        if (malformed.empty()) malformed = "unreadable";
    }
    // Past the depth limit, what follows the cut-off (even a parse error) matters no more.
    if (tooDeep) {
        if (error) *error = "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
        return false;
    }
    if (!malformed.empty()) {
        if (error) *error = "malformed JSON: " + malformed;
        return false;
    }
    // By now `out` already holds the parsed value, so callers must go by the result, not by
    // whether `out` was filled.
    if (!repeated.empty()) {
        if (error) *error = "key \"" + repeated + "\" appears twice in one object";
        return false;
    }
    return true;
}

bool ReadJsonFile(const std::string& path, json& out, std::string* error, bool comments) {
    std::error_code ec;
    // Tested first because on Linux a folder can be opened as a stream and fails only when read.
    // With `ec` a missing path gives false instead of throwing, and the open below reports it.
    if (std::filesystem::is_directory(path, ec)) {
        if (error) *error = "is a folder, not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open the file";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file gets past this; the parser then reports it as malformed.
    if (in.bad()) {
        if (error) *error = "cannot read the file";
        return false;
    }
    return ParseJsonText(text.str(), out, error, comments);
}

bool JsonWhole(const json& v, long long lo, long long hi, long long& out) {
    if (v.is_number_unsigned()) {
        const unsigned long long u = v.get<unsigned long long>();
        // The signs are tested before the casts: hi = -1 would become the largest unsigned value
        // and let every number through.
        if (hi < 0 || u > static_cast<unsigned long long>(hi) || (lo > 0 && u < static_cast<unsigned long long>(lo)))
            return false;
        out = static_cast<long long>(u);
        return true;
    }
    // A number written 1.0 is stored as a float, so it stops here.
    if (!v.is_number_integer()) return false;
    const long long x = v.get<long long>();
    if (x < lo || x > hi) return false;
    out = x;
    return true;
}

bool JsonNumber(const json& v, double lo, double hi, double& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // NaN compares false with both bounds, so the range test alone would let it through.
    if (!std::isfinite(d) || d < lo || d > hi) return false;
    out = d;
    return true;
}

}  // namespace pf
