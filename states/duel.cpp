/*
 * Carries out the operations that state scripts are written in. Duel passes timing, state changes
 * and popups on to the game, the state scope and the popup manager, while its parts look up cards,
 * arm touches, present lessons and run longer plays. The parts reach one another through the Duel
 * they hold, and they work on the same card lists. Delayed calls, signalled routines and armed
 * buttons go through the state scope. A failed card lookup throws a script fault, so a wrong table
 * row stops the step instead of acting on another card.
 */
#include "states/duel.h"

#include <memory>

#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "assets/sound_manager.h"
#include "board/card_dealer.h"
#include "board/ui_manager.h"
#include "core/card.h"
#include "states/game_manager.h"
#include "states/state_scope.h"
#include "platform/arrow.h"
#include "platform/engine.h"
#include "script/data_manager.h"
#include "script/popup_manager.h"
#include "states/common_steps.h"

namespace duel {

// ---- The board as the states see it ----

BoardLayout& DuelBoard::Layout() const { return ui_.Layout(); }
TouchGate& DuelBoard::Touch() const { return ui_.Touch(); }
pf::NodeRef DuelBoard::Effect(Pref effect, int player, int slot, int soundIndex) const {
    return ui_.Effects().CreateEff(assets_.Prefab(effect), player, slot, soundIndex);
}
void DuelBoard::Border(int player, int slot) const { ui_.Effects().CreateBorderCard(player, slot); }
pf::NodeRef DuelBoard::Make(Pref prefab, pf::Node* parent) const { return engine_.Instantiate(*assets_.Prefab(prefab), parent); }
const pf::SpriteRef& DuelBoard::Face(int index) const { return assets_.GetPrefSpCard(index); }
void DuelBoard::MoveTo(pf::Node* node, Point to, double seconds) const {
    // The target's z is 0, so a node at another local depth is brought back to 0 during the move.
    engine_.tweens.MoveLocal(node, {to.x, to.y, 0}, seconds, pf::Ease::OutQuad);
}
void DuelBoard::TurnTo(pf::Node* node, float degrees, double seconds) const {
    // The target angles about x and y are 0, so a tilt on those axes is turned out along the way.
    engine_.tweens.RotateLocal(node, {0, 0, degrees}, seconds, pf::Ease::OutQuad);
}
void DuelBoard::ScaleTo(pf::Node* node, float scale, double seconds) const {
    engine_.tweens.ScaleLocal(node, {scale, scale, scale}, seconds, pf::Ease::OutQuad);
}
void DuelBoard::ShowTitle() const { ui_.SetMenu(ScConst::TITLE); }
void DuelBoard::ShowTouchText(bool shown) const { ui_.GetTxTouch()->GetNode()->SetActive(shown); }
void DuelBoard::TitleTouchOff() const { ui_.GetBtnTouch()->SetEnabled(false); }
pf::Routine DuelBoard::FadeToGame() const { return ui_.ActiveBG_Start(); }
// Makes the image fully transparent; it does not deactivate the node.
void DuelBoard::ClearFade() const { ui_.GetImgBG(1)->color = {0, 0, 0, 0}; }
void DuelBoard::PlaySound(int sound) const { sound_.OneShotSFX(sound); }

// ---- The duel ----

Duel::Duel(pf::Engine& engine, ScGameManager& game, CardLists& lists, CardDealer& dealer, StateScope& scope,
           ScPopupManager& popups, ScUIManager& ui, ScAnimationManager& anim, ScAssetManager& assets,
           ScDataManager& data, ScSoundManager& sound, const DuelTables& tables)
    : game_(game), lists_(lists), scope_(scope), popups_(popups), anim_(anim), tables_(tables),
      board(engine, ui, assets, sound), cards(*this, lists, data, dealer, anim, ui.Effects()),
      prompts(*this, scope, popups, lists, game), lessons(*this, popups, anim, tables), plays(*this, lists, anim) {}

// Read from the game at each call, so a delayed callback sees the state current when it runs, not
// the one in which it was scheduled.
int Duel::State() const { return game_.ScriptState(); }
const StateTables& Duel::Tables() const { return tables_.State(State(), game_.GetDeckType()); }
const StateTables& Duel::DeckTables(int deck) const { return tables_.State(State(), deck); }
void Duel::Respond() { game_.ResProc(State()); }
std::string Duel::Where() const { return "state " + std::to_string(State()); }

// Delays here are in milliseconds, while WaitNextState and DelayedPopup take seconds.
void Duel::After(double ms, std::function<void()> fn, const char* what) { scope_.After(ms, std::move(fn), what); }

void Duel::Signalled(const std::function<pf::Routine(pf::Observer)>& make, std::function<void()> then,
                     const char* what) {
    scope_.Signalled(make, std::move(then), what);
}

// Starts a routine without a follow-up; use Signalled when a step must wait for the routine's
// signal.
pf::RoutineHandle Duel::Plain(pf::Routine r, const char* what) { return scope_.Start(std::move(r), what); }
// The scope has one such place, so holding a second routine replaces the handle of the first.
void Duel::Hold(pf::RoutineHandle routine) { scope_.Coroutine() = std::move(routine); }
void Duel::Onward(const std::function<pf::Routine(pf::Observer)>& make, std::function<void()> then, const char* what) {
    scope_.Onward(make, std::move(then), what);
}
void Duel::NextState() { game_.NextState(); }
void Duel::EnterNextState() { game_.SetState(State() + 1); }
// The target is worked out at the call, not when the wait ends: called in state 13, it asks for
// state 14 whatever happens meanwhile.
pf::RoutineHandle Duel::WaitNextState(float seconds) { return game_.WaitSetState(State() + 1, seconds); }
pf::Routine Duel::WaitNextState(pf::Observer o, float seconds) { return game_.WaitSetState(o, State() + 1, seconds); }

void Duel::Show(int type, int arg) { popups_.ShowPopup(type, arg); }
void Duel::Close(int type) { popups_.ClosePopup(type); }
void Duel::ShowAt(double ms, int type, int arg) {
    After(ms, [this, type, arg] { popups_.ShowPopup(type, arg); }, "popup");
}
void Duel::Script(int block) { popups_.SetScript(block); }
// Binds the block when the delay has passed, so the text bound now stays in force until then.
// ScriptShownAt binds at once and delays just the popup.
void Duel::ScriptAt(double ms, int block) {
    After(ms, [this, block] {
        popups_.SetScript(block);
        popups_.ShowPopup(ScConst::POPUP_SCRIPT, ScConst::NO_ARG);
    }, "script popup");
}

void Duel::ScriptShownAt(int block, double ms) {
    Script(block);
    ShowAt(ms, ScConst::POPUP_SCRIPT);
}

pf::Routine Duel::DelayedPopup(int type, float seconds) { return popups_.DelayShowPopup(type, seconds); }
void Duel::ShowPopupLayer() { popups_.GetPopup()->SetActive(true); }

// ---- Lessons on the enlarged card ----

void DuelLessons::HideMark() {
    pf::Node* mark = popups_.GetMark();
    if (!mark) throw pf::ScriptFault("the scale-up card has no \"imgMark\"");
    mark->SetActive(false);
}

void DuelLessons::PlaceMark(const std::string& place) {
    // Mark places are named in the duel tables; an unknown name faults with the state number,
    // which points to the row to correct.
    const MarkPlace* m = tables_.Mark(place);
    if (!m) throw pf::ScriptFault(d_.Where() + ": no mark place \"" + place + "\"");
    popups_.PlaceMark(*m, true);
}

// Converts a board point to the scale-up popup's own coordinates by way of world space. If both
// are centred and unrotated, with the board at scale 1 and the popup at scale 2, board point (100,
// 50) becomes (50, 25).
Point DuelLessons::InScaleUp(Point p) const {
    const pf::Node* popup = popups_.GetPopupType(ScConst::POPUP_SCALE_UP);
    const pf::Vec3 world = d_.board.Layout().GetBoard()->WorldMatrix().Apply({p.x, p.y, 0});
    return popup->WorldMatrix().Inverse().Apply(world).xy();
}

float DuelLessons::ScaleUpScale() const { return popups_.GetPopupType(ScConst::POPUP_SCALE_UP)->LocalScale().x; }
pf::Node* DuelLessons::ScaleUpPopup() const { return popups_.GetPopupType(ScConst::POPUP_SCALE_UP); }
pf::Node* DuelLessons::ScaleUpImage() const { return popups_.GetImgScaleUpCard(); }

void DuelLessons::ScaleUp(Point from, float showDelay) {
    pf::Node* image = popups_.GetImgScaleUpCard();
    if (!image) throw pf::ScriptFault("the scale-up popup has no card image");
    pf::NodeRef ref = image->GetRef();
    // The start point is converted now, with the popup's present transform, and not when the
    // animation begins. The routine gets a node reference rather than the bare pointer.
    d_.Signalled([this, ref, from = InScaleUp(from), showDelay](pf::Observer o) {
        return anim_.ScaleUpCard(o, ref, from, {0, 350}, 4.5f, 0.5f, showDelay);
    }, nullptr, "scale-up presentation");
}

// Shows the enlarged card, then its script block on top. Both times count from this call, not from
// each other, so scriptMs should be the larger if the text is to follow the card.
void DuelLessons::LessonCard(int card, Point from, int block, double popupMs, double scriptMs) {
    d_.ShowAt(popupMs, ScConst::POPUP_SCALE_UP, card);
    // The animation waits as long as the popup does, but in seconds: a popupMs of 1500 gives 1.5.
    ScaleUp(from, float(popupMs / 1000.0));
    // Bound straight away although it is shown later, so another block bound in between would be
    // the one that appears.
    d_.Script(block);
    d_.ShowAt(scriptMs, ScConst::POPUP_SCRIPT, ScConst::ON_TOP);
}

void DuelLessons::HandLesson(int card, int block) {
    // `card` is the card's index in the catalogue, not its position in the hand. The enlargement
    // starts from where that card lies now.
    LessonCard(card, d_.cards.PlaceOf(d_.cards.Card(d_.Lists().GetCardList(), card, "the hand")), block);
}

// ---- Cards ----

int DuelCards::PositionOf(const CardList& list, int index, const char* listName) const {
    // A negative result means the card is not in the list. Faulting here lets Card use the
    // position as a subscript without a further check.
    const int p = lists_.GetFindIndexToList(list, index);
    if (p < 0) throw pf::ScriptFault(d_.Where() + ": no card " + std::to_string(index) + " in " + listName);
    return p;
}

// Searches by catalogue index, whereas At takes a position: with cards 7 and 2 in a list,
// Card(list, 2) and At(list, 1) give the same card.
pf::NodeRef DuelCards::Card(const CardList& list, int index, const char* listName) const {
    return list[size_t(PositionOf(list, index, listName))];
}

pf::NodeRef DuelCards::CardOnSlot(const CardList& list, int slot, const char* listName) const {
    // Empty entries are skipped, and the first card whose dropPosNum matches wins.
    for (const auto& c : list)
        if (c && CardOf(c, "slot lookup").dropPosNum == slot) return c;
    throw pf::ScriptFault(d_.Where() + ": no card on slot " + std::to_string(slot) + " in " + listName);
}

// Adds to pf::At a check for an entry that is present but empty, so callers can use the result
// without a null test.
pf::NodeRef DuelCards::At(const CardList& list, int position, const char* listName) const {
    const pf::NodeRef& c = pf::At(list, position, listName);
    if (!c) throw pf::ScriptFault(d_.Where() + ": the card at " + std::to_string(position) + " of " + listName + " is gone");
    return c;
}

ScCard& DuelCards::Of(const pf::NodeRef& card) const { return CardOf(card, "state script"); }
int DuelCards::AtkOf(int index) const { return data_.GetAtk(index); }
int DuelCards::DefOf(int index) const { return data_.GetDef(index); }
void DuelCards::Deal(int player, int totalCount, pf::Node* parent, const std::vector<int>& cards,
                     const std::vector<int>* slots) {
    dealer_.CreateNewCard(player, totalCount, parent, cards, slots);
}

// Runs the shown attack from 0 up to the card's catalogue value. It does not wait for the end, so
// the caller goes on while the number is still counting.
void DuelCards::CountUp(const pf::NodeRef& card) {
    const int atk = data_.GetAtk(Of(card).index);
    d_.Plain(anim_.ShowAtk(card, 0, atk, false, false, false), "count-up");
}

// Aims the arrow without showing it; ShowCardArrow does that. Aiming needs the curved-arrow
// component, while showing needs just the node.
void DuelCards::SetArrow(const pf::NodeRef& card, Point end) {
    pf::NodeRef arrow = Of(card).arrow;
    if (!arrow || !arrow->Get<pf::CurvedArrow>()) throw pf::ScriptFault(d_.Where() + ": a card has no \"Arrow\"");
    effects_.PointArrow(arrow.get(), end);
}

void DuelCards::ShowCardArrow(const pf::NodeRef& card, bool shown) {
    pf::NodeRef arrow = Of(card).arrow;
    if (!arrow) throw pf::ScriptFault(d_.Where() + ": a card has no \"Arrow\"");
    arrow->SetActive(shown);
}

// Takes the arrows listed for the current state and deck, so the result changes with the state in
// which it is called.
void DuelCards::ShowArrow() { effects_.ShowArrows(d_.Tables().arrows); }

// Goes through world space, so the answer is in board coordinates whatever parent the card has, be
// it the hand or the board.
Point DuelCards::PlaceOf(const pf::NodeRef& card) const {
    if (!card) throw pf::ScriptFault(d_.Where() + ": a card looked up for its place no longer exists");
    const pf::Vec3 world = card->WorldPosition();
    return d_.board.Layout().GetBoard()->WorldMatrix().Inverse().Apply(world).xy();
}

// ---- Markers and prompts ----

pf::NodeRef DuelPrompts::Marker(Point p, float dx, float dy) {
    // The layer is found before the marker is made, so a fault leaves no stray marker behind.
    pf::Node* layer = popups_.GetPopup()->FindPath("UI");
    if (!layer) throw pf::ScriptFault("the popup root has no child \"UI\"");
    pf::NodeRef marker = d_.board.Make(Pref::AnimationCard, layer);
    marker->SetAnchoredPosition({p.x + dx, p.y + dy});
    marker->SetLocalScale({1, 1, 1});
    // Listed as temporary so that a step clearing the list also removes markers nobody touched.
    lists_.GetTempObjList().push_back(marker);
    return marker;
}

// The slot's board position is used unchanged in the popup's "UI" layer, so the marker sits over
// the slot as long as the two share an origin and scale.
pf::NodeRef DuelPrompts::SlotMarker(int player, int slot, float dx, float dy) {
    return Marker(d_.board.Layout().GetBatchCardPosition(player, slot), dx, dy);
}

pf::NodeRef DuelPrompts::DeckMarker() {
    pf::NodeRef marker = d_.board.Make(Pref::AnimationCard, d_.board.Layout().GetBoard());
    marker->SetAnchoredPosition(d_.board.Layout().GetBatchCardPosition(ScConst::PLAYER, 9));
    // The canvas is optional; without one the marker keeps the order its parent gives it.
    if (auto* canvas = marker->Get<pf::Canvas>()) canvas->sortingOrder = 0;
    lists_.GetTempObjList().push_back(marker);
    return marker;
}

// The frame is an ordinary marker with a changed look, so it is cleared with the other temporary
// objects.
pf::NodeRef DuelPrompts::SlotHighlight(int player, int slot) {
    pf::NodeRef frame = SlotMarker(player, slot, 0, 0);
    TouchFeedback::ShowAsHighlight(*frame);
    return frame;
}

void DuelPrompts::Own(pf::NodeRef node) { scope_.Own(std::move(node)); }

void DuelPrompts::Arm(pf::Button& button, std::vector<std::function<void()>> listeners) {
    scope_.Arm(button, std::move(listeners));
}

void DuelPrompts::ArmListened(pf::Button& button, pf::Subscription listened) {
    scope_.ArmListened(button, std::move(listened));
}

void DuelPrompts::EndPrompts() { scope_.EndPrompts(); }

// Opens the slot to touch on the given side, then hands the listeners to the state scope. Each
// side has its own switch, and the listeners must close it again themselves, as those in
// CountedSlotTouches do.
void DuelPrompts::ArmSlot(int player, int slot, const std::vector<std::function<void()>>& listeners) {
    if (player == ScConst::PLAYER) d_.board.Touch().SetPossiblePlayerBatchCard(slot, true);
    else d_.board.Touch().SetPossibleComputerBatchCard(slot, true);
    pf::Button* b = d_.board.Layout().GetBatchCard(player, slot)->Get<pf::Button>();
    if (!b) throw pf::ScriptFault("board slot " + std::to_string(slot) + " has no button");
    scope_.Arm(*b, listeners);
}

// `i` is a position in the hand, not a catalogue index. An empty entry faults in At.
void DuelPrompts::HandCardTouch(int i, const std::vector<std::function<void()>>& listeners) {
    d_.board.Touch().SetTouchableCard(i, true);
    pf::NodeRef card = d_.cards.At(lists_.GetCardList(), i, "the hand");
    // A card that already has a button keeps it; the listeners of an earlier prompt on it went
    // with that prompt's state.
    pf::Button* b = card->Get<pf::Button>();
    if (!b) b = card->Add<pf::Button>();
    scope_.Arm(*b, listeners);
}

// The lists run in parallel: hand {0, 1} with slots {1, 2} pairs hand card 0 with slot 1 and card
// 1 with slot 2.
void DuelPrompts::DragSetUp(const std::vector<int>& hand, const std::vector<int>& slots) {
    d_.board.Touch().SetCardEnabled(true, hand, slots);
}

bool DuelPrompts::PlacementsDone() const { return game_.IsCompletedBatchCard(); }

// Arms one touch per entry and sets the touch limit to their number, so three entries give a limit
// of 3. The limit is set before the first slot is armed, so no touch can be counted against an
// older one.
void DuelPrompts::CountedSlotTouches(const std::vector<SlotTouch>& touches) {
    d_.board.Touch().SetMaxTouchCount(int(touches.size()));
    for (const SlotTouch& t : touches)
        ArmSlot(ScConst::PLAYER, t.slot, {
            [this, slot = t.slot] { d_.board.Touch().SetPossiblePlayerBatchCard(slot, false); },
            [marker = t.marker] {
                // An entry may come without a marker.
                if (marker) marker->Destroy();
            },
            [this, card = t.card] {
                // Looked up by catalogue index at the moment of the touch, because positions on
                // the board shift when another card leaves.
                d_.board.Touch().AddTouchCount(d_.cards.Card(lists_.GetCardBatchList(), card, "the player's board"));
            },
        });
}

void DuelPrompts::ReleaseTouches(const std::vector<ReleaseChoice>& choices) {
    std::vector<SlotTouch> touches;
    // Each marker travels with its own entry, so touching one slot removes that slot's marker and
    // leaves the others standing.
    for (const ReleaseChoice& c : choices) touches.push_back({c.slot, c.card, SlotMarker(ScConst::PLAYER, c.slot, c.dx, c.dy)});
    CountedSlotTouches(touches);
}

// ---- Plays over several steps ----

void DuelPlays::SpecialSummonEffect(int player, int slot) {
    pf::NodeRef eff = d_.board.Make(Pref::SpecialSummonEff, d_.board.Layout().GetBatchCardLayout(player, slot));
    // Being a child of the slot, the effect needs no x or y of its own.
    eff->SetLocalPosition({0, 0, -100});
    eff->SetLocalScale({150, 150, 150});
}

// Moves a row of cards from the computer's hand to its board. With first 3, count 2 and baseSlot
// 7, hand positions 3 and 4 go to slots 7 and 6 after 1.5 and 3.0 seconds. The placements are all
// started here, and the delays alone space them out. afterLast follows the last card; with a count
// of 0 it is not called.
void DuelPlays::ComputerSummonRun(int first, int count, int baseSlot, int sortCount, std::function<void()> afterLast) {
    // The cards are taken now: each placement takes its card out of the hand as it lands.
    std::vector<pf::NodeRef> cards;
    for (int k = 0; k < count; ++k) cards.push_back(d_.cards.At(lists_.GetComputerCardList(), first + k, "computer summon run"));
    // Shared by the callbacks, which run after this function has returned. Counting from 0 assumes
    // that the run's cards are the first on the computer's board.
    auto arrived = std::make_shared<int>(0);  // which board card counts up next
    for (int k = 0; k < count; ++k) {
        const bool last = k == count - 1;
        d_.Signalled(
            [this, card = cards[size_t(k)], slot = baseSlot - k, delay = 1.5f + 1.5f * float(k)](pf::Observer o) {
                return anim_.BatchCardToBoard(o, card, ScConst::COMPUTER, slot, delay, false);
            },
            [this, arrived, last, sortCount, afterLast] {
                // The card is fetched on arrival, since it joins the board list no earlier. Its
                // count-up may still be running when the next card lands.
                d_.cards.CountUp(d_.cards.At(lists_.GetComputerCardBatchList(), *arrived, "computer summon run: count-up"));
                if (!last) {
                    ++*arrived;
                    return;
                }
                // Sorting waits for the last card, so the hand closes up once instead of after
                // each placement.
                d_.board.Layout().SortCardUI(ScConst::COMPUTER, sortCount);
                if (afterLast) afterLast();
            },
            "computer summon run");
    }
}

// Prepares a draw that starts when the player touches the deck. Slot 9 is the deck's place, the
// same one DeckMarker uses.
void DuelPlays::DeckDrawOnTouch(const std::vector<std::function<void()>>& before, std::vector<int> cards, int nextBlock) {
    d_.board.Layout().SortCardUI(ScConst::PLAYER, 5);
    d_.board.Touch().SetPossibleDrawCard(true);
    d_.prompts.DeckMarker();
    pf::Button* b = d_.board.Layout().GetBatchCard(ScConst::PLAYER, 9)->Get<pf::Button>();
    if (!b) throw pf::ScriptFault("the deck slot has no button");
    // The caller's steps are copied and the draw is appended behind them, so closing the deck or
    // deleting the marker is listed first. Arm takes the whole list in one call.
    std::vector<std::function<void()>> listeners = before;
    listeners.push_back([this, cards, nextBlock] {
        // The draw is told to take three cards whatever the length of the list, so callers must
        // pass three. TurnOpening uses the list's own size instead.
        d_.Signalled([this, cards](pf::Observer o) { return anim_.DrawCard(o, ScConst::PLAYER, cards, 3, 0.25f); },
                     [this, nextBlock] {
                         d_.Script(nextBlock);
                         d_.Show(ScConst::POPUP_SCRIPT, ScConst::NO_ARG);
                     },
                     "three-card draw");
    });
    d_.prompts.Arm(*b, std::move(listeners));
}

// Finds the attacker by the first key the row gives: catalogue index, then position, then slot.
// Negative means not given, as 0 is a valid value: card -1 with place 0 takes the first card on
// the board, and with place -1 too, the card on row.slot.
pf::NodeRef DuelPlays::Attacker(const AttackRow& row, int player) const {
    const CardList& list = lists_.BoardOf(player);
    const char* name = player == ScConst::PLAYER ? "the player's board" : "the computer's board";
    if (row.card >= 0) return d_.cards.Card(list, row.card, name);
    if (row.place >= 0) return d_.cards.At(list, row.place, name);
    return d_.cards.CardOnSlot(list, row.slot, name);
}

void DuelPlays::Attack(const AttackRow& row, int player, std::function<void()> then, const char* what) {
    // Resolved now and not after row.delay, so attacks set up together keep their cards even if
    // the list changes while they wait.
    pf::NodeRef attacker = Attacker(row, player);
    d_.Signalled(
        [this, attacker, row, player](pf::Observer o) {
            return anim_.AttackToCard(o, attacker, player, row.hit, row.from, row.target, row.damage, row.delay);
        },
        std::move(then), what);
}

// Shows the attacker's arrow and arms its slot; the touch then hides the arrow, closes the slot,
// notes the chain step and starts the attack. `then` follows the attack's signal, not the touch.
void DuelPlays::ArmAttack(const AttackRow& row, std::function<void()> then) {
    CardList& list = lists_.GetCardBatchList();
    // A stored lookup keeps the position found now; otherwise the card is searched at each use.
    const int stored = row.stored ? d_.cards.PositionOf(list, row.card, "the player's board") : -1;
    // Used now to show the arrow and again on touch. A stored position holds good while the cards
    // before it stay: with position 1 stored, losing the card at 0 would make the lookup return
    // the one that was at 2. The search by index has no such condition.
    auto card = [this, &list, stored, row]() -> pf::NodeRef {
        return stored >= 0 ? d_.cards.At(list, stored, "the player's board")
                           : d_.cards.Card(list, row.card, "the player's board");
    };
    // A row without an arrow target leaves the arrow pointing where it did.
    if (row.arrow) d_.cards.SetArrow(card(), *row.arrow);
    d_.cards.ShowCardArrow(card(), true);
    const int slot = row.slot;
    d_.prompts.ArmSlot(ScConst::PLAYER, slot, {
        [this, card] { d_.cards.ShowCardArrow(card(), false); },
        [this, slot] { d_.board.Touch().SetPossiblePlayerBatchCard(slot, false); },
        [this, step = row.step] {
            // A negative step means the row has none, and chainStep keeps its value.
            if (step >= 0) d_.chainStep = step;
        },
        [this, card, row, then] {
            // Fetched before the routine is made, which then holds the card itself and does not
            // depend on its place in the list.
            pf::NodeRef attacker = card();
            d_.Signalled(
                [this, attacker, row](pf::Observer o) {
                    // No delay, as the touch itself starts the attack; row.delay is used by
                    // Attack.
                    return anim_.AttackToCard(o, attacker, ScConst::PLAYER, row.hit, row.from, row.target, row.damage, 0.0f);
                },
                then, "attack");
        },
    });
}

// Opens a turn on a fixed timetable counted from this call: the turn banner at 1 s, the draw phase
// at 3.5 s and the cards at 5.5 s. A negative mainMs leaves out the main phase banner, and a
// negative nextMs leaves the move to the next state to the caller. Neither waits for the draw, so
// nextMs must allow for its length.
void DuelPlays::TurnOpening(int side, std::vector<int> cards, double mainMs, double nextMs) {
    d_.ShowAt(1000, ScConst::POPUP_PLAYER_TURN, side);
    d_.ShowAt(3500, ScConst::POPUP_PHASE, ScConst::DRAW_PHASE);
    d_.After(5500, [this, side, cards] {
        d_.Plain(anim_.DrawCard(pf::Observer{}, side, cards, int(cards.size()), 0.25f), "the turn's draw");
    }, "the turn's draw");
    if (mainMs >= 0) d_.ShowAt(mainMs, ScConst::POPUP_PHASE, ScConst::MAIN_PHASE);
    if (nextMs >= 0) d_.After(nextMs, [this] { d_.NextState(); }, "next state");
}

}  // namespace duel

