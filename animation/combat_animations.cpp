// Combat: attacks, damage numbers and life points, attack-value counts and releases to the graveyard.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "assets/sound_manager.h"
#include "board/ui_manager.h"
#include "core/card.h"
#include "core/card_faces.h"
#include "core/card_lists.h"
#include "core/duel_events.h"
#include "platform/engine.h"

namespace duel {

namespace {

int Side(int player) { return player != 0 ? 1 : 0; }
int Other(int player) { return player != 0 ? 0 : 1; }
// The graveyard slot of a side: the player's 4, the computer's 5.
int GraveSlot(int side) { return side != 0 ? 5 : 4; }

bool Contains(const CardList& list, const pf::Node* card) {
    return std::any_of(list.begin(), list.end(), [card](const pf::NodeRef& c) { return c.Is(card); });
}

// Hides the value text and its plate of a card that leaves the board.
void HideValue(pf::Node* card) {
    CardPart(card, "txAtk")->SetActive(false);
    CardPart(card, "imgBG")->SetActive(false);
}

// A defending card lies a quarter turn round: the player's at -90 degrees, the computer's at +90.
// Its value plate is turned back by as much, so that it stands upright, and sits inside the
// card's lying outline (176 x 124 on screen): the player's where an attacking card shows it, the
// computer's in the upper half, towards its own side. The offsets are upright screen offsets
// from the card's centre, turned into the card's own space.
void PlaceDefenceValue(pf::Node* tx, pf::Node* bg, int side) {
    const float back = side == 0 ? 90.0f : -90.0f;  // the plate's turn against the card's
    const float plate = side == 0 ? 27.7f : 44.0f;   // plate centre above the card's centre
    const float text = plate - 15.0f;                // the text's bottom edge, as on an attacking card
    // Turning (0, y) by `back` degrees gives (-y, 0) for +90 and (y, 0) for -90.
    const float sign = side == 0 ? -1.0f : 1.0f;
    tx->SetAnchoredPosition({sign * text, 0});
    bg->SetAnchoredPosition({sign * plate, 0});
    tx->SetLocalEuler({0, 0, back});
    bg->SetLocalEuler({0, 0, back});
}

bool Turned(const pf::Node* card) { return card->LocalEulerRead().z != 0.0f; }

void Unturn(pf::Engine& e, pf::Node* card, double seconds) {
    const pf::Vec3 r = card->LocalEuler();
    e.tweens.RotateLocal(card, {r.x, r.y, 0}, seconds);
}

}  // namespace

pf::Routine ScAnimationManager::AttackToCard(pf::Observer observer, pf::NodeRef card, int player, int hitCardNum,
                                             int attackStartPosNum, int attackTargetPosNum, int damage, float delay) {
    // An attacker that is gone after a wait belonged to a duel that ended (a return to the
    // title): the attack ends there and touches nothing of the next one, life points included.
    if (delay > 0) co_await pf::Wait(delay);
    if (!card) co_return;
    const int attacker = Side(player);
    const int defender = Other(player);
    const Point a = ui_.Layout().GetBatchCardPosition(attacker, attackStartPosNum);
    Point b = ui_.Layout().GetBatchCardPosition(defender, attackTargetPosNum);
    b.y += attacker == 0 ? -80.0f : 80.0f;  // stop short of the target, on the attacker's side

    card->SetParent(ui_.Layout().GetBoard(), true);
    card->SetLocalPosition({a.x, a.y, 0});
    engine_.tweens.MoveLocal(card.get(), {b.x, b.y, 0}, 0.2).SetLoops(2, true);
    // The attacker flies over the cards and value plates between its slot and its target, and
    // comes down to its own layers once it is home (0.4 s), unless its layers were set meanwhile.
    const LayerOrders resting = GetLayerOrders(card.get());
    LiftLayers(card.get(), kMovingLift);
    engine_.scheduler.AfterSeconds(0.45, [card, resting, lifted = GetLayerOrders(card.get())] {
        if (card && GetLayerOrders(card.get()) == lifted) SetLayerOrders(card.get(), resting);
    }, "attacker home");
    if (pf::NodeRef arrow = CardOf(card, "AttackToCard").arrow; arrow && arrow->ActiveSelf()) arrow->SetActive(false);
    engine_.trace.Emit("attack", {{"player", attacker}, {"from", attackStartPosNum}, {"to", attackTargetPosNum},
                                    {"hit", hitCardNum}, {"damage", damage}});

    co_await pf::Wait(0.1);  // the card is at b
    if (!card) co_return;
    if (hitCardNum == -1) ui_.Effects().CreateEff(assets_.Prefab(Pref::HitEff), defender, -1);
    else ui_.Effects().CreateEff(assets_.Prefab(Pref::HitEff), defender, attackTargetPosNum, -1);
    sound_.OneShotSFX(ScConst::ATTACK);
    if (damage > 0) ShowDamageUI(attacker, damage);
    else if (damage < 0) ShowDamageUI(defender, damage);  // the attacker takes the damage

    co_await pf::Wait(1.0);
    if (!card) co_return;
    if (hitCardNum != -1) {
        CardList& board = lists_.BoardOf(defender);
        auto it = std::find_if(board.begin(), board.end(),
                               [hitCardNum](const pf::NodeRef& c) { return c && CardOf(c, "AttackToCard").dropPosNum == hitCardNum; });
        if (it == board.end())
            throw pf::ScriptFault("AttackToCard: no card on slot " + std::to_string(hitCardNum) + " of player " +
                                  std::to_string(defender));
        pf::NodeRef hit = *it;
        HideValue(hit.get());
        const Point grave = ui_.Layout().GetBatchCardPosition(defender, GraveSlot(defender));
        engine_.tweens.MoveLocal(hit.get(), {grave.x, grave.y, 0}, 0.2, pf::Ease::OutQuad);
        if (Turned(hit.get())) Unturn(engine_, hit.get(), 0.25);
        lists_.AddGraveList(defender, hit);
        board.erase(std::find(board.begin(), board.end(), hit));
    }
    observer.Report(true);
}

void ScAnimationManager::ShowDamageUI(int player, int damage) {
    const int defender = Other(player);
    const int v = std::abs(damage);
    // With all three texts of the side shown, the oldest one is shown again: its pulse starts
    // over (and so does its hiding delay), and the damage still comes off the life points.
    pf::Text* tx = ui_.Life().TakeDamageTx(defender);
    if (tx) {
        pf::Node* node = tx->GetNode();
        engine_.tweens.Complete(node);
        node->SetActive(false);
        node->SetActive(true);
        engine_.tweens.ScaleLocal(node, {1.5f, 1.5f, 1.5f}, 0.1, pf::Ease::OutQuart).SetLoops(2, true);
        engine_.tweens.FadeText(tx, pf::Color::Red(), 1.0, pf::Ease::OutQuart).SetLoops(2, true);
        tx->text = "-" + std::to_string(v);
    } else {
        engine_.log.Write("데미지 UI를 찾을 수 없습니다");  // a scene without damage texts
    }

    ui_.Life().ShowLP(defender, ui_.Life().GetHaveLP(defender) - v);
}

pf::Routine ScAnimationManager::ShowAtk(pf::NodeRef card, int startATK, int endATK, bool isUpgrade, bool isDown,
                                        bool isDef) {
    if (!card) co_return;
    const std::string prefix = isDef ? "DEF " : "ATK ";
    pf::NodeRef txNode = CardPart(card.get(), "txAtk")->GetRef();
    pf::Node* bg = CardPart(card.get(), "imgBG");
    pf::Text* tx = txNode->Get<pf::Text>();
    if (!tx) throw pf::ScriptFault("ShowAtk: \"txAtk\" has no text");
    tx->text = prefix + std::to_string(startATK);
    txNode->SetActive(true);
    bg->SetActive(true);
    tx->color = isDown ? pf::Color::Blue() : isUpgrade ? pf::Color::Red() : pf::Color::White();

    // Where the value sits depends on whose board the card is on and on defence position.
    const bool mine = Contains(lists_.GetCardBatchList(), card.get());
    const bool theirs = !mine && Contains(lists_.GetComputerCardBatchList(), card.get());
    if (mine || theirs) {
        if (isDef) PlaceDefenceValue(txNode.get(), bg, mine ? 0 : 1);
        else if (mine) txNode->SetAnchoredPosition({0, 12.7f});
        else {
            txNode->SetAnchoredPosition({0, 70});
            bg->SetAnchoredPosition({0, 85});
        }
    }

    // One step of 100 per 0.035 s, up or down; the last step may overshoot endATK.
    int t = startATK;
    const bool up = t < endATK;
    while (up ? t < endATK : t > endATK) {
        t += up ? 100 : -100;
        tx->text = prefix + std::to_string(t);
        co_await pf::Wait(0.035);
        if (!card || !txNode) co_return;
    }
    tx->text = prefix + std::to_string(endATK);
}

pf::Routine ScAnimationManager::Sacrifice(pf::Observer observer, int player, CardList* lCard, std::vector<int> index,
                                          float moveDelay) {
    const int owner = Side(player);
    const Point grave = ui_.Layout().GetBatchCardPosition(owner, GraveSlot(owner));
    for (int pos : index) {
        pf::NodeRef card = pf::At(*lCard, pos, "Sacrifice");
        card->SetParent(ui_.Layout().GetBoard(), true);
        HideValue(card.get());
        engine_.tweens.MoveLocal(card.get(), {grave.x, grave.y, 0}, moveDelay, pf::Ease::OutQuad);
        if (Turned(card.get())) Unturn(engine_, card.get(), moveDelay);
        SetFaceUp(card.get());
        lists_.AddGraveList(owner, card);
        lCard->erase(std::find(lCard->begin(), lCard->end(), card));
    }
    co_await pf::NextFrame();
    observer.Report(true);
}

pf::Routine ScAnimationManager::Sacrifice(pf::Observer observer, int player, CardList* lCard, int index,
                                          float moveDelay) {
    const int owner = Side(player);
    auto it = std::find_if(lCard->begin(), lCard->end(),
                           [index](const pf::NodeRef& c) { return c && CardOf(c, "Sacrifice").index == index; });
    if (it == lCard->end()) throw pf::ScriptFault("Sacrifice: no card " + std::to_string(index) + " in the list");
    pf::NodeRef card = *it;
    const Point grave = ui_.Layout().GetBatchCardPosition(owner, GraveSlot(owner));
    card->SetParent(ui_.Layout().GetBoard(), true);
    HideValue(card.get());
    engine_.tweens.MoveLocal(card.get(), {grave.x, grave.y, 0}, moveDelay, pf::Ease::OutQuad);
    SetFaceUp(card.get());
    lists_.AddGraveList(owner, card);
    lCard->erase(std::find(lCard->begin(), lCard->end(), card));
    co_await pf::NextFrame();
    observer.Report(true);
}

}  // namespace duel
