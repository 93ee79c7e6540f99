// The life points and damage texts of both sides.
#include "board/life_points.h"

#include <string>

#include "board/scene_find.h"
#include "platform/engine.h"

namespace duel {

void LifePoints::Awake(pf::Node* root) {
    txHaveLP[0] = NeedComponent<pf::Text>(root, "txPlayerHaveLP");
    txHaveLP[1] = NeedComponent<pf::Text>(root, "txComputerHaveLP");
    for (int i = 0; i < 3; ++i) {
        txPlayerDamage[size_t(i)] = NeedComponent<pf::Text>(root, "txPlayerDamage_" + std::to_string(i));
        txComputerDamage[size_t(i)] = NeedComponent<pf::Text>(root, "txComputerDamage_" + std::to_string(i));
    }
    // Set directly, so waking up emits no trace and leaves the texts as the scene has them until
    // ShowLP runs.
    haveLP = {8000, 8000};
}

void LifePoints::SetHaveLP(int player, int n) {
    haveLP[player != 0 ? 1 : 0] = n;
    engine_.trace.Emit("lp", {{"player", player != 0 ? 1 : 0}, {"lp", n}});
}

// The stored value is not clamped: ShowLP(1, -300) keeps and traces -300 while the text reads "0".
void LifePoints::ShowLP(int player, int n) {
    SetHaveLP(player, n);
    GetTxHaveLP(player)->text = n > 0 ? std::to_string(n) : "0";
}

void LifePoints::ResetLP() {
    for (int p = 0; p < 2; ++p) ShowLP(p, 8000);
}

pf::Text* LifePoints::GetTxHaveLP(int player) const { return txHaveLP[player != 0 ? 1 : 0].get(); }

// Only looks: until the caller activates the text, a second call returns the same one. Null means
// that no text is free.
pf::Text* LifePoints::GetDamageTx(int player) const {
    const auto& pool = player != 0 ? txComputerDamage : txPlayerDamage;
    for (const auto& t : pool)
        if (t && !t->GetNode()->ActiveInHierarchy()) return t.get();
    return nullptr;
}

pf::Text* LifePoints::TakeDamageTx(int player) {
    const size_t side = player != 0 ? 1 : 0;
    const auto& pool = side ? txComputerDamage : txPlayerDamage;
    pf::Text* chosen = GetDamageTx(player);
    size_t at = 0;
    if (chosen) {
        while (pool[at].get() != chosen) ++at;
    } else {
        // The lowest showing number is the oldest. Numbers {4, 2, 3} pick text 1, which is then
        // stamped with the next count. An empty reference gives way to any real text.
        for (size_t i = 0; i < pool.size(); ++i)
            if (pool[i] && (!pool[at] || damageShownAt[side][i] < damageShownAt[side][at])) at = i;
        chosen = pool[at].get();
    }
    // One counter serves both sides, which is enough because numbers are compared only within a
    // side.
    if (chosen) damageShownAt[side][at] = ++damageShowings;
    return chosen;
}

}  // namespace duel
