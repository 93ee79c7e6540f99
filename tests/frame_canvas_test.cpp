// The kept frame: a still scene draws and presents nothing; every kind of visible change is
// drawn on the next frame, and the kept pixels always equal a full render (nothing stale).
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>

#include "platform/animator.h"
#include "platform/arrow.h"
#include "platform/engine.h"
#include "platform/font.h"
#include "platform/frame_canvas.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "platform/window.h"

namespace pf {
namespace {

std::shared_ptr<const Texture> Checker(int w, int h, uint8_t tone) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->pixels[size_t(y) * w + x] = ((x / 4 + y / 4) & 1) ? PackRGBA(tone, 40, 200, 255) : PackRGBA(30, tone, 60, 255);
    return t;
}

class FrameCanvasTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string err;
        auto regular = FindHangulFont(false, &err);
        ASSERT_TRUE(regular) << err;
        fonts_ = new FontLibrary;
        ASSERT_TRUE(fonts_->Open(*regular, "", &err)) << err;
    }
    static void TearDownTestSuite() {
        delete fonts_;
        fonts_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(fonts_, nullptr);
        engine.fonts = fonts_;
        root = Node::Create("Menu");
        root->SetSizeDelta({720, 1280});
        root->Add<Canvas>();
        engine.Root()->AddChild(root);
        auto bg = Node::Create("bg");
        bg->SetSizeDelta({720, 1280});
        bg->Add<Image>()->color = {0.1f, 0.1f, 0.2f, 1};
        root->AddChild(bg);
        card = Node::Create("card");
        card->SetSizeDelta({124, 176});
        card->SetAnchoredPosition({-100, 200});
        cardImage = card->Add<Image>();
        cardImage->sprite = MakeSprite("a", Checker(124, 176, 200));
        root->AddChild(card);
        label = Node::Create("label");
        label->SetSizeDelta({400, 80});
        label->SetAnchoredPosition({0, -300});
        text = label->Add<Text>();
        text->text = "카드를 뽑습니다";
        root->AddChild(label);
        Step();
    }

    void Step() {
        engine.Frame(1.0 / 30.0, {});
        canvas.Update(engine);
    }
    ::testing::AssertionResult MatchesFullRender() {
        Texture full(720, 1280);
        engine.Render(full);
        if (full.pixels == canvas.Pixels().pixels) return ::testing::AssertionSuccess();
        for (int y = 0; y < 1280; ++y)
            for (int x = 0; x < 720; ++x)
                if (full.At(x, y) != canvas.Pixels().At(x, y))
                    return ::testing::AssertionFailure() << "stale pixel at " << x << "," << y;
        return ::testing::AssertionFailure();
    }

    static FontLibrary* fonts_;
    Engine engine;
    FrameCanvas canvas{720, 1280};
    std::shared_ptr<Node> root, card, label;
    Image* cardImage = nullptr;
    Text* text = nullptr;
};
FontLibrary* FrameCanvasTest::fonts_ = nullptr;

TEST_F(FrameCanvasTest, StillSceneDrawsNothing) {
    EXPECT_TRUE(MatchesFullRender());
    const long draws = canvas.Draws();
    for (int i = 0; i < 5; ++i) {
        Step();
        EXPECT_TRUE(canvas.Changed().empty()) << "frame " << i;
    }
    EXPECT_EQ(canvas.Draws(), draws);
    // Setting a value to what it already is changes nothing on screen.
    card->SetAnchoredPosition(card->AnchoredPosition());
    text->text = std::string("카드를 뽑습니다");
    Step();
    EXPECT_TRUE(canvas.Changed().empty());
}

// The window's start makes the texts of the first screen while the window opens: the frame that
// draws them then makes none, and draws the same pixels.
TEST_F(FrameCanvasTest, PreparedTextsAreNotMadeAgainWhenDrawn) {
    auto title = Node::Create("title");
    title->SetSizeDelta({600, 100});
    Text* t = title->Add<Text>();
    t->text = "미리 만들어 두는 글자";
    t->fontSize = 44;
    t->outlineWidth = 3;
    root->AddChild(title);
    auto hidden = Node::Create("hidden");
    hidden->SetSizeDelta({600, 100});
    hidden->Add<Text>()->text = "보이지 않는 글자";
    hidden->SetActive(false);
    root->AddChild(hidden);
    const size_t before = fonts_->CachedBytes();
    engine.PrepareTexts();
    const size_t prepared = fonts_->CachedBytes();
    EXPECT_GT(prepared, before);
    Step();
    EXPECT_EQ(fonts_->CachedBytes(), prepared);
    EXPECT_TRUE(MatchesFullRender());
    hidden->SetActive(true);
    Step();
    EXPECT_GT(fonts_->CachedBytes(), prepared);  // not made while it was hidden
}

