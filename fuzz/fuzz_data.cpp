// libFuzzer target: the data loaders. Each input is given, as a file, to the script, card and
// duel-table loaders and to the scene loader (every picture and sound name resolves), and as
// text to the checked JSON parser. A bad file must give false or a load error with a message,
// never a crash, an overflow, a hang or an exception of another kind.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "core/duel_tables.h"
#include "platform/json_file.h"
#include "platform/scene_loader.h"
#include "script/script_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz_data_" + std::to_string(::getpid()) + ".json";
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    std::string error;

    nlohmann::json doc;
    if (!pf::ParseJsonText(text, doc, &error) && error.empty()) std::abort();

    script::ScriptTables tables;
    if (!script::LoadScriptTables(path, tables, &error) && error.empty()) std::abort();
    std::vector<script::CardInfo> cards;
    if (!script::LoadCardCatalogue(path, cards, &error) && error.empty()) std::abort();
    duel::DuelTables duel;
    if (!duel::LoadDuelTables(path, duel, &error) && error.empty()) std::abort();

    static const auto sprite = std::make_shared<pf::Sprite>();
    static const auto clip = std::make_shared<pf::Clip>();
    pf::SceneLoader loader;
    loader.sprites = [](const std::string&, std::string*) { return sprite; };
    loader.clips = [](const std::string&, std::string*) { return clip; };
    try {
        loader.LoadFile(path);
    } catch (const pf::SceneError& e) {
        if (std::string(e.what()).empty()) std::abort();
    }
    return 0;
}
