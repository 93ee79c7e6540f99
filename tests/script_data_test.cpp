// The shipped script and card data agree with the scripted duel, and the loaders reject bad files
// with a message that names the file and the fault.
#include "script/script_data.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

namespace {

// Loads the two JSON files and compares them with figures and names written down here, then feeds
// broken files to the same loaders. ShippedData reads both files once for its whole suite and
// keeps the results in static members, so its tests share the data and must leave it unchanged.
// Its SetUp stops a test before the body if a load failed. The loader tests work alone: WriteCase
// puts a faulty text in a temporary file, the loader gets an output that already holds something,
// and the file is removed after the checks.
const std::string kScriptPath = TUTORIAL_SOURCE_DIR "/scene/script.json";
// TUTORIAL_SOURCE_DIR has to be a string literal, as it is joined to the path by literal
// concatenation.
const std::string kCardsPath = TUTORIAL_SOURCE_DIR "/scene/cards.json";

// Lines per block, in block order; the duel's steps are keyed to these counts.
constexpr std::array<int, 43> kDeck0Lines = {7, 2, 2, 6, 4, 3, 1, 1, 2, 2, 2, 4, 4, 1, 5,
                                             3, 1, 1, 1, 2, 1, 1, 1, 2, 1, 3, 5, 1, 3, 2,
                                             2, 1, 1, 2, 2, 1, 1, 3, 2, 1, 1, 1, 3};
// One block more than deck 0, so the last block is 43 here and 42 there. Adding or dropping a line
// in script.json means changing the count at the same position.
constexpr std::array<int, 44> kDeck1Lines = {7, 2, 2, 6, 4, 3, 4, 1, 1, 1, 2, 4, 2, 1, 4,
                                             5, 2, 3, 1, 1, 3, 1, 1, 1, 2, 2, 2, 2, 4, 2,
                                             2, 2, 1, 2, 1, 3, 3, 4, 2, 3, 1, 1, 1, 3};

// Indexed by card number. A zero does not mark a spell or trap by itself: 9 and 23 are monsters
// with an ATK of 0, while 12 and 13 are traps.
constexpr std::array<int, 30> kAtk = {2100, 1600, 2000, 1700, 1500, 1000, 1100, 1000, 500, 0,
                                      0,    0,    0,    0,    2500, 1500, 2100, 1600, 1500, 1000,
                                      1100, 1000, 500,  0,    0,    0,    0,    0,    0,    0};

// Longest line, in characters, that still fits the script box (620 x 170 at 28 px) in three rows.
constexpr size_t kMaxLineChars = 66;

// Counts the bytes that start a character, leaving out UTF-8 continuation bytes, whose top two
// bits are 10. A Hangul syllable takes three bytes and adds 1, so the line limit is in characters,
// not bytes.
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

class ShippedData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One string serves both loads, so its text is copied out before the second load can
        // overwrite it. The results are only stored here; SetUp reports them in each test.
        std::string error;
        scriptLoaded = script::LoadScriptTables(kScriptPath, tables, &error);
        scriptError = error;
        cardsLoaded = script::LoadCardCatalogue(kCardsPath, cards, &error);
        cardsError = error;
    }
    // A fatal failure here keeps the test body from running. The count of thirty also covers the
    // fixed card numbers used below, the highest of which is 29.
    void SetUp() override {
        ASSERT_TRUE(scriptLoaded) << scriptError;
        ASSERT_TRUE(cardsLoaded) << cardsError;
        ASSERT_EQ(cards.size(), 30u);
    }
    // Any number but 0 gives deck 1.
    const std::map<int, std::vector<std::string>>& Deck(int d) { return d == 0 ? tables.deck0 : tables.deck1; }
    // The name in the corner brackets that the script puts around card names. The card number is
    // not range-checked.
    std::string Quoted(int card) { return "「" + cards[size_t(card)].name + "」"; }

    // GoogleTest builds a new fixture object for each test, so ordinary members would lose what
    // SetUpTestSuite loaded; static ones keep it.
    static inline script::ScriptTables tables;
    static inline std::vector<script::CardInfo> cards;
    static inline bool scriptLoaded = false, cardsLoaded = false;
    static inline std::string scriptError, cardsError;
};

