/*
 * Records the size and checksum of the data files in a folder, and later checks the folder against
 * that record. SumDataFiles walks the folder for both sides: WriteManifest turns its sums into
 * JSON through ManifestText, and CheckManifest compares them with the listed ones in both
 * directions. The work stops at the first problem, which is described in error, so error must not
 * be null.
 */
#include "platform/data_manifest.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json_file.h"

namespace pf {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kRepair = "install the data again, or build again with make";

std::string Hex(uint64_t v) {
    char s[17];
    std::snprintf(s, sizeof s, "%016" PRIx64, v);
    return s;
}

bool ParseHex(const json& v, uint64_t& out) {
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    // Exactly 16 lowercase digits always fit in 64 bits, so std::stoull below cannot throw. Hex
    // pads with zeros to meet this length.
    if (s.size() != 16 || s.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    out = std::stoull(s, nullptr, 16);
    return true;
}

bool SumFile(const fs::path& path, FileSum& out, std::string* error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) {
        *error = path.string() + ": cannot be read";
        return false;
    }
    static thread_local std::vector<unsigned char> buffer(1 << 16);
    FileSum s;
    s.fnv = kFnvOffset;
    for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), f.get())) > 0;) {
        // Each block continues from the last hash, so the result does not depend on the block
        // size. An empty file keeps kFnvOffset and size 0.
        s.fnv = Fnv1a64(buffer.data(), n, s.fnv);
        s.size += n;
    }
    // fread returns 0 both at the end and on an error; without this test a file read only in part
    // would still get a sum.
    if (std::ferror(f.get())) {
        *error = path.string() + ": cannot be read";
        return false;
    }
    out = s;
    return true;
}

}  // namespace

// Passing an earlier result as hash continues it over the next bytes. The product wraps modulo
// 2^64, as unsigned arithmetic does.
uint64_t Fnv1a64(const void* data, size_t size, uint64_t hash) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 0x100000001b3ull;
    return hash;
}

bool SumDataFiles(const std::string& dir, std::map<std::string, FileSum>& out, std::string* error) {
    std::error_code ec;
    std::map<std::string, FileSum> sums;
    const fs::path root(dir);
    fs::recursive_directory_iterator it(root, fs::directory_options::follow_directory_symlink, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // Keys are relative and use forward slashes, so they do not depend on where the folder
        // lies: data/a/b.json under data becomes a/b.json.
        const std::string rel = it->path().lexically_relative(root).generic_string();
        // The manifest cannot hold its own checksum. Files skipped here are neither listed by
        // WriteManifest nor reported as extra by CheckManifest.
        if (rel == kManifestName || it->path().extension() == ".stamp") continue;
        if (!SumFile(it->path(), sums[rel], error)) return false;
    }
    if (ec) {
        *error = dir + ": cannot be listed (" + ec.message() + ")";
        return false;
    }
    out = std::move(sums);
    return true;
}

std::string ManifestText(const std::map<std::string, FileSum>& sums) {
    std::string out =
        "{\n  \"comment\": \"Written by the build: the size in bytes and the FNV-1a 64 checksum of every data file beside "
        "it. The game checks them at start.\",\n  \"files\": {";
    // The separator goes before an entry, so no comma follows the last one. std::map keeps the
    // paths sorted, so the same files give the same text, which the comparison in WriteManifest
    // relies on.
    const char* sep = "\n";
    for (const auto& [path, s] : sums) {
        out += sep + std::string("    ") + json(path).dump() + ": {\"size\": " + std::to_string(s.size) +
               ", \"fnv1a64\": \"" + Hex(s.fnv) + "\"}";
        sep = ",\n";
    }
    return out + "\n  }\n}\n";
}

bool WriteManifest(const std::string& dir, std::string* error) {
    std::map<std::string, FileSum> sums;
    if (!SumDataFiles(dir, sums, error)) return false;
    const std::string text = ManifestText(sums);
    const fs::path path = fs::path(dir) / kManifestName;
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream old;
        old << in.rdbuf();
        // An unchanged manifest is not written again and so keeps its modification time.
        if (in && old.str() == text) return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a full disk may show only now; a test before this could miss
    // it.
    out.close();
    if (!out) {
        *error = path.string() + ": cannot be written";
        return false;
    }
    return true;
}

bool CheckManifest(const std::string& dir, std::string* error) {
    const std::string manifest = (fs::path(dir) / kManifestName).string();
    std::error_code ec;
    if (!fs::exists(manifest, ec)) {
        *error = manifest + " is missing: the build writes it beside the data it lists (" + kRepair + ")";
        return false;
    }
    json doc;
    std::string why;
    if (!ReadJsonFile(manifest, doc, &why)) {
        *error = manifest + ": " + why + " (" + kRepair + ")";
        return false;
    }
    const json* files = doc.is_object() && doc.contains("files") ? &doc.at("files") : nullptr;
    if (!files || !files->is_object()) {
        *error = manifest + ": needs an object \"files\" (" + kRepair + ")";
        return false;
    }
    std::map<std::string, FileSum> listed;
    for (const auto& [path, entry] : files->items()) {
        long long size = 0;
        FileSum s;
        if (!entry.is_object() || !entry.contains("size") || !JsonWhole(entry.at("size"), 0, 1ll << 40, size) ||
            !entry.contains("fnv1a64") || !ParseHex(entry.at("fnv1a64"), s.fnv)) {
            *error = manifest + ": files " + json(path).dump() +
                     " must be {\"size\": bytes, \"fnv1a64\": 16 hexadecimal digits} (" + kRepair + ")";
            return false;
        }
        s.size = uint64_t(size);
        listed[path] = s;
    }
    std::map<std::string, FileSum> found;
    // This reads the data files in full, so a malformed manifest is turned away before that cost.
    if (!SumDataFiles(dir, found, error)) return false;
    for (const auto& [path, want] : listed) {
        const std::string file = (fs::path(dir) / path).string();
        auto it = found.find(path);
        if (it == found.end()) {
            *error = file + " is missing, though " + manifest + " lists it: the data is incomplete (" + kRepair + ")";
            return false;
        }
        // Size is compared first so that a cut-off file is reported with both lengths; the
        // checksum then catches changes that keep the length.
        if (it->second.size != want.size) {
            *error = file + " is " + std::to_string(it->second.size) + " bytes, but " + manifest + " says " +
                     std::to_string(want.size) + ": the file was changed or damaged after the build (" + kRepair + ")";
            return false;
        }
        if (it->second.fnv != want.fnv) {
            *error = file + " does not match its checksum in " + manifest +
                     ": the file was changed or damaged after the build (" + kRepair + ")";
            return false;
        }
    }
    // The loop above finds listed files that are missing; this one finds files that are present
    // but not listed.
    for (const auto& [path, sum] : found)
        if (!listed.count(path)) {
            *error = (fs::path(dir) / path).string() + " is not in " + manifest +
                     ": the data folder holds a file the build did not write (remove it, or build again with make)";
            return false;
        }
    return true;
}

}  // namespace pf
