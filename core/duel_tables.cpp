/*
 * Loads the duel's JSON tables into a DuelTables, refuses a table with mistakes in it, and answers
 * lookups by state and deck. LoadDuelTables sends each section to its reader, and the readers
 * check shape and range as they go. The order matters: named boards are read before the states
 * whose rebuild rows copy them, and the boards are checked only when all states are in. A mistake
 * found by these checks goes through Fail, whose exception LoadDuelTables turns into a false
 * result and a message. The caller's tables are replaced only after the last check has passed.
 */
#include "core/duel_tables.h"

#include <cmath>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/json_file.h"

namespace duel {

namespace {

using nlohmann::json;

// A type of its own lets LoadDuelTables catch the mistakes reported by Fail and nothing else; any
// other exception passes through to the caller.
struct TableError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Since this never returns, the readers use a value right after their check without an else
// branch. An empty where stands for the top level of the document and leaves out the prefix.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw TableError(where.empty() ? what : where + ": " + what);
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Every object is read with the keys it may have; anything else is a typo worth stopping for.
void OnlyKeys(const json& j, const std::string& where, std::initializer_list<const char*> keys) {
    // This also guards the reads that follow: once it has passed, the value is known to be an
    // object, so Need can search it by key. Call it before Need.
    if (!j.is_object()) Fail(where, "must be an object");
    const std::set<std::string> known(keys.begin(), keys.end());
    for (const auto& [key, value] : j.items())
        if (!known.count(key)) Fail(where, "unknown key " + Quote(key));
}

// The reference points into the document being read, so it must not outlive that document. Copy
// out whatever the tables keep.
const json& Need(const json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) Fail(where, "missing " + Quote(key));
    return *it;
}

// Both bounds are ints, so a value within them fits the cast at the end.
int Int(const json& v, const std::string& where, int lo, int hi) {
    long long n = 0;
    if (!pf::JsonWhole(v, lo, hi, n))
        Fail(where, "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return int(n);
}

float Number(const json& v, const std::string& where) {
    double d = 0;
    if (!pf::JsonNumber(v, -1e6, 1e6, d)) Fail(where, "must be a number from -1000000 to 1000000");
    return float(d);
}

bool Bool(const json& v, const std::string& where) {
    if (!v.is_boolean()) Fail(where, "must be true or false");
    return v.get<bool>();
}

pf::Vec2 Pair(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2) Fail(where, "must be [x, y]");
    return {Number(v[0], where), Number(v[1], where)};
}

std::vector<int> Ints(const json& v, const std::string& where, int lo, int hi) {
    if (!v.is_array()) Fail(where, "must be a list of whole numbers");
    std::vector<int> out;
    // The position goes into the place name, so a bad third card is reported under "cards[2]". An
    // empty list passes; readers that need entries check for that themselves.
    for (size_t i = 0; i < v.size(); ++i) out.push_back(Int(v[i], where + "[" + std::to_string(i) + "]", lo, hi));
    return out;
}

// {"player": 0|1, "cards": [...], "slots": [...], "def": [...]}
DealCall ReadDeal(const json& j, const std::string& where) {
    // "slots" and "def" may be left out, and then stay without a value, which is not the same as
    // an empty list. DealBoard takes absent slots to mean that the whole deal goes to the hand.
    OnlyKeys(j, where, {"player", "cards", "slots", "def"});
    DealCall d;
    d.player = Int(Need(j, "player", where), where + " player", 0, 1);
    d.cards = Ints(Need(j, "cards", where), where + " cards", 0, kCardCount - 1);
    if (d.cards.empty() || d.cards.size() > 5) Fail(where, "deals one to five cards");
    if (j.contains("slots")) {
        // This range is the wide one, with -1 for the hand. DealBoard later narrows it to the
        // slots where cards stand, so 4 passes here and is refused there.
        d.slots = Ints(j.at("slots"), where + " slots", -1, 9);
        // More slots than cards is accepted, and the extra ones are not used when the board is
        // dealt. Fewer is refused because DealBoard reads one slot per card by position.
        if (d.slots->size() < d.cards.size()) Fail(where, "needs a slot (or -1) for every card");
        int inHand = 0;
        for (size_t i = 0; i < d.cards.size(); ++i) inHand += (*d.slots)[i] == -1;
        if (inHand > 5) Fail(where, "puts more than five cards in the hand");
    }
    if (j.contains("def")) {
        const json& v = j.at("def");
        if (!v.is_array() || v.size() < d.cards.size()) Fail(where, "\"def\" needs a true or false for every card");
        d.def.emplace();
        // All entries are read, even those past the last card, so a value that is not a boolean is
        // refused wherever it stands.
        for (size_t i = 0; i < v.size(); ++i) d.def->push_back(Bool(v[i], where + " def"));
    }
    return d;
}

ArrowRow ReadArrow(const json& j, const std::string& where) {
    OnlyKeys(j, where, {"list", "place", "slot", "card", "end"});
    ArrowRow a;
    const json& list = Need(j, "list", where);
    if (list == "hand") a.list = ArrowRow::List::Hand;
    else if (list == "board") a.list = ArrowRow::List::Board;
    else if (list == "computerBoard") a.list = ArrowRow::List::ComputerBoard;
    else Fail(where, "\"list\" must be \"hand\", \"board\" or \"computerBoard\"");
    // Each key given overwrites the one before, so the count is what keeps the row unambiguous:
    // "place" together with "card" makes 2 and is refused, as is a row with none of them.
    int keys = 0;
    if (j.contains("place")) a.key = ArrowRow::Key::Place, a.value = Int(j.at("place"), where + " place", 0, 4), ++keys;
    if (j.contains("slot")) a.key = ArrowRow::Key::Slot, a.value = Int(j.at("slot"), where + " slot", 0, 9), ++keys;
    if (j.contains("card")) a.key = ArrowRow::Key::Card, a.value = Int(j.at("card"), where + " card", 0, kCardCount - 1), ++keys;
    if (keys != 1) Fail(where, "names its card by exactly one of \"place\", \"slot\" or \"card\"");
    a.end = Pair(Need(j, "end", where), where + " end");
    return a;
}

AttackRow ReadAttack(const json& j, const std::string& where) {
    OnlyKeys(j, where, {"card", "place", "stored", "slot", "from", "arrow", "step", "hit", "target", "damage", "delay", "then"});
    AttackRow a;
    if (j.contains("card")) a.card = Int(j.at("card"), where + " card", 0, kCardCount - 1);
    if (j.contains("place")) a.place = Int(j.at("place"), where + " place", 0, 9);
    if (j.contains("stored")) a.stored = Bool(j.at("stored"), where + " stored");
    if (j.contains("slot")) a.slot = Int(j.at("slot"), where + " slot", 0, 9);
    // "from" falls back to "slot", so a row with slot 2 and no "from" starts from slot 2. A row
    // without "slot" has to give "from" itself.
    a.from = j.contains("from") ? Int(j.at("from"), where + " from", 0, 9) : a.slot;
    if (a.from < 0) Fail(where, "needs the slot the attack starts from (\"slot\" or \"from\")");
    if (j.contains("arrow")) a.arrow = Pair(j.at("arrow"), where + " arrow");
    if (j.contains("step")) a.step = Int(j.at("step"), where + " step", 0, 99);
    if (j.contains("hit")) a.hit = Int(j.at("hit"), where + " hit", -1, 9);
    // "target" falls back to "hit": a row with hit 7 aims at slot 7. With hit -1, which destroys
    // nothing, the fallback is negative too, so such a row must name its target.
    a.target = j.contains("target") ? Int(j.at("target"), where + " target", 0, 9) : a.hit;
    if (a.target < 0) Fail(where, "needs the slot it attacks (\"target\")");
    a.damage = Int(Need(j, "damage", where), where + " damage", -99999, 99999);
    if (j.contains("delay")) a.delay = Number(j.at("delay"), where + " delay");
    if (j.contains("then")) {
        const json& t = j.at("then");
        if (t == "again") a.then = AttackRow::Then::Again;
        else if (t == "next") a.then = AttackRow::Then::Next;
        else Fail(where, "\"then\" must be \"again\" or \"next\"");
    }
    // "slot" may stand beside "card" or "place"; CheckAttacks then demands that the named card
    // stands on that slot.
    if (a.card >= 0 && a.place >= 0) Fail(where, "names its attacker by one of \"card\" or \"place\", not both");
    if (a.card < 0 && a.place < 0 && a.slot < 0)
        Fail(where, "names its attacker by \"card\", \"place\" or the \"slot\" it stands on");
    return a;
}

void ReadHands(const json& j, DuelTables& t) {
    const std::string where = "hands";
    OnlyKeys(j, where, {"playerY", "computerY", "playerX"});
    t.playerY = Number(Need(j, "playerY", where), where + " playerY");
    t.computerY = Number(Need(j, "computerY", where), where + " computerY");
    const json& xs = Need(j, "playerX", where);
    if (!xs.is_array() || xs.size() != 5) Fail(where, "\"playerX\" needs the rows of hands of 1 to 5 cards");
    // Row k holds the x positions of a hand of k + 1 cards, so handX[2] has exactly three numbers.
    // The size check is what lets a hand of that size find a position for each of its cards.
    for (size_t k = 0; k < 5; ++k) {
        const std::string at = where + " playerX[" + std::to_string(k) + "]";
        if (!xs[k].is_array() || xs[k].size() != k + 1) Fail(at, "needs " + std::to_string(k + 1) + " positions");
        t.handX[k].clear();
        for (const json& x : xs[k]) t.handX[k].push_back(Number(x, at));
    }
}

void ReadTurns(const json& j, DuelTables& t) {
    OnlyKeys(j, "turns", {"deck0", "deck1"});
    // Both decks are required here, unlike in the states section, where a deck may be left out.
    for (int deck = 0; deck < 2; ++deck) {
        const std::string key = "deck" + std::to_string(deck);
        const std::string where = "turns " + key;
        const json& d = Need(j, key.c_str(), "turns");
        OnlyKeys(d, where, {"firstStates", "computerTurns"});
        Turns turns;
        turns.firstStates = Ints(Need(d, "firstStates", where), where + " firstStates", 0, kStateCount - 1);
        // Starting at 0 puts every valid state in some turn. The emptiness test must come first,
        // as the second test reads element 0.
        if (turns.firstStates.empty() || turns.firstStates[0] != 0) Fail(where, "the first turn starts at state 0");
        // Starts must rise strictly, because TurnOf takes the last start that is not above the
        // state. [0, 9, 21] passes; [0, 9, 9] is refused, since its second turn would have no
        // states.
        for (size_t i = 1; i < turns.firstStates.size(); ++i)
            if (turns.firstStates[i] <= turns.firstStates[i - 1]) Fail(where, "turns must start at rising states");
        const json& ranges = Need(d, "computerTurns", where);
        if (!ranges.is_array()) Fail(where, "\"computerTurns\" must be a list of [first, last] states");
        for (const json& r : ranges) {
            const auto v = Ints(r, where + " computerTurns", 0, kStateCount - 1);
            // The size is tested first, so v[1] is read only when it exists. Both ends belong to
            // the turn: [5, 5] is a computer turn of one state.
            if (v.size() != 2 || v[0] > v[1]) Fail(where, "a computer turn is [first, last] with first <= last");
            turns.computerTurns.emplace_back(v[0], v[1]);
        }
        t.turns[size_t(deck)] = std::move(turns);
    }
}

void ReadMarks(const json& j, DuelTables& t) {
    static const std::set<std::string> kFeatures = {"atkDef", "level", "attribute", "type", "effect"};
    OnlyKeys(j, "marks", {"frame", "places", "lines"});
    const json& frame = Need(j, "frame", "marks");
    OnlyKeys(frame, "marks frame", {"anchor", "pivot", "scale"});
    t.frame.anchor = Pair(Need(frame, "anchor", "marks frame"), "marks frame anchor");
    t.frame.pivot = Pair(Need(frame, "pivot", "marks frame"), "marks frame pivot");
    t.frame.scale = Pair(Need(frame, "scale", "marks frame"), "marks frame scale");
    // Places are read before lines because each line names a place, which is looked up in the map
    // filled here.
    const json& places = Need(j, "places", "marks");
    if (!places.is_object() || places.empty()) Fail("marks places", "must name at least one place");
    t.marks.clear();
    for (const auto& [name, p] : places.items()) {
        const std::string where = "marks place " + Quote(name);
        OnlyKeys(p, where, {"pos", "size", "frames"});
        MarkPlace m;
        m.pos = Pair(Need(p, "pos", where), where + " pos");
        m.size = Pair(Need(p, "size", where), where + " size");
        if (m.size.x <= 0 || m.size.y <= 0) Fail(where, "needs a positive size");
        const json& f = Need(p, "frames", where);
        // The string test must stand before the conversion: converting another type would throw
        // the JSON library's own exception, which LoadDuelTables does not catch.
        if (!f.is_string() || !kFeatures.count(f.get<std::string>()))
            Fail(where, "\"frames\" must be one of atkDef, level, attribute, type, effect");
        m.frames = f.get<std::string>();
        t.marks[name] = m;
    }
    const json& lines = Need(j, "lines", "marks");
    if (!lines.is_array()) Fail("marks lines", "must be a list");
    t.lineMarks.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string where = "marks lines[" + std::to_string(i) + "]";
        const json& l = lines[i];
        OnlyKeys(l, where, {"state", "line", "place", "show"});
        LineMark m;
        m.state = Int(Need(l, "state", where), where + " state", 0, kStateCount - 1);
        m.line = Int(Need(l, "line", where), where + " line", 0, 99);
        const json& place = Need(l, "place", where);
        // Only names already in t.marks pass, so a later Mark lookup with the name of a loaded
        // line finds its place.
        if (!place.is_string() || !t.marks.count(place.get<std::string>())) Fail(where, "names no mark place");
        m.place = place.get<std::string>();
        if (l.contains("show")) m.show = Bool(l.at("show"), where + " show");
        t.lineMarks.push_back(m);
    }
}

