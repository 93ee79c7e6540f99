// Reading a JSON data file with the checks every data file of the game gets: a key written twice
// in one object is an error (the parser would keep the last one without a word), nesting is
// bounded, and numbers beyond the double range are reported instead of thrown.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace pf {

// Deepest nesting of objects and arrays a data file may have.
inline constexpr int kMaxJsonDepth = 64;

// Parses `text`; false with a message (no file name) when it is not acceptable.
bool ParseJsonText(const std::string& text, nlohmann::json& out, std::string* error);
// Reads and parses the file at `path`; false with a message that does not yet name the file.
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string* error);

}  // namespace pf
