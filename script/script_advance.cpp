// The script advance: each touch on the script popup shows the next line of the bound block or,
// on its last line, runs the current state's end step.
#include "script/script_advance.h"

#include "core/game_manager.h"
#include "platform/engine.h"
#include "script/data_manager.h"
#include "script/popup_manager.h"

namespace duel {

namespace {

// Line steps: where the highlight mark goes on the enlarged card as a line comes on screen.
struct MarkStep {
    int state;
    int line;
    float x, y, w, h;
    bool show;  // the first placement of a lesson also shows the mark
};
const MarkStep kMarkSteps[] = {
    {6, 2, 46.76f, -18.4f, 216.66f, 69.63f, true},   // ATK / DEF
    {6, 3, -25.62f, -10.23f, 80.95f, 82.21f, false},  // level
    {6, 4, 59.88f, 85.78f, 80.31f, 76.64f, false},    // attribute
    {6, 5, -11.6f, -27.3f, 118.31f, 62.59f, false},   // type
    {7, 1, 57.03f, -30.95f, 285.73f, 119.38f, true},  // effect text
    {16, 1, -26.0f, -10.34f, 78.16f, 80.49f, true},   // level of the advance-summon card
};

}  // namespace

const ScriptEndStep* EndStepTable() {
    static const std::array<ScriptEndStep, ScConst::STATE_COUNT> table = [] {
        std::array<ScriptEndStep, ScConst::STATE_COUNT> t{};
        RegisterEndSteps2To13(t.data());
        return t;
    }();
    return table.data();
}

void ScPopupManager::NextPopupText(int n) {
    tempIndex = m.data->GetPopupTextIndex(n, ScriptText());
    tempBorderCard = {};
    if (!m.data->IsLastPopupTextIndex(n, tempIndex)) {
        ++tempIndex;
        SetScriptText(m.data->GetPopupText(n, tempIndex));
        LineStep(m.game->GetStateNum(), tempIndex);
        return;
    }
    EndStep(m.game->GetStateNum(), n);
}

void ScPopupManager::LineStep(int state, int lineIndex) {
    for (const MarkStep& s : kMarkSteps)
        if (s.state == state && s.line == lineIndex) PlaceMark(s.x, s.y, s.w, s.h, s.show);
    if (state == 55) LineStep55(*this, lineIndex);
}

void ScPopupManager::EndStep(int state, int n) {
    m.engine->trace.Emit("script_end", {{"state", state}, {"block", n}});
    if (state < 0 || state >= ScConst::STATE_COUNT) return;
    if (ScriptEndStep step = EndStepTable()[state]) step(*this, n);
}

}  // namespace duel