std::vector<DealCall> ReadRebuild(const json& j, const std::map<std::string, DealCall>& boards, const std::string& where) {
    if (!j.is_array()) Fail(where, "must be a list of board names and deals");
    std::vector<DealCall> out;
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        // A string copies a board already read, and an object is a deal written in place. The copy
        // carries the board's name, which DealBoard puts into its messages; both kinds may be
        // mixed in one list, and their order is the order of dealing.
        if (j[i].is_string()) {
            auto it = boards.find(j[i].get<std::string>());
            if (it == boards.end()) Fail(at, "names no board " + Quote(j[i].get<std::string>()));
            out.push_back(it->second);
        } else {
            out.push_back(ReadDeal(j[i], at));
        }
    }
    return out;
}

void ReadStates(const json& j, DuelTables& t) {
    if (!j.is_object()) Fail("states", "must be an object keyed by state number");
    for (const auto& [key, value] : j.items()) {
        int n = -1;
        // Only the plain spelling of a number is taken: "7" and "0" pass, "07" and "+7" leave n at
        // -1. Two spellings therefore cannot fill the same state twice, and the limit of two
        // characters keeps stoi within its range.
        if (!key.empty() && key.size() <= 2 && key.find_first_not_of("0123456789") == std::string::npos &&
            (key.size() == 1 || key[0] != '0'))
            n = std::stoi(key);
        if (n < 0 || n >= kStateCount) Fail("states", "key " + Quote(key) + " is not a state number " + kStateRange);
        OnlyKeys(value, "state " + key, {"deck0", "deck1"});
        for (int deck = 0; deck < 2; ++deck) {
            const std::string dk = "deck" + std::to_string(deck);
            // A deck without an entry keeps its default tables, so a state needs to list only the
            // decks that have something to say.
            if (!value.contains(dk)) continue;
            const std::string where = "state " + key + " " + dk;
            const json& d = value.at(dk);
            OnlyKeys(d, where, {"rebuild", "arrows", "attacks"});
            StateTables& st = t.states[size_t(n)][size_t(deck)];
            // rebuild gets a value only when the key is present. An empty list is still a value,
            // though DealBoard makes an empty board of either.
            if (d.contains("rebuild")) st.rebuild = ReadRebuild(d.at("rebuild"), t.boards, where + " rebuild");
            if (d.contains("arrows")) {
                const json& a = d.at("arrows");
                if (!a.is_array()) Fail(where + " arrows", "must be a list");
                for (size_t i = 0; i < a.size(); ++i)
                    st.arrows.push_back(ReadArrow(a[i], where + " arrows[" + std::to_string(i) + "]"));
            }
            if (d.contains("attacks")) {
                const json& a = d.at("attacks");
                if (!a.is_array()) Fail(where + " attacks", "must be a list");
                for (size_t i = 0; i < a.size(); ++i)
                    st.attacks.push_back(ReadAttack(a[i], where + " attacks[" + std::to_string(i) + "]"));
            }
        }
    }
}

