// The HUD: screens, areas, the title touch, fades and the turn text.
#include "board/ui_manager.h"
#include "core/card_lists.h"
#include "core/duel_events.h"
#include "platform/engine.h"

namespace duel {

void ScUIManager::SetMenu(int n) {
    // The screen already shown is left as it is: hiding it for a moment would start every
    // countdown on it over (a damage text would then outlive its 1.5 s at each state entry).
    for (size_t i = 0; i < menu.size(); ++i)
        if (menu[i] && int(i) != n) menu[i]->SetActive(false);
    if (n < 0 || n >= int(menu.size())) throw pf::ScriptFault("no screen " + std::to_string(n));
    menu[size_t(n)]->SetActive(true);
}

void ScUIManager::ActivePlayersUI(bool isActive) { players->SetActive(isActive); }
void ScUIManager::ActiveCardboard(bool isActive) { cardboard->SetActive(isActive); }
void ScUIManager::OnTitleTouch() { events_.TitleTouched(); }

void ScUIManager::Fade(pf::Image* img, pf::Color from, pf::Color to) {
    img->color = from;
    engine_.tweens.FadeImage(img, to, 1.0, pf::Ease::OutQuad);
}

pf::Routine ScUIManager::ActiveBG_Start() {
    Fade(&*imgBG[0], {1, 1, 1, 0}, pf::Color::Black());
    co_await pf::Wait(1.0);
    Fade(&*imgBG[1], pf::Color::Black(), {1, 1, 1, 0});
}

pf::Routine ScUIManager::ActiveBG_End() {
    Fade(&*imgBG[1], {0, 0, 0, 0}, pf::Color::Black());
    co_await pf::Wait(1.0);
    Fade(&*imgBG[0], pf::Color::Black(), {0, 0, 0, 0});
}

pf::Routine ScUIManager::ActiveBG_Title() {
    Fade(&*imgBG[1], {1, 1, 1, 0}, pf::Color::Black());
    co_await pf::Wait(1.0);
    Fade(&*imgBG[0], pf::Color::Black(), {0, 0, 0, 0});
}

void ScUIManager::Settle() {
    touch_.Settle();
    feedback_.SetDropHighlight(nullptr, -1);
    for (auto& veil : imgBG) {
        engine_.tweens.Kill(veil->GetNode());
        veil->color = {0, 0, 0, 0};
    }
}

void ScUIManager::SetTxTurn(int n) { txTurn->text = "TURN " + std::to_string(n); }

void ScUIManager::ActiveTxTurn(bool isActive) { txTurn->GetNode()->SetActive(isActive); }

pf::Image* ScUIManager::GetPlayerBoard(int n) const {
    if (n < 0 || n > 1) throw pf::ScriptFault("no board image " + std::to_string(n));
    return playerBoard[size_t(n)].get();
}

pf::Image* ScUIManager::GetImgBG(int n) const {
    if (n < 0 || n > 1) throw pf::ScriptFault("no fade image " + std::to_string(n));
    return imgBG[size_t(n)].get();
}

}  // namespace duel
