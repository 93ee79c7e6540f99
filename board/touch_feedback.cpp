// Feedback on the player's touches: a nudge towards what the tutorial waits for when a touch
// lands on nothing that answers, and the border on the slot a dragged card is over.
#include <cmath>

#include "assets/asset_manager.h"
#include "assets/sound_manager.h"
#include "board/touch_feedback.h"
#include "board/board_layout.h"
#include "core/card.h"
#include "core/card_lists.h"
#include "core/duel_events.h"
#include "platform/arrow.h"
#include "platform/engine.h"
#include "script/popup_manager.h"

namespace duel {

namespace {

constexpr double kPulseHalf = 0.2;  // out and back: the nudge lasts 0.4 s
constexpr float kMarkerGrowth = 1.3f;
constexpr float kArrowGrowth = 1.7f;
constexpr float kControlGrowth = 1.08f;
constexpr float kCardGrowth = 1.1f;

bool Touchable(const pf::Node* n) {
    const auto* g = n->Get<pf::Graphic>();
    return g && g->raycastTarget && n->ActiveInHierarchy();
}

// A button that would do something when clicked.
bool Answers(const pf::Node* n) {
    const auto* b = n->Get<pf::Button>();
    return b && b->IsActiveAndEnabled() && b->ListenerCount() > 0;
}

// Scale out by `growth` and back.
pf::TweenHandle PulseScale(pf::TweenSystem& tweens, pf::Node* n, float growth) {
    const pf::Vec3 s = n->LocalScale();
    return tweens.ScaleLocal(n, {s.x * growth, s.y * growth, s.z}, kPulseHalf, pf::Ease::OutQuad).SetLoops(2, true);
}

// The arrow's dashes and head grow thicker and brighter and back; its ends stay where they are.
void PulseArrow(pf::TweenSystem& tweens, pf::Node* n) {
    auto* arrow = n->Get<pf::CurvedArrow>();
    if (!arrow) return;
    const pf::NodeRef ref = n->GetRef();
    const float width = arrow->width, headLength = arrow->headLength, headWidth = arrow->headWidth;
    const pf::Color colour = arrow->color;
    tweens
        .Value(n, 1.0f, kArrowGrowth,
               kPulseHalf,
               [ref, width, headLength, headWidth, colour](float k) {
                   auto* a = ref ? ref->Get<pf::CurvedArrow>() : nullptr;
                   if (!a) return;
                   a->width = width * k;
                   a->headLength = headLength * k;
                   a->headWidth = headWidth * k;
                   const float w = (k - 1.0f) / (kArrowGrowth - 1.0f) * 0.6f;  // towards white
                   a->color = {colour.r + (1 - colour.r) * w, colour.g + (1 - colour.g) * w,
                               colour.b + (1 - colour.b) * w, colour.a};
               })
        .SetLoops(2, true);
}

}  // namespace

// ---- What the tutorial waits for ----

void TouchFeedback::ShowAsHighlight(pf::Node& marker) {
    for (const char* part : {"marker_ring", "marker_hand"})
        if (pf::Node* n = marker.FindPath(part)) n->SetActive(false);
    if (pf::Node* frame = marker.FindPath("marker_frame")) frame->SetActive(true);
}

bool TouchFeedback::IsTouchMarker(const pf::Node& marker) {
    const pf::Node* hand = marker.FindPath("marker_hand");
    return hand && hand->ActiveSelf();
}

std::vector<TouchFeedback::Prompt> TouchFeedback::Awaited() const {
    std::vector<Prompt> out;
    const CardLists& gm = lists_;
    // The touch markers on screen (a highlight is none).
    const std::string marker = assets_.Prefab(Pref::AnimationCard)->Name();
    for (const pf::NodeRef& obj : gm.GetTempObjList())
        if (obj && obj->Name() == marker && obj->ActiveInHierarchy() && IsTouchMarker(*obj))
            out.push_back({Prompt::Marker, obj, "marker on " + Describe(Under(obj->WorldPosition())), -1, -1});
    // The hint arrows shown on the player's cards (the computer's show its own attacks).
    for (const CardList* list : {&gm.GetCardList(), &gm.GetCardBatchList()})
        for (const pf::NodeRef& c : *list) {
            const ScCard* sc = c ? c->Get<ScCard>() : nullptr;
            if (sc && sc->arrow && sc->arrow->ActiveInHierarchy())
                out.push_back({Prompt::Arrow, sc->arrow, "arrow on " + Describe(c.get()), -1, -1});
        }
    // The popups' own touch targets: the script box, the deck choice, the restart.
    if (pf::Node* root = popup_.GetPopup(); root && root->ActiveInHierarchy()) {
        std::vector<pf::Node*> open{root};
        while (!open.empty()) {
            pf::Node* n = open.back();
            open.pop_back();
            if (!n->ActiveSelf()) continue;
            if (Touchable(n) && Answers(n)) out.push_back({Prompt::Control, n->GetRef(), n->Name(), -1, -1});
            for (auto it = n->Children().rbegin(); it != n->Children().rend(); ++it) open.push_back(it->get());
        }
    }
    if (!out.empty()) return out;
    // Nothing points the way: what is armed on the board is awaited itself.
    for (int p = 0; p < 2; ++p)
        for (int s = 0; s < ScConst::BATCH_CARD_COUNT; ++s) {
            pf::Node* slot = layout_.GetBatchCard(p, s);
            if (Touchable(slot) && Answers(slot)) out.push_back({Prompt::Slot, slot->GetRef(), Describe(slot), p, s});
        }
    // A card counts by its button: a hit target left on after its step (a card played, a card
    // moving on) is no prompt, and a card to be dragged always shows its arrow.
    const CardList* lists[] = {&gm.GetCardList(),          &gm.GetComputerCardList(), &gm.GetCardBatchList(),
                               &gm.GetComputerCardBatchList(), &gm.GetCardGraveList(),  &gm.GetComputerCardGraveList()};
    for (const CardList* list : lists)
        for (const pf::NodeRef& c : *list)
            if (c && Touchable(c.get()) && Answers(c.get())) out.push_back({Prompt::Card, c, Describe(c.get()), -1, -1});
    return out;
}

const pf::Node* TouchFeedback::Under(pf::Vec3 world, const pf::Node* except) const {
    // A card or a slot holds the point within its card-sized rect; cards lie over the slots.
    auto holds = [world, except](const pf::Node* n) {
        if (!n || n == except || !n->ActiveInHierarchy()) return false;
        const pf::Vec3 c = n->WorldPosition();
        const pf::Vec2 half = n->Size() * 0.5f;
        return std::fabs(world.x - c.x) <= half.x && std::fabs(world.y - c.y) <= half.y;
    };
    const CardLists& gm = lists_;
    for (const CardList* list : {&gm.GetCardList(), &gm.GetCardBatchList(), &gm.GetComputerCardBatchList(),
                                 &gm.GetComputerCardList()})
        for (const pf::NodeRef& c : *list)
            if (holds(c.get())) return c.get();
    for (int p = 0; p < 2; ++p)
        for (int s = 0; s < ScConst::BATCH_CARD_COUNT; ++s)
            if (holds(layout_.GetBatchCard(p, s))) return layout_.GetBatchCard(p, s);
    return nullptr;
}

std::string TouchFeedback::Describe(const pf::Node* n) const {
    if (!n) return "nothing";
    for (int p = 0; p < 2; ++p)
        if (const pf::Node* slot0 = layout_.GetBatchCard(p, 0); slot0 && n->Parent() == slot0->Parent()) {
            const std::string side = p == 0 ? "" : "the computer's ";
            if (p == 0 && n->Name() == "9") return "the deck";
            return side + "slot " + n->Name();
        }
    const CardLists& gm = lists_;
    if (const ScCard* sc = n->Get<ScCard>()) {
        const std::string card = "card " + std::to_string(sc->index);
        const std::pair<const CardList*, const char*> lists[] = {
            {&gm.GetCardList(), " in the hand"},
            {&gm.GetComputerCardList(), " in the computer's hand"},
            {&gm.GetCardBatchList(), " on the board"},
            {&gm.GetComputerCardBatchList(), " on the computer's board"},
            {&gm.GetCardGraveList(), " in the graveyard"},
            {&gm.GetComputerCardGraveList(), " in the computer's graveyard"}};
        for (const auto& [list, where] : lists)
            for (const pf::NodeRef& c : *list)
                if (c.get() == n) return card + where;
        return card;
    }
    return n->Name();
}

// ---- The nudge ----

bool TouchFeedback::NudgeRunning() const { return engine_.clock.time < nudgeEnds; }

void TouchFeedback::Nudge(pf::Vec2 screen, const pf::NodeRef& touched, const pf::Node* dropped) {
    // The pause menu holds every touch while time stands still; one nudge at a time.
    if (popup_.IsMenuOpen() || NudgeRunning()) return;
    const std::vector<Prompt> awaited = Awaited();
    if (awaited.empty()) return;  // the tutorial waits for no touch now
    pf::TweenSystem& tweens = engine_.tweens;
    nlohmann::json what = nlohmann::json::array();
    for (const Prompt& p : awaited) {
        what.push_back(p.what);
        pf::Node* n = p.node.get();
        // A prompt already on the move is left to its own tween.
        if (!n || tweens.IsTweening(n)) continue;
        switch (p.kind) {
            case Prompt::Marker: PulseScale(tweens, n, kMarkerGrowth); break;
            case Prompt::Arrow: PulseArrow(tweens, n); break;
            case Prompt::Control: PulseScale(tweens, n, kControlGrowth); break;
            case Prompt::Card:
                if (pf::Node* face = n->FindPath("imgCard"); face && !tweens.IsTweening(face))
                    PulseScale(tweens, face, kCardGrowth);
                break;
            case Prompt::Slot: {
                // A slot is invisible: its border shows for the length of the pulse.
                pf::NodeRef border = engine_.Instantiate(*assets_.Prefab(Pref::BorderCard), layout_.GetBoard());
                border->SetAnchoredPosition(layout_.GetBatchCardPosition(p.player, p.slot));
                PulseScale(tweens, border.get(), kControlGrowth).OnComplete([border] {
                    if (border) border->Destroy();
                });
                break;
            }
        }
    }
    nudgeEnds = engine_.clock.time + 2 * kPulseHalf;
    // What the finger was on, a hit target or not (a card that does not lift, an empty slot); a
    // dropped card is not what it was dropped on.
    const pf::Vec2 canvas = engine_.CanvasSize();
    const pf::Node* on = touched ? touched.get() : Under({screen.x - canvas.x * 0.5f, canvas.y * 0.5f - screen.y, 0}, dropped);
    nlohmann::json event{{"touched", Describe(on)},
                         {"at", {std::round(double(screen.x) * 100) / 100, std::round(double(screen.y) * 100) / 100}},
                         {"awaits", what}};
    if (dropped) event["dropped"] = Describe(dropped);
    engine_.trace.Emit("hint", event);
    sound_.OneShotHint();
}

// ---- The drop highlight ----

void TouchFeedback::SetDropHighlight(pf::Node* card, int slot) {
    if (slot < 0) {
        if (dropHighlight && (!card || highlightCard.Is(card))) dropHighlight->Destroy();
        return;
    }
    if (!dropHighlight) dropHighlight = engine_.Instantiate(*assets_.Prefab(Pref::DropTarget), layout_.GetBoard());
    dropHighlight->SetAnchoredPosition(layout_.GetBatchCardPosition(ScConst::PLAYER, slot));
    highlightCard = card ? card->GetRef() : pf::NodeRef();
}

void TouchFeedback::TidyDropHighlight() {
    // A drag that ended without its drop (its card destroyed or switched off meanwhile) takes its
    // highlight with it.
    if (!dropHighlight) return;
    const ScCard* sc = highlightCard ? highlightCard->Get<ScCard>() : nullptr;
    if (!sc || !sc->isDrag || !engine_.events.Dragging()) dropHighlight->Destroy();
}

}  // namespace duel
