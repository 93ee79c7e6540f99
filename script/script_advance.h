// The end steps of the script advance, found by state number, and the procedures they share.
#pragma once

#include "core/sc_const.h"

namespace duel {

class ScPopupManager;

// The end step of one state: what touching the last line of the bound block n does.
using ScriptEndStep = void (*)(ScPopupManager& pm, int n);

const ScriptEndStep* EndStepTable();

// Each range file fills its part of the table.
void RegisterEndSteps2To13(ScriptEndStep* table);
// State 55's own line step (a later range).
void LineStep55(ScPopupManager& pm, int lineIndex);

}  // namespace duel