TEST_F(ShippedData, BlockKeysAndLineCountsMatchTheDuel) {
    // The two count arrays differ in length and so in type, hence the generic parameter. A failed
    // ASSERT leaves just the lambda, so deck 1 is still checked when deck 0 fails.
    auto check = [](const std::map<int, std::vector<std::string>>& deck, const auto& counts, const char* name) {
        // Equal sizes, together with the key check in the loop, keep counts[k] inside the array.
        ASSERT_EQ(deck.size(), counts.size()) << name;
        int key = 0;
        for (const auto& [k, lines] : deck) {
            ASSERT_EQ(k, key) << name;  // keys run 0..n-1, nothing else
            EXPECT_EQ(int(lines.size()), counts[size_t(k)]) << name << " block " << k;
            ++key;
        }
    };
    check(tables.deck0, kDeck0Lines, "deck0");
    check(tables.deck1, kDeck1Lines, "deck1");
}

TEST_F(ShippedData, LinesAreDistinctWithinABlockAndFitTheScriptBox) {
    for (int d = 0; d < 2; ++d)
        for (const auto& [k, lines] : Deck(d)) {
            // A new set for each block: a line may come back in another block, but not in its own.
            std::set<std::string> seen;
            for (const std::string& line : lines) {
                EXPECT_TRUE(seen.insert(line).second) << "deck" << d << " block " << k << ": " << line;
                EXPECT_LE(CodePoints(line), kMaxLineChars) << "deck" << d << " block " << k << ": " << line;
            }
        }
}

TEST_F(ShippedData, SharedBlocksReadTheSameInBothDecks) {
    // {deck 0 block, deck 1 block}: the opening, the first battle lessons and the victory.
    const std::pair<int, int> same[] = {{0, 0}, {1, 1}, {2, 2}, {6, 7}, {7, 8}, {8, 10}, {9, 12}, {42, 43}};
    // at() throws for a missing block, where operator[] would quietly add an empty one to the
    // tables the other tests share.
    for (auto [b0, b1] : same) EXPECT_EQ(tables.deck0.at(b0), tables.deck1.at(b1)) << b0 << " / " << b1;
}

TEST_F(ShippedData, LinesNameTheirCardsByCatalogueName) {
    struct Mention {
        int deck, block, line, card;
    };
    const Mention mentions[] = {
        {0, 4, 2, 5},   {0, 11, 2, 10}, {0, 12, 2, 13}, {0, 14, 1, 2},  {0, 14, 3, 2},  {0, 15, 1, 10},
        {0, 15, 2, 13}, {0, 24, 0, 12}, {0, 24, 0, 0},  {0, 25, 0, 12}, {0, 26, 0, 0},  {0, 28, 2, 5},
        {0, 29, 0, 0},  {0, 30, 0, 0},  {0, 30, 1, 0},  {0, 33, 0, 0},  {0, 37, 0, 14}, {0, 38, 0, 12},
        {1, 4, 2, 19},  {1, 6, 0, 23},  {1, 11, 0, 23}, {1, 14, 2, 25}, {1, 15, 2, 27}, {1, 17, 0, 16},
        {1, 17, 2, 16}, {1, 18, 0, 23}, {1, 19, 0, 15}, {1, 20, 0, 15}, {1, 20, 2, 19}, {1, 20, 2, 2},
        {1, 24, 0, 16}, {1, 24, 1, 16}, {1, 25, 0, 27}, {1, 26, 0, 4},  {1, 28, 0, 14}, {1, 28, 2, 14},
        {1, 29, 0, 14}, {1, 30, 0, 14}, {1, 33, 0, 14}, {1, 33, 1, 14}, {1, 35, 0, 0},  {1, 35, 1, 0},
        {1, 36, 2, 0},  {1, 37, 3, 25}, {1, 39, 0, 22}, {1, 40, 0, 14}, {1, 41, 0, 14},
    };
    for (const Mention& m : mentions) {
        const std::string& line = Deck(m.deck).at(m.block).at(size_t(m.line));
        // The brackets are part of the search, so a name that is just a piece of a longer quoted
        // name does not match.
        EXPECT_NE(line.find(Quoted(m.card)), std::string::npos)
            << "deck" << m.deck << " block " << m.block << " line " << m.line << " should name card " << m.card
            << ": " << line;
    }
    // Every quoted name in the script is a catalogue name, so a renamed card leaves no stale line.
    std::set<std::string> names;
    for (const auto& c : cards) names.insert(c.name);
    // Each bracket is several bytes long in UTF-8, so the code below skips by size() and not by 1.
    const std::string open = "「", close = "」";
    // The search resumes one byte after each opening bracket. That may be in the middle of a
    // character, but in UTF-8 a match cannot begin there.
    for (int d = 0; d < 2; ++d)
        for (const auto& [k, lines] : Deck(d))
            for (const std::string& line : lines)
                for (size_t at = line.find(open); at != std::string::npos; at = line.find(open, at + 1)) {
                    size_t end = line.find(close, at);
                    // Without a closing bracket the length worked out below would be meaningless,
                    // so the test stops first.
                    ASSERT_NE(end, std::string::npos) << line;
                    // With three-byte brackets, an opening one at byte 10 and a closing one at
                    // byte 19 give a name of 19 - 10 - 3 = 6 bytes from byte 13.
                    std::string name = line.substr(at + open.size(), end - at - open.size());
                    EXPECT_TRUE(names.count(name)) << "deck" << d << " block " << k << ": " << name;
                }
}

