// A closer look at a card: a finger held still on a card of the hand, the board or a graveyard
// shows it enlarged until it is lifted. The look changes nothing in the duel: the card needs no
// hit target for it, the press clicks nothing and is no wrong touch.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include <vector>

#include "core/duel_types.h"
#include "platform/events.h"
#include "script/script_data.h"

namespace pf {
class Engine;
}

namespace duel {

class CardLists;
class ScPopupManager;
class ScAssetManager;

class CardPreview : public pf::HoldHandler {
public:
    CardPreview(pf::Engine& engine, pf::Node& menu, CardLists& lists, ScPopupManager& popup, ScAssetManager& assets)
        : engine_(engine), menu_(menu), lists_(lists), popup_(popup), assets_(assets) {}
    CardPreview(const CardPreview&) = delete;
    CardPreview& operator=(const CardPreview&) = delete;
    // Finds the scene object "CardPreview" and its parts; `cards` is the catalogue whose texts
    // it shows (kept alive by the caller).
    void Awake(const std::vector<script::CardInfo>& cards);
    // The lines the preview writes for a card, as they show: its name, its kind and values, its
    // effect or flavour text.
    static std::string InfoLine(const script::CardInfo& c);
    // Every text the preview can show, for the font check.
    static std::string Labels(const std::vector<script::CardInfo>& cards);

    // The card whose picture shows at a screen point: the frontmost card of a card list drawn
    // there, unless something touchable or a popup lies over it there. Null when there is none.
    pf::NodeRef CardAt(pf::Vec2 screen) const;

    bool CanHold(pf::Vec2 screen, const pf::NodeRef& hit) override;
    void ShowHold() override;
    void EndHold() override;

    // For the automation query: null, or the card shown and whether its face shows.
    nlohmann::json Fact() const;

private:
    pf::Engine& engine_;
    pf::Node& menu_;
    CardLists& lists_;
    ScPopupManager& popup_;
    ScAssetManager& assets_;
    const std::vector<script::CardInfo>* catalogue = nullptr;
    pf::NodeRef root, panel, image, txName, txInfo, txEffect;
    pf::NodeRef candidate;
    float pressY = 0;
    // What shows: the card and its object's serial, and whether its face shows.
    int shownIndex = -1;
    uint64_t shownSerial = 0;
    bool faceShown = false;
};

}  // namespace duel
