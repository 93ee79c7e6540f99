// Sprites loaded from a folder of WebP files by name.
//
// "name.webp" is the picture; "name@3x.webp", when present, is its detailed copy for large
// drawings; "name.slice" (one line "left top right bottom") makes it a nine-slice picture.
// Get checks each file's header at once, so a missing, truncated or corrupt file is a start
// error; the pixels are decoded later: ahead of use (DecodeAhead), else when first drawn. The
// detailed copies (the enlarged cards) are not decoded ahead: with decoding ahead on, the first
// drawing that wants one asks for it on the side and the picture is drawn from its normal copy
// until it is there, a frame or two; never-enlarged pictures keep no detailed copy in memory, and
// an enlarged one's is let go soon after its enlargement ends (LetGoIdleDetails).
// Pictures held back from DecodeAhead are decoded only when asked for (DecodeOnly), and Release
// lets a picture's pixels go until it is asked for or drawn again.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/texture.h"

namespace pf {

class SpriteLibrary {
public:
    enum class Ahead {
        Off,         // DecodeAhead does nothing: pictures are decoded when first drawn (headless runs)
        AtOnce,      // DecodeAhead decodes before it returns; detailed copies wait for DecodeQueued
        Background,  // DecodeAhead hands the pictures to a decoding thread, detailed copies too (the window)
        BetweenFrames,  // DecodeAhead queues them for DecodeQueued (the browser, without threads)
    };
    // Decodes done so far in this process: ahead of use, when a picture was first drawn, and
    // first drawings that had to wait for the decoding thread; and of all decodes, those of
    // detailed copies.
    struct Counts {
        long ahead = 0, onUse = 0, waited = 0, details = 0;
    };

    explicit SpriteLibrary(std::string dir);
    ~SpriteLibrary();
    SpriteLibrary(const SpriteLibrary&) = delete;
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;

    // The sprite of that name, or null (with a message in `error`) when its file is missing or bad.
    SpriteRef Get(const std::string& name, std::string* error = nullptr);
    // Registers a sprite made in code under its name.
    void Add(SpriteRef s) { cache_[s->name] = std::move(s); }
    const std::string& Dir() const { return dir_; }

    // Decodes the pictures of `first`, then every other picture handed out so far except those
    // of `heldBack`, before they are first drawn (their detailed copies when first wanted).
    void DecodeAhead(const std::vector<SpriteRef>& first = {}, const std::vector<SpriteRef>& heldBack = {});
    // Decodes these pictures ahead, in this order, and no others.
    void DecodeOnly(const std::vector<SpriteRef>& pictures);
    // As DecodeOnly, before anything else queued and even while held for the first frame: the
    // pictures that frame shows.
    void DecodeFirst(const std::vector<SpriteRef>& pictures);
    // The window's start: until FirstFrameShown, the decoding thread decodes only what
    // DecodeFirst asked for, so the first frame does not share the start with the others.
    static void HoldForFirstFrame();
    static void FirstFrameShown();
    // The program is closing: every picture queued for decoding, by any library, is dropped (one
    // being decoded is finished), so the exit does not decode what no frame will show.
    static void DropQueued();
    // Lets go of the pixels of these pictures and of their detailed copies (drawn later, one is
    // decoded again), and drops them from the decoding queues. Nothing in Off mode, where pictures
    // are decoded when first drawn and kept.
    void Release(const std::vector<SpriteRef>& pictures);
    // Counts a frame for the detailed copies kept: one not asked for in more than `frames` frames
    // (its enlargement is over) is let go, and decoded again on the side when next wanted. Called
    // once a frame, after the frame's drawing. Nothing in Off mode.
    void LetGoIdleDetails(int frames);

    // In BetweenFrames and AtOnce mode: decodes queued pictures, one at a time, until `seconds`
    // have passed (at least one if any waits). Returns whether pictures are still queued.
    static bool DecodeQueued(double seconds);

    static void SetAhead(Ahead mode);
    // How often this picture's file was decoded in this process (detailed copy aside), and
    // whether its pixels are kept now (drawn, decoded ahead, or being decoded).
    long Decodes(const SpriteRef& s) const;
    bool InMemory(const SpriteRef& s) const;
    class DecodingThread;  // files decoded on a thread of their own (the library's, and one on the side)
    static Counts GetCounts();

private:
    // Hands the files to the decoding thread (started on the first) or the between-frames queue,
    // or decodes them at once (AtOnce).
    void Queue(const std::vector<std::string>& files, bool urgent = false);
    std::vector<std::string> FilesOf(const std::vector<SpriteRef>& pictures) const;  // those with pixels to decode
    std::string PathOf(const std::string& name) const { return dir_ + "/" + name + ".webp"; }
    // The detailed copy at `path` if it is decoded (null if that failed); else null and `later`,
    // and its decoding asked for on the side.
    static std::shared_ptr<const Texture> DetailOnTheSide(const std::string& path, bool& later);

    // Sets the loaders of a picture of this library whose pixels are not decoded (again), or
    // only that of its detailed copy.
    void Arm(const Sprite& s) const;
    void ArmDetail(const Sprite& s) const;
    std::string DetailPathOf(const std::string& name) const;

    std::string dir_;
    std::map<std::string, SpriteRef> cache_;
    std::set<std::string> withDetail_;  // the pictures with a detailed copy
    std::vector<std::string> order_;  // names in the order they were first asked for
    std::unique_ptr<DecodingThread> decoder_;  // the pictures decoded ahead, in the window
};

}  // namespace pf