TEST_F(ShippedData, CatalogueKeepsTheScriptedValues) {
    for (size_t i = 0; i < cards.size(); ++i) {
        // The position in the vector has to be the card number, since cards are looked up by plain
        // indexing.
        EXPECT_EQ(cards[i].index, int(i));
        EXPECT_EQ(cards[i].atk, kAtk[i]) << "card " << i;
    }
    // The two faces that are placed face down when they reach the board.
    EXPECT_EQ(cards[12].face, "QV_DK01-KR_13");
    // Both face numbers are one more than the card's place in its set: 12 gives 13, and 27 - 14 =
    // 13 gives 14.
    EXPECT_EQ(cards[27].face, "QV_DK02-KR_14");
    std::set<std::string> faces;
    // All thirty entries need a face of their own, the two unused ones included.
    for (const auto& c : cards) EXPECT_TRUE(faces.insert(c.face).second) << "card " << c.index << ": " << c.face;
    // rfind with position 0 can match at the very start alone, which makes it a prefix test. Cards
    // 0 to 13 form the first set and 14 to 27 the second; 28 and 29 are left out.
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(cards[size_t(i)].face.rfind(i < 14 ? "QV_DK01-KR_" : "QV_DK02-KR_", 0), 0u) << "card " << i;
    EXPECT_TRUE(cards[28].unused);
    EXPECT_TRUE(cards[29].unused);

    // Values the duel shows: card 23 blocks with DEF 1400, card 16 turns to defence showing 400.
    EXPECT_EQ(cards[23].def, 1400);
    EXPECT_EQ(cards[16].def, 400);

    // The six revealed graveyard monsters carry six different attributes.
    std::set<std::string> attributes;
    // A repeated attribute would shrink the set, so comparing with six values also proves that the
    // six differ.
    for (int i : {8, 4, 2, 1, 3, 9}) attributes.insert(cards[size_t(i)].attribute);
    EXPECT_EQ(attributes, (std::set<std::string>{"빛", "어둠", "땅", "물", "화염", "바람"}));
}

TEST_F(ShippedData, KindsAndLevelsFitHowTheScriptPlaysEachCard) {
    struct Role {
        int card;
        const char* kind;
        int level;  // 0: a spell or trap
    };
    const Role roles[] = {
        {0, "effect", 7},  {1, "effect", 5},  {2, "normal", 6},  {5, "effect", 3},  {6, "normal", 4},
        {10, "spell", 0},  {12, "trap", 0},   {13, "trap", 0},   {14, "effect", 7}, {15, "effect", 6},
        {16, "normal", 6}, {18, "normal", 4}, {19, "effect", 4}, {22, "effect", 2}, {24, "spell", 0},
        {25, "spell", 0},  {27, "trap", 0},
    };
    for (const Role& r : roles) {
        EXPECT_EQ(cards[size_t(r.card)].kind, r.kind) << "card " << r.card;
        // The loader refuses a level on a spell, so the 0 expected for one is what CardInfo holds
        // when the file gives none.
        EXPECT_EQ(cards[size_t(r.card)].level, r.level) << "card " << r.card;
    }
    // Normal summons in the duel: level 4 or lower.
    for (int i : {3, 4, 5, 6, 7, 8, 9, 17, 18, 19, 20, 21, 22, 23})
        EXPECT_LE(cards[size_t(i)].level, 4) << "card " << i;
    // Monsters of the first set are spellcasters, of the second dragons; effect monsters say so.
    for (const auto& c : cards) {
        // Spells, traps and the unused entries have no race to check.
        if (c.kind != "normal" && c.kind != "effect") continue;
        std::string race = c.index < 14 ? "마법사족" : "드래곤족";
        // The whole text must match: card 0, an effect monster, needs the race followed by the
        // effect suffix, while card 2, a normal one, needs the race alone.
        EXPECT_EQ(c.type, c.kind == "effect" ? race + "/효과" : race) << "card " << c.index;
    }
}

