#include "platform/font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <list>
#include <unordered_map>
#include <vector>

namespace pf {
namespace {

constexpr char32_t kHangulGa = 0xAC00;  // 가
constexpr size_t kCacheEntries = 512;

size_t PictureBytes(const TextPicture& p) {
    return ((p.fill ? p.fill->pixels.size() : 0) + (p.outline ? p.outline->pixels.size() : 0)) * sizeof(uint32_t);
}
const char* const kFix = "install fonts-nanum (apt-get install fonts-nanum) or pass --font PATH";

void SetError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

#ifndef __EMSCRIPTEN__
// Asks fontconfig for the best match of `pattern` and returns its file if it has Hangul.
std::optional<std::string> MatchHangul(FcConfig* config, const char* pattern, bool bold) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!p) return std::nullopt;
    FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(config, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    FcPattern* m = FcFontMatch(config, p, &result);
    FcPatternDestroy(p);
    if (!m) return std::nullopt;
    std::optional<std::string> found;
    FcChar8* file = nullptr;
    FcCharSet* chars = nullptr;
    if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetCharSet(m, FC_CHARSET, 0, &chars) == FcResultMatch && FcCharSetHasChar(chars, kHangulGa))
        found = reinterpret_cast<const char*>(file);
    FcPatternDestroy(m);
    return found;
}
#endif

// Decodes UTF-8, dropping malformed sequences, surrogates and control characters other than
// "\n" (tabs become spaces).
std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        int len = 0;
        char32_t c = 0;
        if (b < 0x80) {
            len = 1;
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
            c = b & 0x07;
        } else {
            ++i;
            continue;
        }
        bool ok = i + size_t(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char cb = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cb & 0xC0) != 0x80) {
                ok = false;
                len = k;  // resume at the byte that broke the sequence
            } else {
                c = (c << 6) | (cb & 0x3F);
            }
        }
        i += size_t(len);
        if (!ok) continue;
        const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < minimum[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) continue;  // overlong or invalid
        if (c == '\t') c = ' ';
        if ((c < 0x20 && c != '\n') || c == 0x7F) continue;
        out.push_back(c);
    }
    return out;
}

std::string EncodeUtf8(const std::u32string& s) {
    std::string out;
    out.reserve(s.size() * 3);
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

inline int FloorDiv2(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// Composites the alpha of a rendered line (white glyphs) into `t` at (x, y), source-over.
void Composite(Texture& t, SDL_Surface* line, int x, int y) {
    SDL_Surface* s = line;
    if (line->format->format != SDL_PIXELFORMAT_ARGB8888) s = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s) return;
    for (int sy = 0; sy < s->h; ++sy) {
        const int ty = y + sy;
        if (ty < 0 || ty >= t.height) continue;
        const uint32_t* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(sy) * size_t(s->pitch));
        uint32_t* dst = t.Row(ty);
        for (int sx = 0; sx < s->w; ++sx) {
            const int tx = x + sx;
            if (tx < 0 || tx >= t.width) continue;
            const uint32_t a = src[sx] >> 24;
            if (a == 0) continue;
            const uint32_t d = ChannelA(dst[tx]);
            uint32_t v = d * (255 - a) + 128;
            const uint32_t o = a + ((v + (v >> 8)) >> 8);
            dst[tx] = PackRGBA(uint8_t(o), uint8_t(o), uint8_t(o), uint8_t(o));
        }
    }
    if (s != line) SDL_FreeSurface(s);
}

}  // namespace

#ifdef __EMSCRIPTEN__
// In the browser there is no fontconfig: the page's data holds the font, NanumGothic and its bold
// face cut to the characters the game can show.
bool FindHangulFonts(std::string& regular, std::string& bold, std::string* error) {
    std::error_code ec;
    regular = "/fonts/NanumGothic.ttf";
    if (!std::filesystem::is_regular_file(regular, ec)) {
        SetError(error, "the page's data holds no font (" + regular + "); build the page again with make web");
        return false;
    }
    bold = "/fonts/NanumGothicBold.ttf";
    if (!std::filesystem::is_regular_file(bold, ec)) bold.clear();
    return true;
}
#else
bool FindHangulFonts(std::string& regular, std::string& bold, std::string* error) {
    // A configuration of our own, released again: the process-wide one is never freed. Loading
    // it is most of the cost, so both faces are looked up in it.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        SetError(error, std::string("fontconfig could not be initialised; ") + kFix);
        return false;
    }
    // NanumGothic first, then any font fontconfig knows for Korean.
    auto find = [config](bool boldFace) {
        std::optional<std::string> found;
        for (const char* pattern : {"NanumGothic", ":lang=ko"})
            if ((found = MatchHangul(config, pattern, boldFace))) break;
        return found;
    };
    const std::optional<std::string> r = find(false), b = r ? find(true) : std::nullopt;
    FcConfigDestroy(config);
    if (!r) {
        SetError(error, std::string("no font with Hangul glyphs found through fontconfig; ") + kFix);
        return false;
    }
    regular = *r;
    bold = b && *b != *r ? *b : std::string();
    return true;
}
#endif

