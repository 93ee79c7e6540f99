// The layer order of the game's folders, lowest first: platform; assets; core; script; board;
// animation; states; app. A file may include headers of its own folder and of the folders below
// it, never of one above. The build links each folder only to the layers below; this reads every
// #include, so a back-edge is named by file and include even where it would still link (a header
// used only for its inline functions or types).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kLayers = {"platform", "assets", "core", "script", "board", "animation", "states", "app"};

int RankOf(const std::string& folder) {
    for (size_t i = 0; i < kLayers.size(); ++i)
        if (kLayers[i] == folder) return int(i);
    return -1;
}

// Every include of a game folder's file that names a folder above the file's own, as
// "FOLDER/FILE includes \"OTHER/HEADER\" (line N)".
std::vector<std::string> UpwardIncludes(const fs::path& root) {
    static const std::regex include(R"(^\s*#\s*include\s*"([a-z_]+)/([^"]+)\")");
    std::vector<std::string> out;
    for (const std::string& folder : kLayers) {
        const fs::path dir = root / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const int target = RankOf(m[1]);
                if (target > RankOf(folder))
                    out.push_back(folder + "/" + entry.path().filename().string() + " includes \"" + m[1].str() + "/" +
                                  m[2].str() + "\" (line " + std::to_string(n) + ")");
            }
        }
    }
    return out;
}

TEST(Layers, NoGameFileIncludesAHeaderOfALayerAboveIt) {
    const fs::path root = TUTORIAL_SOURCE_DIR;
    ASSERT_TRUE(fs::is_directory(root / "core")) << root;
    for (const std::string& v : UpwardIncludes(root))
        ADD_FAILURE() << v << ": the layers run platform < assets < core < script < board < animation < states < app";
}

// A small tree with back-edges of each kind the order forbids, and includes it allows.
TEST(Layers, TheCheckNamesEveryUpwardIncludeAndOnlyThose) {
    const fs::path root = fs::temp_directory_path() / "layers_test_tree";
    fs::remove_all(root);
    const std::map<std::string, std::string> files = {
        {"core/card.cpp", "#include \"core/card.h\"\n#include \"states/state_script.h\"\n#include <vector>\n"},
        {"board/ui.cpp", "#include \"script/popup.h\"\n  #  include \"animation/anim.h\"\n"},
        {"assets/sound.h", "#include \"platform/audio.h\"\n#include \"core/managers.h\"\n"},
        {"platform/node.h", "#include \"board/ui_manager.h\"\n"},
        {"states/duel.cpp", "#include \"animation/anim.h\"\n#include \"app/tutorial.h\"\n"},
        {"app/main.cpp", "#include \"states/duel.h\"\n"},
        {"core/notes.txt", "#include \"app/main.h\"\n"},
    };
    for (const auto& [path, text] : files) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    std::vector<std::string> got = UpwardIncludes(root);
    std::sort(got.begin(), got.end());
    const std::vector<std::string> want = {
        "assets/sound.h includes \"core/managers.h\" (line 2)",
        "board/ui.cpp includes \"animation/anim.h\" (line 2)",
        "core/card.cpp includes \"states/state_script.h\" (line 2)",
        "platform/node.h includes \"board/ui_manager.h\" (line 1)",
        "states/duel.cpp includes \"app/tutorial.h\" (line 2)",
    };
    EXPECT_EQ(got, want);
    fs::remove_all(root);
}

}  // namespace