// Loader faults: each case writes a small file and expects false, a message naming the file and
// the fault, and the output left as it was.
struct BadFile {
    // Becomes part of the temporary file's name, so it must be unique over both tables; the
    // catalogue cases start with "cards_" for that reason.
    std::string name;
    std::optional<std::string> text;  // none: the file does not exist
    // A piece of the expected message, not the whole of it.
    std::string fault;
};

std::string WriteCase(const BadFile& c) {
    auto path = std::filesystem::temp_directory_path() / ("script_data_test_" + c.name + ".json");
    // Clears what an earlier run may have left, so that a case without text really has no file.
    // Removing a file that is not there is no error.
    std::filesystem::remove(path);
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the loader opens it.
    if (c.text) std::ofstream(path) << *c.text;
    return path.string();
}

// A minimal valid catalogue entry.
std::string Spell(int index, const std::string& face) {
    // The face is pasted in without escaping, so it must hold no quotes or backslashes.
    return R"({"index": )" + std::to_string(index) + R"(, "name": "n", "face": ")" + face +
           R"(", "kind": "spell", "type": "t", "effect": "e", "art": "a"})";
}

TEST(ScriptTablesLoader, RejectsBadFiles) {
    // "01" would read as 1 in a lenient number conversion, so it must be refused by its spelling.
    // A key given twice would vanish in an ordinary map, so the loader has to notice it while
    // reading. In the gap case blocks 0 and 2 are sound, and the message names the absent 1.
    const BadFile cases[] = {
        {"no_file", std::nullopt, "cannot open"},
        {"malformed", R"({"deck0": {"0": ["a"]}, )", "malformed JSON"},
        {"not_object", R"(["deck0"])", "must be an object"},
        {"missing_deck", R"({"deck0": {"0": ["a"]}})", "missing key \"deck1\""},
        {"unknown_deck", R"({"deck0": {"0": ["a"]}, "deck1": {"0": ["b"]}, "deck2": {}})", "unknown key \"deck2\""},
        {"block_not_array", R"({"deck0": {"0": "a"}, "deck1": {"0": ["b"]}})", "deck0 block 0: must be an array"},
        {"empty_block", R"({"deck0": {"0": ["a"]}, "deck1": {"0": ["b"], "1": []}})", "deck1 block 1: has no lines"},
        {"duplicate_line", R"({"deck0": {"0": ["a", "b", "a"]}, "deck1": {"0": ["b"]}})",
         "deck0 block 0 line 2: repeats line 0"},
        {"line_not_string", R"({"deck0": {"0": ["a", 7]}, "deck1": {"0": ["b"]}})", "line 1: must be a string"},
        {"word_key", R"({"deck0": {"0": ["a"], "one": ["b"]}, "deck1": {"0": ["b"]}})", "\"one\" is not a non-negative"},
        {"padded_key", R"({"deck0": {"0": ["a"], "01": ["b"]}, "deck1": {"0": ["b"]}})", "\"01\" is not a non-negative"},
        {"gap", R"({"deck0": {"0": ["a"], "2": ["b"]}, "deck1": {"0": ["b"]}})", "deck0: block 1 is missing"},
        {"repeated_key", R"({"deck0": {"0": ["a"], "0": ["b"]}, "deck1": {"0": ["b"]}})", "\"0\" appears twice"},
    };
    for (const BadFile& c : cases) {
        std::string path = WriteCase(c);
        script::ScriptTables out;
        // Something to lose: in the empty_block case deck 0 is good and deck 1 fails, so a loader
        // that added blocks as it read them would leave keys 0 and 5 here instead of one.
        out.deck0[5] = {"kept"};
        std::string error;
        EXPECT_FALSE(script::LoadScriptTables(path, out, &error)) << c.name;
        EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(out.deck0.size(), 1u) << c.name;
        EXPECT_TRUE(out.deck1.empty()) << c.name;
        std::filesystem::remove(path);
    }
}

