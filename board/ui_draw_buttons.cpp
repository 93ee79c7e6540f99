// The deck draw buttons: arming the player's deck slot with the draw of given cards.
#include "animation/animation_manager.h"
#include "assets/sound_manager.h"
#include "board/ui_manager.h"
#include "core/game_manager.h"

namespace duel {

// Arms the deck slot (player 0, slot 9) so that a press draws the given cards and moves the game
// on. Both setters drop the button's earlier listeners first, so the latest call decides what a
// press does. They leave the slot's hit target alone; SetPossibleDrawCard switches that. A press
// turns the hit target off, plays the draw sound and starts the animation through Signalled, with
// NextState as its callback.
void ScUIManager::SetPossibleDrawCard(bool isPossible) { GetBatchCard(0, 9)->Get<pf::Image>()->raycastTarget = isPossible; }

void ScUIManager::SetBtnDrawCard(int player, const std::vector<int>& spCard) {
    if (player != 0) return;
    pf::Button* b = GetBatchCard(0, 9)->Get<pf::Button>();
    b->RemoveAllListeners();
    b->AddListener([this] { m.game->DeleteList(m.game->GetTempObjList()); });
    b->AddListener([this] { SetPossibleDrawCard(false); });
    b->AddListener([this] { m.sound->OneShotSFX_DrawCard(0); });
    // spCard is captured by value because the press comes after this call has returned.
    b->AddListener([this, spCard] {
        ScGameManager& gm = *m.game;
        gm.Signalled([this, spCard](pf::Observer o) { return m.animation->DrawCard(o, 0, spCard, 1, 0.0f); },
                     [&gm] { gm.NextState(); }, "deck draw");
    });
}

// Unlike SetBtnDrawCard, this leaves the temporary object list untouched on a press.
void ScUIManager::SetBtnDrawCardVertical(int player, const std::vector<int>& spCard) {
    if (player != 0) return;
    pf::Button* b = GetBatchCard(0, 9)->Get<pf::Button>();
    b->RemoveAllListeners();
    b->AddListener([this] { SetPossibleDrawCard(false); });
    b->AddListener([this] { m.sound->OneShotSFX_DrawCard(0); });
    b->AddListener([this, spCard] {
        ScGameManager& gm = *m.game;
        gm.Signalled([this, spCard](pf::Observer o) { return m.animation->CardDraw_Vertical(o, 0, spCard, 0.5f); },
                     [&gm] { gm.NextState(); }, "vertical deck draw");
    });
}

}  // namespace duel
