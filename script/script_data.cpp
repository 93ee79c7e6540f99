/*
 * Turns two JSON files, the script tables and the card catalogue, into checked structures for the
 * rest of the program. Both loaders work alike: they parse the file, pass its parts to the
 * readers, and stop at the first broken rule. The readers report through Fail, whose exception the
 * loader turns into a message with the path in front. Results are built in a local and moved to
 * the caller only at the end, so a failed load leaves `out` untouched. The script advance depends
 * on some of these rules, such as blocks having no empty or repeated lines.
 */
#include "script/script_data.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/json_file.h"

namespace script {
namespace {

using nlohmann::json;

// Thrown by the checks below and turned into the loaders' false + message.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it lets a caller test a pointer, call this and dereference on the next line.
// Call it only beneath the loaders' try blocks, which are what catches DataError.
[[noreturn]] void Fail(const std::string& what) { throw DataError(what); }

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Reads and parses the file with the checks every data file gets (repeated keys, depth, range).
json ReadJson(const std::string& path) {
    json doc;
    std::string why;
    if (!pf::ReadJsonFile(path, doc, &why)) Fail(why);
    return doc;
}

// Block keys are written as decimal strings: "0", "17"; no sign, no leading zero, no spaces.
int ParseBlockKey(const std::string& key, const std::string& where) {
    // At most nine digits keeps the value at or below 999999999, which fits an int, so std::stoi
    // cannot overflow.
    bool digits = !key.empty() && key.size() <= 9 &&
                  std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
    // "0" passes, "00" and "07" do not. Each number thus has one spelling, and two different keys
    // can never give the same block number.
    if (!digits || (key.size() > 1 && key[0] == '0'))
        Fail(where + ": block key " + Quote(key) + " is not a non-negative integer");
    return std::stoi(key);
}

std::map<int, std::vector<std::string>> ReadDeck(const json& doc, const std::string& deck) {
    auto it = doc.find(deck);
    if (it == doc.end()) Fail("missing key " + Quote(deck));
    if (!it->is_object()) Fail(deck + ": must be an object of blocks");
    if (it->empty()) Fail(deck + ": has no blocks");

    std::map<int, std::vector<std::string>> blocks;
    for (const auto& [key, value] : it->items()) {
        int k = ParseBlockKey(key, deck);
        std::string where = deck + " block " + key;
        if (!value.is_array()) Fail(where + ": must be an array of lines");
        if (value.empty()) Fail(where + ": has no lines");
        std::vector<std::string> lines;
        for (size_t i = 0; i < value.size(); ++i) {
            const json& line = value[i];
            std::string at = where + " line " + std::to_string(i);
            if (!line.is_string()) Fail(at + ": must be a string");
            const std::string& s = line.get_ref<const std::string&>();
            if (s.empty()) Fail(at + ": is empty");
            // The script advance finds its place by the text on screen, so a repeat would trap it.
            // With lines A, B, A, C, the third line would be looked up as index 0, B would follow
            // again, and C would never be reached.
            auto same = std::find(lines.begin(), lines.end(), s);
            if (same != lines.end())
                Fail(at + ": repeats line " + std::to_string(same - lines.begin()) + " " + Quote(s));
            lines.push_back(s);
        }
        blocks.emplace(k, std::move(lines));
    }
    // Keys are distinct and non-negative, so they run 0..n-1 exactly when the largest is n-1.
    int n = int(blocks.size());
    // The map is not empty here, as a deck without blocks was refused above. Example: keys 0, 1, 3
    // give n = 3 and a largest key of 3 instead of 2, and the count below stops at 2, the missing
    // block.
    if (blocks.rbegin()->first != n - 1) {
        int missing = 0;
        while (blocks.count(missing)) ++missing;
        Fail(deck + ": block " + std::to_string(missing) + " is missing (blocks run from 0 to " +
             std::to_string(blocks.rbegin()->first) + ")");
    }
    return blocks;
}

// The pointer leads into the parsed document and is valid only while that lives; null means the
// key is absent, which lets callers tell optional fields from required ones.
const json* Field(const json& card, const char* key) {
    auto it = card.find(key);
    return it == card.end() ? nullptr : &*it;
}

std::string RequireText(const json& card, const char* key, const std::string& where) {
    const json* v = Field(card, key);
    if (!v) Fail(where + ": missing " + Quote(key));
    if (!v->is_string() || v->get_ref<const std::string&>().empty())
        Fail(where + ": " + Quote(key) + " must be a non-empty string");
    return v->get<std::string>();
}

int RequireCount(const json& card, const char* key, const std::string& where, int lo, int hi) {
    const json* v = Field(card, key);
    if (!v) Fail(where + ": missing " + Quote(key));
    long long n = 0;
    if (!pf::JsonWhole(*v, lo, hi, n))
        Fail(where + ": " + Quote(key) + " must be a whole number from " + std::to_string(lo) + " to " +
             std::to_string(hi));
    // Both bounds are ints, so a number accepted between them fits the narrower type.
    return int(n);
}

CardInfo ReadCard(const json& card, size_t position) {
    // Messages name the entry by its place in the array until its index has been read, and by card
    // number from then on.
    std::string where = "card entry " + std::to_string(position);
    if (!card.is_object()) Fail(where + ": must be an object");
    // Unknown keys are refused so that a misspelt optional one, say "unusd", is reported instead
    // of silently having no effect.
    static const std::set<std::string> known = {"index", "unused", "name",   "face",   "kind", "level",
                                                "attribute", "type", "atk", "def", "effect", "art"};
    for (const auto& [key, value] : card.items())
        if (!known.count(key)) Fail(where + ": unknown key " + Quote(key));

    CardInfo c;
    c.index = RequireCount(card, "index", where, 0, kCatalogueSize - 1);
    where = "card " + std::to_string(c.index);
    if (const json* u = Field(card, "unused")) {
        if (!u->is_boolean()) Fail(where + ": \"unused\" must be true or false");
        c.unused = u->get<bool>();
    }
    // For an unused card only index and face are taken. Other known keys, such as "atk", may be
    // present but are neither read nor checked.
    if (c.unused) {
        // An unused index may still name a face so the face table has no hole.
        if (Field(card, "face")) c.face = RequireText(card, "face", where);
        return c;
    }

    c.name = RequireText(card, "name", where);
    c.face = RequireText(card, "face", where);
    c.kind = RequireText(card, "kind", where);
    c.type = RequireText(card, "type", where);
    c.effect = RequireText(card, "effect", where);
    c.art = RequireText(card, "art", where);
    bool monster = c.kind == "normal" || c.kind == "effect";
    if (!monster && c.kind != "spell" && c.kind != "trap")
        Fail(where + ": kind " + Quote(c.kind) + " is none of normal, effect, spell, trap");
    if (monster) {
        c.level = RequireCount(card, "level", where, 1, 12);
        c.attribute = RequireText(card, "attribute", where);
        c.atk = RequireCount(card, "atk", where, 0, 99999);
        c.def = RequireCount(card, "def", where, 0, 99999);
    } else {
        // "atk" is left out of this list on purpose: a spell or trap may carry one, and it is
        // range-checked below. Without it c.atk keeps its default.
        for (const char* key : {"level", "attribute", "def"})
            if (Field(card, key)) Fail(where + ": a " + c.kind + " card has no " + Quote(key));
        if (Field(card, "atk")) c.atk = RequireCount(card, "atk", where, 0, 99999);
    }
    return c;
}

std::string WithPath(const std::string& path, const std::string& what) { return path + ": " + what; }

}  // namespace

bool LoadScriptTables(const std::string& path, ScriptTables& out, std::string* error) {
    try {
        json doc = ReadJson(path);
        if (!doc.is_object()) Fail("must be an object with \"deck0\" and \"deck1\"");
        for (const auto& [key, value] : doc.items())
            if (key != "deck0" && key != "deck1") Fail("unknown key " + Quote(key));
        ScriptTables tables;
        tables.deck0 = ReadDeck(doc, "deck0");
        tables.deck1 = ReadDeck(doc, "deck1");
        // Reached only when both decks have passed, so the caller never gets one new deck beside
        // an old one.
        out = std::move(tables);
        return true;
    } catch (const DataError& e) {
        if (error) *error = WithPath(path, e.what());
        return false;
    }
}

bool LoadCardCatalogue(const std::string& path, std::vector<CardInfo>& out, std::string* error) {
    try {
        json doc = ReadJson(path);
        if (!doc.is_object()) Fail("must be an object with a \"cards\" array");
        const json* list = Field(doc, "cards");
        if (!list) Fail("missing key \"cards\"");
        if (!list->is_array() || list->empty()) Fail("\"cards\" must be a non-empty array");

        std::vector<CardInfo> cards;
        for (size_t i = 0; i < list->size(); ++i) cards.push_back(ReadCard((*list)[i], i));
        // The file may list cards in any order; after sorting, position and index must agree,
        // which the next loop checks.
        std::sort(cards.begin(), cards.end(),
                  [](const CardInfo& a, const CardInfo& b) { return a.index < b.index; });
        for (size_t i = 0; i < cards.size(); ++i) {
            // All earlier positions matched, so a mismatch is either a repeat or a gap. Indices 0,
            // 1, 1 fail at i = 2 as card 1 twice; 0, 1, 3 fail there as card 2 missing.
            if (cards[i].index == int(i)) continue;
            if (i > 0 && cards[i].index == cards[i - 1].index)
                Fail("card " + std::to_string(cards[i].index) + " appears twice");
            Fail("card " + std::to_string(i) + " is missing (indices run from 0 to " +
                 std::to_string(cards.back().index) + ")");
        }
        // Faces are looked up by name, so two cards must never share one.
        std::map<std::string, int> faces;
        for (const CardInfo& c : cards) {
            // Only unused cards can get here without a face; those that name one take part in the
            // check.
            if (c.face.empty()) continue;
            auto [it, fresh] = faces.emplace(c.face, c.index);
            // emplace keeps the first entry, so the message gives the lower index first, the cards
            // being sorted.
            if (!fresh)
                Fail("cards " + std::to_string(it->second) + " and " + std::to_string(c.index) +
                     " share the face " + Quote(c.face));
        }
        // The gap check cannot notice cards missing from the end: a list that stops early still
        // runs 0, 1, 2 without a hole. The count catches that.
        if (cards.size() != size_t(kCatalogueSize))
            Fail("holds " + std::to_string(cards.size()) + " cards; the catalogue has exactly " +
                 std::to_string(kCatalogueSize) + " (indices 0 to " + std::to_string(kCatalogueSize - 1) + ")");
        // From here on the card with index i sits at position i, whatever the order in the file.
        out = std::move(cards);
        return true;
    } catch (const DataError& e) {
        if (error) *error = WithPath(path, e.what());
        return false;
    }
}

}  // namespace script