// ---- Shared steps ----

namespace duel {

void NextState(Duel& d) { d.NextState(); }

// The unnamed block number is there to fit the signature of an end step.
void HideAndNextState(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.NextState();
}

void HideAndNextStateLater(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    // A delay of 0 still goes through the scheduler, so the step that called this finishes before
    // the state changes.
    d.After(0, [&d] { d.NextState(); }, "next state");
}

void ReleaseHand(Duel& d) {
    CardList& hand = d.Lists().GetCardList();
    const int c = int(hand.size());
    // Every card is moved to the board before the first is placed. At faults on an empty entry, so
    // the second loop can use the list directly.
    for (int i = 0; i < c; ++i) d.cards.At(hand, i, "the hand")->SetParent(d.board.Layout().GetBoard(), true);
    for (int i = 0; i < c; ++i) {
        pf::Node* card = hand[size_t(i)].get();
        // Centred anchors and pivot come before the position, so that the same coordinates mean
        // the same place for each card, whatever anchors it had in the hand.
        card->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        card->SetPivot({0.5f, 0.5f});
        // Places run from 0 to 4; a sixth card faults here after the first five have been placed.
        if (i >= 5) throw pf::ScriptFault(d.Where() + ": no hand place " + std::to_string(i) + " for a released card");
        card->SetAnchoredPosition(d.board.Layout().GetCardPosition(ScConst::PLAYER, 5, i));
    }
}

void ReleaseTouchedCard(Duel& d, const pf::NodeRef& card) {
    // The index is read now, and the routine gets this number rather than the card. It also refers
    // to the Duel, which must outlive it.
    const int index = d.cards.Of(card).index;
    d.Signalled([&d, index](pf::Observer o) {
        return d.Anim().Sacrifice(o, ScConst::PLAYER, &d.Lists().GetCardBatchList(), index, 0.5f);
    }, nullptr, "release");
}

}  // namespace duel
