// The deck draw buttons: arming the player's deck slot with the draw of given cards; the state
// hears when the draw has ended. The arming's listeners go when its handle is disposed.
#include "animation/animation_manager.h"
#include "assets/sound_manager.h"
#include "board/ui_manager.h"
#include "core/card_lists.h"
#include "core/duel_events.h"

namespace duel {

pf::Subscription ScAnimationManager::SetBtnDrawCard(int player, const std::vector<int>& spCard) {
    if (player != 0) return {};
    pf::Button* b = ui_.Layout().GetBatchCard(0, 9)->Get<pf::Button>();
    return b->Listen({
        [this] { lists_.DeleteList(lists_.GetTempObjList()); },
        [this] { ui_.Touch().SetPossibleDrawCard(false); },
        [this] { sound_.OneShotSFX_DrawCard(0); },
        [this, spCard] {
            DuelEvents& events = events_;
            events.Signalled([this, spCard](pf::Observer o) { return DrawCard(o, 0, spCard, 1, 0.0f); },
                             [&events] { events.DeckDrawDone(); }, "deck draw");
        },
    });
}

pf::Subscription ScAnimationManager::SetBtnDrawCardVertical(int player, const std::vector<int>& spCard) {
    if (player != 0) return {};
    pf::Button* b = ui_.Layout().GetBatchCard(0, 9)->Get<pf::Button>();
    return b->Listen({
        [this] { ui_.Touch().SetPossibleDrawCard(false); },
        [this] { sound_.OneShotSFX_DrawCard(0); },
        [this, spCard] {
            DuelEvents& events = events_;
            events.Signalled([this, spCard](pf::Observer o) { return CardDraw_Vertical(o, 0, spCard, 0.5f); },
                             [&events] { events.DeckDrawDone(); }, "vertical deck draw");
        },
    });
}

}  // namespace duel
