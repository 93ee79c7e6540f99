// Steps that many states share, written once.
#pragma once

#include "platform/node.h"

namespace duel {

class Duel;

// The next state, at once.
void NextState(Duel& d);
// An end step: the popup root hidden, then the next state (at once, or on the next frame).
void HideAndNextState(Duel& d, int block);
void HideAndNextStateLater(Duel& d, int block);
// The hand release: every hand card pinned on the board at the places of a five-card hand, free
// to be dragged (places exist for five cards only).
void ReleaseHand(Duel& d);
// A counted touch on a board card that sends it to the player's graveyard at once.
void ReleaseTouchedCard(Duel& d, const pf::NodeRef& card);

}  // namespace duel
