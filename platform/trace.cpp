/*
 * Emit turns each event into one JSON object, writes it as a line to the open file and, when
 * asked, keeps it in memory; a failed write closes the file, and from then on events go only to
 * memory, if that is on.
 */
#include "platform/trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace pf {

bool Trace::Open(const std::string& path, std::string* error) {
    Close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        if (error) *error = "cannot write the trace file " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    writeError_.clear();
    wrote_ = false;
    return true;
}

void Trace::TakeOver(Trace& other) {
    Close();
    file_ = other.file_;
    // Only one trace may own the file: left set here, it would be closed a second time by the
    // destructor of `other`.
    other.file_ = nullptr;
    path_ = other.path_;
    writeError_ = other.writeError_;
    wrote_ = other.wrote_;
    keep_ = other.keep_;
    kept_ = std::move(other.kept_);
    other.kept_.clear();
}

void Trace::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void Trace::Emit(const std::string& event, nlohmann::json fields) {
    if (!Enabled()) return;
    nlohmann::json j = nlohmann::json::object();
    j["event"] = event;
    // Copied between the name and the stamps: a field called `event` replaces the name, while one
    // called `frame` or `time` is overwritten below.
    for (auto it = fields.begin(); it != fields.end(); ++it) j[it.key()] = *it;
    j["frame"] = clock_.frame;
    j["time"] = std::round(clock_.time * 1e6) / 1e6;
    if (file_) {
        // Invalid UTF-8 is replaced, since the default handler would throw.
        std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        line += '\n';
        // Cleared so that a failure which sets no code is reported as EIO, not with an older
        // error.
        errno = 0;
        if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
            writeError_ = "cannot write the trace file " + path_ + ": " + std::strerror(errno ? errno : EIO);
            if (wrote_) std::fprintf(stderr, "tutorial: %s; tracing stopped\n", writeError_.c_str());
            Close();
        } else {
            wrote_ = true;
        }
    }
    if (keep_) {
        kept_.push_back(std::move(j));
        // Drops the oldest in bulk: the 20001st event leaves 10001, so the costly shift happens
        // once in 10000 events.
        if (kept_.size() > 20000) kept_.erase(kept_.begin(), kept_.begin() + 10000);
    }
}

}  // namespace pf
