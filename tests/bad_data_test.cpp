// Damaged data files stop the start with one line naming the file and what is wrong; none of
// them crashes, overflows or is taken as it stands.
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

struct Case {
    const char* name;
    const char* file;  // in scene/
    std::function<std::string(const std::string&)> change;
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
};

// A data folder like the build's, with one scene file changed: the pictures and sounds are
// linked, the scene files copied.
fs::path DamagedData(const Case& c, int n) {
    const fs::path dir = fs::temp_directory_path() / ("bad_data_test_" + std::to_string(::getpid()) + "_" + std::to_string(n));
    fs::remove_all(dir);
    fs::create_directories(dir / "scene");
    fs::create_directory_symlink(fs::path(DataDir()) / "art", dir / "art");
    fs::create_directory_symlink(fs::path(DataDir()) / "sound", dir / "sound");
    for (const auto& f : fs::directory_iterator(fs::path(DataDir()) / "scene")) {
        std::string text = ReadText(f.path());
        if (f.path().filename() == c.file) text = c.change(text);
        std::ofstream(dir / "scene" / f.path().filename(), std::ios::binary) << text;
    }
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
