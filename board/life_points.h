// The life points of both sides and their texts, and the pool of damage texts each side shows
// its hits with.
#pragma once

#include <array>
#include <cstdint>

#include "platform/node.h"
#include "platform/ui.h"

namespace pf {
class Engine;
}

namespace duel {

class LifePoints {
public:
    explicit LifePoints(pf::Engine& engine) : engine_(engine) {}
    // Finds the life-point and damage texts below the scene root; both sides start at 8000.
    void Awake(pf::Node* root);
    int GetHaveLP(int player) const { return haveLP[player != 0 ? 1 : 0]; }
    void SetHaveLP(int player, int n);
    // Stores n and shows it in the life-point text ("0" for n below 1).
    void ShowLP(int player, int n);
    void ResetLP();
    pf::Text* GetTxHaveLP(int player) const;
    pf::Text* GetDamageTx(int player) const;
    // The damage text a new hit on a side shows: the first one not shown or, when all three are
    // shown, the one shown longest ago (a hit never goes without its text). Counts as a showing.
    pf::Text* TakeDamageTx(int player);

private:
    pf::Engine& engine_;
    std::array<pf::Ref<pf::Text>, 2> txHaveLP;
    std::array<pf::Ref<pf::Text>, 3> txPlayerDamage, txComputerDamage;
    std::array<std::array<uint64_t, 3>, 2> damageShownAt{};  // per side and text: the showing's number
    uint64_t damageShowings = 0;
    std::array<int, 2> haveLP{8000, 8000};
};

}  // namespace duel