std::optional<std::string> FindHangulFont(bool bold, std::string* error) {
    std::string regular, boldFace;
    if (!FindHangulFonts(regular, boldFace, error)) return std::nullopt;
    return bold ? (boldFace.empty() ? regular : boldFace) : regular;
}

struct FontLibrary::Impl {
    std::string regularPath, boldPath;  // boldPath empty: embolden the regular face
    bool open = false;
    // One open font per style, regular or bold and plain or outlined, serves every size: each
    // one opened keeps about 100 KB of the file's tables, and a text of another size only
    // resizes it (which empties its glyph cache; the text pictures are cached above it).
    struct Face {
        TTF_Font* font = nullptr;
        int size = 0, outline = 0;
        bool failed = false;  // remembered, so a failure is not retried every frame
    };
    std::array<Face, 4> faces;  // [bold * 2 + outlined]

    struct Entry {
        std::string key;
        TextPicture picture;
        size_t bytes = 0;
    };
    std::list<Entry> lru;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> index;
    size_t cachedBytes = 0;  // the pixels of every picture in `lru`

    ~Impl() { CloseAll(); }

    void CloseAll() {
        for (Face& face : faces) {
            if (face.font) TTF_CloseFont(face.font);
            face = Face{};
        }
        lru.clear();
        index.clear();
        cachedBytes = 0;
    }

    // The font in that file at that size, or null. It reads the file as glyphs are loaded instead
    // of mapping it: a mapping's pages stay in the program's memory once touched, and the glyphs
    // of a duel's texts touch most of the file (about 3 MB for the two faces).
    static TTF_Font* OpenFile(const std::string& path, int size) {
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        return file ? TTF_OpenFontRW(file, 1, size) : nullptr;
    }

