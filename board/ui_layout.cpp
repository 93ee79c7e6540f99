// The board manager's wake-up: the scene objects of the board and HUD, each part finding its own.
#include "assets/asset_manager.h"
#include "board/scene_find.h"
#include "board/ui_manager.h"
#include "core/card_faces.h"
#include "core/card_lists.h"
#include "core/duel_events.h"
#include "platform/engine.h"
#include "script/popup_manager.h"

namespace duel {

// Finds the board and HUD objects by name under the controller node, keeps references to them, and
// connects the title touch, the menu button and the handler for unanswered touches. It has to run
// before the other methods, which use those references without checking them, and only once, since
// a second run would add the button listeners again. The layout, life points and touch gate find
// their own objects through their own Awake.
void ScUIManager::Awake() {
    pf::Node* root = &menu_;
    pf::Node* game = Need(root, "Game");
    gameCanvas = Need(game, "UI")->GetRef();
    gameCamera = NeedComponent<pf::Camera>(root, "GameCamera");
    // SetMenu picks a screen by these positions: 0 is the title, 1 the game.
    menu[0] = Need(root, "Title")->GetRef();
    menu[1] = game->GetRef();
    btnTouch = NeedComponent<pf::Button>(root, "imgTitleBackground");
    btnTouch->AddListener([this] { OnTitleTouch(); });
    txTouch = NeedComponent<pf::Text>(root, "txTouch");
    btnMenu = NeedComponent<pf::Button>(root, "btnMenu");
    btnMenu->AddListener([this] { popup_.ShowPopup(ScConst::POPUP_MENU, ScConst::NO_ARG); });
    imgGameBackground = NeedComponent<pf::Image>(root, "imgGameBackground");
    players = Need(root, "Players")->GetRef();
    cardboard = Need(root, "CardBoard")->GetRef();
    // Searched inside players, so players has to be found first; the two board images depend on
    // cardboard in the same way.
    computerTurn = Need(players.get(), "ComputerTurn")->GetRef();
    playerBoard[0] = NeedComponent<pf::Image>(cardboard.get(), "ImgBoard_Player");
    playerBoard[1] = NeedComponent<pf::Image>(cardboard.get(), "ImgBoard_Computer");
    layout_.Awake(root, cardboard.get());
    playerInfo = Need(root, "PlayerInfo")->GetRef();
    computerInfo = Need(root, "ComputerInfo")->GetRef();
    life_.Awake(root);
    txTurn = NeedComponent<pf::Text>(root, "txTurn");
    touchArea = Need(root, "TouchArea")->GetRef();
    touch_.Awake(touchArea.get());
    // The fade routines rely on this order: ActiveBG_Start darkens image 0, then clears image 1
    // from black a second later.
    imgBG[0] = NeedComponent<pf::Image>(root, "TitleBG");
    imgBG[1] = NeedComponent<pf::Image>(root, "GameBG");
    // Every touch answers: one that reaches nothing touchable nudges towards what is awaited.
    engine_.events.SetUnansweredHandler([this](pf::Vec2 p, const pf::NodeRef& hit) { feedback_.Nudge(p, hit); });
}

}  // namespace duel
