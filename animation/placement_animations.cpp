// Placement and movement: a card onto a board slot, moves, glides, close-ups and flips.
#include <algorithm>

#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "board/ui_manager.h"
#include "core/card.h"
#include "core/card_faces.h"
#include "core/card_lists.h"
#include "core/duel_events.h"
#include "platform/engine.h"

namespace duel {

// Puts a card that waited in the hand onto a board slot. The slide is only started here: the tween
// runs on in the engine, and true is reported once the lists are updated, not when the card has
// come to rest.
pf::Routine ScAnimationManager::BatchCardToBoard(pf::Observer observer, pf::NodeRef card, int player, int batchPosNum,
                                                 float delay, bool isDef) {
    if (delay > 0) co_await pf::Wait(delay);
    if (!card) co_return;  // gone with a duel that ended while the placement waited
    CardLists& gm = lists_;
    const Point t = ui_.Layout().GetBatchCardPosition(player, batchPosNum);
    // The card starts 30 units higher in y than its slot, so the tween below has a short drop to
    // play.
    const Point s{t.x, t.y + 30};
    card->SetParent(ui_.Layout().GetBoard(), true);
    card->SetLocalPosition({s.x, s.y, 0});
    pf::Node* img = CardPart(card.get(), "imgCard");
    // A scale of -1 on both axes turns the image half a turn, so cards of any player but 0 face
    // the other way.
    img->SetLocalScale(player != 0 ? pf::Vec3{-1, -1, 1} : pf::Vec3{1, 1, 1});
    img->SetLocalEuler({0, 0, 0});
    ScCard& sc = CardOf(card, "BatchCardToBoard");
    sc.dropPosNum = batchPosNum;
    if (isDef) {
        SetFaceDown(card.get());
        card->SetLocalEuler({0, 0, -90});
    } else if (ScAssetManager::IsMagicCard(CardPart(card.get(), "imgCard/imgBack")->Get<pf::Image>()->SpriteName())) {
        SetFaceDown(card.get());  // a set spell or trap
    } else {
        SetFaceUp(card.get());
    }
    engine_.tweens.MoveLocal(card.get(), {t.x, t.y, 0}, 0.2, pf::Ease::OutQuad);
    ui_.Effects().CreateEff(assets_.Prefab(Pref::SummonEff), player, batchPosNum, ScConst::SUMMON);
    gm.BoardOf(player).push_back(card);
    // Each card must sit in one list, so it leaves the hand after joining the board. If it was not
    // in the hand, the erase removes nothing.
    CardList& hand = gm.HandOf(player);
    hand.erase(std::remove(hand.begin(), hand.end(), card), hand.end());
    gm.TraceCardMove(card, "board", player);
    observer.Report(true);
    co_await pf::NextFrame();
}

// Moves a node by value units: direction 0 is -x, 1 is +x, 2 is +y and 3 is -y. Any other
// direction gives a zero vector, so the target is the start and success is reported on the first
// pass.
pf::Routine ScAnimationManager::MovePosition(pf::Observer observer, pf::NodeRef element, int direction, float value,
                                             float moveSpeed) {
    static const Point kDirections[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    const Point unit = direction >= 0 && direction <= 3 ? kDirections[direction] : Point{0, 0};
    const Point target = element->AnchoredPosition() + unit * value;
    for (;;) {
        // The node may be gone after a frame's wait, so it is tested on each pass; in that case
        // the routine ends without a report.
        if (!element) co_return;
        const Point p = element->AnchoredPosition();
        // Each frame covers a fraction of what is left, so the steps shrink and need a tolerance
        // to end. With 100 units left, speed 10 and a 0.02 s frame, the fraction is 0.2 and the
        // distance goes 100, 80, 64. The node stays where it is within 0.5, without a snap to the
        // target.
        if (pf::Distance(p, target) <= 0.5f) {
            observer.Report(true);
            co_return;
        }
        element->SetAnchoredPosition(pf::Lerp(p, target, pf::Clamp01(moveSpeed * float(engine_.clock.deltaTime))));
        co_await pf::NextFrame();
    }
}

// Reports one frame after the two tweens start, so a caller that needs the card at full size must
// wait moveDelay itself.
pf::Routine ScAnimationManager::ScaleUpCard(pf::Observer observer, pf::NodeRef element, Point startPos,
                                            Point destination, float scale, float moveDelay, float showDelay) {
    if (showDelay > 0) co_await pf::Wait(showDelay);
    element->SetLocalScale({1, 1, 1});
    element->SetAnchoredPosition(startPos);
    engine_.tweens.MoveLocal(element.get(), {destination.x, destination.y, 0}, moveDelay, pf::Ease::OutQuad);
    engine_.tweens.ScaleLocal(element.get(), {scale, scale, scale}, moveDelay, pf::Ease::OutQuad);
    co_await pf::NextFrame();
    observer.Report(true);
}

pf::Routine ScAnimationManager::FlipCard(pf::Observer observer, int player, int index, bool isFlip) {
    co_await pf::NextFrame();
    // The index is looked up after the frame's wait, so it counts in the hand as it stands then.
    pf::NodeRef card = pf::At(lists_.HandOf(player), index, "FlipCard");
    if (isFlip) SetFaceUp(card.get());
    else SetFaceDown(card.get());
    observer.Report(true);
}

}  // namespace duel
