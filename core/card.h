// The card component: a card's identity and board attributes. Its drag and drop is the board's
// business: the card hands each drag event to the CardDrag the controller object names.
#pragma once

#include <cstdint>

#include "core/duel_types.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace duel {

class ScCard;

// What a hand card's drag does, implemented above the cards (animation/card_drag.h).
class CardDrag {
public:
    virtual ~CardDrag() = default;
    virtual bool Draggable(const ScCard& card) const = 0;
    virtual void BeginDrag(ScCard& card, const pf::PointerData& e) = 0;
    virtual void Drag(ScCard& card, const pf::PointerData& e) = 0;
    virtual void EndDrag(ScCard& card, const pf::PointerData& e) = 0;
};

class ScCard : public pf::ComponentOf<ScCard>, public pf::DragHandler {
public:
    static constexpr const char* kTypeName = "ScCard";

    ScCard() = default;
    // A copy keeps the data the template carries, not the looked-up drag or a running drag.
    ScCard(const ScCard& o)
        : pf::ComponentOf<ScCard>(o), index(o.index), dropPosNum(o.dropPosNum), originPosNum(o.originPosNum), atk(o.atk),
          isBatch(o.isBatch), isDef(o.isDef) {}

    // A hand card with a target slot; any other card ignores a drag.
    bool Draggable() const;
    void OnBeginDrag(const pf::PointerData& e) override;
    void OnDrag(const pf::PointerData& e) override;
    void OnEndDrag(const pf::PointerData& e) override;

    // Fields other components read and write directly.
    int index = 0;
    int dropPosNum = -1;
    int originPosNum = -1;
    int atk = 0;
    bool isDrag = false;
    bool isBatch = false;
    bool isDef = false;
    Point dragStart{};     // where the card was picked up

    pf::NodeRef menu;
    pf::Ref<pf::Image> img;
    pf::NodeRef arrow;
    // Tells card objects apart (two copies of one card share an index): numbered as they start.
    uint64_t serial = 0;

    // A rejected card's face gliding back to its hand place.
    bool Gliding() const { return glide.IsPlaying(); }
    static constexpr double kGlideSeconds = 0.2;
    pf::TweenHandle glide;
    pf::Vec3 glideRest{};  // the face's own place on the card

protected:
    void Awake() override;  // the start-up lookups

private:
    CardDrag* drag = nullptr;
};

// The component on the controller object through which scene objects find what they report to.
class ScController : public pf::ComponentOf<ScController> {
public:
    static constexpr const char* kTypeName = "ScController";
    CardDrag* cardDrag = nullptr;
};

// The card component of a card object, or a fault naming the place when it has none.
ScCard& CardOf(const pf::NodeRef& card, const char* where);

}  // namespace duel
