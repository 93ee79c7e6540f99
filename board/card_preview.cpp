#include "board/card_preview.h"

#include "assets/asset_manager.h"
#include "core/card.h"
#include "core/card_faces.h"
#include "core/card_lists.h"
#include "core/duel_events.h"
#include "platform/engine.h"
#include "platform/fault.h"
#include "script/popup_manager.h"

namespace duel {

namespace {

// The enlarged card keeps clear of the finger: it stands in the half of the screen the finger
// is not in, this far from the screen's middle (canvas units).
constexpr float kOffsetFromMiddle = 215.0f;
// What a card the computer keeps hidden says instead of its texts.
constexpr const char* kHiddenName = "뒷면 카드";
constexpr const char* kHiddenInfo = "상대가 아직 공개하지 않은 카드입니다.";

int CanvasOrder(const pf::Node* n) {
    for (; n; n = n->Parent())
        if (const auto* c = n->Get<pf::Canvas>(); c && c->Enabled()) return c->sortingOrder;
    return 0;
}

}  // namespace

void CardPreview::Awake(const std::vector<script::CardInfo>& cards) {
    catalogue = &cards;
    pf::Node* r = menu_.FindPath("CardPreview");
    if (!r) throw pf::ScriptFault("the controller object has no child \"CardPreview\"");
    auto part = [r](const char* path, bool text) {
        pf::Node* n = r->FindPath(path);
        if (!n || (text ? !n->Get<pf::Text>() : !n->Get<pf::Image>()))
            throw pf::ScriptFault(std::string("\"CardPreview\" needs ") + (text ? "a text \"" : "an image \"") + path + "\"");
        return n->GetRef();
    };
    panel = part("imgPanel", false);
    image = part("imgPanel/imgCard", false);
    txName = part("imgPanel/txName", true);
    txInfo = part("imgPanel/txInfo", true);
    txEffect = part("imgPanel/txEffect", true);
    root = r->GetRef();
    r->SetActive(false);
}

std::string CardPreview::InfoLine(const script::CardInfo& c) {
    if (c.kind == "spell" || c.kind == "trap") return c.type;
    return c.type + " · " + c.attribute + " · 레벨 " + std::to_string(c.level) + " · ATK " + std::to_string(c.atk) +
           " / DEF " + std::to_string(c.def);
}

std::string CardPreview::Labels(const std::vector<script::CardInfo>& cards) {
    std::string out = std::string(kHiddenName) + kHiddenInfo;
    for (const auto& c : cards) out += c.name + InfoLine(c) + c.effect;
    return out;
}

pf::NodeRef CardPreview::CardAt(pf::Vec2 screen) const {
    const CardLists& gm = lists_;
    const CardList* lists[] = {&gm.GetCardList(),          &gm.GetComputerCardList(), &gm.GetCardBatchList(),
                               &gm.GetComputerCardBatchList(), &gm.GetCardGraveList(),  &gm.GetComputerCardGraveList()};
    auto listed = [&lists](const pf::Node* n) -> pf::NodeRef {
        for (; n; n = n->Parent()) {
            if (!n->Get<ScCard>()) continue;
            for (const CardList* l : lists)
                for (const pf::NodeRef& c : *l)
                    if (c.get() == n) return c;
        }
        return {};
    };
    const pf::Node* popupRoot = popup_.GetPopup();
    const int popupOrder = popupRoot ? CanvasOrder(popupRoot) : 0;
    for (const pf::RaycastHit& hit : engine_.events.GraphicsAt(screen)) {
        const pf::Graphic* g = hit.graphic;
        // Only the card's picture and its plates count; its arrow reaches over other cards.
        if (!dynamic_cast<const pf::Image*>(g) && !dynamic_cast<const pf::Text*>(g)) continue;
        if (pf::NodeRef card = listed(hit.node.get())) return card;
        if (g->raycastTarget) return {};  // something to touch lies over the cards here
        if (CanvasOrder(hit.node.get()) >= popupOrder && g->color.a > 0.05f) return {};  // a popup covers them
    }
    return {};
}

bool CardPreview::CanHold(pf::Vec2 screen, const pf::NodeRef&) {
    candidate = popup_.IsMenuOpen() ? pf::NodeRef() : CardAt(screen);
    pressY = screen.y;
    return bool(candidate);
}

void CardPreview::ShowHold() {
    const pf::Node* card = candidate.get();
    const ScCard* sc = card ? card->Get<ScCard>() : nullptr;
    if (!sc) return;  // gone since the press
    const CardLists& gm = lists_;
    // The player knows their own cards; the computer's hidden ones show their back.
    bool theirs = false;
    for (const CardList* l : {&gm.GetComputerCardList(), &gm.GetComputerCardBatchList(), &gm.GetComputerCardGraveList()})
        for (const pf::NodeRef& c : *l) theirs = theirs || c.get() == card;
    faceShown = !theirs || IsFaceUp(card);
    image->Get<pf::Image>()->sprite = faceShown ? assets_.GetPrefSpCard(sc->index) : assets_.GetPrefSpCardB();
    // A hidden card shows its back and says only that it is hidden.
    const script::CardInfo* info = nullptr;
    for (const auto& c : *catalogue)
        if (c.index == sc->index) info = &c;
    const bool texts = faceShown && info;
    txName->Get<pf::Text>()->text = texts ? info->name : kHiddenName;
    txInfo->Get<pf::Text>()->text = texts ? InfoLine(*info) : kHiddenInfo;
    txEffect->Get<pf::Text>()->text = texts ? info->effect : "";
    const pf::Vec2 canvas = engine_.CanvasSize();
    panel->SetAnchoredPosition({0, pressY > canvas.y * 0.5f ? kOffsetFromMiddle : -kOffsetFromMiddle});
    shownIndex = sc->index;
    shownSerial = sc->serial;
    root->SetActive(true);
}

void CardPreview::EndHold() {
    if (root) root->SetActive(false);
    candidate = {};
}

nlohmann::json CardPreview::Fact() const {
    if (!root || !root->ActiveSelf()) return nullptr;
    return {{"card", shownIndex}, {"id", shownSerial}, {"face_up", faceShown}};
}

}  // namespace duel
