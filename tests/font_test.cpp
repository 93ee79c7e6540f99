// Korean text through the system's Hangul font: finding it, layout, outline, errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/font.h"

namespace pf {
namespace {

// Counts pixels more than half opaque, leaving out the faint anti-aliased edge, so the result
// measures how much solid ink a text has.
int LitPixels(const Texture& t) {
    int n = 0;
    for (uint32_t p : t.pixels) n += ChannelA(p) > 128;
    return n;
}

// Bounding box of the pixels with any alpha.
struct Box {
    // The box starts inside out, so the first lit pixel sets all four sides through min and max. A
    // picture without any alpha keeps x0 > x1.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};
// Both corners are inclusive: a single lit pixel at (5, 7) gives x0 = x1 = 5 and y0 = y1 = 7.
Box LitBox(const Texture& t) {
    Box b;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if (ChannelA(t.At(x, y))) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            }
    return b;
}

class FontTest : public testing::Test {
protected:
    // Opens the fonts once for the whole suite, so pictures cached by one test are still there for
    // the next. A failed ASSERT returns only from this function: if a font is not found, fonts_
    // stays null and SetUp stops each test before its body.
    static void SetUpTestSuite() {
        std::string err;
        auto regular = FindHangulFont(false, &err);
        ASSERT_TRUE(regular) << err;
        auto bold = FindHangulFont(true, &err);
        ASSERT_TRUE(bold) << err;
        fonts_ = new FontLibrary;
        ASSERT_TRUE(fonts_->Open(*regular, *bold, &err)) << err;
    }
    static void TearDownTestSuite() {
        delete fonts_;
        fonts_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(fonts_, nullptr); }
    static FontLibrary* fonts_;
};
FontLibrary* FontTest::fonts_ = nullptr;

// Both checks search the returned path, so this needs the NanumGothic files installed; another
// font with Hangul would not pass.
TEST(FindHangulFont, FindsNanumGothicFaces) {
    std::string err;
    auto regular = FindHangulFont(false, &err);
    ASSERT_TRUE(regular) << err;
    EXPECT_NE(regular->find("NanumGothic"), std::string::npos) << *regular;
    auto bold = FindHangulFont(true, &err);
    ASSERT_TRUE(bold) << err;
    EXPECT_NE(bold->find("Bold"), std::string::npos) << *bold;
}

TEST(FontLibraryOpen, BadPathsFailWithAMessageNamingThem) {
    std::string regular = FindHangulFont(false, nullptr).value_or("");
    const std::string missing = "/nonexistent/dir/NoSuchFont.ttf";
    // A file that exists and can be read but is no font, so Open has to fail on the contents and
    // not on a missing path.
    const std::string notAFont = std::string(TUTORIAL_SOURCE_DIR) + "/CMakeLists.txt";
    struct Case {
        std::string regular, bold;
        std::string named;
    };
    // The second case pairs a usable regular font with a missing bold one: Open must then fail as
    // a whole and leave the library closed, not half open with one style.
    const Case cases[] = {{missing, "", missing}, {regular, missing, missing}, {notAFont, "", notAFont}};
    for (const auto& c : cases) {
        FontLibrary lib;
        std::string err;
        EXPECT_FALSE(lib.Open(c.regular, c.bold, &err));
        EXPECT_FALSE(lib.IsOpen());
        EXPECT_NE(err.find(c.named), std::string::npos) << err;
        EXPECT_NE(err.find("fonts-nanum"), std::string::npos) << err;
        EXPECT_NE(err.find("--font"), std::string::npos) << err;
        // A library without a font renders nothing, without crashing.
        EXPECT_EQ(lib.Render("가", 20, false, 0, TextAlign::UpperLeft, 0, 0).fill->width, 0);
    }
}

TEST_F(FontTest, KoreanRendersCrispGlyphs) {
    for (bool bold : {false, true}) {
        TextPicture p = fonts_->Render("안녕하세요", 32, bold, 0, TextAlign::UpperLeft, 0, 0);
        ASSERT_TRUE(p.fill);
        // Five syllables at size 32 are allowed 24 to 40 pixels each, 120 to 200 in all; the
        // height limits below fit a single line.
        EXPECT_GE(p.fill->width, 5 * 24) << bold;
        EXPECT_LE(p.fill->width, 5 * 40) << bold;
        EXPECT_GE(p.fill->height, 30) << bold;
        EXPECT_LE(p.fill->height, 50) << bold;
        // Many solid pixels (not a blur, not empty boxes), and white premultiplied glyphs.
        EXPECT_GT(LitPixels(*p.fill), 500) << bold;
        // In premultiplied white a colour channel equals alpha: a pixel of alpha 128 holds red
        // 128, not 255. ASSERT ends the test at the first bad pixel instead of reporting
        // thousands.
        for (uint32_t px : p.fill->pixels) ASSERT_TRUE(ChannelR(px) == ChannelA(px) && ChannelB(px) == ChannelA(px));
        // Outline width 0 gives a null outline, not an empty texture, so code that draws the
        // picture must test it before use.
        EXPECT_EQ(p.outline, nullptr);
    }
    // Bold is heavier.
    EXPECT_GT(LitPixels(*fonts_->Render("안녕하세요", 32, true, 0, TextAlign::UpperLeft, 0, 0).fill),
              LitPixels(*fonts_->Render("안녕하세요", 32, false, 0, TextAlign::UpperLeft, 0, 0).fill));
}

TEST_F(FontTest, LinesBreakAtNewlinesAndWrapAtSpaces) {
    const std::string sentence = "몬스터를 소환하고 공격하세요 이번 턴에 끝내세요";
    // A box width of 0 turns wrapping off, so this is the height of one line that the others are
    // measured against.
    const TextPicture one = fonts_->Render(sentence, 24, false, 0, TextAlign::UpperLeft, 0, 0);
    const TextPicture wrapped = fonts_->Render(sentence, 24, false, 0, TextAlign::UpperLeft, 150, 0);
    const TextPicture broken = fonts_->Render("첫 줄\n둘째 줄", 24, false, 0, TextAlign::UpperLeft, 0, 0);
    // Fourteen syllables with no space among them: the word itself has to be split to stay within
    // 100 pixels.
    const TextPicture longWord = fonts_->Render("가나다라마바사아자차카타파하", 24, false, 0, TextAlign::UpperLeft, 100, 0);
    EXPECT_GE(wrapped.fill->height, 3 * one.fill->height);
    EXPECT_LE(wrapped.fill->width, 150);
    EXPECT_GT(broken.fill->height, one.fill->height);
    EXPECT_LE(longWord.fill->width, 100);
    EXPECT_GT(longWord.fill->height, one.fill->height);
    // Wider line spacing makes it taller still.
    EXPECT_GT(fonts_->Render(sentence, 24, false, 0, TextAlign::UpperLeft, 150, 0, 1.5f).fill->height,
              wrapped.fill->height);
}

TEST_F(FontTest, OutlineSurroundsTheFill) {
    const int w = 3;
    const TextPicture p = fonts_->Render("공격력 1800", 28, true, w, TextAlign::MiddleCenter, 300, 80);
    ASSERT_TRUE(p.outline);
    // The outline texture has a margin of w on each side: with w = 3 it is 6 pixels wider and 6
    // higher than the fill.
    EXPECT_EQ(p.outline->width, p.fill->width + 2 * w);
    EXPECT_EQ(p.outline->height, p.fill->height + 2 * w);
    EXPECT_GT(LitPixels(*p.outline), LitPixels(*p.fill));
    // Placed at origin - w, the outline's glyphs extend w beyond the fill's on every side.
    const Box f = LitBox(*p.fill), o = LitBox(*p.outline);
    // Subtracting w turns outline coordinates into fill coordinates. With w = 3 and fill ink from
    // x = 1 to 100, the outline's ink runs from about 1 to 106 in its own texture, which is -2 to
    // 103 beside the fill. One pixel of slack allows for soft edges.
    EXPECT_NEAR(o.x0 - w, f.x0 - w, 1);
    EXPECT_NEAR(o.y0 - w, f.y0 - w, 1);
    EXPECT_NEAR(o.x1 - w, f.x1 + w, 1);
    EXPECT_NEAR(o.y1 - w, f.y1 + w, 1);
}

TEST_F(FontTest, AlignmentPlacesThePictureInTheBox) {
    const int bw = 400, bh = 100;
    struct Case {
        TextAlign align;
        int col, row;  // 0 start, 1 centre, 2 end
    };
    const Case cases[] = {{TextAlign::UpperLeft, 0, 0},   {TextAlign::MiddleCenter, 1, 1}, {TextAlign::LowerRight, 2, 2},
                          {TextAlign::UpperCenter, 1, 0}, {TextAlign::MiddleLeft, 0, 1},   {TextAlign::LowerCenter, 1, 2}};
    for (const auto& c : cases) {
        const TextPicture p = fonts_->Render("카드를 뽑으세요", 24, false, 0, c.align, bw, bh);
        const int w = p.fill->width, h = p.fill->height;
        // The origin is the free space before the picture, and the centre rounds down: a picture
        // 151 wide in the 400 box starts at 249 / 2 = 124. The text must be smaller than the box
        // for these values to place it inside.
        const int ex = c.col == 0 ? 0 : (c.col == 1 ? (bw - w) / 2 : bw - w);
        const int ey = c.row == 0 ? 0 : (c.row == 1 ? (bh - h) / 2 : bh - h);
        EXPECT_EQ(p.originX, ex) << int(c.align);
        EXPECT_EQ(p.originY, ey) << int(c.align);
    }
}

TEST_F(FontTest, EmptyAndMalformedTextDoNotCrash) {
    // Even with an outline and a box asked for, empty text returns a non-null fill of no area, so
    // callers can read its size without a null check.
    const TextPicture empty = fonts_->Render("", 24, false, 2, TextAlign::MiddleCenter, 100, 40);
    ASSERT_TRUE(empty.fill);
    EXPECT_EQ(empty.fill->width * empty.fill->height, 0);
    EXPECT_EQ(fonts_->Render("\n\n", 24, false, 0, TextAlign::UpperLeft, 0, 0).fill->width, 0);

    // Stray continuation bytes, a truncated sequence, an overlong encoding, a surrogate.
    const std::string bad = std::string("가\x80\xbf") + "나\xe0\x80" + "\xc0\xaf" + "\xed\xa0\x80다\xf0";
    const TextPicture p = fonts_->Render(bad, 24, false, 0, TextAlign::UpperLeft, 0, 0);
    const TextPicture good = fonts_->Render("가나다", 24, false, 0, TextAlign::UpperLeft, 0, 0);
    // Malformed bytes are dropped without a replacement glyph or a gap: only the three whole
    // syllables are left, and the pixels match those of the clean string.
    EXPECT_EQ(p.fill->width, good.fill->width);
    EXPECT_EQ(p.fill->pixels, good.fill->pixels);
}

TEST_F(FontTest, UnchangedTextComesFromTheCache) {
    const TextPicture a = fonts_->Render("라이프 포인트 8000", 26, false, 2, TextAlign::MiddleCenter, 200, 50);
    const TextPicture b = fonts_->Render("라이프 포인트 8000", 26, false, 2, TextAlign::MiddleCenter, 200, 50);
    const TextPicture c = fonts_->Render("라이프 포인트 8000", 27, false, 2, TextAlign::MiddleCenter, 200, 50);
    // Compares the pointers, not the pixels: the second call must hand back the very texture the
    // first one made. The third differs only in size, 27 for 26, and must not share it.
    EXPECT_EQ(a.fill, b.fill);
    EXPECT_EQ(a.outline, b.outline);
    EXPECT_NE(a.fill, c.fill);
}

// Every size and outline is drawn with one open font per style, resized as texts ask: whatever
// was drawn before, a text comes out as it does from a library that draws only it.
TEST_F(FontTest, ATextDrawsTheSameWhateverSizesWereDrawnBefore) {
    struct Text {
        int size, outline;
        bool bold;
    };
    // Sizes go up and down, and outlines and bold come and go, so state left over from one text
    // would show in the next.
    const Text texts[] = {{24, 2, false}, {40, 3, false}, {18, 0, false}, {40, 0, true}, {24, 2, true}, {16, 1, false}};
    std::string err;
    FontLibrary mixed;
    ASSERT_TRUE(mixed.Open(FindHangulFont(false, nullptr).value_or(""), FindHangulFont(true, nullptr).value_or(""), &err)) << err;
    // The first text of round 0 meets a fresh library, so only the second round draws it after
    // other sizes. Adding the round to the string (24, then 25) makes it a new text, which the
    // cache cannot answer.
    for (int round = 0; round < 2; ++round) {
        for (const Text& t : texts) {
            const std::string s = "화면을 터치하세요 " + std::to_string(t.size + round);
            FontLibrary alone;
            ASSERT_TRUE(alone.Open(FindHangulFont(false, nullptr).value_or(""), FindHangulFont(true, nullptr).value_or(""), &err));
            const TextPicture want = alone.Render(s, t.size, t.bold, t.outline, TextAlign::MiddleCenter, 300, 60);
            const TextPicture got = mixed.Render(s, t.size, t.bold, t.outline, TextAlign::MiddleCenter, 300, 60);
            EXPECT_EQ(mixed.MeasureLine(s, t.size, t.bold), alone.MeasureLine(s, t.size, t.bold)) << s;
            ASSERT_TRUE(want.fill && got.fill);
            EXPECT_EQ(got.fill->width, want.fill->width) << s;
            EXPECT_EQ(got.fill->pixels, want.fill->pixels) << s << " bold " << t.bold;
            // Stops here if just one of the two has an outline, since the comparison below reads
            // both.
            ASSERT_EQ(bool(got.outline), bool(want.outline));
            if (want.outline) {
                EXPECT_EQ(got.outline->pixels, want.outline->pixels) << s << " outline " << t.outline;
            }
        }
    }
}

// The cache is bounded by the pixels it holds: a text drawn every frame stays while many others come
// and go, the least recently drawn are rendered again (the same pixels) when they come back, and a
// text larger than the whole budget is still drawn and kept until the next one.
TEST_F(FontTest, TheCacheHoldsItsByteBudgetAndDropsTheLeastRecentlyDrawn) {
    std::string err;
    // A library of its own: pictures other tests left in the shared one would count in CachedBytes
    // and upset the exact comparison further down.
    FontLibrary fonts;
    ASSERT_TRUE(fonts.Open(FindHangulFont(false, nullptr).value_or(""), "", &err)) << err;
    auto render = [&](const std::string& s, int size = 40) {
        return fonts.Render(s, size, false, 2, TextAlign::MiddleCenter, 0, 60);
    };
    const TextPicture kept = render("라이프 포인트 8000");
    const TextPicture first = render("몬스터를 소환해 봐요 0");
    size_t made = 0;
    // Runs until the new pictures add up to three budgets, however large each is. As the cache
    // holds one budget at most, text 0, drawn once before the loop, must have been dropped by
    // then.
    for (int i = 1; made < 3 * kTextCacheBytes; ++i) {
        const TextPicture p = render("몬스터를 소환해 봐요 " + std::to_string(i));
        made += (p.fill->pixels.size() + p.outline->pixels.size()) * sizeof(uint32_t);
        EXPECT_EQ(render("라이프 포인트 8000").fill, kept.fill) << i;  // drawn every frame
        ASSERT_LE(fonts.CachedBytes(), kTextCacheBytes) << i;
    }
    const TextPicture again = render("몬스터를 소환해 봐요 0");
    // A different texture shows that text 0 was rendered anew; the next two lines show that it
    // came out the same.
    EXPECT_NE(again.fill, first.fill);
    EXPECT_EQ(again.fill->pixels, first.fill->pixels);
    EXPECT_EQ(again.outline->pixels, first.outline->pixels);

    const TextPicture huge = render("가나다라마바", 300);
    const size_t hugeBytes = (huge.fill->pixels.size() + huge.outline->pixels.size()) * sizeof(uint32_t);
    ASSERT_GT(hugeBytes, kTextCacheBytes);
    // Equal, not just at least: the oversized picture has pushed out everything else, the text
    // drawn every frame included.
    EXPECT_EQ(fonts.CachedBytes(), hugeBytes);
    EXPECT_EQ(render("가나다라마바", 300).fill, huge.fill);
    // Drawing any other text now drops the oversized picture, which brings the cache back within
    // its budget.
    render("라이프 포인트 8000");
    EXPECT_LE(fonts.CachedBytes(), kTextCacheBytes);
}

// A font file cut off at 30 to 90 % of its length, or with its glyph outlines wiped (zeros from
// 20 % of it on), may open but draws blanks: the check finds the first character without ink and
// names the file; the whole file passes.
TEST(FontLibraryDrawsAll, ACutOffFileIsFoundOut) {
    const std::string regular = FindHangulFont(false, nullptr).value_or("");
    ASSERT_FALSE(regular.empty());
    std::ifstream in(regular, std::ios::binary);
    // Stream buffer iterators copy the raw bytes without skipping whitespace. The extra
    // parentheses keep the line from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string text = "듀얼에서 승리했습니다! TURN 8000";
    {
        FontLibrary whole;
        std::string err;
        ASSERT_TRUE(whole.Open(regular, "", &err)) << err;
        // The text contains spaces, which have no ink, so the check must not take them for missing
        // glyphs.
        EXPECT_TRUE(whole.DrawsAll(text, &err)) << err;
    }
    for (int percent : {30, 60, 90}) {
        const std::string cut = (std::filesystem::temp_directory_path() / ("font_cut_" + std::to_string(percent) + ".ttf")).string();
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before Open reads them.
        std::ofstream(cut, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() * size_t(percent) / 100));
        FontLibrary fonts;
        std::string err;
        // A cut file may be refused by either step. The && stops at the first refusal, so err
        // holds the message of the step that failed.
        const bool usable = fonts.Open(cut, "", &err) && fonts.DrawsAll(text, &err);
        EXPECT_FALSE(usable) << percent << "%";
        EXPECT_NE(err.find(cut), std::string::npos) << err;
        std::filesystem::remove(cut);
    }
    const std::string wiped = (std::filesystem::temp_directory_path() / "font_wiped.ttf").string();
    std::string zeros = bytes;
    // The length stays the same, so only the contents give the damage away: of 1000 bytes the
    // first 200 are kept and 800 become zero.
    std::fill(zeros.begin() + std::ptrdiff_t(zeros.size() / 5), zeros.end(), '\0');
    std::ofstream(wiped, std::ios::binary).write(zeros.data(), std::streamsize(zeros.size()));
    FontLibrary fonts;
    std::string err;
    EXPECT_FALSE(fonts.Open(wiped, "", &err) && fonts.DrawsAll(text, &err)) << "outlines wiped";
    EXPECT_NE(err.find(wiped), std::string::npos) << err;
    std::filesystem::remove(wiped);
}

}  // namespace
}  // namespace pf