TEST_F(FrameCanvasTest, EveryKindOfChangeIsDrawnOnTheNextFrame) {
    auto animClip = std::make_shared<AnimationClip>();
    animClip->length = 1;
    animClip->tracks.push_back({"", AnimationClip::Prop::Scale, {{0, {1, 1, 1, 0}}, {1, {2, 2, 1, 0}}}});
    auto other = Node::Create("other");
    other->SetSizeDelta({50, 50});
    root->AddChild(other);
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"position", [&] { card->SetAnchoredPosition({-90, 200}); }},
        {"size", [&] { card->SetSizeDelta({130, 176}); }},
        {"scale", [&] { card->SetLocalScale({1.2f, 1.2f, 1}); }},
        {"rotation", [&] { card->SetLocalEuler({0, 0, 15}); }},
        {"text", [&] { text->text = "덱을 터치하세요"; }},
        {"text size", [&] { text->fontSize = 40; }},
        {"picture", [&] { cardImage->sprite = MakeSprite("b", Checker(124, 176, 90)); }},
        {"colour", [&] { cardImage->color = {1, 0.5f, 0.5f, 1}; }},
        {"text colour", [&] { text->color = {1, 1, 0, 1}; }},
        {"hidden", [&] { card->SetActive(false); }},
        {"shown", [&] { card->SetActive(true); }},
        {"disabled graphic", [&] { text->SetEnabled(false); }},
        {"enabled graphic", [&] { text->SetEnabled(true); }},
        {"reparented", [&] { card->SetParent(other.get(), false); }},
        {"parent moved", [&] { other->SetAnchoredPosition({120, -40}); }},
        {"drawing order", [&] { label->SetParent(other.get(), false); }},
        {"tween", [&] { engine.tweens.MoveAnchored(other.get(), {0, 0}, 0.5); }},
        {"animation", [&] { other->Add<Animator>()->SetController(animClip); }},
        {"destroyed", [&] { card->Destroy(); }},
    };
    for (const auto& [what, change] : changes) {
        const long draws = canvas.Draws();
        change();
        Step();
        EXPECT_EQ(canvas.Draws(), draws + 1) << what;
        EXPECT_FALSE(canvas.Changed().empty()) << what;
        EXPECT_TRUE(MatchesFullRender()) << what;
        // Tweens and animations go on changing the picture frame after frame until they end.
        for (int i = 0; i < 40; ++i) Step();
        EXPECT_TRUE(MatchesFullRender()) << what;
        Step();
        EXPECT_TRUE(canvas.Changed().empty()) << what << ": still drawing once it settled";
    }
}

TEST_F(FrameCanvasTest, ChangesRedrawOnlyTheirRegion) {
    card->SetAnchoredPosition({-95, 200});
    Step();
    ASSERT_EQ(canvas.Changed().size(), 1u);
    const PixelRect r = canvas.Changed()[0];
    // The old and the new place of the card and its anti-aliased fringe, not the whole frame.
    EXPECT_LE(r.x1 - r.x0, 124 + 5 + 3);
    EXPECT_LE(r.y1 - r.y0, 176 + 3);
    // A dashed arrow moves along by itself: drawn again every frame, around the arrow only.
    auto a = Node::Create("arrow");
    auto* arrow = a->Add<CurvedArrow>();
    arrow->start = {-200, -100, 0};
    arrow->end = {100, 100, 0};
    root->AddChild(a);
    Step();
    for (int i = 0; i < 3; ++i) {
        Step();
        ASSERT_FALSE(canvas.Changed().empty());
        long long area = 0;
        for (const PixelRect& c : canvas.Changed()) area += c.Area();
        EXPECT_LT(area, 720LL * 1280 / 4);
        EXPECT_TRUE(MatchesFullRender());
    }
}

// Many small pictures moving, appearing and going at random: the kept frame never goes stale.
TEST_F(FrameCanvasTest, RandomChangesNeverLeaveStalePixels) {
    Random rng(7);
    std::vector<std::shared_ptr<Node>> nodes;
    auto sprite = MakeSprite("c", Checker(40, 30, 150));
    for (int frame = 0; frame < 120; ++frame) {
        const int op = rng.Range(0, 4);
        if (op == 0 || nodes.size() < 3) {
            auto n = Node::Create("n");
            n->SetSizeDelta({float(rng.Range(10, 90)), float(rng.Range(10, 90))});
            n->SetAnchoredPosition({float(rng.Range(-380, 380)), float(rng.Range(-660, 660))});
            n->SetLocalEuler({0, 0, float(rng.Range(0, 3)) * 30});
            auto* img = n->Add<Image>();
            if (rng.Range(0, 2)) img->sprite = sprite;
            img->color = {1, 1, 1, rng.Range(0, 2) ? 1.0f : 0.5f};
            root->AddChild(n);
            nodes.push_back(n);
        } else if (op == 1) {
            const size_t i = size_t(rng.Range(0, int(nodes.size())));
            nodes[i]->Destroy();
            nodes.erase(nodes.begin() + long(i));
        } else {
            auto& n = nodes[size_t(rng.Range(0, int(nodes.size())))];
            n->SetAnchoredPosition(n->AnchoredPosition() + Vec2{float(rng.Range(-30, 30)) + 0.37f, float(rng.Range(-30, 30))});
        }
        Step();
        ASSERT_TRUE(MatchesFullRender()) << "frame " << frame;
    }
}

