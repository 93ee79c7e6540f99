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

// Where the scene data and generated art live, the first folder of these that holds scene/:
// `exeDir`/data (the build's, beside the program), `exeDir`/`installed` (an installed tree's
// share folder), `fixed` (the browser's /data). When a folder before the one found is there
// without its scene/, `note` says so and names the folder used; none found is an error.
std::string FindDataDirFrom(const std::string& exeDir, const std::string& installed, const std::string& fixed,
                            std::string* note, std::string* error);
// The same for this program: beside it, its installed data, the build's fixed folder.
std::string FindDataDir(std::string* note, std::string* error);

}  // namespace app
