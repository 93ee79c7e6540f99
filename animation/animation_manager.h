// The card animations: draws, placements and moves, flips, close-ups, attacks, damage, attack
// values and releases. Each public routine that takes an observer reports true to it once when
// its work is done (nothing when the observer is empty).
#pragma once

#include <vector>

#include "core/duel_types.h"
#include "platform/scheduler.h"

namespace pf {
class Engine;
}

namespace duel {

class CardLists;
class DuelEvents;
class ScUIManager;
class ScAssetManager;
class ScSoundManager;

class ScAnimationManager {
public:
    ScAnimationManager(pf::Engine& engine, CardLists& lists, DuelEvents& events, ScUIManager& ui, ScAssetManager&
                       assets, ScSoundManager& sound)
        : engine_(engine), lists_(lists), events_(events), ui_(ui), assets_(assets), sound_(sound) {}
    ScAnimationManager(const ScAnimationManager&) = delete;
    ScAnimationManager& operator=(const ScAnimationManager&) = delete;

    // ---- Draws (draw_animations.cpp) ----
    // Several cards from the deck into a hand.
    pf::Routine DrawCard(pf::Observer observer, int player, std::vector<int> spCard, int drawCardCount, float
                         drawDelay);
    // One card from a point to a point (filed by its destination).
    pf::Routine DrawCard(pf::Observer observer, int player, int spCard, Point startPos, Point destination, bool
                         isEndDraw,
                         float drawDelay);
    pf::Routine DrawAnimation(int player, pf::NodeRef card, Point destination, float drawSpeed);
    pf::Routine RotateCard(int player, pf::NodeRef card, Point destination);
    pf::Routine CardDraw_Vertical(pf::Observer observer, int player, std::vector<int> spCard, float delay);

    // ---- The deck slot armed for a draw (deck_draw.cpp) ----
    // A touch on the player's deck slot draws `spCard` (one at a time, or upright for the
    // vertical draw) and then reports the draw done. The handle takes the listeners away again
    // (the arming state's scope holds it); the computer's deck is never armed (an empty handle).
    pf::Subscription SetBtnDrawCard(int player, const std::vector<int>& spCard);
    pf::Subscription SetBtnDrawCardVertical(int player, const std::vector<int>& spCard);

    // ---- Placement and movement (placement_animations.cpp) ----
    pf::Routine BatchCardToBoard(pf::Observer observer, pf::NodeRef card, int player, int batchPosNum, float delay,
                                 bool isDef);
    pf::Routine MovePosition(pf::Observer observer, pf::NodeRef element, int direction, float value, float moveSpeed);
    pf::Routine ScaleUpCard(pf::Observer observer, pf::NodeRef element, Point startPos, Point destination, float scale,
                            float moveDelay, float showDelay);
    pf::Routine FlipCard(pf::Observer observer, int player, int index, bool isFlip);

    // ---- Combat (combat_animations.cpp) ----
    pf::Routine AttackToCard(pf::Observer observer, pf::NodeRef card, int player, int hitCardNum, int attackStartPosNum,
                             int attackTargetPosNum, int damage, float delay);
    void ShowDamageUI(int player, int damage);
    pf::Routine ShowAtk(pf::NodeRef card, int startATK, int endATK, bool isUpgrade, bool isDown, bool isDef);
    // Releases the cards at the listed positions of lCard (each position read after the earlier
    // removals) to the owner's graveyard.
    pf::Routine Sacrifice(pf::Observer observer, int player, CardList* lCard, std::vector<int> index, float moveDelay);
    // The same for the one card of lCard with that card index.
    pf::Routine Sacrifice(pf::Observer observer, int player, CardList* lCard, int index, float moveDelay);

private:
    pf::Engine& engine_;
    CardLists& lists_;
    DuelEvents& events_;
    ScUIManager& ui_;
    ScAssetManager& assets_;
    ScSoundManager& sound_;
};

}  // namespace duel
