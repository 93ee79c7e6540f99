// Starting the app: engine, font, sound, game, then the window loop or the headless loop.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/options.h"

namespace app {

// Runs the app with parsed options; returns the process exit status (0 fine, 1 start failure).
int Run(const Options& options);

// Runs the app as `tutorial args...` would, answering on `out` and reading automation commands
// from `in` (tests use string streams). Returns the exit status (2 for a bad command line).
int RunWithArgs(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// Where the scene data and generated art live: next to the program, else the source tree.
std::string FindDataDir(std::string* error);

}  // namespace app
