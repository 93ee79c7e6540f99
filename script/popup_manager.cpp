// The popup layer: showing and hiding the popup types, their contents and buttons.
#include "script/popup_manager.h"

#include "assets/asset_manager.h"
#include "assets/sound_manager.h"
#include "core/duel_tables.h"
#include "core/card_lists.h"
#include "core/duel_events.h"
#include "platform/animator.h"
#include "platform/engine.h"

namespace duel {

namespace {

// A null root fails with the same fault as a missing object, so results of earlier lookups can be
// passed in unchecked.
pf::Node* Need(pf::Node* root, const std::string& name) {
    pf::Node* n = root ? root->Find(name) : nullptr;
    if (!n) throw pf::ScriptFault("the popup layer has no object \"" + name + "\"");
    return n;
}

const char* const kPhaseNames[] = {"드로우 페이즈", "메인 페이즈", "배틀 페이즈", "엔드 페이즈"};
const char* const kPlayerTurn = "플레이어 턴";
const char* const kComputerTurn = "상대의 턴";
const char* const kSoundOn = "소리 켜짐";
const char* const kSoundOff = "소리 꺼짐";
// Indexed by popup type number. Type 4 has no object: Awake leaves its slot empty, and ShowPopup
// throws for it.
const char* const kTypeNames[ScConst::POPUP_COUNT] = {"Script", "SelectDeck", "Phase",  "ScaleUp", nullptr,
                                                      "Menu",   "PlayerTurn", "Restart", "CutIn"};

}  // namespace

// The popup types are looked up first because the later steps search inside them. A missing object
// stops the wake-up here with its name instead of failing when the popup is first used.
void ScPopupManager::Awake() {
    pf::Node* root = &menu_;
    popup = Need(root, "Popup")->GetRef();
    for (int t = 0; t < ScConst::POPUP_COUNT; ++t)
        if (kTypeNames[t]) popupType[size_t(t)] = Need(root, kTypeNames[t])->GetRef();
    pf::Node* script = popupType[ScConst::POPUP_SCRIPT].get();
    // Only the reference is kept here: SetScript replaces this button's listener for each block it
    // binds.
    btn[0] = script->GetComponentRef<pf::Button>();
    if (!btn[0]) throw pf::ScriptFault("the script popup \"Script\" has no button");
    for (int deck : {0, 1}) {
        pf::Button* b = Need(root, deck == 0 ? "btnSelect_Y" : "btnSelect_N")->Get<pf::Button>();
        // `deck` is captured by value, since the loop variable is gone by the time the button is
        // pressed.
        b->AddPressListener([this, deck] { events_.DeckPressed(deck); });
        b->AddListener([this, deck] { events_.DeckChosen(deck); });
    }
    tx[0] = Need(script, "txScript")->GetComponentRef<pf::Text>();
    tx[2] = Need(popupType[ScConst::POPUP_PHASE].get(), "txPhase")->GetComponentRef<pf::Text>();
    pf::Node* menuPopup = popupType[ScConst::POPUP_MENU].get();
    Need(menuPopup, "btnMain")->Get<pf::Button>()->AddListener([this] {
        // Closing the menu first lifts the pause, so the title choice is handled with time running
        // again.
        ClosePopup(ScConst::POPUP_MENU);
        events_.TitleChosen();
    });
    Need(menuPopup, "btnBack")->Get<pf::Button>()->AddListener([this] { ClosePopup(ScConst::POPUP_MENU); });
    Need(menuPopup, "btnQuit")->Get<pf::Button>()->AddListener([this] { engine_.RequestQuit(); });
    pf::Node* sound = Need(menuPopup, "btnSound");
    soundRow = sound->GetRef();
    // ShowSoundRow uses these three children without a null check, so their presence is settled
    // here.
    for (const char* part : {"txSound", "imgSoundOn", "imgSoundOff"}) Need(sound, part);
    sound->Get<pf::Button>()->AddListener([this] {
        sound_.SetSoundOn(!sound_.IsSoundOn());
        ShowSoundRow();
    });
    // Needs soundRow, set above; it brings the row in line with the setting before the menu is
    // first opened.
    ShowSoundRow();
    Need(popupType[ScConst::POPUP_RESTART].get(), "btnRestart")->Get<pf::Button>()->AddListener([this] {
        events_.RestartChosen();
    });
    pf::Node* scaleUp = popupType[ScConst::POPUP_SCALE_UP].get();
    pf::Node* card = scaleUp->FindPath("imgCard");
    if (!card || !card->Get<pf::Image>()) throw pf::ScriptFault("the scale-up popup has no image child \"imgCard\"");
    imgScaleUpCard = card->GetComponentRef<pf::Image>();
}

void ScPopupManager::ShowSoundRow() {
    // A muted run is silent whatever the setting says: the row shows it off and does not answer.
    const bool muted = sound_.IsMuted(), on = sound_.IsSoundOn() && !muted;
    pf::Node* row = soundRow.get();
    // The button is disabled in a muted run, so a touch cannot flip a setting whose effect would
    // not be heard.
    row->Get<pf::Button>()->SetEnabled(!muted);
    row->Get<pf::Image>()->color = muted ? pf::Color{1, 1, 1, 0.5f} : pf::Color::White();
    auto* label = row->Find("txSound")->Get<pf::Text>();
    label->text = on ? kSoundOn : kSoundOff;
    label->color.a = muted ? 0.5f : 1.0f;
    for (const char* name : {"imgSoundOn", "imgSoundOff"}) {
        pf::Node* icon = row->Find(name);
        // Exactly one icon is active: with `on` false, imgSoundOn gets false == true, hence
        // hidden, and imgSoundOff gets false == false, hence shown.
        icon->SetActive(on == (name == std::string("imgSoundOn")));
        if (auto* img = icon->Get<pf::Image>()) img->color.a = muted ? 0.5f : 1.0f;
    }
}

// A label added to the constants above must be added here too, or the font check will not see it.
std::string ScPopupManager::FixedLabels() {
    std::string out = std::string(kPlayerTurn) + " " + kComputerTurn + " " + kSoundOn + " " + kSoundOff;
    for (const char* p : kPhaseNames) out += std::string(" ") + p;
    return out;
}

// A number out of range throws, but a valid type without an object (4) gives null, so callers have
// to test the result.
pf::Node* ScPopupManager::GetPopupType(int n) const {
    if (n < 0 || n >= ScConst::POPUP_COUNT) throw pf::ScriptFault("no popup type " + std::to_string(n));
    return popupType[size_t(n)].get();
}

// Null when the card image is not bound or has no such child; Reset tolerates that, PlaceMark
// throws.
pf::Node* ScPopupManager::GetMark() const {
    pf::Node* card = GetImgScaleUpCard();
    return card ? card->FindPath("imgMark") : nullptr;
}

bool ScPopupManager::IsPopupActive() const { return popup && popup->ActiveInHierarchy(); }

bool ScPopupManager::IsMenuOpen() const {
    const pf::Node* menu = popupType[ScConst::POPUP_MENU].get();
    return menu && menu->ActiveSelf();
}

// Callable only after Awake, as it uses btn[0] and the script text. HidePopupTypes skips the menu
// and nothing here lifts the pause, hence the need to close the menu beforehand. Without listeners
// the script popup ignores touches until SetScript binds a block.
void ScPopupManager::Reset() {
    HidePopupTypes();
    btn[0]->RemoveAllListeners();
    SetScriptText("");
    nowScript = tempIndex = 0;
    blockEnded = false;
    if (pf::Node* mark = GetMark()) mark->SetActive(false);
}

// The menu is left out because hiding it here would leave time paused with no menu on screen;
// ClosePopup handles the two together.
void ScPopupManager::HidePopupTypes() {
    for (int t = 0; t < ScConst::POPUP_COUNT; ++t)
        if (t != ScConst::POPUP_MENU && popupType[size_t(t)]) popupType[size_t(t)]->SetActive(false);
}

void ScPopupManager::ShowPopup(int n, int state) {
    // The pause menu lies over whatever is on screen and changes none of it, so that closing it
    // shows exactly that again; it freezes time while it is open.
    if (n == ScConst::POPUP_MENU) {
        // A repeated call leaves no second trace entry and does not pause again.
        if (IsMenuOpen()) return;
        engine_.trace.Emit("popup", {{"op", "show"}, {"type", n}, {"arg", state}});
        GetPopupType(n)->SetActive(true);
        engine_.speed.SetPaused(true);
        return;
    }
    // Other popups go on beneath an open menu; they never hide it.
    if (state != ScConst::ON_TOP) {
        // Hiding the root alone would not do: each type keeps its own active flag, and the
        // previous popup would come back as soon as the root is shown again below.
        ClosePopup(ScConst::POPUP_ROOT);
        HidePopupTypes();
    }
    engine_.trace.Emit("popup", {{"op", "show"}, {"type", n}, {"arg", state}});
    pf::Node* type = GetPopupType(n);
    if (!type) throw pf::ScriptFault("popup type " + std::to_string(n) + " has no object");
    type->SetActive(true);
    switch (n) {
        case ScConst::POPUP_PHASE:
            // States 0 to 3 pick the phase name, so 1 gives the second one. Any other value,
            // ON_TOP (99) included, shows the popup with the text it already has.
            if (state < 0 || state > 3) {
                popup->SetActive(true);
                return;
            }
            tx[2]->text = kPhaseNames[state];
            break;
        case ScConst::POPUP_SCALE_UP:
            // Without a card the image node is hidden, and the highlight frame, being its child,
            // goes out of sight with it.
            if (state != ScConst::NO_ARG) {
                imgScaleUpCard->sprite = assets_.GetPrefSpCard(state);
                imgScaleUpCard->GetNode()->SetActive(true);
            } else {
                imgScaleUpCard->GetNode()->SetActive(false);
            }
            break;
        case ScConst::POPUP_PLAYER_TURN: {
            pf::Node* bg = type->Find("imgTurnBackground");
            pf::Node* txt = bg ? bg->FindPath("txPlayerTurn") : nullptr;
            if (!bg || !txt) throw pf::ScriptFault("the turn banner lacks imgTurnBackground/txPlayerTurn");
            // State 0 is the player's turn, in blue; any other value gives the opponent's banner
            // in red. Background and text outline share the colour.
            const pf::Color c = state == 0 ? pf::Color::Blue() : pf::Color::Red();
            bg->Get<pf::Image>()->color = c;
            auto* t = txt->Get<pf::Text>();
            t->outlineColor = c;
            t->text = state == 0 ? kPlayerTurn : kComputerTurn;
            break;
        }
        case ScConst::POPUP_CUT_IN: {
            // The animator and the picture are both optional, but the sound plays either way.
            if (auto* anim = type->Get<pf::Animator>()) anim->SetController(assets_.GetAnimController(state));
            if (pf::Node* pic = type->Find("imgCutIn")) pic->Get<pf::Image>()->sprite = assets_.GetPrefSpCutIn(state);
            sound_.OneShotSFX(ScConst::CUT_IN);
            break;
        }
        default: break;
    }
    // The root was hidden above unless the popup came ON_TOP, so it has to be activated again for
    // the type to be seen.
    popup->SetActive(true);
}

void ScPopupManager::ClosePopup(int n) {
    engine_.trace.Emit("popup", {{"op", "close"}, {"type", n}});
    // The root's number, -1, is no popup type, and GetPopupType would throw on it, so it is dealt
    // with first.
    if (n == ScConst::POPUP_ROOT) {
        popup->SetActive(false);
        return;
    }
    if (pf::Node* type = GetPopupType(n)) type->SetActive(false);
    if (n == ScConst::POPUP_MENU) engine_.speed.SetPaused(false);  // the speed it found
}

// The old popup stays on screen during the wait, since hiding starts only afterwards. No content
// argument is taken: phase text, card image or banner stay as they were last set. The manager must
// outlive the routine, which uses its members after the wait.
pf::Routine ScPopupManager::DelayShowPopup(int n, float f) {
    co_await pf::Wait(f);
    if (n == ScConst::POPUP_MENU) {  // the menu always comes with time standing still
        // The -1 only reaches the trace; the menu branch of ShowPopup does not use the state
        // otherwise.
        ShowPopup(n, -1);
        co_return;
    }
    engine_.trace.Emit("popup", {{"op", "show"}, {"type", n}, {"arg", "delayed"}});
    HidePopupTypes();
    // A type without an object is passed over here, where ShowPopup would throw; the root is shown
    // regardless.
    if (pf::Node* type = GetPopupType(n)) type->SetActive(true);
    popup->SetActive(true);
}

// This text is also the script's position: NextPopupText looks it up in the block to find the next
// line. After Reset it is empty, a text the loader allows in no block, so the lookup gives -1.
const std::string& ScPopupManager::ScriptText() const { return tx[0]->text; }

void ScPopupManager::SetScriptText(const std::string& s) { tx[0]->text = s; }

std::vector<int> ScPopupManager::ShownTypes() const {
    std::vector<int> out;
    for (int t = 0; t < ScConst::POPUP_COUNT; ++t)
        if (popupType[size_t(t)] && popupType[size_t(t)]->ActiveInHierarchy()) out.push_back(t);
    return out;
}

// With `show` false the frame is moved but its visibility is left alone, so one already shown
// stays shown.
void ScPopupManager::PlaceMark(const MarkPlace& place, bool show) {
    pf::Node* mark = GetMark();
    if (!mark) throw pf::ScriptFault("the scale-up card has no \"imgMark\"");
    mark->SetAnchoredPosition(place.pos);
    mark->SetSizeDelta(place.size);
    if (show) mark->SetActive(true);
}

}  // namespace duel
