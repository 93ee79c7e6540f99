// Damaged data files stop the start with one line naming the file and what is wrong; none of
// them crashes, overflows or is taken as it stands. That holds for files that read well but would
// break the duel in play (rows naming cards the board does not have, a script without some of its
// blocks) and for files that are not what the build shipped (checked against its manifest).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/tutorial.h"
#include "platform/engine.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string DataDir() { return std::string(TUTORIAL_BINARY_DIR) + "/data"; }

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text with its first `what` replaced by `with` (the case fails if it is not there).
std::string ReplaceFirst(std::string text, const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

// A number beyond the double range as the first member of the file's top object.
std::string HugeNumberFirst(const std::string& text) { return ReplaceFirst(text, "{", R"({"x": 1e400, )"); }

std::string ThirtyOneCards(const std::string& text) {
    json doc = json::parse(text);
    json extra = doc["cards"][0];
    extra["index"] = 30;
    extra["face"] = "an extra face";
    doc["cards"].push_back(extra);
    return doc.dump();
}

std::string DeeplyNestedScene(const std::string&) {
    std::string s = R"({"root": )";
    for (int i = 0; i < 100000; ++i) s += R"({"name": "n", "children": [)";
    return s;  // never closed: the depth limit comes first
}

// The file's JSON with one change.
std::function<std::string(const std::string&)> Edit(std::function<void(json&)> change) {
    return [change](const std::string& text) {
        json doc = json::parse(text);
        change(doc);
        return doc.dump();
    };
}

// Deck 0's script with its first five blocks only.
void FirstFiveBlocks(json& j) {
    json kept = json::object();
    for (int b = 0; b < 5; ++b) kept[std::to_string(b)] = j["deck0"][std::to_string(b)];
    j["deck0"] = kept;
}

// Some bytes in the middle of the file turned over: the header still reads, the size is the same.
std::string SpoiltBody(const std::string& bytes) {
    std::string s = bytes;
    for (size_t i = s.size() / 2; i < s.size() / 2 + 16 && i < s.size(); ++i) s[i] = char(~s[i]);
    return s;
}

constexpr const char* kRemove = "(the file is removed)";

struct Case {
    const char* name;
    const char* file;  // in scene/, or a path in the data folder
    std::function<std::string(const std::string&)> change;  // kRemove: no file
    const char* fault;  // a part of the message
};

const Case kCases[] = {
    {"a 31st card", "cards.json", ThirtyOneCards, "\"index\" must be a whole number from 0 to 29"},
    {"a colour that is no hex", "scene.json",
     [](const std::string& t) { return ReplaceFirst(t, R"("color": [1, 1, 1, 0])", R"("color": "#zzzzzz")"); },
     "hexadecimal digits"},
    {"a colour channel beyond 1", "scene.json",
     [](const std::string& t) { return ReplaceFirst(t, R"("color": [1, 1, 1, 0])", R"("color": [5, 1, 1, 0])"); },
     "\"color\" must hold numbers from 0 to 1"},
    {"animations that are a number", "fx.json", [](const std::string&) { return R"({"animations": 5})"; },
     "\"animations\" must be an object"},
    {"a scene nested 100,000 deep", "scene.json", DeeplyNestedScene, "nested more than 64 levels deep"},
    {"a font size of 1e10", "scene.json",
     [](const std::string& t) { return ReplaceFirst(t, R"("size": 27)", R"("size": 1e10)"); },
     "\"size\" must be a whole number from 1 to 512"},
    {"a key time of an hour and more", "fx.json",
     [](const std::string& t) { return ReplaceFirst(t, "[[0, 0], [0.12, 0.95]", "[[0, 0], [4000, 0.95]"); },
     "\"keys\" must hold numbers from 0 to 3600"},
    {"a slot centre of 1e300", "scene.json",
     [](const std::string& t) { return ReplaceFirst(t, "[[-296, -165]", "[[1e300, -165]"); },
     "boardSlots.player[0] must be [x, y]"},
    {"a damage beyond every whole number", "duel.json",
     [](const std::string& t) { return ReplaceFirst(t, R"("damage": 100)", R"("damage": 18446744073709551615)"); },
     "must be a whole number"},
    {"1e400 in the scene", "scene.json", HugeNumberFirst, "number overflow"},
    {"1e400 in the effects", "fx.json", HugeNumberFirst, "number overflow"},
    {"1e400 in the script", "script.json", HugeNumberFirst, "number overflow"},
    {"1e400 in the cards", "cards.json", HugeNumberFirst, "number overflow"},
    {"1e400 in the duel's tables", "duel.json", HugeNumberFirst, "number overflow"},
    // Rows that read well but name what the state's board does not have.
    {"two cards on one slot in a rebuild", "duel.json", Edit([](json& j) { j["boards"]["C0a"]["slots"][3] = 8; }),
     "state 11 deck0 rebuild[0] (board \"C0a\"): puts card 18 on the computer's slot 8, where rebuild[0] already put card 20"},
    {"a card on the deck's slot", "duel.json", Edit([](json& j) { j["boards"]["P0a"]["slots"][0] = 9; }),
     "state 9 deck0 rebuild[0] (board \"P0a\"): puts card 5 on the player's slot 9, where no card stands"},
    {"a card of the other deck's set", "duel.json", Edit([](json& j) { j["boards"]["P0open"]["cards"][0] = 20; }),
     "deals card 20 to the player's side, but with deck 0 that side plays cards 0-13"},
    {"an attack from an empty slot", "duel.json", Edit([](json& j) { j["states"]["19"]["deck0"]["attacks"][0]["slot"] = 1; }),
     "state 19 deck0 attacks[0]: attacks from the player's board slot 1, which is empty"},
    {"an attack on an empty slot", "duel.json", Edit([](json& j) { j["states"]["26"]["deck1"]["attacks"][0]["hit"] = 6; }),
     "state 26 deck1 attacks[0]: destroys the card on the computer's slot 6, which is empty"},
    {"an attack on a card a row before destroyed", "duel.json",
     Edit([](json& j) { j["states"]["11"]["deck0"]["attacks"][1]["hit"] = 3; }),
     "state 11 deck0 attacks[1]: destroys the card on the player's slot 3, which is empty in this state (or was destroyed"},
    {"an attacker standing elsewhere than its row starts", "duel.json",
     Edit([](json& j) { j["states"]["11"]["deck0"]["attacks"][0]["from"] = 7; }),
     "state 11 deck0 attacks[0]: attacks with card 20, which stands on slot 8, not on slot 7"},
    {"an attacker that is not on the board", "duel.json", Edit([](json& j) { j["states"]["62"]["deck1"]["attacks"][0]["card"] = 15; }),
     "state 62 deck1 attacks[0]: attacks with card 15, which is not on the player's board"},
    {"an arrow at an empty hand place", "duel.json", Edit([](json& j) { j["states"]["31"]["deck0"]["arrows"][1]["place"] = 4; }),
     "state 31 deck0 arrows[1]: points at place 4 of the player's hand, which holds 4 card(s)"},
    {"an arrow at a card on an empty slot", "duel.json", Edit([](json& j) { j["states"]["15"]["deck1"]["arrows"][0]["slot"] = 8; }),
     "state 15 deck1 arrows[0]: points at slot 8 of the computer's board, which is empty"},
    {"an arrow at a hand card bound for a slot no card goes to", "duel.json",
     Edit([](json& j) { j["states"]["15"]["deck0"]["arrows"][1]["slot"] = 1; }),
     "state 15 deck0 arrows[1]: points at the hand card bound for slot 1"},
    {"rows for a state test mode deals nothing for", "duel.json",
     Edit([](json& j) { j["states"]["50"]["deck0"]["attacks"] = j["states"]["48"]["deck0"]["attacks"]; }),
     "state 50 deck0 attacks[0]: attacks with card 4, which is not on the player's board"},
    {"a script file with only some blocks", "script.json", Edit(FirstFiveBlocks),
     "deck0 block 5 is missing, and state 8 shows it; the duel needs deck0 blocks 0 to 42"},
    // Files that read well but are not what the build shipped.
    {"a picture whose body is spoilt behind a whole header", "art/QV_DK01-KR_03@3x.webp", SpoiltBody,
     "does not match its checksum in"},
    {"a scene file one byte longer", "fx.json", [](const std::string& t) { return t + "\n"; }, "bytes, but"},
    {"a file the manifest does not list", "manifest.json",
     Edit([](json& j) { j["files"].erase("sound/hint.ogg"); }), "sound/hint.ogg is not in"},
    {"a file the manifest lists that is gone", "manifest.json",
     Edit([](json& j) { j["files"]["art/gone.webp"] = {{"size", 1}, {"fnv1a64", "0123456789abcdef"}}; }),
     "art/gone.webp is missing, though"},
    {"a manifest entry without its checksum", "manifest.json",
     Edit([](json& j) { j["files"]["scene/cards.json"].erase("fnv1a64"); }), "files \"scene/cards.json\" must be"},
    {"no manifest", "manifest.json", [](const std::string&) { return kRemove; }, "manifest.json is missing"},
};

// A data folder like the build's, with one file changed: the scene files and the manifest are
// copied, the pictures and sounds linked (copied too where the changed file is among them).
fs::path DamagedData(const Case& c, int n) {
    const fs::path dir = fs::temp_directory_path() / ("bad_data_test_" + std::to_string(::getpid()) + "_" + std::to_string(n));
    const fs::path data(DataDir());
    const std::string changed = std::string(c.file).find('/') == std::string::npos && std::string(c.file) != "manifest.json"
                                    ? std::string("scene/") + c.file
                                    : c.file;
    auto copy = [&](const fs::path& from, const std::string& rel) {
        std::string bytes = ReadText(from);
        if (rel == changed) bytes = c.change(bytes);
        if (bytes != kRemove) std::ofstream(dir / rel, std::ios::binary) << bytes;
    };
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* folder : {"scene", "art", "sound"}) {
        if (std::string(folder) != "scene" && changed.rfind(std::string(folder) + "/", 0) != 0) {
            fs::create_directory_symlink(data / folder, dir / folder);
            continue;
        }
        fs::create_directory(dir / folder);
        for (const auto& f : fs::directory_iterator(data / folder))
            copy(f.path(), std::string(folder) + "/" + f.path().filename().string());
    }
    copy(data / "manifest.json", "manifest.json");
    return dir;
}

bool StartFrom(const fs::path& dir, std::string* error) {
    pf::Engine engine;
    engine.log.SetEcho(false);
    duel::Tutorial tutorial;
    duel::TutorialOptions o;
    o.dataDir = dir.string();
    return tutorial.Start(engine, o, error);
}

}  // namespace

TEST(BadData, EachDamagedFileStopsTheStartWithOneLineNamingIt) {
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = DamagedData(c, n++);
        std::string error;
        EXPECT_FALSE(StartFrom(dir, &error));
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        fs::remove_all(dir);
    }
}

// The same folder undamaged starts: the cases above fail for their change alone.
TEST(BadData, TheCopiedFolderStartsAsItIs) {
    const Case same{"unchanged", "none", nullptr, ""};
    const fs::path dir = DamagedData(same, 999);
    std::string error;
    EXPECT_TRUE(StartFrom(dir, &error)) << error;
    fs::remove_all(dir);
}