// The window presents a frame that did not change only when the window itself asks for one.
TEST(WindowPresent, ResizingAsksForAFrame) {
    Window w;
    std::string err;
    ASSERT_TRUE(w.Open("test", 720, 1280, &err)) << err;
    Texture frame(720, 1280, PackRGBA(10, 20, 30, 255));
    EXPECT_TRUE(w.NeedsPresent());
    w.Present(frame);
    EXPECT_FALSE(w.NeedsPresent());
    std::vector<PointerEvent> pointer;
    std::vector<int> keys;
    bool quit = false;
    w.Poll(pointer, keys, quit);
    w.Present(frame);
    w.Poll(pointer, keys, quit);
    EXPECT_FALSE(w.NeedsPresent());
    SDL_SetWindowSize(w.Handle(), 300, 500);
    w.Poll(pointer, keys, quit);
    EXPECT_TRUE(w.NeedsPresent());
    const long before = w.Presents();
    w.Present(frame, nullptr);
    EXPECT_EQ(w.Presents(), before + 1);
    EXPECT_FALSE(w.NeedsPresent());
}

// What the window shows, read back from its renderer, at a window of w x h pixels.
Texture ShownAt(Window& win, const Texture& frame, int w, int h) {
    SDL_SetWindowSize(win.Handle(), w, h);
    std::vector<PointerEvent> pointer;
    std::vector<int> keys;
    bool quit = false;
    win.Poll(pointer, keys, quit);
    win.Present(frame);
    SDL_Renderer* r = SDL_GetRenderer(win.Handle());
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    Texture shown(ow, oh);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, shown.pixels.data(), ow * 4);
    return shown;
}

// A frame where every pixel differs from its neighbours, so any filtering or shift shows.
Texture Speckled(int w, int h) {
    Texture t(w, h);
    uint32_t x = 12345;
    for (auto& p : t.pixels) {
        x = x * 1664525u + 1013904223u;
        p = PackRGBA(uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), 255);
    }
    return t;
}

// At the canvas size the window shows the frame exactly; at a whole multiple each pixel is a
// block of that size; at half the size each shown pixel is the mean of its 2 x 2 pixels (filtered,
// so no row or column is dropped).
TEST(WindowPresent, ShowsTheFrameExactlyAtWholeScalesAndFilteredWhenSmaller) {
    Window w;
    std::string err;
    ASSERT_TRUE(w.Open("test", 72, 128, &err)) << err;
    const Texture frame = Speckled(72, 128);
    const Texture same = ShownAt(w, frame, 72, 128);
    ASSERT_EQ(same.width, 72);
    ASSERT_EQ(same.height, 128);
    EXPECT_TRUE(same.pixels == frame.pixels);

    const Texture twice = ShownAt(w, frame, 144, 256);
    ASSERT_EQ(twice.width, 144);
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 144; ++x) wrong += twice.Row(y)[x] != frame.Row(y / 2)[x / 2];
    EXPECT_EQ(wrong, 0);

    const Texture half = ShownAt(w, frame, 36, 64);
    ASSERT_EQ(half.width, 36);
    int off = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 36; ++x)
            for (int c = 0; c < 3; ++c) {
                auto ch = [c](uint32_t p) { return int((p >> (8 * c)) & 0xff); };
                const int mean = (ch(frame.Row(2 * y)[2 * x]) + ch(frame.Row(2 * y)[2 * x + 1]) + ch(frame.Row(2 * y + 1)[2 * x]) +
                                  ch(frame.Row(2 * y + 1)[2 * x + 1])) / 4;
                off += std::abs(ch(half.Row(y)[x]) - mean) > 3;
            }
    EXPECT_EQ(off, 0);
}

TEST(WindowPresent, ScalesByTheNearestPixelWhereFilteringWouldNotShow) {
    const struct {
        float scale;
        bool nearest;
    } cases[] = {{1.0f, true},  {2.0f, true},  {3.0f, true},   {1.0125f, true}, {1.1f, true},  {2.5f, true},
                 {0.54f, false}, {0.76f, false}, {0.99f, false}, {1.25f, false},  {1.52f, false}, {1.98f, false}};
    for (const auto& c : cases) EXPECT_EQ(Window::NearestScaling(c.scale, 1280), c.nearest) << c.scale;
}

}  // namespace
}  // namespace pf
