// Mock screens built from the generated pictures, to judge them together as the game shows them.
#include <fstream>
#include <map>

#include "platform/png.h"
#include "platform/webp.h"
#include "tools/art/world.h"
#include "tools/art/world_extra.h"

namespace art {

using namespace wx;

namespace {

struct Picture {
    Canvas canvas;
    int l = 0, t = 0, r = 0, b = 0;  // nine-slice borders, all 0 when stretched whole
    // Stays false for a picture that could not be loaded; the entry is cached all the same, so
    // loading isn't tried again.
    bool ok = false;
};

// One mock screen of 720 x 1280. Calls paint straight onto c_, so later ones cover earlier ones
// and Save comes last. It keeps a reference to the context, which must outlive it.
class Screen {
public:
    Screen(ArtContext& ctx, std::string dir) : ctx_(ctx), dir_(std::move(dir)), c_(720, 1280, Color::Black()) {}

    // A picture centred at canvas point (x, y) (y up, origin at the screen centre), w x h units.
    // `required` pictures missing make the preview fail; others are skipped.
    void Sprite(const std::string& name, float x, float y, float w, float h, Color tint = Color::White(),
                bool required = true) {
        const Picture& p = Load(name, required);
        if (!p.ok) return;
        // The screen centre is canvas point (360, 640), and y is subtracted because the canvas
        // counts downwards. The computer's plate at (-200, 450), 260 x 72, gets left = 360 - 200 -
        // 130 = 30 and top = 640 - 450 - 36 = 154.
        const Rect dst{360 + x - w * 0.5f, 640 - y - h * 0.5f, w, h};
        // A copy, since tinting changes the pixels and the cached picture may be drawn again in
        // another colour.
        Canvas img = p.canvas;
        if (tint != Color::White()) img.MultiplyColor(tint);
        if (p.l + p.t + p.r + p.b > 0) c_.DrawNineSlice(img, p.l, p.t, p.r, p.b, dst);
        else c_.DrawImage(img, {0, 0, float(img.Width()), float(img.Height())}, dst);
    }
    void Fill(Color col) { c_.FillAll(Paint::Solid(col)); }
    void Label(const std::string& text, float x, float y, float w, float h, int size, bool bold, Color col, int outline = 0,
               Color outlineColor = Color::Black(), pf::TextAlign align = pf::TextAlign::MiddleCenter) {
        // With no fonts the labels are dropped without an error, so the screen is saved with
        // pictures only.
        if (!ctx_.fonts) return;
        TextStyle st = Style(size, bold, col, outline, outlineColor);
        st.align = align;
        DrawText(c_, *ctx_.fonts, text, {360 + x - w * 0.5f, 640 - y - h * 0.5f, w, h}, st);
    }
    bool Save(const std::string& path) {
        std::string err;
        // The file is written even when required pictures were missing, so the gaps can be seen;
        // the result is false in that case too.
        if (!pf::SavePng(c_.ToTexture(), path, &err)) {
            ctx_.errors.push_back(err);
            return false;
        }
        return failed_.empty();
    }

private:
    const Picture& Load(const std::string& name, bool required) {
        auto it = cache_.find(name);
        if (it != cache_.end()) return it->second;
        Picture p;
        std::string err;
        if (auto tex = pf::LoadWebp(dir_ + "/" + name + ".webp", &err)) {
            p.canvas = Canvas::FromTexture(*tex);
            p.ok = true;
            // The .slice file is optional and holds four numbers in the order left, top, right,
            // bottom. Without it the borders stay 0 and Sprite stretches the picture whole.
            std::ifstream slice(dir_ + "/" + name + ".slice");
            if (slice) slice >> p.l >> p.t >> p.r >> p.b;
        } else if (required) {
            failed_.push_back(name);
            ctx_.errors.push_back("preview: missing picture " + name);
        }
        // The assignment yields the element inside the map, so the returned reference doesn't
        // point at the local p. It stays valid as more pictures load, because std::map doesn't
        // move its elements.
        return cache_[name] = std::move(p);
    }