// Spells 0 .. n-1 with their own faces: a catalogue of n cards.
std::string Spells(int n) {
    std::string out = R"({"cards": [)";
    // The comma goes in front of each entry but the first, as JSON allows none after the last.
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + Spell(i, "F" + std::to_string(i));
    return out + "]}";
}

TEST(CardCatalogueLoader, RejectsBadFiles) {
    // With 31 cards the fault is entry 30's index, found before the total matters; with 29 each
    // entry is sound and the total fails. A gap is likewise reported before the short count, as
    // cards 0 and 2 alone give "card 1 is missing". The huge index is the largest unsigned 64-bit
    // number, which would turn into -1 if forced into a signed one. 1e400 is too large for a
    // double and is refused as malformed JSON. An ATK in quotes is not converted.
    const BadFile cases[] = {
        {"cards_31", Spells(31), "card entry 30: \"index\" must be a whole number from 0 to 29"},
        {"cards_29", Spells(29), "holds 29 cards; the catalogue has exactly 30"},
        {"cards_huge_index", R"({"cards": [{"index": 18446744073709551615, "unused": true}]})", "from 0 to 29"},
        {"cards_out_of_range_number", R"({"cards": [{"index": 1e400, "unused": true}]})", "malformed JSON"},
        {"cards_no_file", std::nullopt, "cannot open"},
        {"cards_malformed", R"({"cards": [)", "malformed JSON"},
        {"cards_missing", R"({"card": []})", "missing key \"cards\""},
        {"cards_empty", R"({"cards": []})", "must be a non-empty array"},
        {"cards_gap", R"({"cards": [)" + Spell(0, "F0") + "," + Spell(2, "F2") + "]}", "card 1 is missing"},
        {"cards_twice", R"({"cards": [)" + Spell(0, "F0") + "," + Spell(0, "F1") + "]}", "card 0 appears twice"},
        {"cards_shared_face", R"({"cards": [)" + Spell(0, "F0") + "," + Spell(1, "F0") + "]}", "cards 0 and 1 share the face"},
        {"cards_no_name", R"({"cards": [{"index": 0, "face": "F", "kind": "spell", "type": "t", "effect": "e", "art": "a"}]})",
         "card 0: missing \"name\""},
        {"cards_bad_kind",
         R"({"cards": [{"index": 0, "name": "n", "face": "F", "kind": "ritual", "type": "t", "effect": "e", "art": "a"}]})",
         "kind \"ritual\" is none of"},
        {"cards_monster_no_atk",
         R"({"cards": [{"index": 0, "name": "n", "face": "F", "kind": "normal", "level": 4, "attribute": "빛",
                        "type": "t", "def": 100, "effect": "e", "art": "a"}]})",
         "card 0: missing \"atk\""},
        {"cards_text_atk",
         R"({"cards": [{"index": 0, "name": "n", "face": "F", "kind": "effect", "level": 4, "attribute": "빛",
                        "type": "t", "atk": "1500", "def": 100, "effect": "e", "art": "a"}]})",
         "\"atk\" must be a whole number"},
        {"cards_spell_level",
         R"({"cards": [{"index": 0, "name": "n", "face": "F", "kind": "spell", "level": 3, "type": "t", "effect": "e", "art": "a"}]})",
         "a spell card has no \"level\""},
        {"cards_unknown_key", R"({"cards": [{"index": 0, "unused": true, "attack": 5}]})", "unknown key \"attack\""},
    };
    for (const BadFile& c : cases) {
        std::string path = WriteCase(c);
        // One marked entry stands in for an earlier catalogue; after a failed load it must be the
        // same single entry with its name intact.
        std::vector<script::CardInfo> out(1);
        out[0].name = "kept";
        std::string error;
        EXPECT_FALSE(script::LoadCardCatalogue(path, out, &error)) << c.name;
        EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
        // Fatal, because the next line reads out[0].
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_EQ(out[0].name, "kept") << c.name;
        std::filesystem::remove(path);
    }
}

}  // namespace
