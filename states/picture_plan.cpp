#include "states/picture_plan.h"

#include <algorithm>
#include <set>

#include "assets/asset_manager.h"
#include "board/ui_manager.h"
#include "core/duel_tables.h"
#include "platform/node.h"
#include "platform/sprite_library.h"
#include "platform/ui.h"
#include "states/state_script.h"

namespace duel {

namespace {

using Pictures = std::vector<pf::SpriteRef>;

void AddOnce(Pictures& to, const pf::SpriteRef& s) {
    if (s && std::find(to.begin(), to.end(), s) == to.end()) to.push_back(s);
}
void AddAll(Pictures& to, const Pictures& from) {
    for (const auto& s : from) AddOnce(to, s);
}
bool Has(const Pictures& in, const pf::SpriteRef& s) { return std::find(in.begin(), in.end(), s) != in.end(); }

// The pictures of the images below `n`, shown or not; those below the subtrees named in `inside`
// go to `in`, the others to `out`.
void Collect(const pf::Node& n, const std::set<std::string>& inside, bool below, Pictures& in, Pictures& out) {
    below = below || inside.count(n.Name()) > 0;
    if (const auto* img = n.Get<pf::Image>()) AddOnce(below ? in : out, img->sprite);
    for (const auto& c : n.Children()) Collect(*c, inside, below, in, out);
}

}  // namespace

Pictures PicturePlan::TitlePictures() const {
    Pictures title, elsewhere, result;
    Collect(menu_, {"Title", "SelectDeck"}, false, title, elsewhere);
    AddOnce(result, assets_.prefSpBackground.empty() ? nullptr : assets_.prefSpBackground[0]);
    for (const auto& s : title)
        if (!Has(elsewhere, s)) AddOnce(result, s);
    return result;
}

Pictures PicturePlan::DeckPictures(int n) const {
    Pictures out;
    if (n < 0 || n > 1) return out;  // no deck of that number: no look of its own
    auto at = [](const Pictures& v, size_t i) { return i < v.size() ? v[i] : nullptr; };
    // As the deck's look sets them, the full-screen ones first: the first frame after the choice
    // shows them.
    AddOnce(out, at(assets_.prefSpBackground, n == 0 ? 1 : 3));
    AddOnce(out, at(n == 0 ? assets_.prefSpBoard : assets_.prefSpBoard2, 0));
    AddOnce(out, at(n == 0 ? assets_.prefSpBoard2 : assets_.prefSpBoard, 1));
    AddOnce(out, at(assets_.prefSpPhaseBorder, size_t(n)));
    AddOnce(out, at(assets_.prefSpPhaseIn, size_t(n)));
    // The faces of the cards its boards hold at some state, those its states show off the boards,
    // and the graveyard lesson's.
    std::set<int> cards(std::begin(kGraveyardLessonCards), std::end(kGraveyardLessonCards));
    for (const auto& perDeck : tables_.states)
        if (const auto& rebuild = perDeck[size_t(n)].rebuild)
            for (const DealCall& call : *rebuild) cards.insert(call.cards.begin(), call.cards.end());
    for (int state = 0; state < kStateCount; ++state)
        if (const DeckScript* record = States().For(state, n); record && record->faceOffBoard >= 0)
            cards.insert(record->faceOffBoard);
    for (int c : cards) AddOnce(out, c >= 0 ? at(assets_.prefSpCard, size_t(c)) : nullptr);
    return out;
}

std::vector<PicturePlan::Occasional> PicturePlan::OccasionalPictures(int deck) const {
    std::vector<Occasional> out;
    if (deck < 0 || deck > 1) return out;
    const pf::Node* victory = menu_.Find("imgVictory");  // on the restart offer
    const pf::Image* emblem = victory ? victory->Get<pf::Image>() : nullptr;
    auto add = [&out](const pf::SpriteRef& s, int state) {
        if (!s) return;
        auto it = std::find_if(out.begin(), out.end(), [&s](const Occasional& o) { return o.picture == s; });
        if (it == out.end()) out.push_back({s, {state}});
        else it->states.push_back(state);
    };
    for (int n = 0; n < kStateCount; ++n) {
        const DeckScript* record = States().For(n, deck);
        if (!record) continue;
        if (record->cutIn >= 0 && size_t(record->cutIn) < assets_.prefSpCutIn.size())
            add(assets_.prefSpCutIn[size_t(record->cutIn)], n);
        if (record->victory && emblem) add(emblem->sprite, n);
    }
    return out;
}

unsigned PicturePlan::OccasionalNear(int state, int deck, int lead) const {
    unsigned bits = 0;
    if (deck < 0 || deck > 1 || state <= 0) return bits;
    const auto& pictures = occasional_[size_t(deck)];
    for (size_t i = 0; i < pictures.size(); ++i)
        for (int shown : pictures[i].states)
            if (state >= shown - lead && state <= shown) bits |= 1u << i;
    return bits;
}

Pictures PicturePlan::OccasionalOf(int deck, unsigned bits) const {
    Pictures out;
    if (deck < 0 || deck > 1) return out;
    const auto& pictures = occasional_[size_t(deck)];
    for (size_t i = 0; i < pictures.size(); ++i)
        if (bits >> i & 1u) AddOnce(out, pictures[i].picture);
    return out;
}

Pictures PicturePlan::Managed() const {
    Pictures all = TitlePictures();
    AddOnce(all, assets_.prefSpBackground.size() > 1 ? assets_.prefSpBackground[1] : nullptr);
    AddAll(all, DeckPictures(0));
    AddAll(all, DeckPictures(1));
    AddAll(all, assets_.prefSpCard);  // a face no deck shows is decoded only if drawn
    for (int deck : {0, 1}) AddAll(all, OccasionalOf(deck, ~0u));
    return all;
}

Pictures PicturePlan::Needed(int state, int deck, bool titleNext) const {
    Pictures out;
    if (deck < 0 || state == 0) {
        // The title (whatever deck a jump left chosen), then the welcome text and the deck choice
        // on the first duel background and the board halves as they are (the last deck's, or the
        // scene's).
        out = TitlePictures();
        AddOnce(out, assets_.prefSpBackground.size() > 1 ? assets_.prefSpBackground[1] : nullptr);
        for (int side = 0; side < 2; ++side)
            if (const pf::Image* half = ui_.GetPlayerBoard(side)) AddOnce(out, half->sprite);
        return out;
    }
    out = DeckPictures(deck);
    if (state <= 3 || titleNext) AddAll(out, TitlePictures());
    AddAll(out, OccasionalOf(deck, OccasionalNear(state, deck, kOccasionalLead)));
    return out;
}

void PicturePlan::Start(pf::SpriteLibrary& sprites, const Pictures& shown, int state, int deck) {
    sprites_ = &sprites;
    for (int d = 0; d < 2; ++d) occasional_[d] = OccasionalPictures(d);
    held_ = Needed(state, deck, false);
    // A start in a state that shows an occasional picture decodes it with the first frame's.
    Pictures first = shown;
    AddAll(first, OccasionalOf(deck, OccasionalNear(state, deck, 0)));
    sprites.DecodeFirst(first);
    AddAll(first, held_);
    sprites.DecodeAhead(first, Managed());
    key_ = {std::min(state, 4), deck, false, OccasionalNear(state, deck, kOccasionalLead)};
}

void PicturePlan::Ahead(int deck) {
    if (!sprites_ || deck < 0 || deck > 1) return;
    Pictures ahead;
    for (const auto& s : DeckPictures(deck))
        if (!Has(held_, s)) {
            ahead.push_back(s);
            held_.push_back(s);
        }
    sprites_->DecodeOnly(ahead);
}

void PicturePlan::Update(int state, int deck, bool titleNext) {
    if (!sprites_) return;
    // Only a change of deck, of the title screens against the duel's, of the offer, or of the
    // occasional pictures the state is near counts.
    const Key key{std::min(state, 4), deck, titleNext, OccasionalNear(state, deck, kOccasionalLead)};
    if (key == key_) return;
    key_ = key;
    Pictures needed = Needed(state, deck, titleNext);
    Pictures soon, ahead, gone;
    const Pictures occasional = OccasionalOf(deck, ~0u);
    // An occasional picture goes before anything queued: a jump or a replay may reach the state
    // that shows it within a frame or two.
    for (const auto& s : needed)
        if (!Has(held_, s)) (Has(occasional, s) ? soon : ahead).push_back(s);
    for (const auto& s : Managed())
        if (!Has(needed, s)) gone.push_back(s);
    sprites_->Release(gone);
    sprites_->DecodeFirst(soon);
    sprites_->DecodeOnly(ahead);
    held_ = std::move(needed);
}

}  // namespace duel