// {"deck0": [[state, player's, computer's], ...], "deck1": [...]}: a row for every state, in order.
void ReadEntryLife(const json& j, DuelTables& t) {
    // Life points are needed for all states of both decks, so the lookup by state has no gaps to
    // handle.
    OnlyKeys(j, "entryLifePoints", {"comment", "deck0", "deck1"});
    for (int deck = 0; deck < 2; ++deck) {
        const std::string key = "deck" + std::to_string(deck);
        const std::string where = "entryLifePoints " + key;
        const json& rows = Need(j, key.c_str(), "entryLifePoints");
        if (!rows.is_array() || rows.size() != size_t(kStateCount))
            Fail(where, std::string("needs a row [state, player's, computer's life points] for each state ") + kStateRange);
        for (int n = 0; n < kStateCount; ++n) {
            const std::string at = where + "[" + std::to_string(n) + "]";
            const std::vector<int> row = Ints(rows[size_t(n)], at, -99999, 99999);
            if (row.size() != 3) Fail(at, "must be [state, player's life points, computer's life points]");
            // The state number in the row repeats its position, so a row left out or entered twice
            // shows up at the first row that no longer matches.
            if (row[0] != n) Fail(at, "must be the row of state " + std::to_string(n));
            // Position 0 is the player's and position 1 the computer's, the same numbering as the
            // player numbers.
            t.entryLife[size_t(deck)][size_t(n)] = {row[1], row[2]};
        }
    }
}

