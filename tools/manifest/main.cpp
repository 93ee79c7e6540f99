// datamanifest: writes the manifest of a data folder (the size and checksum of every file in it),
// at build time, once the folder is assembled; with --check, checks a folder as the game does.
//   datamanifest --write DIR
//   datamanifest --check DIR
#include <cstdio>
#include <string>

#include "platform/data_manifest.h"

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode != "--write" && mode != "--check") {
        std::fprintf(stderr, "usage: datamanifest --write DIR | --check DIR\n");
        return 2;
    }
    std::string error;
    const bool ok = mode == "--write" ? pf::WriteManifest(argv[2], &error) : pf::CheckManifest(argv[2], &error);
    if (!ok) {
        std::fprintf(stderr, "datamanifest: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
