// Pictures are decoded ahead of use: no frame from the title to the dealt duel board decodes a
// picture, least of all the frame that first shows the board, nor any frame of either duel's
// states (decodes are counted, not timed).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/frame_canvas.h"
#include "platform/sprite_library.h"
#include "tests/walkthrough.h"
#include "tools/art/webp_writer.h"

namespace walk {
namespace {

struct AheadAtOnce {
    AheadAtOnce() { pf::SpriteLibrary::SetAhead(pf::SpriteLibrary::Ahead::AtOnce); }
    ~AheadAtOnce() { pf::SpriteLibrary::SetAhead(pf::SpriteLibrary::Ahead::Off); }
};

long DecodedOnUse() {
    const auto c = pf::SpriteLibrary::GetCounts();
    return c.onUse + c.waited;
}

// A session run frame by frame as the window runs it (each frame drawn into a kept canvas), with
// the pictures decoded when first drawn counted per frame.
struct CountedRun {
    Session s;
    pf::FrameCanvas canvas{720, 1280};
    long boardFrame = -1, decodesThen = -1;  // the first frame with the duel board, and its decodes
    long worstFrame = -1, worstDecodes = 0;  // the frame with the most decodes on use

    void Run(const json& cmd) {
        const size_t answered = s.answers.size();
        s.automation->Push(cmd.dump());
        for (int guard = 0; guard < 2000 && s.answers.size() == answered; ++guard) {
            s.automation->Pump();
            if (!s.automation->Running()) continue;
            pf::InputFrame in;
            s.automation->BeginFrame(in);
            const long d0 = DecodedOnUse();
            s.engine.Frame(1.0 / 30.0, in);
            s.automation->EndFrame();
            canvas.Update(s.engine);
            const long decodes = DecodedOnUse() - d0;
            // Between frames, as the window's decoding thread would: the detailed copies asked for.
            while (pf::SpriteLibrary::DecodeQueued(1)) {
            }
            if (boardFrame < 0 && s.ui->GetBoard()->ActiveInHierarchy()) {
                boardFrame = long(s.engine.clock.frame);
                decodesThen = decodes;
            }
            if (decodes > worstDecodes) {
                worstDecodes = decodes;
                worstFrame = long(s.engine.clock.frame);
            }
        }
        ASSERT_GT(s.answers.size(), answered);
        EXPECT_EQ(s.answers.back()["ok"], true) << s.answers.back().dump();
    }
    // From the title through the welcome text to the deck choice.
    void ToTheDeckChoice() {
        Run({{"cmd", "step"}, {"frames", 35}});
        Run({{"cmd", "tap"}, {"node", "imgTitleBackground"}});
        Run({{"cmd", "wait"}, {"until", {{"popup", ScConst::POPUP_SCRIPT}}}, {"max_frames", 120}});
        for (int i = 0; i < 7; ++i) Run({{"cmd", "tap"}, {"node", "Script"}});
        Run({{"cmd", "wait"}, {"until", {{"popup", ScConst::POPUP_SELECT_DECK}}}, {"max_frames", 10}});
    }
};

TEST(DecodeAhead, NoPictureIsDecodedWhenTheDuelBoardFirstShows) {
    AheadAtOnce ahead;
    CountedRun r;
    ASSERT_TRUE(r.s.started) << r.s.startError;
    const long before = DecodedOnUse();
    r.ToTheDeckChoice();
    r.Run({{"cmd", "tap"}, {"node", "btnSelect_Y"}});
    r.Run({{"cmd", "wait"}, {"until", {{"popup", ScConst::POPUP_SCRIPT}}}, {"max_frames", 300}});
    ASSERT_GE(r.boardFrame, 0) << "the duel board never showed";
    EXPECT_EQ(r.decodesThen, 0) << "pictures decoded in frame " << r.boardFrame << ", the first with the board";
    EXPECT_EQ(DecodedOnUse() - before, 0) << "pictures decoded when first drawn, from the title to the dealt board";
    EXPECT_GT(r.canvas.Draws(), 0);
}

// Every state of either duel, each played for a second and a half and left with T: no frame
// draws a picture that was not decoded ahead. The enlarged cards' detailed copies are decoded on
// the side when first wanted, and only those: most cards are never enlarged.
TEST(DecodeAhead, NoFrameOfEitherDuelDecodesAPicture) {
    namespace fs = std::filesystem;
    long details = 0;
    for (const auto& e : fs::directory_iterator(DataDir() + "/art")) details += e.path().string().find("@3x.webp") != std::string::npos;
    for (const char* choice : {"btnSelect_Y", "btnSelect_N"}) {
        AheadAtOnce ahead;
        CountedRun r;
        ASSERT_TRUE(r.s.started) << r.s.startError;
        const long before = DecodedOnUse();
        const long aheadBefore = pf::SpriteLibrary::GetCounts().ahead;
        r.ToTheDeckChoice();
        r.Run({{"cmd", "tap"}, {"node", choice}});
        const int last = r.s.game->GetDeckType() == 0 ? 49 : 63;
        int shown = 0;
        for (int guard = 0; guard < 80 && r.s.game->GetStateNum() < last; ++guard) {
            r.Run({{"cmd", "step"}, {"frames", 45}});
            r.Run({{"cmd", "key"}, {"key", "T"}});
            shown = r.s.game->GetStateNum();
        }
        EXPECT_EQ(shown, last) << choice;
        r.Run({{"cmd", "step"}, {"frames", 45}});
        EXPECT_EQ(DecodedOnUse() - before, 0) << choice << ": frame " << r.worstFrame << " decoded " << r.worstDecodes;
        const long onTheSide = pf::SpriteLibrary::GetCounts().ahead - aheadBefore;
        EXPECT_GT(onTheSide, 0) << choice << ": no card was shown enlarged";
        EXPECT_LT(onTheSide, details / 2) << choice << ": detailed copies decoded that no frame showed";
    }
}

// On the decoding thread: drawing a picture still being decoded waits for it; none is decoded twice.
TEST(DecodeAhead, TheDecodingThreadAndFirstDrawingsShareTheWork) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("decode_ahead_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string error;
    const int kPictures = 12;
    for (int i = 0; i < kPictures; ++i) {
        pf::Texture t(200, 150, pf::PackRGBA(uint8_t(i * 20), 80, 160, 255));
        ASSERT_TRUE(art::SaveWebp(t, (dir / ("p" + std::to_string(i) + ".webp")).string(), 80, &error)) << error;
    }
    pf::SpriteLibrary::SetAhead(pf::SpriteLibrary::Ahead::Background);
    const auto before = pf::SpriteLibrary::GetCounts();
    {
        pf::SpriteLibrary lib(dir.string());
        std::vector<pf::SpriteRef> sprites;
        for (int i = 0; i < kPictures; ++i) sprites.push_back(lib.Get("p" + std::to_string(i), &error));
        lib.DecodeAhead({sprites.back()});
        for (int i = kPictures - 1; i >= 0; --i) {
            ASSERT_TRUE(sprites[size_t(i)]->Tex()) << i;
            EXPECT_NEAR(pf::ChannelR(sprites[size_t(i)]->Tex()->At(10, 10)), i * 20, 3) << i;
        }
    }
    pf::SpriteLibrary::SetAhead(pf::SpriteLibrary::Ahead::Off);
    const auto after = pf::SpriteLibrary::GetCounts();
    EXPECT_EQ((after.ahead - before.ahead) + (after.onUse - before.onUse), kPictures);
    fs::remove_all(dir);
}

// Between frames (the browser): nothing is decoded until asked, then one picture per call at the
// least; a picture drawn before its turn is decoded then and not again.
TEST(DecodeAhead, BetweenFramesDecodesTheQueueOnRequest) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("decode_between_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string error;
    const int kPictures = 4;
    for (int i = 0; i < kPictures; ++i) {
        pf::Texture t(64, 48, pf::PackRGBA(uint8_t(i * 40), 80, 160, 255));
        ASSERT_TRUE(art::SaveWebp(t, (dir / ("q" + std::to_string(i) + ".webp")).string(), 80, &error)) << error;
    }
    pf::SpriteLibrary::SetAhead(pf::SpriteLibrary::Ahead::BetweenFrames);
    const auto before = pf::SpriteLibrary::GetCounts();
    {
        pf::SpriteLibrary lib(dir.string());
        std::vector<pf::SpriteRef> sprites;
        for (int i = 0; i < kPictures; ++i) sprites.push_back(lib.Get("q" + std::to_string(i), &error));
        lib.DecodeAhead({sprites[2]});
        EXPECT_EQ(pf::SpriteLibrary::GetCounts().ahead, before.ahead);  // queued, not decoded
        EXPECT_TRUE(pf::SpriteLibrary::DecodeQueued(0));               // q2, the one asked for first
        EXPECT_EQ(pf::SpriteLibrary::GetCounts().ahead, before.ahead + 1);
        ASSERT_TRUE(sprites[1]->Tex());  // drawn before its turn: decoded on use
        while (pf::SpriteLibrary::DecodeQueued(0)) {
        }
        for (int i = 0; i < kPictures; ++i) EXPECT_NEAR(pf::ChannelR(sprites[size_t(i)]->Tex()->At(5, 5)), i * 40, 3) << i;
    }
    pf::SpriteLibrary::SetAhead(pf::SpriteLibrary::Ahead::Off);
    const auto after = pf::SpriteLibrary::GetCounts();
    EXPECT_EQ(after.onUse - before.onUse, 1);
    EXPECT_EQ((after.ahead - before.ahead) + (after.onUse - before.onUse), kPictures);
    EXPECT_FALSE(pf::SpriteLibrary::DecodeQueued(0));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace walk
