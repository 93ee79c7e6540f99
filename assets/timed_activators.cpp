#include "assets/timed_activators.h"

namespace duel {

// Hiding the node cancels the component's delayed calls (the engine does that on disable).
void ScEnable::OnEnable() {
    pf::NodeRef self = GetNodeRef();
    Invoke(Delay, [self] {
        if (self) self->Destroy();
    });
}

void ScDisable::OnEnable() {
    pf::NodeRef self = GetNodeRef();
    Invoke(Delay, [self] {
        if (self) self->SetActive(false);
    });
}

}  // namespace duel
