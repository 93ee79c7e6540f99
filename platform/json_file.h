// Reading a JSON data file with the checks every data file of the game gets: a key written twice
// in one object is an error (the parser would keep the last one without a word), nesting is
// bounded, and numbers beyond the double range are reported instead of thrown.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace pf {

// Deepest nesting of objects and arrays a data file may have.
inline constexpr int kMaxJsonDepth = 64;

// Parses `text`; false with a message (no file name) when it is not acceptable. With `comments`,
// // and /* */ comments are skipped.
bool ParseJsonText(const std::string& text, nlohmann::json& out, std::string* error, bool comments = false);
// Reads and parses the file at `path`; false with a message that does not yet name the file.
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string* error, bool comments = false);

// Checked reads of one value: false for a value of another type or outside [lo, hi] (a large
// unsigned number is never taken for a negative one, a float never for a whole number).
bool JsonWhole(const nlohmann::json& v, long long lo, long long hi, long long& out);
// A finite number in [lo, hi].
bool JsonNumber(const nlohmann::json& v, double lo, double hi, double& out);

}  // namespace pf
