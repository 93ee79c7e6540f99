// Feedback on the player's touches: what the tutorial waits for, a nudge towards it when a touch
// lands on nothing that answers, and the border on the slot a dragged card is over.
#pragma once

#include <string>
#include <vector>

#include "platform/node.h"

namespace pf {
class Engine;
}

namespace duel {

class CardLists;
class BoardLayout;
class ScPopupManager;
class ScAssetManager;
class ScSoundManager;

class TouchFeedback {
public:
    // `layout` gives the slots and the board the feedback is shown on.
    TouchFeedback(pf::Engine& engine, const BoardLayout& layout, CardLists& lists, ScPopupManager& popup,
                  ScAssetManager& assets, ScSoundManager& sound)
        : engine_(engine), layout_(layout), lists_(lists), popup_(popup), assets_(assets), sound_(sound) {}
    // Something the tutorial waits for the player to touch, and how it is shown.
    struct Prompt {
        enum Kind { Marker, Arrow, Control, Slot, Card } kind;
        pf::NodeRef node;  // what pulses: the marker, the arrow, the popup control, the slot, the card
        std::string what;  // for the trace: "marker on the deck", "arrow on card 5 in the hand", ...
        int player, slot;  // of a slot
    };
    // The touch marker template shows a ring and a pointing hand: "touch here". Shown as a
    // highlight it frames its slot instead, where something happens that is not the player's to
    // touch.
    static void ShowAsHighlight(pf::Node& marker);
    static bool IsTouchMarker(const pf::Node& marker);
    // What the tutorial waits for now: the touch markers on screen, the hint arrows on the
    // player's cards and the popups' touch targets (the script box, the deck choice, the
    // restart); when none shows the way, what is armed (touchable slots and cards whose buttons
    // have listeners).
    std::vector<Prompt> Awaited() const;
    // A touch that nothing answered: whatever the tutorial waits for pulses once (0.4 s) with the
    // soft sound, traced as "hint" with what was touched and what is awaited. Nothing else
    // changes. One nudge at a time; none while the pause menu is open or when nothing is awaited.
    // A card let go where it may not be placed nudges too: `dropped` is the card, traced with
    // what it was let go on.
    void Nudge(pf::Vec2 screen, const pf::NodeRef& touched, const pf::Node* dropped = nullptr);
    bool NudgeRunning() const;
    // A node in the words of the trace: "nothing", "the deck", "slot 3", "card 5 in the hand", ...
    std::string Describe(const pf::Node* n) const;
    // The border on the player's slot `slot` while `card` is dragged over it; -1 takes it away.
    void SetDropHighlight(pf::Node* card, int slot);
    pf::Node* GetDropHighlight() const { return dropHighlight.get(); }
    // Takes the border away once its drag has ended otherwise than by a drop (every frame).
    void TidyDropHighlight();

private:
    // The card or slot, other than `except`, whose card-sized rect holds a world point (a
    // marker's place, a touch).
    const pf::Node* Under(pf::Vec3 world, const pf::Node* except = nullptr) const;

    pf::Engine& engine_;
    const BoardLayout& layout_;
    CardLists& lists_;
    ScPopupManager& popup_;
    ScAssetManager& assets_;
    ScSoundManager& sound_;
    double nudgeEnds = -1;  // game time the running nudge ends
    pf::NodeRef dropHighlight, highlightCard;
};

}  // namespace duel
