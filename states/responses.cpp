// Responses: what happens once the player has done what state n asked (or a state's timed step
// hands over): hand releases, placements and timed hand-overs, and the attacks.
#include <string>

#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "board/ui_manager.h"
#include "core/card.h"
#include "core/card_faces.h"
#include "core/game_manager.h"
#include "platform/arrow.h"
#include "platform/engine.h"
#include "script/data_manager.h"
#include "script/popup_manager.h"

namespace duel {

namespace {

// Where a response finds its card: a stored list position, or a search by card index each time.
struct CardLookup {
    // The card itself is not kept, so a lookup yields whatever the list holds at the moment of the
    // call.
    CardList* list = nullptr;
    int index = 0;       // card index searched for
    int stored = -1;     // position found when the case ran; -1: search each time
};

// The first card of the list whose drop target is `slot`, or -99.
int FindBySlot(const CardList& list, int slot) {
    // Empty entries and nodes without a ScCard are passed over. The -99 for no match is negative,
    // so callers test it with < 0 as they do the index search.
    for (size_t i = 0; i < list.size(); ++i) {
        const ScCard* sc = list[i] ? list[i]->Get<ScCard>() : nullptr;
        if (sc && sc->dropPosNum == slot) return int(i);
    }
    return -99;
}

// A card without an arrow throws instead of being passed over, so the caller's remaining steps do
// not run.
void SetArrowVisible(const pf::NodeRef& card, bool shown) {
    pf::NodeRef arrow = CardOf(card, "response arrow").arrow;
    if (!arrow) throw pf::ScriptFault("response: card \"" + card->Name() + "\" has no \"Arrow\"");
    arrow->SetActive(shown);
}

// One armed attack of a chain: the table row of the case.
struct AttackRow {
    int index;        // attacking card's card index
    bool stored;      // looked up once when the case runs
    int slot;         // the player's slot that is armed
    float x, y;       // arrow end
    int step;         // value written to tempValue on the touch, or -1
    // With -1 no card is destroyed, but target still names a slot: the third row of state 45 has
    // hit -1 and target 7.
    int hit;          // the computer's slot whose card is destroyed, or -1
    int target;       // the computer's slot attacked
    int damage;
    // A chained row also needs a step of 0 or more, since the repeated call picks its next attack
    // by tempValue.
    bool chain;       // the attack's continuation calls the case again; else NextState
};

}  // namespace

// Runs the response of state n. A case changes the board at once, starts animations or timers that
// carry the duel on, or arms slots and returns, leaving the rest to the button listeners. Chained
// attacks come back here with the same n, and tempValue then tells which attack is next, so it
// must keep its value between the calls. A lookup that fails in the case itself returns before any
// step to the next state is scheduled.
void ScGameManager::ResProc(int n) {
    pf::Log& log = m.engine->log;
    // A lookup that finds nothing ends the case with a line naming it; the script never lets it happen.
    auto missing = [&log, n](const std::string& what) { log.Write("ResProc(" + std::to_string(n) + "): " + what); };

    // Hand cards pinned on the board at the places of a five-card hand, free to be dragged.
    auto releaseHand = [this, &missing] {
        const int c = int(cardList.size());
        if (c == 0) return;
        for (int i = 0; i < c; ++i) cardList[size_t(i)]->SetParent(uiManager->GetBoard(), true);
        for (int i = 0; i < c; ++i) {
            pf::Node* card = cardList[size_t(i)].get();
            card->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            card->SetPivot({0.5f, 0.5f});
            // Only places 0 to 4 are used. A sixth card (i = 5) already has its new parent and
            // anchors, but it is logged and gets no position while the loop goes on.
            if (i >= 5) {
                missing("no hand place " + std::to_string(i) + " for card " + std::to_string(CardOf(cardList[size_t(i)], "ResProc").index));
                continue;
            }
            // The 5 is fixed whatever the hand holds: three cards take places 0, 1 and 2 of the
            // five.
            card->SetAnchoredPosition(uiManager->GetCardPosition(0, 5, i));
        }
    };

    // Arms the player's slot for an attack by the card of `row`.
    auto arm = [this, n, &missing](const AttackRow& row) {
        CardLookup look{&cardBatchList, row.index, -1};
        // A stored row fixes the list position now and card() reuses it later; the other rows only
        // check here that the card exists and search again at each call. Either way a missing card
        // ends the arming before the slot or its button is touched.
        if (row.stored) {
            look.stored = GetFindIndexToList(cardBatchList, row.index);
            if (look.stored < 0) return missing("no card " + std::to_string(row.index) + " on the player's board");
        } else if (GetFindIndexToList(cardBatchList, row.index) < 0) {
            return missing("no card " + std::to_string(row.index) + " on the player's board");
        }
        // The card, found the way the row says; absent when a later search finds nothing.
        auto card = [this, look, n]() -> pf::NodeRef {
            const int p = look.stored >= 0 ? look.stored : GetFindIndexToList(*look.list, look.index);
            // A stored position is tested against the present size, since the touch may come much
            // later, when the list can be shorter.
            if (p < 0 || p >= int(look.list->size())) {
                // Written through the engine's log because missing is a local of ResProc, and this
                // lambda also runs from the button after ResProc has returned.
                m.engine->log.Write("ResProc(" + std::to_string(n) + "): no card " + std::to_string(look.index) +
                                    " on the player's board");
                return {};
            }
            return (*look.list)[size_t(p)];
        };
        pf::NodeRef c = card();
        pf::NodeRef arrow = CardOf(c, "ResProc arrow").arrow;
        if (!arrow) throw pf::ScriptFault("ResProc: card " + std::to_string(row.index) + " has no \"Arrow\"");
        // The curve is set before the arrow is shown, so it does not appear with an earlier shape.
        arrow->Get<pf::CurvedArrow>()->SetPoints({0, 0, -50}, {row.x, row.y, -50});
        if (pf::NodeRef shown = card()) SetArrowVisible(shown, true);
        uiManager->SetPossiblePlayerBatchCard(row.slot, true);
        pf::Button* b = uiManager->GetBatchCard(0, row.slot)->Get<pf::Button>();
        // A chain can arm the same slot again, as state 45 does with slots 3 and 1. Without the
        // clearing, one touch would also run the previous attack's listeners.
        b->RemoveAllListeners();
        b->AddListener([card] {
            if (pf::NodeRef shown = card()) SetArrowVisible(shown, false);
        });
        // Disarming on the touch, not at the end of the attack, keeps the slot from being offered
        // while the animation runs.
        b->AddListener([this, row] { uiManager->SetPossiblePlayerBatchCard(row.slot, false); });
        // Written on the touch, before the attack's continuation needs it: in state 37 the 1
        // stored here sends the repeated ResProc(37) to its second branch. With -1, tempValue is
        // left alone.
        if (row.step >= 0) b->AddListener([this, row] { tempValue = row.step; });
        // card, row and n are captured by copy, because arm and its argument are gone by the time
        // of the touch.
        b->AddListener([this, card, row, n] {
            pf::NodeRef attacker = card();
            if (!attacker) return;
            Signalled(
                [this, attacker, row](pf::Observer o) {
                    return animationManager->AttackToCard(o, attacker, 0, row.hit, row.slot, row.target, row.damage, 0.0f);
                },
                [this, row, n] {
                    // Decided only when the attack has reported its end, so the next slot of a
                    // chain is not armed during the animation.
                    if (row.chain) ResProc(n);
                    else NextState();
                },
                "attack");
        });
    };

    switch (n) {
        case 8: case 15: case 29: case 57: releaseHand(); break;
        case 39:
            // For deck 0 this state changes nothing.
            if (IsDeck1()) releaseHand();
            break;

        case 36: {
            // Only card 4 is released here, to the single place of a one-card hand; the other
            // cards stay where they are.
            const int p = GetFindIndexToList(cardList, 4);
            if (p < 0) return missing("no card 4 in the hand");
            pf::Node* card = cardList[size_t(p)].get();
            card->SetParent(uiManager->GetBoard(), true);
            card->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            card->SetPivot({0.5f, 0.5f});
            card->SetAnchoredPosition(uiManager->GetCardPosition(0, 1, 0));
            break;
        }

        case 16: {  // summon after the tribute
            if (cardList.empty()) return missing("no first card in the hand");
            popupManager->ClosePopup(-1);
            DeleteList(tempObjList);
            uiManager->CreateEff(assetManager->GetPrefSummonEff(), 0, 2, ScConst::SUMMON);
            pf::NodeRef card = cardList[0];
            Signalled(
                [this, card](pf::Observer o) { return animationManager->BatchCardToBoard(o, card, 0, 2, 0.0f, false); },
                [this] {
                    // The summoned card is expected at position 1 of the player's board list. With
                    // fewer than two entries neither the value nor the timed step to state 17 is
                    // started.
                    if (cardBatchList.size() < 2) {
                        m.engine->log.Write("ResProc(16): no second card on the player's board");
                        return;
                    }
                    pf::NodeRef placed = cardBatchList[1];
                    const int atk = dataManager->GetAtk(CardOf(placed, "ResProc(16)").index);
                    Start(animationManager->ShowAtk(placed, 0, atk, false, false, false), "ResProc(16): value");
                    // Timed from the start of ShowAtk, which runs alongside; its end is not waited
                    // for.
                    WaitSetState(17, 2.0f);
                },
                "ResProc(16): summon");
            break;
        }

        case 17:
            popupManager->ClosePopup(-1);
            DeleteList(tempObjList);
            After(1000, [this] { NextState(); }, "ResProc(17): next state");
            break;

        case 21: case 22: {  // summon after a tribute, deck 1
            if (!IsDeck1()) break;
            // State 21 summons card 16 to slot 3 and lays the hand out with a count of 4; state 22
            // summons card 15 to slot 2 with a count of 3.
            const int k = n == 21 ? 16 : 15;
            const int slot = n == 21 ? 3 : 2;
            const int sortCount = n == 21 ? 4 : 3;
            const int p = GetFindIndexToList(cardList, k);
            if (p < 0) return missing("no card " + std::to_string(k) + " in the hand");
            DeleteList(tempObjList);
            pf::NodeRef card = cardList[size_t(p)];
            // Started without a continuation: the steps below run on their own timers and do not
            // wait for the animation to report.
            Signalled([this, card, slot](pf::Observer o) {
                return animationManager->BatchCardToBoard(o, card, 0, slot, 0.0f, false);
            });
            // The card is searched for again, now in the board list, so the summon must have
            // entered it there by this time. If it has not, only the value and the hand layout are
            // skipped; the next state still comes at 2000.
            After(0, [this, n, k, sortCount] {
                const int q = GetFindIndexToList(cardBatchList, k);
                if (q < 0) {
                    m.engine->log.Write("ResProc(" + std::to_string(n) + "): no card " + std::to_string(k) +
                                        " on the player's board");
                    return;
                }
                pf::NodeRef placed = cardBatchList[size_t(q)];
                Start(animationManager->ShowAtk(placed, 0, dataManager->GetAtk(k), false, false, false), "ResProc: value");
                if (n == 22) CardOf(placed, "ResProc(22)").isBatch = true;
                uiManager->SortCardUI(0, sortCount);
            }, "ResProc: value and hand");
            After(2000, [this] { NextState(); }, "ResProc: next state");
            break;
        }

        case 41: {  // the computer's special summon
            if (computerCardList.empty()) return missing("no first card in the computer's hand");
            pf::NodeRef card = computerCardList[0];
            Signalled([this, card](pf::Observer o) { return animationManager->BatchCardToBoard(o, card, 1, 7, 0.0f, false); });
            // The summoned card must be second in the computer's board list by now. A miss skips
            // only the value, as the step to the next state has its own timer.
            After(2000, [this] {
                if (computerCardBatchList.size() < 2) {
                    m.engine->log.Write("ResProc(41): no second card on the computer's board");
                    return;
                }
                pf::NodeRef placed = computerCardBatchList[1];
                const int atk = dataManager->GetAtk(CardOf(placed, "ResProc(41)").index);
                Start(animationManager->ShowAtk(placed, 0, atk, false, false, false), "ResProc(41): value");
            }, "ResProc(41): value");
            // The effect hangs under slot 7, the slot the card is summoned to, so the position and
            // scale set below are relative to that slot.
            pf::NodeRef eff = m.engine->Instantiate(*assetManager->GetPrefSpecialSummonEff(), uiManager->GetBatchCardLayout(1, 7));
            eff->SetLocalPosition({0, 0, -100});
            eff->SetLocalScale({150, 150, 150});
            // Both timers start in this call, so the value appears 2000 before the state changes.
            After(4000, [this] { NextState(); }, "ResProc(41): next state");
            break;
        }

        case 26: {  // the computer's direct attack
            if (computerCardBatchList.empty()) return missing("no first card on the computer's board");
            pf::NodeRef card = computerCardBatchList[0];
            SetArrowVisible(card, false);
            Signalled(
                [this, card](pf::Observer o) { return animationManager->AttackToCard(o, card, 1, -1, 7, 2, 2100, 0.4f); },
                [this] {
                    // This response ends by opening the script popup and does not call NextState
                    // itself. The script is set first, so the popup opens with it.
                    popupManager->SetScript(23);
                    popupManager->ShowPopup(ScConst::POPUP_SCRIPT, -1);
                },
                "ResProc(26): attack");
            break;
        }

        case 19: {  // two attacks, in either order
            // Both cards are found before anything changes, so a missing one leaves no border or
            // half-armed pair of slots behind.
            const int p2 = FindBySlot(cardBatchList, 2);
            const int p3 = FindBySlot(cardBatchList, 3);
            if (p2 < 0) return missing("no card on the player's slot 2");
            if (p3 < 0) return missing("no card on the player's slot 3");
            uiManager->CreateBorderCard(1, 6);
            uiManager->CreateBorderCard(1, 8);
            uiManager->SetMaxTouchCount(2);
            uiManager->SetPossiblePlayerBatchCard(2, true);
            uiManager->SetPossiblePlayerBatchCard(3, true);
            // hit is passed to AttackToCard twice, as the slot destroyed and the slot attacked.
            // border 0 goes with slot 6 and border 1 with slot 8, the order in which the borders
            // were created above.
            struct Side {
                int slot, pos, border, hit, damage;
            };
            for (const Side s : {Side{2, p2, 0, 6, 1500}, Side{3, p3, 1, 8, 400}})
                uiManager->GetBatchCard(0, s.slot)->Get<pf::Button>()->RemoveAllListeners();
            for (const Side s : {Side{2, p2, 0, 6, 1500}, Side{3, p3, 1, 8, 400}}) {
                pf::Button* b = uiManager->GetBatchCard(0, s.slot)->Get<pf::Button>();
                b->AddListener([this, s] { uiManager->SetPossiblePlayerBatchCard(s.slot, false); });
                // The position found when the case ran is used on the touch, so the player's board
                // list must keep its order until both attacks are made.
                b->AddListener([this, s] { SetArrowVisible(pf::At(cardBatchList, s.pos, "ResProc(19)"), false); });
                b->AddListener([this, s] { RemoveTempObjList(s.border); });
                b->AddListener([this, s] {
                    pf::NodeRef attacker = pf::At(cardBatchList, s.pos, "ResProc(19)");
                    // The touch is counted in the continuation, when the attack has ended, so the
                    // limit of 2 is reached only after both attacks, whichever came first.
                    Signalled(
                        [this, attacker, s](pf::Observer o) {
                            return animationManager->AttackToCard(o, attacker, 0, s.hit, s.slot, s.hit, s.damage, 0.0f);
                        },
                        [this] { uiManager->AddTouchCount(pf::NodeRef()); }, "ResProc(19): attack");
                });
            }
            break;
        }

        case 37: {
            After(0, [this] { popupManager->ClosePopup(-1); }, "ResProc(37): close popups");
            // First pass: card 0 attacks from slot 2, destroys the card on slot 7 for 1800 and
            // leaves tempValue at 1. The repeated call then arms card 4 on slot 1 for 1500,
            // destroying nothing, and NextState follows.
            if (tempValue <= 0) arm({0, false, 2, 0, 200, 1, 7, 7, 1800, true});
            else arm({4, false, 1, 158.7f, 750, -1, -1, 7, 1500, false});
            break;
        }

        case 45: {
            // Indexed by tempValue, each of the first four rows storing the index of the next.
            // Card 14 attacks slots 8 and 7, card 15 follows for 1500, then card 19 attacks twice
            // for 1000. The last two rows differ only in chain, which makes the second of them end
            // in NextState.
            static const AttackRow kChain[] = {
                {14, true, 3, 0, 242.57f, 1, 8, 8, 1500, true},    {14, true, 3, -155, 242.57f, 2, 7, 7, 900, true},
                {15, true, 2, 0, 742, 3, -1, 7, 1500, true},       {19, true, 1, 125, 742, 4, -1, 7, 1000, true},
                {19, true, 1, 125, 742, 4, -1, 7, 1000, false},
            };
            // The range test guards the array access; with another value nothing is armed.
            if (tempValue >= 0 && tempValue <= 4) arm(kChain[tempValue]);
            break;
        }

        case 48: {
            After(1500, [this] { popupManager->ClosePopup(-1); }, "ResProc(48): close popups");
            // Card 4 attacks first for 1500 and stores 1, then card 0 for 2100 leads to the next
            // state. Neither destroys a card.
            if (tempValue <= 0) arm({4, false, 1, 115.44f, 742.57f, 1, -1, 6, 1500, true});
            else arm({0, false, 2, 0, 742.57f, -1, -1, 7, 2100, false});
            break;
        }

        case 62: {
            // Popups are closed on the first pass only. Card 14 makes both attacks from slot 2: it
            // destroys the card on slot 7 for 400, then attacks for 2500 with nothing to destroy,
            // and the state moves on.
            if (tempValue < 1) {
                popupManager->ClosePopup(-1);
                arm({14, true, 2, 0, 256, 1, 7, 7, 400, true});
            } else {
                arm({14, true, 2, 0, 742.57f, -1, -1, 7, 2500, false});
            }
            break;
        }

        default: break;  // every other number, 31 among them, has no response
    }
}

}  // namespace duel
