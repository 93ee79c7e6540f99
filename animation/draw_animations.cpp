// Draw animations: dealing and drawing cards out of a deck, the glide and the half-turn.
#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "assets/sound_manager.h"
#include "board/ui_manager.h"
#include "core/card.h"
#include "core/card_faces.h"
#include "core/card_lists.h"
#include "core/duel_events.h"
#include "platform/engine.h"

namespace duel {

namespace {

constexpr float kSamePoint = 0.00001f;
bool Same(Point a, Point b) { return pf::Distance(a, b) < kSamePoint; }
Point PosOf(const pf::Node* n) { return n->LocalPosition().xy(); }
float AngleY(const pf::Node* n) { return n->LocalEulerRead().y; }

}  // namespace

pf::Routine ScAnimationManager::DrawCard(pf::Observer observer, int player, std::vector<int> spCard, int drawCardCount,
                                         float drawDelay) {
    CardLists& gm = lists_;
    CardList& hand = gm.HandOf(player);
    const int prev = int(hand.size());
    const Point deck = ui_.Layout().GetBatchCardPosition(player != 0 ? 1 : 0, player != 0 ? 0 : 9);
    std::vector<pf::NodeRef> made;
    int order = -11;
    for (int i = 0; i < drawCardCount; ++i, order -= 2) {
        pf::NodeRef card = engine_.Instantiate(*assets_.Prefab(Pref::Card), ui_.Layout().GetBoard());
        card->SetLocalPosition({deck.x, deck.y, 0});
        SetFaceOrders(card.get(), order + 1, order);
        if (i < int(spCard.size())) {
            CardPart(card.get(), "imgCard/imgBack")->Get<pf::Image>()->sprite = assets_.GetPrefSpCard(spCard[size_t(i)]);
            CardOf(card, "DrawCard").index = spCard[size_t(i)];
        }
        CardPart(card.get(), "imgCard")->SetLocalScale(player != 0 ? pf::Vec3{-1, -1, 1} : pf::Vec3{1, 1, 1});
        gm.AddList(hand, card);
        made.push_back(card);
    }
    if (prev > 0) {
        // Cards joining a hand: only the new ones glide; the routine does not wait for them.
        const int now = int(hand.size());
        for (int k = prev; k < now; ++k) {
            co_await pf::Wait(drawDelay);
            // A state entered meanwhile in test mode (a jump, the T key) clears the hand and deals
            // its own: the cards of this draw went with it.
            if (k >= int(hand.size())) break;
            engine_.scheduler.Start(DrawAnimation(player, hand[size_t(k)], ui_.Layout().GetCardPosition(player, now, k), 5.0f),
                                      "glide");
        }
        observer.Report(true);
        co_return;
    }
    // A fresh hand: each card glides to its place; the last glide is waited for.
    for (int i = 0; i < drawCardCount; ++i) {
        co_await pf::Wait(drawDelay);
        pf::Routine glide = DrawAnimation(player, made[size_t(i)], ui_.Layout().GetCardPosition(player, drawCardCount, i), 5.0f);
        if (i == drawCardCount - 1) co_await std::move(glide);
        else engine_.scheduler.Start(std::move(glide), "glide");
    }
    for (auto& card : made) {
        if (!card) break;  // a card destroyed meanwhile: it and the later ones are not recorded
        const Point p = PosOf(card.get());
        card->SetParent(ui_.Layout().GetCardLayout(player != 0 ? 1 : 0), true);
        ui_.Layout().AddTempCardPosition(p);
    }
    observer.Report(true);
}

namespace {

// A card flying from a point to a point is filed where it lands: the graveyard, the deck (kept
// with the temporary objects) or the hand. When the routine is stopped before the card is filed
// (a state change cancels it mid-flight), the card lands at once, so it never ends up in no list.
struct Landing {
    pf::Engine& engine;
    CardLists& gm;
    ScUIManager& ui;
    pf::NodeRef card;
    int side;
    Point destination;
    bool landed = false;