    TTF_Font* Get(int size, bool bold, int outline) {
        Face& face = faces[(bold ? 2 : 0) + (outline > 0 ? 1 : 0)];
        if (face.failed) return nullptr;
        if (face.font) {
            if (face.size != size) {
                if (TTF_SetFontSize(face.font, size) != 0) return nullptr;
                face.size = size;
            }
            if (face.outline != outline) {
                TTF_SetFontOutline(face.font, outline);
                face.outline = outline;
            }
            return face.font;
        }
        const bool ownBold = bold && !boldPath.empty();
        TTF_Font* f = OpenFile(ownBold ? boldPath : regularPath, size);
        if (!f) {
            face.failed = true;
            return nullptr;
        }
        if (bold && !ownBold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
        if (outline > 0) TTF_SetFontOutline(f, outline);
        face = {f, size, outline, false};
        return f;
    }

    static int Width(TTF_Font* f, const std::u32string& s) {
        if (s.empty()) return 0;
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, EncodeUtf8(s).c_str(), &w, &h) != 0) return 0;
        return w;
    }

    // Splits a paragraph into lines no wider than boxW: at spaces, or between characters for a
    // word that is wider than the box by itself.
    static void Wrap(TTF_Font* f, const std::u32string& para, int boxW, std::vector<std::u32string>& lines) {
        if (boxW <= 0 || Width(f, para) <= boxW) {
            lines.push_back(para);
            return;
        }
        std::u32string line;
        size_t i = 0;
        while (i <= para.size()) {
            size_t j = para.find(U' ', i);
            if (j == std::u32string::npos) j = para.size();
            std::u32string word = para.substr(i, j - i);
            std::u32string candidate = line.empty() ? word : line + U' ' + word;
            if (Width(f, candidate) <= boxW) {
                line = std::move(candidate);
            } else {
                if (!line.empty()) lines.push_back(line);
                line.clear();
                // Break an over-long word between characters.
                while (!word.empty() && Width(f, word) > boxW) {
                    size_t n = 1;
                    while (n < word.size() && Width(f, word.substr(0, n + 1)) <= boxW) ++n;
                    lines.push_back(word.substr(0, n));
                    word.erase(0, n);
                }
                line = std::move(word);
            }
            i = j + 1;
        }
        if (!line.empty()) lines.push_back(line);
    }

    TextPicture Build(const std::string& utf8, int size, bool bold, int outlineWidth, TextAlign align, int boxW,
                      int boxH, float lineSpacing) {
        TextPicture pic;
        pic.fill = std::make_shared<Texture>();
        if (outlineWidth > 0) pic.outline = std::make_shared<Texture>();
        TTF_Font* f = open ? Get(size, bold, 0) : nullptr;
        TTF_Font* fo = f && outlineWidth > 0 ? Get(size, bold, outlineWidth) : nullptr;
        if (!f) return pic;

        std::vector<std::u32string> lines;
        const std::u32string text = DecodeUtf8(utf8);
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(U'\n', start);
            if (end == std::u32string::npos) end = text.size();
            Wrap(f, text.substr(start, end - start), boxW, lines);
            start = end + 1;
        }

        struct Line {
            SDL_Surface* fill = nullptr;
            SDL_Surface* outline = nullptr;
        };
        std::vector<Line> rendered(lines.size());
        const SDL_Color white{255, 255, 255, 255};
        int width = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].empty()) continue;
            const std::string s = EncodeUtf8(lines[i]);
            rendered[i].fill = TTF_RenderUTF8_Blended(f, s.c_str(), white);
            if (fo) rendered[i].outline = TTF_RenderUTF8_Blended(fo, s.c_str(), white);
            if (rendered[i].fill) width = std::max(width, rendered[i].fill->w);
        }
        if (width > 0) {
            const float spacing = std::isfinite(lineSpacing) && lineSpacing > 0 ? lineSpacing : 1.0f;
            const int step = std::max(1, int(std::lround(float(TTF_FontLineSkip(f)) * spacing)));
            const int height = int(lines.size() - 1) * step + TTF_FontHeight(f);
            const int col = int(align) % 3, row = int(align) / 3;
            *pic.fill = Texture(width, height);
            if (fo) *pic.outline = Texture(width + 2 * outlineWidth, height + 2 * outlineWidth);
            for (size_t i = 0; i < lines.size(); ++i) {
                if (!rendered[i].fill) continue;
                const int lw = rendered[i].fill->w;
                const int x = col == 0 ? 0 : (col == 1 ? FloorDiv2(width - lw) : width - lw);
                const int y = int(i) * step;
                Composite(*pic.fill, rendered[i].fill, x, y);
                // The outlined line is 2 * outlineWidth larger with its glyphs shifted by the
                // width, so at the same position in the larger picture it lines up with the fill.
                if (rendered[i].outline) Composite(*pic.outline, rendered[i].outline, x, y);
            }
            pic.originX = col == 0 ? 0 : (col == 1 ? FloorDiv2(boxW - width) : boxW - width);
            pic.originY = row == 0 ? 0 : (row == 1 ? FloorDiv2(boxH - height) : boxH - height);
        }
        for (auto& l : rendered) {
            if (l.fill) SDL_FreeSurface(l.fill);
            if (l.outline) SDL_FreeSurface(l.outline);
        }
        return pic;
    }
};

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {}
FontLibrary::~FontLibrary() = default;

bool FontLibrary::IsOpen() const { return impl_->open; }

bool FontLibrary::Open(const std::string& regularPath, const std::string& boldPath, std::string* error) {
    impl_->CloseAll();
    impl_->open = false;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        SetError(error, std::string("cannot start SDL_ttf: ") + TTF_GetError());
        return false;
    }
    for (const std::string* path : {&regularPath, &boldPath}) {
        if (path == &boldPath && boldPath.empty()) continue;
        std::error_code ec;
        if (path->empty() || !std::filesystem::is_regular_file(*path, ec)) {
            SetError(error, "font file '" + *path + "' not found; " + kFix);
            return false;
        }
        SDL_RWops* file = SDL_RWFromFile(path->c_str(), "rb");
        if (!file) {
            SetError(error, "cannot read font file '" + *path + "' (" + SDL_GetError() + "); " + kFix);
            return false;
        }
        TTF_Font* f = TTF_OpenFontRW(file, 1, 24);
        if (!f) {
            SetError(error, "'" + *path + "' is not a usable font (" + TTF_GetError() + "); " + kFix);
            return false;
        }
        const bool hangul = TTF_GlyphIsProvided32(f, kHangulGa) != 0;
        TTF_CloseFont(f);
        if (!hangul) {
            SetError(error, "font '" + *path + "' has no Hangul glyphs (U+AC00 is missing); " + kFix);
            return false;
        }
    }
    impl_->regularPath = regularPath;
    impl_->boldPath = boldPath;
    impl_->open = true;
    return true;
}

