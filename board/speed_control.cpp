/*
 * Turns the speed button and a long press into two separate factors on the engine's clock, and
 * keeps the button's pictures in step. Awake must run first, since it binds the settings and
 * pictures that the other methods use unchecked. From then on LateUpdate judges the current press
 * each frame and hands the result to SetHold.
 */
#include "board/speed_control.h"

#include "board/ui_manager.h"
#include "platform/engine.h"
#include "platform/fault.h"
#include "script/popup_manager.h"

namespace duel {

void SpeedControl::Awake(pf::UserSettings& s) {
    settings = &s;
    pf::Node* b = menu_.Find("btnSpeed");
    if (!b || !b->Get<pf::Button>()) throw pf::ScriptFault("the controller object has no button \"btnSpeed\"");
    auto part = [b](const char* name) {
        pf::Node* n = b->FindPath(name);
        if (!n || !n->Get<pf::Image>()) throw pf::ScriptFault(std::string("\"btnSpeed\" needs an image \"") + name + "\"");
        return n->GetRef();
    };
    picture1 = part("imgSpeed1");
    picture2 = part("imgSpeed2");
    pictureHold = part("imgSpeedHold");
    button = b->GetRef();
    auto* btn = b->Get<pf::Button>();
    // Clearing first keeps a repeated Awake from adding a second toggle, which would undo the
    // first on each click.
    btn->RemoveAllListeners();
    btn->AddListener([this] { SetBase(base == 1 ? 2 : 1); });
    const double stored = settings->GetNumber(kSettingKey, 1);
    base = stored == 2 ? 2 : 1;  // a damaged value plays at 1x
    engine_.speed.Set(pf::TimeScale::Base, base, "setting");
    Show();
}

void SpeedControl::SetBase(int b) {
    base = b == 2 ? 2 : 1;
    std::string why;
    // A failed save is only logged; the new speed still applies to this run.
    if (!settings->SetNumber(kSettingKey, base, &why)) engine_.log.Write(why);
    engine_.speed.Set(pf::TimeScale::Base, base, "control");
    Show();
}

void SpeedControl::RunAt(int b) {
    base = b == 2 ? 2 : 1;
    engine_.speed.Set(pf::TimeScale::Base, base, "record");
    Show();
}

void SpeedControl::Show() {
    picture1->SetActive(!holding && base == 1);
    picture2->SetActive(!holding && base == 2);
    pictureHold->SetActive(holding);
}

void SpeedControl::SetHold(bool on, const char* why) {
    // LateUpdate calls this every frame, so an unchanged state must not set the clock again.
    if (holding == on) return;
    holding = on;
    engine_.speed.Set(pf::TimeScale::Hold, on ? kHoldFactor : 1, why);
    Show();
}

void SpeedControl::LateUpdate() {
    const pf::EventSystem& ev = engine_.events;
    if (!ev.PointerDown()) return SetHold(false, "release");
    // A press that answers (a button, a card to drag), a look at a card, the menu, or a press a
    // prompt has ended: no speed-up.
    if (ev.PressAnswers() || ev.PressHoldable() || ev.Dragging() || popup_.IsMenuOpen() ||
        ev.PressTime() == spentPress)
        return SetHold(false, "release");
    // Real time keeps the wait the same at any game speed; the small tolerance accepts a sum that
    // rounding leaves just under 0.3.
    if (engine_.clock.realTime - ev.PressTime() < kHoldSeconds - 1e-9) return;
    // Checked only once the wait is over, so a prompt that comes and goes sooner does not spend
    // the press. Afterwards the press stays spent even when the prompt has gone, and a new one is
    // needed.
    if (!ui_.Feedback().Awaited().empty()) {
        spentPress = ev.PressTime();
        return SetHold(false, "prompt");
    }
    SetHold(true, "hold");
}

nlohmann::json SpeedControl::Fact() const {
    return {{"base", base}, {"hold", holding}, {"debug", engine_.speed.Get(pf::TimeScale::Debug)}};
}

}  // namespace duel