    void Land() {
        landed = true;
        if (Same(destination, ui.Layout().GetBatchCardPosition(side, side ? 5 : 4))) gm.AddGraveList(side, card);
        else if (Same(destination, ui.Layout().GetBatchCardPosition(side, side ? 0 : 9))) {
            gm.GetTempObjList().push_back(card);
            gm.TraceCardMove(card, "deck", side);
        } else {
            gm.HandOf(side).push_back(card);
            gm.TraceCardMove(card, "hand", side);
        }
    }
    Landing(pf::Engine& e, CardLists& g, ScUIManager& u, pf::NodeRef c, int s, Point d)
        : engine(e), gm(g), ui(u), card(std::move(c)), side(s), destination(d) {}
    Landing(const Landing&) = delete;
    Landing& operator=(const Landing&) = delete;
    // The card still exists only while the scene does, and with it the managers. A destructor
    // must not throw: a fault while filing the card is logged as any step's fault is.
    ~Landing() {
        if (landed || !card) return;
        try {
            card->SetLocalPosition({destination.x, destination.y, card->LocalPosition().z});
            Land();
        } catch (const std::exception& e) {
            engine.log.Write(std::string("fault in landing a card: ") + e.what());
        }
    }
};

}  // namespace

pf::Routine ScAnimationManager::DrawCard(pf::Observer observer, int player, int spCard, Point startPos,
                                         Point destination, bool isEndDraw, float drawDelay) {
    pf::NodeRef card = engine_.Instantiate(*assets_.Prefab(Pref::Card), ui_.Layout().GetBoard());
    Landing landing(engine_, lists_, ui_, card, player != 0 ? 1 : 0, destination);
    card->SetLocalPosition({startPos.x, startPos.y, 0});
    if (spCard != -1) {
        CardPart(card.get(), "imgCard/imgBack")->Get<pf::Image>()->sprite = assets_.GetPrefSpCard(spCard);
        CardOf(card, "DrawCard").index = spCard;
        CardPart(card.get(), "imgCard")->SetLocalScale(player != 0 ? pf::Vec3{-1, -1, 1} : pf::Vec3{1, 1, 1});
    }
    if (player != 0) SetFaceDown(card.get());
    else if (Same(startPos, ui_.Layout().GetBatchCardPosition(0, 4))) SetFaceUp(card.get());
    else SetFaceDown(card.get());
    co_await pf::Wait(drawDelay);
    pf::Routine glide = DrawAnimation(player, card, destination, 5.0f);
    if (isEndDraw) co_await std::move(glide);
    else engine_.scheduler.Start(std::move(glide), "glide");
    landing.Land();
    observer.Report(true);
}

pf::Routine ScAnimationManager::DrawAnimation(int player, pf::NodeRef card, Point destination, float drawSpeed) {
    if (player == 0) engine_.scheduler.Start(RotateCard(0, card, destination), "half-turn");
    else if (player == 1 && Same(destination, ui_.Layout().GetBatchCardPosition(1, 5)))
        engine_.scheduler.Start(RotateCard(1, card, destination), "half-turn");
    sound_.OneShotSFX_DrawCard(0);
    for (;;) {
        if (!card) co_return;
        const pf::Vec3 pos = card->LocalPosition();
        if (pf::Distance(pos.xy(), destination) <= 0.5f) {
            card->SetLocalPosition({destination.x, destination.y, pos.z});
            co_return;
        }
        const float t = pf::Clamp01(drawSpeed * float(engine_.clock.deltaTime));
        const Point p = pf::Lerp(pos.xy(), destination, t);
        card->SetLocalPosition({p.x, p.y, pos.z});
        co_await pf::NextFrame();
    }
}

pf::Routine ScAnimationManager::RotateCard(int player, pf::NodeRef card, Point destination) {
    if (!card) co_return;
    CardLists& gm = lists_;
    pf::Node* img = CardPart(card.get(), "imgCard");
    pf::NodeRef imgRef = img->GetRef();
    if (player == 0 && Same(destination, ui_.Layout().GetBatchCardPosition(0, 9))) {
        // Into the player's deck: from face up to face down at the middle of the turn.
        SetFaceUp(card.get());
        img->SetLocalEuler({0, 180, 0});
        engine_.tweens.RotateLocal(img, {0, 0, 0}, 0.5);
        for (;;) {
            if (!card || !imgRef) co_return;
            if (AngleY(imgRef.get()) > 90.0f) {
                co_await pf::NextFrame();
                continue;
            }
            SetFaceDown(card.get());
            co_return;
        }
    }
    const bool toPlayerGrave = player == 0 && Same(destination, ui_.Layout().GetBatchCardPosition(0, 4));
    const bool toComputerGrave = player != 0 && Same(destination, ui_.Layout().GetBatchCardPosition(1, 5));
    auto G = [&gm] { return int(gm.GetCardGraveList().size()); };
    auto H = [&gm] { return int(gm.GetComputerCardGraveList().size()); };
    if (toPlayerGrave) {
        SetFaceOrders(card.get(), PileLevel(G()) - 9, PileLevel(G()) - 10);
    } else if (toComputerGrave) {
        SetFaceOrders(card.get(), PileLevel(H()) - 9, PileLevel(H()) - 10);
        img->SetLocalScale({-1, -1, 1});
    } else {
        SetFaceDown(card.get());
    }
    engine_.tweens.RotateLocal(img, {0, 180, 0}, 0.5);
    for (;;) {
        if (!card || !imgRef) co_return;
        if (AngleY(imgRef.get()) < 90.0f) {
            co_await pf::NextFrame();
            continue;
        }
        if (toPlayerGrave) {
            SetFaceOrders(card.get(), PileLevel(G()) - 10, PileLevel(G()) - 9);
            imgRef->SetLocalScale({-1, 1, 1});
            imgRef->SetLocalEuler({0, 0, 0});
        } else if (toComputerGrave) {
            SetFaceOrders(card.get(), PileLevel(H()) - 10, PileLevel(H()) - 9);
            imgRef->SetLocalScale({-1, -1, 1});
        } else {
            SetFaceUp(card.get());
            imgRef->SetLocalScale(player == 0 ? pf::Vec3{-1, 1, 1} : pf::Vec3{1, 1, 1});
            imgRef->SetLocalEuler({0, 0, 0});
        }
        co_return;
    }
}

pf::Routine ScAnimationManager::CardDraw_Vertical(pf::Observer observer, int player, std::vector<int> spCard,
                                                  float delay) {
    CardLists& gm = lists_;
    const int c = pf::At(spCard, 0, "CardDraw_Vertical cards");
    const Point deck = ui_.Layout().GetBatchCardPosition(player != 0 ? 1 : 0, player != 0 ? 0 : 9);
    pf::NodeRef card = engine_.Instantiate(*assets_.Prefab(Pref::Card), ui_.Layout().GetBoard());
    CardPart(card.get(), "imgCard/imgBack")->Get<pf::Image>()->sprite = assets_.GetPrefSpCard(c);
    CardOf(card, "CardDraw_Vertical").index = c;
    card->SetLocalPosition({deck.x, deck.y, 0});
    gm.AddList(gm.GetCardList(), card);
    co_await DrawAnimation(player, card, {deck.x, deck.y - 300}, 4.0f);
    co_await pf::Wait(delay);
    card->SetParent(ui_.Layout().GetCardLayout(player != 0 ? 1 : 0), true);
    observer.Report(true);
}

}  // namespace duel
