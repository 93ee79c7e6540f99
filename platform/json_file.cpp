#include "platform/json_file.h"

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace pf {

using nlohmann::json;

bool ParseJsonText(const std::string& text, json& out, std::string* error) {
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
    try {
        out = json::parse(text, track);
    } catch (const json::exception& e) {
        std::string msg = e.what();
        const size_t cut = msg.find("] ");  // drop the library's "[json.exception...]" tag
        if (error) *error = "malformed JSON: " + (cut == std::string::npos ? msg : msg.substr(cut + 2));
        return false;
    }
    if (tooDeep) {
        if (error) *error = "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
        return false;
    }
    if (!repeated.empty()) {
        if (error) *error = "key \"" + repeated + "\" appears twice in one object";
        return false;
    }
    return true;
}

bool ReadJsonFile(const std::string& path, json& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open the file";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        if (error) *error = "cannot read the file";
        return false;
    }
    return ParseJsonText(text.str(), out, error);
}

}  // namespace pf
