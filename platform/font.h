// Korean text: finding the system's Hangul font and rendering laid-out text into pictures.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/texture.h"

namespace pf {

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                       LowerLeft, LowerCenter, LowerRight };

// The system's Hangul font through fontconfig (Debian's fonts-nanum: NanumGothic, its bold face
// when `bold`), or nullopt with a message that says what to install or to pass --font PATH.
std::optional<std::string> FindHangulFont(bool bold, std::string* error);
// Both faces in one look-up (fontconfig's set-up is most of the cost): false with the same
// message if there is no Hangul font; `bold` is left empty when the font has no bold face.
bool FindHangulFonts(std::string& regular, std::string& bold, std::string* error);

// Rendered text: white glyphs with premultiplied alpha; the caller tints them.
struct TextPicture {
    std::shared_ptr<Texture> fill;     // the glyphs (0 x 0 for empty text)
    std::shared_ptr<Texture> outline;  // glyphs dilated by the outline width, or null if width 0;
                                       // outlineWidth larger than `fill` on every side
    int originX = 0, originY = 0;      // where the fill's top-left goes relative to the top-left of
                                       // the layout box, for the alignment asked; the outline's
                                       // top-left goes at origin - outlineWidth
};

// What the rendered-text cache may hold, in pixel bytes: well above what the busiest screen draws
// at once (the lesson chooser, about 0.6 MB), so the texts on screen never push each other out
// and only texts no longer shown are rendered again.
inline constexpr size_t kTextCacheBytes = size_t(3) << 19;  // 1.5 MiB

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Opens the regular and (optionally; empty = embolden the regular face) bold face. false and
    // a message naming the path and the fix if a file is missing, is not a font, or has no Hangul.
    bool Open(const std::string& regularPath, const std::string& boldPath, std::string* error);
    bool IsOpen() const;
    // Whether every face draws every character of `utf8` that has ink (spaces and line breaks
    // aside): false and a message naming the font file and the first character it cannot draw
    // (a damaged or cut-off file opens fine but draws nothing).
    bool DrawsAll(const std::string& utf8, std::string* error);

    // Lays out UTF-8 text (explicit "\n" line breaks; word-wrap at spaces when a line is wider
    // than boxW, if boxW > 0; a word wider than the box breaks between characters) at pixel size
    // `size`, aligned in a box of boxW x boxH, and renders it anti-aliased. Invalid UTF-8 bytes
    // and control characters are skipped. Results are cached by all arguments, so calling this
    // every frame for unchanged text is cheap; the least recently used go when the cache holds
    // 512 texts or kTextCacheBytes of pixels. Empty pictures if no font is open.
    TextPicture Render(const std::string& utf8, int size, bool bold, int outlineWidth, TextAlign align, int boxW,
                       int boxH, float lineSpacing = 1.0f);

    // Width in pixels of one line of text at `size` (no wrapping), 0 if no font is open.
    int MeasureLine(const std::string& utf8, int size, bool bold);

    // The pixel bytes the cache holds now.
    size_t CachedBytes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pf
