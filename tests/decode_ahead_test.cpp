// Pictures are decoded ahead of use: no frame from the title to the dealt duel board decodes a
// picture, least of all the frame that first shows the board (decodes are counted, not timed).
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

TEST(DecodeAhead, NoPictureIsDecodedWhenTheDuelBoardFirstShows) {
    AheadAtOnce ahead;
    Session s;
    ASSERT_TRUE(s.started) << s.startError;
    pf::FrameCanvas canvas(720, 1280);
    long boardFrame = -1, decodesThen = -1;
    const long before = DecodedOnUse();
    // Each frame drawn as the window draws it, the decodes it needed counted.
    auto run = [&](const json& cmd) {
        const size_t answered = s.answers.size();
        s.automation->Push(cmd.dump());
        for (int guard = 0; guard < 2000 && s.answers.size() == answered; ++guard) {
            s.automation->Pump();
            if (!s.automation->Running()) continue;
            pf::InputFrame in;
            s.automation->BeginFrame(in);
            s.engine.Frame(1.0 / 30.0, in);
            s.automation->EndFrame();
            const long d0 = DecodedOnUse();
            canvas.Update(s.engine);
            if (boardFrame < 0 && s.ui->GetBoard()->ActiveInHierarchy()) {
                boardFrame = s.engine.clock.frame;
                decodesThen = DecodedOnUse() - d0;
            }
        }
        ASSERT_GT(s.answers.size(), answered);
        EXPECT_EQ(s.answers.back()["ok"], true) << s.answers.back().dump();
    };
    run({{"cmd", "step"}, {"frames", 35}});
    run({{"cmd", "tap"}, {"node", "imgTitleBackground"}});
    run({{"cmd", "wait"}, {"until", {{"popup", ScConst::POPUP_SCRIPT}}}, {"max_frames", 120}});
    for (int i = 0; i < 7; ++i) run({{"cmd", "tap"}, {"node", "Script"}});
    run({{"cmd", "wait"}, {"until", {{"popup", ScConst::POPUP_SELECT_DECK}}}, {"max_frames", 10}});
    run({{"cmd", "tap"}, {"node", "btnSelect_Y"}});
    run({{"cmd", "wait"}, {"until", {{"popup", ScConst::POPUP_SCRIPT}}}, {"max_frames", 300}});
    ASSERT_GE(boardFrame, 0) << "the duel board never showed";
    EXPECT_EQ(decodesThen, 0) << "pictures decoded in frame " << boardFrame << ", the first with the board";
    EXPECT_EQ(DecodedOnUse() - before, 0) << "pictures decoded when first drawn, from the title to the dealt board";
    EXPECT_GT(canvas.Draws(), 0);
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
