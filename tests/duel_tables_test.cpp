// The duel's tables file: the shipped one loads, and a bad entry stops the load with a message
// naming the file and the entry.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "core/duel_tables.h"
#include "tests/duel_fixture.h"

namespace {

using nlohmann::json;

std::string Shipped() { return duel_test::DataDir() + "/scene/duel.json"; }

// Parses the file anew on each call, so a caller may change the returned document without touching
// the shipped file or another case's copy.
json ShippedJson() {
    std::ifstream in(Shipped());
    return json::parse(in);
}

// The temporary stream is destroyed at the end of its statement, which flushes and closes the file
// before the path goes back to be loaded. The name is part of the file name, so it must differ
// between cases; the caller removes the file.
std::string Write(const std::string& name, const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / ("duel_tables_test_" + name + ".json");
    std::ofstream(path) << text;
    return path.string();
}

}  // namespace

TEST(DuelTables, TheShippedTablesLoadWithWhatTheDuelNeeds) {
    duel::DuelTables t;
    std::string error;
    ASSERT_TRUE(duel::LoadDuelTables(Shipped(), t, &error)) << error;
    // Row n - 1 holds the places for a hand of n cards, so row 3 has four, mirrored about 0.
    EXPECT_EQ(t.handX[3], (std::vector<float>{-217, -72, 72, 217}));
    // The states are picked at a border: deck 0's turn 2 begins exactly at state 9, while deck 1
    // is still in turn 1 at state 10.
    EXPECT_EQ(t.TurnOf(8, 0), 1);
    EXPECT_EQ(t.TurnOf(9, 0), 2);
    EXPECT_EQ(t.TurnOf(10, 1), 1);
    EXPECT_EQ(t.TurnOf(63, 1), 7);
    EXPECT_TRUE(t.ComputerTurn(26, 0));
    EXPECT_FALSE(t.ComputerTurn(27, 0));
    // A named board is dealt as written wherever a rebuild names it.
    const auto& rebuild = *t.State(11, 0).rebuild;
    // An ASSERT, because the lines below index the first entry.
    ASSERT_EQ(rebuild.size(), 2u);
    EXPECT_EQ(rebuild[0].board, "C0a");
    EXPECT_EQ(rebuild[0].player, 1);
    EXPECT_EQ(*rebuild[0].slots, (std::vector<int>{-1, -1, 8, 7, 6}));
    // Deck 0's states after its victory deal nothing in test mode.
    for (int n = 50; n < 64; ++n) EXPECT_FALSE(t.State(n, 0).rebuild) << n;
    EXPECT_FALSE(t.State(4, 1).rebuild);
    // Both duels begin at 8000 each; outside 0-63 there is no row.
    for (int deck = 0; deck < 2; ++deck) EXPECT_EQ(*t.LifeAtEntry(0, deck), (std::array<int, 2>{8000, 8000}));
    // 64 and -1 lie just past either end, and the lookup answers null rather than a neighbouring
    // row.
    EXPECT_EQ(t.LifeAtEntry(64, 0), nullptr);
    EXPECT_EQ(t.LifeAtEntry(-1, 1), nullptr);
}

