// Pictures are decoded ahead of use: no frame from the title to the dealt duel board decodes a
// picture, least of all the frame that first shows the board, nor any frame of either duel's
// states (decodes are counted, not timed).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/frame_canvas.h"
#include "platform/sprite_library.h"
#include "states/picture_plan.h"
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

// A fresh folder of `n` small pictures "<prefix>0" ..., picture i of red i * 40.
std::filesystem::path SmallPictures(const std::string& prefix, int n) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("decode_" + prefix + "_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string error;
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(art::SaveWebp(pf::Texture(64, 48, pf::PackRGBA(uint8_t(i * 40), 80, 160, 255)),
                                  (dir / (prefix + std::to_string(i) + ".webp")).string(), 80, &error))
            << error;
    return dir;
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
            if (boardFrame < 0 && s.ui->Layout().GetBoard()->ActiveInHierarchy()) {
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
    // The centre of a node on screen, [x, y].
    json Centre(const std::string& node) {
        Run({{"cmd", "find"}, {"node", node}});
        const json rect = s.answers.back()["rect"];
        return json::array({rect[0].get<double>() + rect[2].get<double>() / 2, rect[1].get<double>() + rect[3].get<double>() / 2});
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

// Every state of either duel, each played for a second and a half and left with T, then the
// restart and the title it brings back: no frame draws a picture that was not decoded ahead. The
// enlarged cards' detailed copies are decoded on the side when first wanted, and only those:
// most cards are never enlarged.
TEST(DecodeAhead, NoFrameOfEitherDuelDecodesAPicture) {
    namespace fs = std::filesystem;
    long details = 0;
    for (const auto& e : fs::directory_iterator(DataDir() + "/art")) details += e.path().string().find("@3x.webp") != std::string::npos;
    for (const char* choice : {"btnSelect_Y", "btnSelect_N"}) {
        AheadAtOnce ahead;
        CountedRun r;
        ASSERT_TRUE(r.s.started) << r.s.startError;
        const long before = DecodedOnUse();
        const long detailsBefore = pf::SpriteLibrary::GetCounts().details;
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
        // The victory's lines touched through to the restart offer.
        auto restartShown = [&r] {
            const auto types = r.s.popup->ShownTypes();
            return std::find(types.begin(), types.end(), int(ScConst::POPUP_RESTART)) != types.end();
        };
        for (int guard = 0; guard < 40 && !restartShown(); ++guard) {
            r.Run({{"cmd", "step"}, {"frames", 20}});
            if (r.s.popup->IsPopupActive()) r.Run({{"cmd", "tap"}, {"node", "Script"}});
        }
        ASSERT_TRUE(restartShown()) << choice;
        r.Run({{"cmd", "tap"}, {"node", "btnRestart"}});
        r.Run({{"cmd", "wait"}, {"until", {{"state", 0}}}, {"max_frames", 120}});
        r.Run({{"cmd", "step"}, {"frames", 45}});
        EXPECT_EQ(DecodedOnUse() - before, 0) << choice << ": frame " << r.worstFrame << " decoded " << r.worstDecodes;
        const long onTheSide = pf::SpriteLibrary::GetCounts().details - detailsBefore;
        EXPECT_GT(onTheSide, 0) << choice << ": no card was shown enlarged";
        EXPECT_LT(onTheSide, details / 2) << choice << ": detailed copies decoded that no frame showed";
    }
}

// The cut-ins and the victory emblem are decoded only around the states that show them: played
// through as the walkthrough plays either duel, or reached by a jump straight to such a state, no
// frame decodes one, each is shown where its state's record says, and none is kept far from
// those states.
struct OccasionalRun : CountedRun {
    std::vector<PicturePlan::Occasional> pictures;
    std::set<std::string> shownAt;  // "picture@state", as drawn
    std::string keptAway;           // the first picture kept far from its states, and where

    explicit OccasionalRun(int deck) : pictures(s.game->Pictures().OccasionalPictures(deck)) {}
    // Called after each frame drawn: which occasional picture the frame shows, which are kept.
    void Look() {
        const int state = s.game->GetStateNum();
        pictures = s.game->Pictures().OccasionalPictures(std::max(s.game->GetDeckType(), 0));  // a jump may change the deck
        const pf::SpriteLibrary& lib = s.host.tutorial.Sprites();
        for (const pf::SpriteRef& shown : pf::ShownSprites(s.engine.Root()))
            for (const auto& o : pictures)
                if (o.picture == shown) shownAt.insert(shown->name + "@" + std::to_string(state));
        for (const auto& o : pictures) {
            bool near = false;
            for (int n : o.states) near = near || (state >= n - PicturePlan::kOccasionalLead && state <= n);
            if (!near && lib.InMemory(o.picture) && keptAway.empty())
                keptAway = o.picture->name + " kept in state " + std::to_string(state);
        }
    }
    // How often the occasional pictures were decoded so far.
    long OccasionalDecodes() {
        long n = 0;
        for (const auto& o : pictures) n += s.host.tutorial.Sprites().Decodes(o.picture);
        return n;
    }
    // Plays the current state until popup `type` shows: its lines touched, and slot `slot` of
    // the player's when it is offered (-1: none).
    bool PlayUntil(int type, int slot) {
        for (int guard = 0; guard < 60; ++guard) {
            Run({{"cmd", "step"}, {"frames", 10}});
            Look();
            Run({{"cmd", "query"}});
            const json q = s.answers.back();
            for (int t : q["popups"]) if (t == type) return true;
            if (slot >= 0 && q["slots"]["player"][size_t(slot)]["hit"] == true)
                Run({{"cmd", "tap"}, {"x", q["slots"]["player"][size_t(slot)]["center"][0]},
                     {"y", q["slots"]["player"][size_t(slot)]["center"][1]}});
            else if (s.popup->IsPopupActive())
                Run({{"cmd", "tap"}, {"node", "Script"}});
        }
        return false;
    }
};

TEST(DecodeAhead, CutInsAndTheEmblemAreDecodedOnlyAroundTheirStates) {
    AheadAtOnce ahead;
    // The states that show them, as the duel shows them.
    for (int deck : {0, 1}) {
        OccasionalRun r(deck);
        ASSERT_TRUE(r.s.started) << r.s.startError;
        std::set<std::string> expected;
        for (const auto& o : r.pictures)
            for (int n : o.states) expected.insert(o.picture->name + "@" + std::to_string(n));
        EXPECT_EQ(expected.size(), deck == 0 ? 3u : 4u) << "the records name two cut-ins for deck 0, three for deck 1, and a victory";
        // As the walkthrough plays the whole duel, each frame drawn before the next runs.
        long worst = 0, anyPicture = 0;
        r.s.onFrame = [&r, &worst, &anyPicture](const pf::InputFrame&) {
            const long d0 = r.OccasionalDecodes(), all0 = DecodedOnUse();
            r.canvas.Update(r.s.engine);
            worst = std::max(worst, r.OccasionalDecodes() - d0);
            anyPicture += DecodedOnUse() - all0;
            r.Look();
        };
        PlayWholeDuel(r.s, deck);
        r.s.onFrame = nullptr;
        EXPECT_EQ(worst, 0) << deck << ": a frame of the walkthrough decoded a cut-in or the emblem";
        // Nor any other picture: a face shown only in a graveyard is planned too.
        EXPECT_EQ(anyPicture, 0) << deck << ": pictures decoded in the frame that showed them";
        EXPECT_EQ(r.shownAt, expected) << deck << ": the cut-ins and the emblem shown where the records say";
        EXPECT_EQ(r.keptAway, "") << deck;
    }
    // Straight to each state that shows one by a jump, and played on to show it.
    struct Case {
        int deck, state, slot, popup;
    };
    const Case cases[] = {{0, 34, 2, ScConst::POPUP_CUT_IN},  {0, 43, -1, ScConst::POPUP_CUT_IN}, {0, 49, -1, ScConst::POPUP_RESTART},
                          {1, 42, 3, ScConst::POPUP_CUT_IN},  {1, 50, -1, ScConst::POPUP_CUT_IN}, {1, 61, 2, ScConst::POPUP_CUT_IN},
                          {1, 63, -1, ScConst::POPUP_RESTART}};
    OccasionalRun r(0);
    ASSERT_TRUE(r.s.started) << r.s.startError;
    r.Run({{"cmd", "step"}, {"frames", 2}});  // the game's start enters the title on the first frame
    const long before = DecodedOnUse();
    for (const Case& c : cases) {
        r.Run({{"cmd", "jump"}, {"state", c.state}, {"deck", c.deck}});
        EXPECT_TRUE(r.PlayUntil(c.popup, c.slot)) << "jump to deck " << c.deck << " state " << c.state;
    }
    EXPECT_EQ(DecodedOnUse() - before, 0) << "jumps: frame " << r.worstFrame << " decoded " << r.worstDecodes;
    EXPECT_EQ(r.keptAway, "");
}

// Which pictures are kept when: the pictures only the other deck shows are not decoded in the
// duel, the
// title's are let go for it, and the duel's own are let go again at the title, which the pause
// menu's button brings back without a frame decoding what it shows.
TEST(DecodeAhead, TheDeckNotChosenIsNeverDecodedAndTheTitleIsKeptOnlyForTheTitle) {
    for (int deck : {0, 1}) {
        AheadAtOnce ahead;
        CountedRun r;
        ASSERT_TRUE(r.s.started) << r.s.startError;
        const pf::SpriteLibrary& lib = r.s.host.tutorial.Sprites();
        PicturePlan& plan = r.s.game->Pictures();
        const std::vector<pf::SpriteRef> title = plan.TitlePictures(), mine = plan.DeckPictures(deck);
        // Only the other deck's, and not shown before the choice (the welcome text and the choice
        // are on deck 0's background and board halves).
        std::vector<pf::SpriteRef> theirs, beforeChoice{r.s.host.tutorial.Assets().prefSpBackground[1]};
        for (int side = 0; side < 2; ++side) beforeChoice.push_back(r.s.ui->GetPlayerBoard(side)->sprite);
        for (const auto& s : plan.DeckPictures(1 - deck))
            if (std::find(mine.begin(), mine.end(), s) == mine.end() &&
                std::find(beforeChoice.begin(), beforeChoice.end(), s) == beforeChoice.end())
                theirs.push_back(s);
        ASSERT_GE(theirs.size(), 4u) << "a phase banner and some faces at least";
        std::vector<long> theirsBefore;
        for (const auto& s : theirs) theirsBefore.push_back(lib.Decodes(s));
        auto kept = [&lib](const std::vector<pf::SpriteRef>& v, bool all) {
            long n = 0;
            for (const auto& s : v) n += lib.InMemory(s);
            return all ? n == long(v.size()) : n == 0;
        };
        const long before = DecodedOnUse();

        r.ToTheDeckChoice();
        EXPECT_TRUE(kept(title, true)) << deck << ": the title's pictures at the deck choice";
        EXPECT_FALSE(kept(mine, true)) << deck << ": the deck's pictures before it is pressed";
        // Pressed, the deck's pictures are decoded; released, it is chosen.
        const json at = r.Centre(deck == 0 ? "btnSelect_Y" : "btnSelect_N");
        r.Run({{"cmd", "press"}, {"x", at[0]}, {"y", at[1]}});
        EXPECT_TRUE(kept(mine, true)) << deck << ": the deck's pictures once it is pressed";
        r.Run({{"cmd", "release"}, {"x", at[0]}, {"y", at[1]}});
        ASSERT_EQ(r.s.game->GetDeckType(), deck);
        for (int stretch = 0; stretch < 3; ++stretch) {
            for (int i = 0; i < 10; ++i) {
                r.Run({{"cmd", "step"}, {"frames", 20}});
                r.Run({{"cmd", "key"}, {"key", "T"}});
            }
            const int state = r.s.game->GetStateNum();
            EXPECT_TRUE(kept(title, false)) << deck << ": the title's pictures kept in state " << state;
            EXPECT_TRUE(kept(mine, true)) << deck << ": the deck's pictures in state " << state;
        }
        for (size_t i = 0; i < theirs.size(); ++i)
            EXPECT_EQ(lib.Decodes(theirs[i]), theirsBefore[i]) << deck << ": " << theirs[i]->name << " of the other deck decoded";
        // The menu open: its button leads to the title, whose pictures come back ahead.
        r.Run({{"cmd", "tap"}, {"node", "btnMenu"}});
        r.Run({{"cmd", "step"}, {"frames", 2}});
        EXPECT_TRUE(kept(title, true)) << deck << ": the title's pictures with the menu open";
        r.Run({{"cmd", "tap"}, {"node", "btnMain"}});
        r.Run({{"cmd", "wait"}, {"until", {{"state", 0}}}, {"max_frames", 10}});
        r.Run({{"cmd", "step"}, {"frames", 45}});
        EXPECT_TRUE(kept(title, true)) << deck << ": the title's pictures on the title";
        long facesKept = 0;
        for (int c = 0; c < 30; ++c) facesKept += lib.InMemory(r.s.host.tutorial.Assets().prefSpCard[size_t(c)]);
        EXPECT_EQ(facesKept, 0) << deck << ": card faces kept on the title";
        EXPECT_EQ(DecodedOnUse() - before, 0) << deck << ": frame " << r.worstFrame << " decoded " << r.worstDecodes;
    }
}

// A deck pressed and left (the finger slides off) has its pictures decoded, and let go when the
// other deck is chosen.
TEST(DecodeAhead, ADeckPressedButNotChosenIsLetGoAtTheChoice) {
    AheadAtOnce ahead;
    CountedRun r;
    ASSERT_TRUE(r.s.started) << r.s.startError;
    const pf::SpriteLibrary& lib = r.s.host.tutorial.Sprites();
    const std::vector<pf::SpriteRef> zero = r.s.game->Pictures().DeckPictures(0);
    const pf::SpriteRef phase1 = r.s.host.tutorial.Assets().prefSpPhaseBorder[1];  // deck 1's alone
    r.ToTheDeckChoice();
    const json at = r.Centre("btnSelect_N");
    r.Run({{"cmd", "press"}, {"x", at[0]}, {"y", at[1]}});
    EXPECT_TRUE(lib.InMemory(phase1));
    r.Run({{"cmd", "move"}, {"x", 360}, {"y", 1200}});
    r.Run({{"cmd", "release"}, {"x", 360}, {"y", 1200}});
    EXPECT_EQ(r.s.game->GetDeckType(), -1) << "released off the button: no choice";
    r.Run({{"cmd", "tap"}, {"node", "btnSelect_Y"}});
    ASSERT_EQ(r.s.game->GetDeckType(), 0);
    EXPECT_FALSE(lib.InMemory(phase1)) << "the deck not chosen is let go";
    for (const auto& s : zero) EXPECT_TRUE(lib.InMemory(s)) << s->name;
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

// In the window's start, held for the first frame: the decoding thread decodes what that frame
// shows and nothing else until it is shown, then the rest.
TEST(DecodeAhead, HeldForTheFirstFrameOnlyItsPicturesAreDecodedUntilItIsShown) {
    namespace fs = std::filesystem;
    const int kPictures = 5;
    const fs::path dir = SmallPictures("f", kPictures);
    std::string error;
    pf::SpriteLibrary::SetAhead(pf::SpriteLibrary::Ahead::Background);
    pf::SpriteLibrary::HoldForFirstFrame();
    const long before = pf::SpriteLibrary::GetCounts().ahead;
    auto decodedAhead = [before](long n) {  // waits (at most 20 s) until n pictures were decoded ahead
        for (int i = 0; i < 2000 && pf::SpriteLibrary::GetCounts().ahead - before < n; ++i) usleep(10000);
        return pf::SpriteLibrary::GetCounts().ahead - before;
    };
    {
        pf::SpriteLibrary lib(dir.string());
        std::vector<pf::SpriteRef> sprites;
        for (int i = 0; i < kPictures; ++i) sprites.push_back(lib.Get("f" + std::to_string(i), &error));
        lib.DecodeFirst({sprites[3]});
        lib.DecodeAhead({sprites[3]});
        EXPECT_EQ(decodedAhead(1), 1);
        usleep(100000);  // time for the thread to take more, were it free to
        EXPECT_EQ(pf::SpriteLibrary::GetCounts().ahead - before, 1) << "decoded before the first frame was shown";
        EXPECT_EQ(lib.Decodes(sprites[3]), 1);
        pf::SpriteLibrary::FirstFrameShown();
        EXPECT_EQ(decodedAhead(kPictures), kPictures);
        for (int i = 0; i < kPictures; ++i) EXPECT_NEAR(pf::ChannelR(sprites[size_t(i)]->Tex()->At(5, 5)), i * 40, 3) << i;
    }
    pf::SpriteLibrary::FirstFrameShown();
    pf::SpriteLibrary::SetAhead(pf::SpriteLibrary::Ahead::Off);
    fs::remove_all(dir);
}

// The program closing: the pictures still queued are dropped and never decoded; drawn after all,
// one is decoded then.
TEST(DecodeAhead, ClosingDropsThePicturesStillQueued) {
    namespace fs = std::filesystem;
    const int kPictures = 4;
    const fs::path dir = SmallPictures("d", kPictures);
    std::string error;
    for (auto mode : {pf::SpriteLibrary::Ahead::Background, pf::SpriteLibrary::Ahead::BetweenFrames}) {
        pf::SpriteLibrary::SetAhead(mode);
        pf::SpriteLibrary::HoldForFirstFrame();  // keeps the thread from taking the queue meanwhile
        const auto before = pf::SpriteLibrary::GetCounts();
        {
            pf::SpriteLibrary lib(dir.string());
            std::vector<pf::SpriteRef> sprites;
            for (int i = 0; i < kPictures; ++i) sprites.push_back(lib.Get("d" + std::to_string(i), &error));
            lib.DecodeAhead();
            pf::SpriteLibrary::DropQueued();
            pf::SpriteLibrary::FirstFrameShown();
            EXPECT_FALSE(pf::SpriteLibrary::DecodeQueued(0)) << "nothing left between frames";
            usleep(100000);  // time for the thread to take the queue, were anything left in it
            EXPECT_EQ(pf::SpriteLibrary::GetCounts().ahead, before.ahead) << "decoded after the queue was dropped";
            ASSERT_TRUE(sprites[2]->Tex());
            EXPECT_NEAR(pf::ChannelR(sprites[2]->Tex()->At(5, 5)), 80, 3);
            EXPECT_FALSE(lib.InMemory(sprites[1]));
        }
        EXPECT_EQ(pf::SpriteLibrary::GetCounts().onUse - before.onUse, 1);
        // The decoded pictures are shared by the process: the next round decodes them afresh.
        pf::SpriteLibrary lib(dir.string());
        lib.Release({lib.Get("d2", &error)});
    }
    pf::SpriteLibrary::SetAhead(pf::SpriteLibrary::Ahead::Off);
    fs::remove_all(dir);
}

// An enlarged picture's detailed copy is kept while it is asked for each frame, and let go once
// it has not been for more than the frames given; wanted again, it is decoded again on the side
// and the picture is drawn from its normal copy meanwhile.
TEST(DecodeAhead, ADetailedCopyIsLetGoWhenItsEnlargementEnds) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("decode_detail_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string error;
    ASSERT_TRUE(art::SaveWebp(pf::Texture(40, 50, pf::PackRGBA(200, 80, 160, 255)), (dir / "c.webp").string(), 80, &error));
    ASSERT_TRUE(art::SaveWebp(pf::Texture(120, 150, pf::PackRGBA(200, 80, 160, 255)), (dir / "c@3x.webp").string(), 80, &error));
    AheadAtOnce ahead;
    const long before = pf::SpriteLibrary::GetCounts().details;
    {
        pf::SpriteLibrary lib(dir.string());
        const pf::SpriteRef c = lib.Get("c", &error);
        ASSERT_TRUE(c) << error;
        EXPECT_EQ(c->Detail(), nullptr) << "first wanted: decoded on the side";
        while (pf::SpriteLibrary::DecodeQueued(1)) {
        }
        for (int frame = 0; frame < 10; ++frame) {  // enlarged on every frame: kept
            ASSERT_NE(c->Detail(), nullptr) << frame;
            lib.LetGoIdleDetails(3);
        }
        EXPECT_EQ(c->Detail()->width, 120);
        for (int frame = 0; frame < 3; ++frame) lib.LetGoIdleDetails(3);
        EXPECT_NE(c->detail, nullptr) << "kept through a short pause";
        for (int frame = 0; frame < 4; ++frame) lib.LetGoIdleDetails(3);
        EXPECT_EQ(c->detail, nullptr) << "let go after its enlargement";
        EXPECT_EQ(c->Detail(), nullptr) << "wanted again: the normal copy while it is decoded";
        while (pf::SpriteLibrary::DecodeQueued(1)) {
        }
        ASSERT_NE(c->Detail(), nullptr);
        EXPECT_EQ(c->Detail()->width, 120);
        EXPECT_EQ(pf::SpriteLibrary::GetCounts().details - before, 2);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace walk
