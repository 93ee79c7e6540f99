// Sprites loaded from a folder of WebP files by name.
//
// "name.webp" is the picture; "name@3x.webp", when present, is its detailed copy for large
// drawings; "name.slice" (one line "left top right bottom") makes it a nine-slice picture.
// Get checks each file's header at once, so a missing, truncated or corrupt file is a start
// error; the pixels are decoded later: ahead of use (DecodeAhead), else when first drawn.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/texture.h"

namespace pf {

class SpriteLibrary {
public:
    enum class Ahead {
        Off,         // DecodeAhead does nothing: pictures are decoded when first drawn (headless runs)
        AtOnce,      // DecodeAhead decodes before it returns
        Background,  // DecodeAhead hands the pictures to a decoding thread (the window)
        BetweenFrames,  // DecodeAhead queues them for DecodeQueued (the browser, without threads)
    };
    // Decodes done so far in this process: ahead of use, when a picture was first drawn, and
    // first drawings that had to wait for the decoding thread.
    struct Counts {
        long ahead = 0, onUse = 0, waited = 0;
    };

    explicit SpriteLibrary(std::string dir) : dir_(std::move(dir)) {}
    ~SpriteLibrary();
    SpriteLibrary(const SpriteLibrary&) = delete;
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;

    // The sprite of that name, or null (with a message in `error`) when its file is missing or bad.
    SpriteRef Get(const std::string& name, std::string* error = nullptr);
    // Registers a sprite made in code under its name.
    void Add(SpriteRef s) { cache_[s->name] = std::move(s); }
    const std::string& Dir() const { return dir_; }

    // Decodes the pictures of `first`, then every other picture handed out so far (detail copies
    // after all the others), before they are first drawn.
    void DecodeAhead(const std::vector<SpriteRef>& first = {});

    // In BetweenFrames mode: decodes queued pictures, one at a time, until `seconds` have passed
    // (at least one if any waits). Returns whether pictures are still queued.
    static bool DecodeQueued(double seconds);

    static void SetAhead(Ahead mode);
    static Counts GetCounts();

private:
    void Worker();

    std::string dir_;
    std::map<std::string, SpriteRef> cache_;
    std::vector<std::string> order_;  // names in the order they were first asked for
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;  // files for the decoding thread
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace pf