// ---- The board each state has ----
// Test mode deals a state's board from its rebuild rows and nothing else, so those rows are the
// board its arrows and attacks must find their cards on. A state without rebuild rows has an empty
// board. Wrong rows are refused here, not met as a fault (or a duel that cannot go on) in play.

const char* SideName(int player) { return player == 0 ? "the player's" : "the computer's"; }

// The deal number is kept for the message about a doubly used slot, which names the earlier row;
// no rule depends on it.
struct Placed {
    int card = 0, slot = 0;
    size_t deal = 0;  // which row of the rebuild put it there
};
// The order of both lists carries meaning: an arrow's or attack's "place" is a position in them,
// so cards must be added in the order they are dealt.
struct Side {
    std::vector<int> hand;      // card indices, in hand order
    std::vector<Placed> board;  // in board list order
};
using Board = std::array<Side, 2>;

// The pointer leads into side.board and is good only until that list grows or loses a card.
// DealBoard refuses a second card on a slot, so there is at most one match.
const Placed* OnSlot(const Side& side, int slot) {
    for (const Placed& p : side.board)
        if (p.slot == slot) return &p;
    return nullptr;
}

// DealBoard does not refuse the same card dealt twice to a side, so this returns the one that
// comes first in board order.
const Placed* WithCard(const Side& side, int card) {
    for (const Placed& p : side.board)
        if (p.card == card) return &p;
    return nullptr;
}

