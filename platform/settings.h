// The player's settings, kept between runs in a small JSON file in their config folder
// ($XDG_CONFIG_HOME, or ~/.config when that is unset or not an absolute path).
//
// A missing, unreadable or damaged file reads as no settings: every value takes its default and
// the next change writes a good file in its place. Writing goes through a temporary file renamed
// over the old one, so that a run stopped halfway never leaves a cut file.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace pf {

class UserSettings {
public:
    // The settings file `file` of `app` in the user's config folder; empty when the environment
    // names no home (nothing is then read or written).
    static std::string DefaultPath(const std::string& app, const std::string& file);

    UserSettings() = default;
    // Reads the file at `path` (empty: settings for this run only).
    explicit UserSettings(std::string path);

    bool GetBool(const std::string& key, bool fallback) const;
    // Sets the value and writes the file; false with a message naming the file when it cannot
    // be written (the value still holds for this run).
    bool SetBool(const std::string& key, bool value, std::string* error);
    // A number: the fallback when the key is missing or holds no number.
    double GetNumber(const std::string& key, double fallback) const;
    bool SetNumber(const std::string& key, double value, std::string* error);
    const std::string& Path() const { return path_; }

private:
    bool Save(std::string* error) const;  // writes every value to the file

    std::string path_;
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace pf
