// The long random-input run: `monkey --events N --seed S [--replay FILE]`. Prints a line per run;
// on a failure writes the failing run as an automation script that replays it and exits 1.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/fault.h"
#include "tests/monkey/monkey.h"

int main(int argc, char** argv) {
    monkey::Config config;
    config.dataDir = TUTORIAL_BINARY_DIR "/data";
    std::string replay;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool value = i + 1 < argc;
        if (a == "--events" && value) {
            config.events = std::atol(argv[++i]);
        } else if (a == "--seed" && value) {
            config.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--replay" && value) {
            replay = argv[++i];
        } else {
            std::cerr << "usage: monkey [--events N] [--seed S] [--replay FILE]\n";
            return 2;
        }
    }
    if (config.events < 1) {
        std::cerr << "monkey: --events needs a number of at least 1\n";
        return 2;
    }
    if (replay.empty()) replay = "monkey-replay-" + std::to_string(config.seed) + ".txt";
    pf::SetStrictFaults(true);  // an exception other than a script fault is a bug: report it
    const monkey::Outcome o = monkey::Run(config, [](const std::string& line) { std::cout << line << '\n' << std::flush; });
    if (o.ok) {
        std::cout << "monkey: " << o.events << " random events over " << o.runs << " runs, seed " << config.seed
                  << ": no lock, freeze, fault or crash\n";
        return 0;
    }
    std::ofstream(replay) << monkey::ReplayText(o);
    std::cout << "monkey: run " << o.runs << " failed: " << o.failure << "\n"
              << "monkey: replay written to " << replay << " (build/tutorial --headless" << o.start.Flags()
              << " --script " << replay << ")\n";
    return 1;
}