    ArtContext& ctx_;
    std::string dir_;
    Canvas c_;
    std::map<std::string, Picture> cache_;
    std::vector<std::string> failed_;
};

// Slot centres in screen units, as the scene lays them out.
Vec2 Slot(bool player, int i) {
    // Slots 0 to 4 are a side's upper row on screen and 5 to 9 its lower one, with the column
    // taken from i % 5; i must not be negative. Slot(true, 9) is (296, -355) and Slot(false, 2) is
    // (0, 265).
    const float xs[5] = {-296, -148, 0, 148, 296};
    if (player) return {xs[i % 5], i < 5 ? -165.0f : -355.0f};
    return {xs[i % 5], i < 5 ? 265.0f : 75.0f};
}

void Hud(Screen& s, int turn, bool computerTurn) {
    s.Sprite("hud_lp_computer", -200, 450, 260, 72);
    // The 28 moves the text clear of the avatar: the label's left edge is -200 + 28 - 90 = -262,
    // which is 68 right of the plate's at -330, and the medallion ends at 36 + 32 = 68.
    s.Label("상대", -200 + 28, 450 + 16, 180, 26, 18, false, Color(1, 0.8f, 0.78f, 1), 0, Color::Black(),
            pf::TextAlign::MiddleLeft);
    s.Label("8000", -200 + 28, 450 - 10, 180, 34, 30, true, Color::White(), 2, Color(0.2f, 0, 0, 0.9f),
            pf::TextAlign::MiddleLeft);
    s.Sprite("hud_lp_player", -200, -484, 260, 72);
    s.Label("플레이어", -200 + 28, -484 + 16, 180, 26, 18, false, Color(0.8f, 0.9f, 1, 1), 0, Color::Black(),
            pf::TextAlign::MiddleLeft);
    s.Label("7200", -200 + 28, -484 - 10, 180, 34, 30, true, Color::White(), 2, Color(0, 0.05f, 0.2f, 0.9f),
            pf::TextAlign::MiddleLeft);
    s.Sprite("hud_turn", 130, 478, 170, 48);
    s.Label("TURN " + std::to_string(turn), 130, 478, 160, 44, 26, true, Color(1, 0.93f, 0.7f, 1), 2,
            Color(0.15f, 0.08f, 0, 0.9f));
    s.Sprite("btn_menu", 310, 476, 76, 76);
    if (computerTurn) {
        s.Sprite("hud_computer_turn", 140, 405, 300, 56);
        s.Label("상대 턴 진행 중", 140, 405, 280, 50, 22, true, Color(1, 0.92f, 0.88f, 1), 2, Color(0.3f, 0, 0, 0.9f));
    }
}

void Board(Screen& s, int deck) {
    s.Sprite(deck == 0 ? "bg_duel_0" : "bg_duel_1", 0, 0, 720, 1280);
    // Deck 0 puts board a on the player's side and board b on the computer's; deck 1 swaps them.
    s.Sprite(deck == 0 ? "board_a_player" : "board_b_player", 0, -260, 720, 430);
    s.Sprite(deck == 0 ? "board_b_computer" : "board_a_computer", 0, 170, 720, 430);
    // A few cards where the card pictures exist already.
    s.Sprite("card_back", Slot(true, 9).x, Slot(true, 9).y, 124, 176, Color::White(), false);
    s.Sprite("card_back", Slot(false, 5).x, Slot(false, 5).y, 124, 176, Color::White(), false);
    s.Sprite("card_back", Slot(false, 2).x, Slot(false, 2).y, 124, 176, Color::White(), false);
    s.Sprite(deck == 0 ? "QV_DK01-KR_01" : "QV_DK02-KR_01", Slot(true, 1).x, Slot(true, 1).y, 124, 176, Color::White(),
             false);
    // Five cards 125 apart, centred on x = 0 from -250 to 250; at 112 wide they leave gaps of 13.
    for (int i = 0; i < 5; ++i)
        s.Sprite("card_back", -250.0f + float(i) * 125, 560, 112, 159, Color::White(), false);
}

void ScriptBox(Screen& s, const std::string& text) {
    s.Sprite("script_box", 0, -400, 680, 210);
    // Centred on the box's top edge, -400 + 210 / 2, so half of the portrait stands out above it;
    // the box has to be drawn first.
    s.Sprite("guide_portrait", -290, -400 + 105, 130, 130);
    s.Label("안내자 루나", -150, -400 + 82, 160, 30, 20, true, Color(1, 0.86f, 0.55f, 1), 0, Color::Black(),
            pf::TextAlign::MiddleLeft);
    s.Label(text, 0, -400 - 12, 610, 150, 27, false, Color(0.98f, 0.96f, 1, 1), 0, Color::Black(), pf::TextAlign::MiddleLeft);
    s.Sprite("script_next", 300, -400 - 78, 36, 28);
}

}  // namespace

// The pictures must already be in artDir as .webp files. Each screen has its own Screen object,
// which drops its loaded pictures at the end of its block. Because ok &= doesn't stop early, later
// screens are still drawn after a failure, and the result is true only if each one was saved with
// its required pictures.
bool DrawWorldPreview(ArtContext& ctx, const std::string& artDir, const std::string& outDir) {
    bool ok = true;
    {
        Screen s(ctx, artDir);
        s.Sprite("bg_title", 0, 0, 720, 1280);
        s.Sprite("title_logo", 0, 300, 640, 300);
        s.Label("두 개의 스타터 덱 중 하나를 골라 첫 듀얼을 배워 보세요", 0, 120, 640, 50, 24, false,
                Color(0.95f, 0.92f, 1, 0.95f), 2, Color(0.05f, 0.02f, 0.12f, 0.85f));
        s.Label("화면을 터치하세요", 0, -420, 640, 70, 40, true, Color(1, 0.95f, 0.75f, 1), 3, Color(0.25f, 0.08f, 0, 0.95f));
        s.Label("체험판 튜토리얼", 0, -600, 640, 30, 18, false, Color(1, 1, 1, 0.6f));
        ok &= s.Save(outDir + "/preview_title.png");
    }
    {
        Screen s(ctx, artDir);
        s.Sprite("bg_title", 0, 0, 720, 1280);
        // Dims the background, so it has to come between that and the panel; what is drawn later
        // keeps its full brightness.
        s.Fill(Color(0.02f, 0.01f, 0.06f, 0.72f));
        s.Sprite("popup_panel", 0, 10, 660, 700);
        s.Label("사용할 덱을 선택하세요", 0, 290, 600, 60, 34, true, Color(1, 0.9f, 0.6f, 1), 2, Color(0.2f, 0.1f, 0, 0.9f));
        s.Sprite("deck_box_0", -150, 40, 250, 340);
        s.Label("마법사 덱", -150, -160, 250, 44, 30, true, Color(0.8f, 0.88f, 1, 1), 2, Color(0.05f, 0.05f, 0.25f, 1));
        s.Label("마력과 전략으로 싸우는 마법사들", -150, -208, 250, 56, 18, false, Color(0.9f, 0.9f, 1, 0.9f));
        s.Sprite("deck_box_1", 150, 40, 250, 340);
        s.Label("드래곤 덱", 150, -160, 250, 44, 30, true, Color(1, 0.82f, 0.7f, 1), 2, Color(0.3f, 0.05f, 0, 1));
        s.Label("압도적인 힘으로 밀어붙이는 드래곤들", 150, -208, 250, 56, 18, false, Color(1, 0.92f, 0.88f, 0.9f));
        ok &= s.Save(outDir + "/preview_decks.png");
    }
    for (int deck = 0; deck < 2; ++deck) {
        Screen s(ctx, artDir);
        Board(s, deck);
        Hud(s, 3, deck == 1);
        s.Sprite("fx_glow", Slot(true, 2).x, Slot(true, 2).y, 240, 240, Color(0.55f, 0.8f, 1, 0.8f));
        s.Sprite(deck == 0 ? "fx_summon_circle" : "fx_special_circle", Slot(true, 2).x, Slot(true, 2).y, 210, 210);
        s.Sprite("slot_border", Slot(true, 3).x, Slot(true, 3).y, 136, 188, Color::White(), false);
        s.Sprite("marker_ring", Slot(true, 3).x, Slot(true, 3).y, 150, 150);
        // The hand points up and to the left, so it is set right of and below the slot's centre to
        // bring its fingertip inside the ring.
        s.Sprite("marker_hand", Slot(true, 3).x + 40, Slot(true, 3).y - 54, 96, 96);
        if (deck == 0) {
            s.Sprite("phase_frame_0", 0, 60, 720, 200);
            s.Sprite("phase_inner_0", 0, 60, 640, 120);
            s.Label("메인 페이즈", 0, 60, 640, 100, 56, true, Color(1, 0.96f, 0.85f, 1), 4, Color(0.12f, 0.05f, 0, 1));
            ScriptBox(s, "몬스터 카드를 필드에 내보내 봅시다.\n빛나는 칸을 터치하세요.");
        } else {
            s.Sprite("turn_banner", 0, 60, 720, 180, Color(1, 0, 0, 1));
            s.Label("상대의 턴", 0, 60, 680, 100, 58, true, Color::White(), 4, Color(1, 0, 0, 1));
            s.Sprite("fx_hit", Slot(false, 2).x, Slot(false, 2).y, 210, 210);
            s.Sprite("fx_slash", Slot(false, 2).x, Slot(false, 2).y, 255, 63);
        }
        ok &= s.Save(outDir + "/preview_duel_" + std::to_string(deck) + ".png");
    }
    {
        Screen s(ctx, artDir);
        Board(s, 0);
        Hud(s, 5, false);
        s.Sprite("phase_frame_1", 0, 420, 720, 200);
        s.Sprite("phase_inner_1", 0, 420, 640, 120);
        s.Label("배틀 페이즈", 0, 420, 640, 100, 56, true, Color(1, 0.96f, 0.85f, 1), 4, Color(0.12f, 0.05f, 0, 1));
        s.Sprite("turn_banner", 0, 200, 720, 180, Color(0, 0, 1, 1));
        s.Label("플레이어 턴", 0, 200, 680, 100, 58, true, Color::White(), 4, Color(0, 0, 1, 1));
        s.Sprite("cutin_0", 0, -80, 720, 420);
        s.Sprite("cutin_1", 0, -480, 720, 420);
        ok &= s.Save(outDir + "/preview_banners.png");
    }
    {
        Screen s(ctx, artDir);
        Board(s, 1);
        s.Fill(Color(0.02f, 0.01f, 0.06f, 0.7f));
        s.Sprite("victory_emblem", 0, 200, 560, 300);
        s.Label("듀얼에서 승리했습니다!\n튜토리얼을 모두 마쳤어요.", 0, 10, 620, 100, 30, true, Color(1, 0.95f, 0.8f, 1), 2,
                Color(0.15f, 0.05f, 0, 1));
        s.Sprite("button_gold", 0, -160, 360, 96);
        s.Label("처음부터 다시 하기", 0, -160, 340, 80, 30, true, Color(0.2f, 0.08f, 0, 1));
        // The panel spans y = -590 to -350. Its two buttons, 92 high, take -466 to -374 and -571
        // to -479, which leaves 13 between them.
        s.Sprite("popup_panel", 0, -470, 520, 240);
        s.Sprite("button_gold", 0, -420, 380, 92);
        s.Label("계속하기", 0, -420, 360, 80, 30, true, Color(0.2f, 0.08f, 0, 1));
        s.Sprite("button_dark", 0, -525, 380, 92);
        s.Label("타이틀로 돌아가기", 0, -525, 360, 80, 28, true, Color(0.95f, 0.9f, 1, 1));
        ok &= s.Save(outDir + "/preview_popups.png");
    }
    return ok;
}

}  // namespace art