bool InHand(const Side& side, int card) {
    for (int c : side.hand)
        if (c == card) return true;
    return false;
}

// Cards stand in the monster zone (1-3) or the spell and trap zone (6-8); the computer's slot
// 9 - s mirrors the player's slot s, so both sides have the same six.
bool CardZone(int slot) { return (slot >= 1 && slot <= 3) || (slot >= 6 && slot <= 8); }

// The player's cards come from the deck's own set (deck 0: cards 0-13, deck 1: 14-27), the
// computer's from the other one.
bool FromSet(int card, int player, int deck) {
    // The card is right when "it is from the deck's set" and "it is the player's" are both true or
    // both false. Card 16 for the computer with deck 0 is from set 1, so both are false and it
    // passes; for the player it fails. Cards from 28 up belong to neither side.
    const int set = card < 14 ? 0 : card < 28 ? 1 : -1;
    return set >= 0 && (set == deck) == (player == 0);
}

// Plays the rebuild rows onto an empty board, so rows add up and a clash between two of them is
// found. The deck is needed to tell which set each side plays.
Board DealBoard(const StateTables& st, int deck, const std::string& where) {
    Board b;
    if (!st.rebuild) return b;
    for (size_t k = 0; k < st.rebuild->size(); ++k) {
        const DealCall& d = (*st.rebuild)[k];
        const std::string at = where + " rebuild[" + std::to_string(k) + "]" + (d.board.empty() ? "" : " (board " + Quote(d.board) + ")");
        Side& side = b[size_t(d.player)];
        for (size_t i = 0; i < d.cards.size(); ++i) {
            const int card = d.cards[i];
            if (!FromSet(card, d.player, deck))
                Fail(at, "deals card " + std::to_string(card) + " to " + SideName(d.player) + " side, but with deck " +
                             std::to_string(deck) + " that side plays cards " + ((deck == 0) == (d.player == 0) ? "0-13" : "14-27"));
            const int slot = d.slots ? (*d.slots)[i] : -1;
            if (slot == -1) {
                side.hand.push_back(card);
                // This counts the hand over all rows of the state, which the reader of a single
                // deal cannot do: deals of three and three cards are each valid, but the sixth
                // card fails here.
                if (side.hand.size() > 5) Fail(at, std::string("puts a sixth card in ") + SideName(d.player) + " hand; a hand holds five");
                continue;
            }
            // Slots 0, 4, 5 and 9 get this far, since the reader accepts 0 to 9, and are refused
            // here.
            if (!CardZone(slot))
                Fail(at, "puts card " + std::to_string(card) + " on " + SideName(d.player) + " slot " + std::to_string(slot) +
                             ", where no card stands (cards go on slots 1-3 and 6-8, or -1 for the hand)");
            // The test runs before the card is added, so it finds only earlier cards. The slots
            // are per side: the player and the computer may both use slot 2.
            if (const Placed* there = OnSlot(side, slot))
                Fail(at, "puts card " + std::to_string(card) + " on " + SideName(d.player) + " slot " + std::to_string(slot) +
                             ", where rebuild[" + std::to_string(there->deal) + "] already put card " + std::to_string(there->card) +
                             "; give each card a slot of its own");
            side.board.push_back({card, slot, k});
        }
    }
    return b;
}