// Each case makes one change to a fresh copy of the shipped tables, which load cleanly as they
// are, so the message can only come from that change.
TEST(DuelTables, ABadEntryIsNamed) {
    struct Case {
        const char* name;
        std::function<void(json&)> spoil;
        // A fragment of the expected message, matched anywhere in it.
        const char* fault;
    };
    // Several values sit just past a limit: state 64 after 63, card 30 after 29, two positions in
    // the row that needs three. Brace lists of numbers such as {7, 8000} become JSON arrays, here
    // a life row lacking its third value. The string "8000" shows that text is not converted to a
    // number.
    const Case cases[] = {
        {"state_number", [](json& j) { j["states"]["64"] = json::object(); }, "key \"64\" is not a state number"},
        {"board_name", [](json& j) { j["states"]["9"]["deck0"]["rebuild"][0] = "P9z"; },
         "state 9 deck0 rebuild[0]: names no board \"P9z\""},
        {"card_index", [](json& j) { j["boards"]["P0a"]["cards"][2] = 30; }, "board \"P0a\" cards[2]: must be a whole number from 0 to 29"},
        {"short_slots", [](json& j) { j["boards"]["C0a"]["slots"] = {-1, 8}; }, "board \"C0a\": needs a slot"},
        {"arrow_keys", [](json& j) { j["states"]["8"]["deck0"]["arrows"][0]["slot"] = 2; }, "state 8 deck0 arrows[0]: names its card by exactly one"},
        {"attack_damage", [](json& j) { j["states"]["37"]["deck0"]["attacks"][1].erase("damage"); },
         "state 37 deck0 attacks[1]: missing \"damage\""},
        {"typo", [](json& j) { j["states"]["12"]["deck1"]["rebuilt"] = json::array(); }, "state 12 deck1: unknown key \"rebuilt\""},
        {"line_place", [](json& j) { j["marks"]["lines"][1]["place"] = "nose"; }, "marks lines[1]: names no mark place"},
        {"turn_order", [](json& j) { j["turns"]["deck1"]["firstStates"][2] = 5; }, "turns deck1: turns must start at rising states"},
        {"hand_row", [](json& j) { j["hands"]["playerX"][2] = {0, 1}; }, "hands playerX[2]: needs 3 positions"},
        {"life_missing", [](json& j) { j.erase("entryLifePoints"); }, "missing \"entryLifePoints\""},
        {"life_rows", [](json& j) { j["entryLifePoints"]["deck1"].erase(63); }, "entryLifePoints deck1: needs a row"},
        {"life_order", [](json& j) { j["entryLifePoints"]["deck0"][5][0] = 6; }, "entryLifePoints deck0[5]: must be the row of state 5"},
        {"life_short", [](json& j) { j["entryLifePoints"]["deck0"][7] = {7, 8000}; }, "entryLifePoints deck0[7]: must be [state"},
        {"life_value", [](json& j) { j["entryLifePoints"]["deck1"][9][2] = "8000"; }, "entryLifePoints deck1[9][2]: must be a whole number"},
    };
    for (const Case& c : cases) {
        json doc = ShippedJson();
        c.spoil(doc);
        const std::string path = Write(c.name, doc.dump());
        duel::DuelTables out;
        // A marker value: if a failed load wrote its partly read tables to the output, playerY
        // would no longer be 12345.
        out.playerY = 12345;
        std::string error;
        EXPECT_FALSE(duel::LoadDuelTables(path, out, &error)) << c.name;
        // Searching backwards from position 0 can match only at the very start, so 0 means the
        // message opens with the file's path.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(out.playerY, 12345) << c.name << ": left as it was";
        std::filesystem::remove(path);
    }
}

// These inputs are raw text because a json object could not carry them: it keeps one value per
// key, and an infinite number is dumped as null.
TEST(DuelTables, NumbersOutOfRangeAndRepeatedKeysAreRefused) {
    struct Case {
        const char* name;
        std::string text;
        const char* fault;
    };
    // 1e400 is beyond a double's largest value, about 1.8e308. The 200 opening and 200 closing
    // brackets balance, so only the nesting limit can refuse them.
    const Case cases[] = {
        {"huge", R"({"hands": {"playerY": 1e400}})", "malformed JSON"},
        {"repeat", R"({"hands": {}, "hands": {}})", "key \"hands\" appears twice"},
        {"deep", std::string(200, '[') + std::string(200, ']'), "nested more than"},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.text);
        duel::DuelTables out;
        std::string error;
        EXPECT_FALSE(duel::LoadDuelTables(path, out, &error)) << c.name;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
        // Reached even when a check above fails, since EXPECT records the failure and goes on.
        std::filesystem::remove(path);
    }
}
