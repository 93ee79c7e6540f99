// When the pictures of the title and of each deck are decoded and let go: the deck not chosen is
// never decoded, the title's pictures are let go during the duel and decoded again as soon as the
// title may come back (the pause menu, whose button leads there, or the restart offer), ahead of
// the frame that shows them. The cut-ins and the victory emblem, which a few states show (their
// records say which), are decoded a few states ahead of the first that shows them and let go once
// the duel has passed the last; a jump straight to one decodes it first of all. Every other
// picture is decoded ahead at start. Without a sprite library nothing is done (pictures are then
// decoded when first drawn).
#pragma once

#include <vector>

#include "platform/texture.h"

namespace pf {
class Node;
class SpriteLibrary;
}  // namespace pf

namespace duel {

class ScAssetManager;
class ScUIManager;
struct DuelTables;

// The six graveyard cards both decks show on the scale-up popup (states 35 and 51).
inline constexpr int kGraveyardLessonCards[] = {8, 4, 2, 1, 3, 9};

class PicturePlan {
public:
    // `menu` is the controller object, whose "Title" and "SelectDeck" hold the title's pictures.
    PicturePlan(ScAssetManager& assets, const DuelTables& tables, pf::Node& menu, const ScUIManager& ui)
        : assets_(assets), tables_(tables), menu_(menu), ui_(ui) {}

    // Decodes `shown` (the first frame's pictures), then what state `state` of deck `deck` (-1
    // before the choice) needs, then every picture neither the title nor one deck alone uses.
    void Start(pf::SpriteLibrary& sprites, const std::vector<pf::SpriteRef>& shown, int state, int deck);
    // State `state` of deck `deck` is entered, with the title offered next (`titleNext`) or not:
    // decodes what it needs that is not decoded, lets go of what it does not need.
    void Update(int state, int deck, bool titleNext);
    // Deck n may be chosen next: its pictures are decoded ahead (the choice lets the other go).
    void Ahead(int deck);

    // The pictures of the title screen and the deck choice (with the board the welcome text and
    // the choice are shown on), and those only deck n shows: its background, board halves, phase
    // banner and its cards' faces (nothing for another number).
    std::vector<pf::SpriteRef> TitlePictures() const;
    std::vector<pf::SpriteRef> DeckPictures(int n) const;
    // A picture only a few states of a deck show, and those states in order.
    struct Occasional {
        pf::SpriteRef picture;
        std::vector<int> states;
    };
    std::vector<Occasional> OccasionalPictures(int deck) const;
    // How many states ahead of the first that shows one an occasional picture is decoded.
    static constexpr int kOccasionalLead = 2;

private:
    std::vector<pf::SpriteRef> Needed(int state, int deck, bool titleNext) const;
    std::vector<pf::SpriteRef> Managed() const;  // every picture Update decodes and lets go
    // Bit i: occasional picture i of the deck is shown in that state or at most `lead` states
    // later (those held there with kOccasionalLead; those shown there with 0).
    unsigned OccasionalNear(int state, int deck, int lead) const;
    // The deck's occasional pictures of those bits (none for another deck number).
    std::vector<pf::SpriteRef> OccasionalOf(int deck, unsigned bits) const;

    ScAssetManager& assets_;
    const DuelTables& tables_;
    pf::Node& menu_;
    const ScUIManager& ui_;
    pf::SpriteLibrary* sprites_ = nullptr;
    std::vector<pf::SpriteRef> held_;  // the managed pictures decoded (or asked for) now
    std::vector<Occasional> occasional_[2];  // per deck, read from the records at Start
    // What the pictures depend on: the state (all from 4 on alike), the deck, the title offered,
    // the occasional pictures held.
    struct Key {
        int state = -1, deck = -2;
        bool titleNext = false;
        unsigned occasional = 0;
        bool operator==(const Key&) const = default;
    };
    Key key_;
};

}  // namespace duel