// The next state's board is used in one case only, a hand card named by slot; the other cases look
// at this state's board alone.
void CheckArrow(const ArrowRow& a, const Board& b, const Board& next, const std::string& at) {
    const bool hand = a.list == ArrowRow::List::Hand;
    const Side& side = b[a.list == ArrowRow::List::ComputerBoard ? 1 : 0];
    const std::string list = hand ? "the player's hand" : std::string(SideName(a.list == ArrowRow::List::Board ? 0 : 1)) + " board";
    const std::string fix = "; make it name a card of this state's rebuild rows";
    const std::string v = std::to_string(a.value);
    switch (a.key) {
        case ArrowRow::Key::Place: {
            const size_t size = hand ? side.hand.size() : side.board.size();
            // The reader has refused negative values, so the cast is harmless. A list of three
            // cards takes places 0 to 2.
            if (size_t(a.value) >= size)
                Fail(at, "points at place " + v + " of " + list + ", which holds " + std::to_string(size) + " card(s) in this state" + fix);
            return;
        }
        case ArrowRow::Key::Card:
            if (hand ? !InHand(side, a.value) : !WithCard(side, a.value))
                Fail(at, "points at card " + v + ", which is not in " + list + " in this state" + fix);
            return;
        case ArrowRow::Key::Slot:
            if (!hand) {
                if (!OnSlot(side, a.value)) Fail(at, "points at slot " + v + " of " + list + ", which is empty in this state" + fix);
                return;
            }
            // A hand card named by slot is one the state lets the player drag there: it is in this
            // state's hand and stands on that slot when the next state begins.
            const Placed* later = OnSlot(next[0], a.value);
            if (!later || !InHand(side, later->card))
                Fail(at, "points at the hand card bound for slot " + v + ", but no card of this state's hand stands on slot " +
                             v + " when the next state begins" + fix);
            return;
    }
}

