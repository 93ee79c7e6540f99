// Library chatter on standard error silenced for a scope. SDL's audio and video back-ends (ALSA,
// Wayland) print their own probing failures there ("cannot find card", "XDG_RUNTIME_DIR is
// invalid"), which tell a player nothing; the caller reports what matters in its own words.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace pf {

class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace pf
