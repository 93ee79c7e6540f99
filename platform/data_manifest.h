// The manifest of a data folder: the size and checksum of every file in it, written by the build
// beside the files and checked at start, so that a file damaged or changed after the build (a
// picture whose header is whole but whose body is not, a sound cut short) is refused with its
// name before anything is played, not met later as garbage on screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace pf {

inline constexpr const char* kManifestName = "manifest.json";

// FNV-1a, 64 bits: a plain, fast checksum (not a defence against a deliberate change).
inline constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
uint64_t Fnv1a64(const void* data, size_t size, uint64_t hash = kFnvOffset);

struct FileSum {
    uint64_t size = 0;
    uint64_t fnv = 0;
};

// Every data file below `dir` (folders followed, links too), by its path from `dir` with '/':
// all but the manifest itself and the build's *.stamp files.
bool SumDataFiles(const std::string& dir, std::map<std::string, FileSum>& out, std::string* error);

// The manifest's text for these sums, one line a file, in path order.
std::string ManifestText(const std::map<std::string, FileSum>& sums);

// Writes dir/manifest.json for the files now in `dir`; a manifest that already says the same is
// left as it is (its time stamp too).
bool WriteManifest(const std::string& dir, std::string* error);

// false with one line naming the file and what is wrong, and what to do: a manifest missing or
// malformed, a listed file missing, a file not listed, a size or a checksum that differs.
bool CheckManifest(const std::string& dir, std::string* error);

}  // namespace pf