bool FontLibrary::DrawsAll(const std::string& utf8, std::string* error) {
    if (!impl_->open) {
        SetError(error, "no font is open");
        return false;
    }
    std::u32string chars = DecodeUtf8(utf8);
    std::sort(chars.begin(), chars.end());
    chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
    std::erase_if(chars, [](char32_t c) { return c == U' ' || c == U'\n' || c == 0x3000; });
    for (bool bold : {false, true}) {
        if (bold && impl_->boldPath.empty()) continue;  // the regular face, emboldened
        const std::string& path = bold ? impl_->boldPath : impl_->regularPath;
        // A face of its own, unhinted: loading each glyph's outline is what a cut-off or damaged
        // file fails (the outline does not load, or loads empty), and nothing need be drawn for it.
        TTF_Font* f = Impl::OpenFile(path, 24);
        if (!f) {
            SetError(error, "font file '" + path + "' cannot be opened at size 24 (" + TTF_GetError() + "); " + kFix);
            return false;
        }
        TTF_SetFontHinting(f, TTF_HINTING_NONE);
        for (char32_t c : chars) {
            int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
            const bool ink = TTF_GlyphIsProvided32(f, uint32_t(c)) &&
                             TTF_GlyphMetrics32(f, uint32_t(c), &minX, &maxX, &minY, &maxY, &advance) == 0 && maxX > minX &&
                             maxY > minY;
            if (!ink) {
                TTF_CloseFont(f);
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
                SetError(error, "font file '" + path + "' cannot draw \"" + EncodeUtf8(std::u32string(1, c)) + "\" (" + code +
                                    "), which the game shows; the file may be damaged or cut off: reinstall fonts-nanum "
                                    "(apt-get install --reinstall fonts-nanum) or pass --font PATH");
                return false;
            }
        }
        TTF_CloseFont(f);
    }
    return true;
}

int FontLibrary::MeasureLine(const std::string& utf8, int size, bool bold) {
    if (!impl_->open) return 0;
    TTF_Font* f = impl_->Get(std::clamp(size, 1, 512), bold, 0);
    return f ? Impl::Width(f, DecodeUtf8(utf8)) : 0;
}

TextPicture FontLibrary::Render(const std::string& utf8, int size, bool bold, int outlineWidth, TextAlign align,
                                int boxW, int boxH, float lineSpacing) {
    size = std::clamp(size, 1, 512);
    outlineWidth = std::clamp(outlineWidth, 0, 64);
    const int a = std::clamp(int(align), 0, 8);
    std::string key;
    key.reserve(utf8.size() + 48);
    key += std::to_string(size) + ',' + (bold ? 'b' : 'r') + ',' + std::to_string(outlineWidth) + ',' +
           std::to_string(a) + ',' + std::to_string(boxW) + ',' + std::to_string(boxH) + ',' +
           std::to_string(lineSpacing) + ',';
    key += utf8;
    auto& idx = impl_->index;
    auto it = idx.find(key);
    if (it != idx.end()) {
        impl_->lru.splice(impl_->lru.begin(), impl_->lru, it->second);
        return it->second->picture;
    }
    TextPicture pic = impl_->Build(utf8, size, bold, outlineWidth, TextAlign(a), boxW, boxH, lineSpacing);
    auto& lru = impl_->lru;
    lru.push_front({key, pic, PictureBytes(pic)});
    idx[key] = lru.begin();
    impl_->cachedBytes += lru.front().bytes;
    // The least recently drawn go first; the newest stays even when it alone is over the budget.
    while (lru.size() > 1 && (lru.size() > kCacheEntries || impl_->cachedBytes > kTextCacheBytes)) {
        impl_->cachedBytes -= lru.back().bytes;
        idx.erase(lru.back().key);
        lru.pop_back();
    }
    return pic;
}

size_t FontLibrary::CachedBytes() const { return impl_->cachedBytes; }

}  // namespace pf