// The rows are played in order; a card a row destroys is gone for the rows after it.
void CheckAttacks(const std::vector<AttackRow>& rows, Board b, const std::string& where) {
    // The board came in by value, so cards taken off below vanish from this copy alone, and the
    // board CheckBoards holds stays whole.
    for (size_t i = 0; i < rows.size(); ++i) {
        const AttackRow& r = rows[i];
        const std::string at = where + " attacks[" + std::to_string(i) + "]";
        // The presence of "slot" decides the side: a row with a slot is the player's, and one
        // without it is the computer's. The last branch below, which finds the card by slot, is
        // thus reached only for the player.
        const int attacker = r.slot >= 0 ? 0 : 1;  // an armed row is the player's attack
        const Side& side = b[size_t(attacker)];
        const std::string board = std::string(SideName(attacker)) + " board";
        const Placed* from = nullptr;
        if (r.card >= 0) {
            from = WithCard(side, r.card);
            if (!from) Fail(at, "attacks with card " + std::to_string(r.card) + ", which is not on " + board + " in this state");
        } else if (r.place >= 0) {
            // Places are counted on the board as the earlier rows left it. If a computer's row
            // destroys the player's card at place 1, the card from place 2 is at place 1 for the
            // next row.
            if (size_t(r.place) >= side.board.size())
                Fail(at, "attacks with place " + std::to_string(r.place) + " of " + board + ", which holds " +
                             std::to_string(side.board.size()) + " card(s) in this state");
            from = &side.board[size_t(r.place)];
        } else {
            from = OnSlot(side, r.slot);
            if (!from) Fail(at, "attacks from " + board + " slot " + std::to_string(r.slot) + ", which is empty in this state");
        }
        // The found card must stand on "from" and, if given, on "slot" as well, so a row in which
        // the two differ cannot pass.
        if (from->slot != r.from || (r.slot >= 0 && from->slot != r.slot))
            Fail(at, "attacks with card " + std::to_string(from->card) + ", which stands on slot " + std::to_string(from->slot) +
                         ", not on slot " + std::to_string(r.slot >= 0 ? r.slot : r.from) + " that the row starts from");
        // A negative hit is a direct attack: no card leaves the board, so the next row sees it
        // unchanged.
        if (r.hit < 0) continue;
        Side& defender = b[size_t(1 - attacker)];
        const Placed* hit = OnSlot(defender, r.hit);
        if (!hit)
            Fail(at, std::string("destroys the card on ") + SideName(1 - attacker) + " slot " + std::to_string(r.hit) +
                         ", which is empty in this state" + (i ? " (or was destroyed by a row before)" : "") +
                         "; name an occupied slot as \"hit\", or -1 for a direct attack");
        // The pointer's distance from the start of the list gives the position erase needs.
        // Erasing shifts the cards behind it, so hit must not be used afterwards; both pointers
        // are looked up anew for each row.
        defender.board.erase(defender.board.begin() + (hit - defender.board.data()));
    }
}

void CheckBoards(const DuelTables& t) {
    for (int deck = 0; deck < 2; ++deck) {
        // All boards of a deck are dealt before an arrow is checked, because an arrow may need the
        // board of the following state.
        std::array<Board, kStateCount> boards;
        for (int n = 0; n < kStateCount; ++n) {
            const std::string where = "state " + std::to_string(n) + " deck" + std::to_string(deck);
            boards[size_t(n)] = DealBoard(t.states[size_t(n)][size_t(deck)], deck, where);
        }
        for (int n = 0; n < kStateCount; ++n) {
            const std::string where = "state " + std::to_string(n) + " deck" + std::to_string(deck);
            const StateTables& st = t.states[size_t(n)][size_t(deck)];
            static const Board kNone;
            // The last state has no successor, so an empty board stands in for it and the index
            // never runs past the end.
            const Board& next = n + 1 < kStateCount ? boards[size_t(n + 1)] : kNone;
            for (size_t i = 0; i < st.arrows.size(); ++i)
                CheckArrow(st.arrows[i], boards[size_t(n)], next, where + " arrows[" + std::to_string(i) + "]");
            CheckAttacks(st.attacks, boards[size_t(n)], where);
        }
    }
}

}  // namespace

const std::array<int, 2>* DuelTables::LifeAtEntry(int state, int deck) const {
    // A state out of range gives null, which the caller must test. The deck is never out of range:
    // 1 and above mean the second, 0 and below the first.
    if (state < 0 || state >= kStateCount) return nullptr;
    return &entryLife[deck > 0 ? 1 : 0][size_t(state)];
}

const StateTables& DuelTables::State(int state, int deck) const {
    // One shared empty entry answers for states out of range, so the caller gets a valid reference
    // and finds no rows in it.
    static const StateTables kNone;
    if (state < 0 || state >= kStateCount) return kNone;
    return states[size_t(state)][deck > 0 ? 1 : 0];
}

int DuelTables::TurnOf(int state, int deck) const {
    const auto& first = turns[deck > 0 ? 1 : 0].firstStates;
    int t = 1;
    // Turns count from 1, and the last start not above the state wins. With starts [0, 9, 21],
    // state 12 passes 0 and 9 but not 21, so it is in turn 2; state 21 is already in turn 3.
    for (size_t i = 0; i < first.size(); ++i)
        if (state >= first[i]) t = int(i) + 1;
    return t;
}

bool DuelTables::ComputerTurn(int state, int deck) const {
    // Both ends count, so with a range [9, 14] states 9 and 14 are the computer's. With no ranges
    // the answer is false.
    for (const auto& [lo, hi] : turns[deck > 0 ? 1 : 0].computerTurns)
        if (state >= lo && state <= hi) return true;
    return false;
}

const MarkPlace* DuelTables::Mark(const std::string& name) const {
    // A search with find leaves the map as it is, where indexing would add an empty place for an
    // unknown name. The pointer stays good as long as that entry stays in the table.
    auto it = marks.find(name);
    return it == marks.end() ? nullptr : &it->second;
}

bool LoadDuelTables(const std::string& path, DuelTables& out, std::string* error) {
    try {
        json doc;
        std::string why;
        if (!pf::ReadJsonFile(path, doc, &why)) Fail("", why);
        OnlyKeys(doc, "", {"comment", "hands", "turns", "marks", "boards", "states", "entryLifePoints"});
        // Everything is read into this local table, so a mistake in a late section leaves the
        // caller's tables as they were.
        DuelTables t;
        ReadHands(Need(doc, "hands", ""), t);
        ReadTurns(Need(doc, "turns", ""), t);
        ReadMarks(Need(doc, "marks", ""), t);
        const json& boards = Need(doc, "boards", "");
        if (!boards.is_object()) Fail("boards", "must be an object of named deals");
        for (const auto& [name, b] : boards.items()) {
            DealCall d = ReadDeal(b, "board " + Quote(name));
            // The name is set before the board is stored, so the copies that rebuild rows take
            // carry it along.
            d.board = name;
            t.boards[name] = std::move(d);
        }
        // This must come after the loop above: a rebuild row naming a board that is not stored yet
        // would be refused as unknown.
        ReadStates(Need(doc, "states", ""), t);
        // The check needs the complete set of states, since an arrow in one state can depend on
        // the rebuild rows of the next.
        CheckBoards(t);
        ReadEntryLife(Need(doc, "entryLifePoints", ""), t);
        out = std::move(t);
        return true;
    } catch (const TableError& e) {
        // The caller may pass null when it wants no message; the result is false either way.
        // Reading stops at the first mistake, so the message describes one at a time.
        if (error) *error = path + ": " + e.what();
        return false;
    }
}

}  // namespace duel
