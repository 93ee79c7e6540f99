// The context every state step receives: `Duel`, with the state machine's verbs (position, time,
// popups and script), and its facets for the rest of what the state scripts share (the board,
// card lookups, prompts, lessons on the enlarged card, plays over several steps). Each facet
// holds only the collaborators it uses; the managers themselves stay hidden from the states.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/card_lists.h"
#include "core/duel_tables.h"
#include "core/duel_types.h"
#include "core/sc_const.h"
#include "platform/scheduler.h"
#include "platform/texture.h"

namespace pf {
class Button;
class Engine;
}

namespace duel {

class ScCard;
class ScGameManager;
class ScPopupManager;
class ScUIManager;
class ScAnimationManager;
class ScAssetManager;
class ScDataManager;
class ScSoundManager;
class CardDealer;
class StateScope;
class BoardLayout;
class TouchGate;
class BoardEffects;
class Duel;
enum class Pref;

// What the states use of the board and its screens: the slots and hands, the touch gate, the
// effects on slots, copies of templates and their tweens, and the one-off steps of the title and
// the fades.
class DuelBoard {
public:
    DuelBoard(pf::Engine& engine, ScUIManager& ui, const ScAssetManager& assets, ScSoundManager& sound)
        : engine_(engine), ui_(ui), assets_(assets), sound_(sound) {}
    BoardLayout& Layout() const;
    TouchGate& Touch() const;
    // An effect on a player's slot (soundIndex -1 is silent), and a frame around a slot taken
    // away with the duel's temporary objects.
    pf::NodeRef Effect(Pref effect, int player, int slot, int soundIndex) const;
    void Border(int player, int slot) const;
    // A copy of a template made under `parent`.
    pf::NodeRef Make(Pref prefab, pf::Node* parent) const;
    // The face picture of card `index`.
    const pf::SpriteRef& Face(int index) const;
    // A node's local position, rotation about the back axis or uniform scale tweened there (out-quad).
    void MoveTo(pf::Node* node, Point to, double seconds) const;
    void TurnTo(pf::Node* node, float degrees, double seconds) const;
    void ScaleTo(pf::Node* node, float scale, double seconds) const;
    // The title screen, its "touch" text shown or hidden, and the title's button switched off.
    void ShowTitle() const;
    void ShowTouchText(bool shown) const;
    void TitleTouchOff() const;
    // The fade from the title into the game screen (a routine), and the second fade image cleared.
    pf::Routine FadeToGame() const;
    void ClearFade() const;
    void PlaySound(int sound) const;

private:
    pf::Engine& engine_;
    ScUIManager& ui_;
    const ScAssetManager& assets_;
    ScSoundManager& sound_;
};

// The cards as the states look them up: by card index, position or slot in a list (a missing one
// is a fault naming the state and the list), their values, where they stand, and their arrows.
class DuelCards {
public:
    DuelCards(Duel& d, CardLists& lists, ScDataManager& data, CardDealer& dealer, ScAnimationManager& anim,
              BoardEffects& effects)
        : d_(d), lists_(lists), data_(data), dealer_(dealer), anim_(anim), effects_(effects) {}
    // The card of a list by card index, or a fault naming the state and the list.
    pf::NodeRef Card(const CardList& list, int index, const char* listName) const;
    int PositionOf(const CardList& list, int index, const char* listName) const;
    // The card of a board list standing on a slot, or a fault.
    pf::NodeRef CardOnSlot(const CardList& list, int slot, const char* listName) const;
    pf::NodeRef At(const CardList& list, int position, const char* listName) const;
    ScCard& Of(const pf::NodeRef& card) const;
    // The point of board space where a card is on screen now, whatever its parent (a hand card
    // may still stand at the place of a larger fan than the hand now holds).
    Point PlaceOf(const pf::NodeRef& card) const;
    // The attack and defence values printed on card `index`'s face.
    int AtkOf(int index) const;
    int DefOf(int index) const;
    // `totalCount` cards of `cards` for `player`, made in `parent` (the board when null), each to
    // the hand or, with `slots`, to its board slot (-1: the hand).
    void Deal(int player, int totalCount, pf::Node* parent, const std::vector<int>& cards,
              const std::vector<int>* slots = nullptr);
    // The value of a placed card counting up from 0 to its attack value (plain).
    void CountUp(const pf::NodeRef& card);
    // The card's arrow shown or hidden; SetArrow also moves its end.
    void SetArrow(const pf::NodeRef& card, Point end);
    void ShowCardArrow(const pf::NodeRef& card, bool shown);
    // The current state's hint arrows (the rows of the tables).
    void ShowArrow();

private:
    Duel& d_;
    CardLists& lists_;
    ScDataManager& data_;
    CardDealer& dealer_;
    ScAnimationManager& anim_;
    BoardEffects& effects_;
};

// What the state shows and awaits: touch markers and highlights, prompts on buttons, slots and
// hand cards, drags, and counted touches. Each belongs to the state's scope and ends with it.
class DuelPrompts {
public:
    DuelPrompts(Duel& d, StateScope& scope, ScPopupManager& popups, CardLists& lists, const ScGameManager& game)
        : d_(d), scope_(scope), popups_(popups), lists_(lists), game_(game) {}
    // An animated touch marker at `p` + (dx, dy) above the popups; a temporary object.
    pf::NodeRef Marker(Point p, float dx, float dy);
    pf::NodeRef SlotMarker(int player, int slot, float dx, float dy);
    pf::NodeRef DeckMarker();
    // The marker template shown as a frame round a slot, where something happens while no touch
    // is awaited there: a highlight, not a touch marker; a temporary object.
    pf::NodeRef SlotHighlight(int player, int slot);
    // An object the state shows (a marker, a prompt): destroyed when the state is left.
    void Own(pf::NodeRef node);
    // A prompt on a button (a card's, a popup's): `listeners`, in order, in place of an earlier
    // prompt of the state there; it ends with the state, which switches the button on again and
    // its node's hit target off (StateScope::Arm). ArmListened takes listeners an arming below
    // the states has already added.
    void Arm(pf::Button& button, std::vector<std::function<void()>> listeners);
    void ArmListened(pf::Button& button, pf::Subscription listened);
    // The state's prompts end now, as they would with the state; the rest of its work goes on.
    void EndPrompts();
    // A board slot made touchable with `listeners`, in order, in place of an earlier prompt of the
    // state there; a prompt of the state's scope (it ends with the state).
    void ArmSlot(int player, int slot, const std::vector<std::function<void()>>& listeners);
    // Hand card i made touchable and given a button with the prompt `listeners`, in order.
    void HandCardTouch(int i, const std::vector<std::function<void()>>& listeners);
    // The listed hand cards may be dragged, each onto its listed slot.
    void DragSetUp(const std::vector<int>& hand, const std::vector<int>& slots);
    bool PlacementsDone() const;  // every placement the step allows is done
    // Counted touches on the player's slots: each slot is armed for one touch that switches it
    // off, removes the marker made for it (not whatever sits at that position of the temporary
    // list; none when empty) and counts the player's board card of its card index; the touches
    // needed are set to their number.
    struct SlotTouch {
        int slot;
        int card;
        pf::NodeRef marker;
    };
    void CountedSlotTouches(const std::vector<SlotTouch>& touches);
    // The same with a marker made over each slot at its offset.
    struct ReleaseChoice {
        int slot;
        float dx, dy;
        int card;
    };
    void ReleaseTouches(const std::vector<ReleaseChoice>& choices);

private:
    Duel& d_;
    StateScope& scope_;
    ScPopupManager& popups_;
    CardLists& lists_;
    const ScGameManager& game_;
};

// Lessons on the enlarged card: the scale-up popup, its card image and mark, and the card flown
// in from the board.
class DuelLessons {
public:
    DuelLessons(Duel& d, ScPopupManager& popups, ScAnimationManager& anim, const DuelTables& tables)
        : d_(d), popups_(popups), anim_(anim), tables_(tables) {}
    // A point of board space in the space of the scale-up popup (which is scaled to fit the
    // enlarged card on the screen), so a card image there starts or ends where a board card is.
    Point InScaleUp(Point boardPoint) const;
    float ScaleUpScale() const;  // the popup's scale on screen
    // The scale-up popup, and the enlarged card image on it (a fault when it has none).
    pf::Node* ScaleUpPopup() const;
    pf::Node* ScaleUpImage() const;
    // The scale-up card image flies from `from` to the middle of the popup, 4.5 times larger,
    // `showDelay` seconds from now.
    void ScaleUp(Point from, float showDelay);
    // A card explained enlarged: the scale-up popup with `card` after `popupMs` (the card flies in
    // from `from` at the same moment), block `block` bound, and its script shown over the card
    // after `scriptMs`.
    void LessonCard(int card, Point from, int block, double popupMs = 1000, double scriptMs = 2000);
    // LessonCard on a card of the player's hand, flying in from where that card stands.
    void HandLesson(int card, int block);
    // The mark on the enlarged card hidden, or placed on a named part of it.
    void HideMark();
    void PlaceMark(const std::string& place);

private:
    Duel& d_;
    ScPopupManager& popups_;
    ScAnimationManager& anim_;
    const DuelTables& tables_;
};

// The duel's plays that run over several timed steps: attacks, the computer's summon runs, the
// draws and the opening of a turn.
class DuelPlays {
public:
    DuelPlays(Duel& d, CardLists& lists, ScAnimationManager& anim) : d_(d), lists_(lists), anim_(anim) {}
    // The player's slot of `row` armed for the attack of its card: the arrow set and shown, the
    // slot touchable; the touch hides the arrow, writes the row's chain step and plays the attack,
    // after which `then` runs.
    void ArmAttack(const AttackRow& row, std::function<void()> then);
    // The attack of a row played at once (a computer attack, or the attack of an armed touch).
    void Attack(const AttackRow& row, int player, std::function<void()> then, const char* what = "attack");
    pf::NodeRef Attacker(const AttackRow& row, int player) const;
    // Computer hand cards first .. first + count - 1 go face up to slots base, base - 1, ... after
    // 1.5 + 1.5 k seconds; each value counts up as it arrives; after the last the computer's hand
    // is laid out for `sortCount` cards and `afterLast` runs.
    void ComputerSummonRun(int first, int count, int baseSlot, int sortCount, std::function<void()> afterLast = nullptr);
    void SpecialSummonEffect(int player, int slot);
    // The deck armed: the hand laid out for five, drawing allowed, the deck marker, and the deck
    // slot's prompt: `before` followed by the draw of `cards` (three at 0.25 s), whose
    // continuation binds `nextBlock` and shows the script popup.
    void DeckDrawOnTouch(const std::vector<std::function<void()>>& before, std::vector<int> cards, int nextBlock);
    // A turn opens for `side`: its turn banner after 1 s, the draw-phase banner after 3.5 s and
    // `cards` drawn into its hand after 5.5 s, 0.25 s apart, as a plain routine (the draw ends even
    // if the state moves on first); then the main-phase banner at `mainMs` and the next state at
    // `nextMs`, each only when given (>= 0).
    void TurnOpening(int side, std::vector<int> cards, double mainMs = -1, double nextMs = -1);

private:
    Duel& d_;
    CardLists& lists_;
    ScAnimationManager& anim_;
};

// The duel as the states drive it: its position and the state machine, time that dies with the
// state, the popups and the script. What else a state does it asks of a facet by name: the board
// (`board`), the card lookups and arrows (`cards`), markers and prompts (`prompts`), lessons on
// the enlarged card (`lessons`) and the plays that run over several steps (`plays`).
class Duel {
public:
    Duel(pf::Engine& engine, ScGameManager& game, CardLists& lists, CardDealer& dealer, StateScope& scope,
         ScPopupManager& popups, ScUIManager& ui, ScAnimationManager& anim, ScAssetManager& assets,
         ScDataManager& data, ScSoundManager& sound, const DuelTables& tables);
    Duel(const Duel&) = delete;  // its facets hold on to it

private:
    ScGameManager& game_;
    CardLists& lists_;
    StateScope& scope_;
    ScPopupManager& popups_;
    ScAnimationManager& anim_;
    const DuelTables& tables_;

public:
    DuelBoard board;
    DuelCards cards;
    DuelPrompts prompts;
    DuelLessons lessons;
    DuelPlays plays;
    // The card lists (hands, boards, graveyards, the temporary objects) and the card animations.
    CardLists& Lists() const { return lists_; }
    ScAnimationManager& Anim() const { return anim_; }

    int chainStep = 0;  // a value a state leaves for a later step: which step of a chain ran

    // ---- The duel's position ----
    int State() const;  // the state whose step runs (the one being entered, during its entry)
    const StateTables& Tables() const;  // the current state's rows for the current deck
    const StateTables& DeckTables(int deck) const;  // the current state's rows for a given deck
    void Respond();  // the current state's response (ResProc), as a player action or timed hand-over asks
    std::string Where() const;  // "state N" for fault messages

    // ---- Time: every timed step and signalled routine dies with the state ----
    void After(double ms, std::function<void()> fn, const char* what = "timed step");
    void Signalled(const std::function<pf::Routine(pf::Observer)>& make, std::function<void()> then = nullptr,
                   const char* what = "signalled routine");
    // A plain routine: not registered, it runs to its end across state changes.
    pf::RoutineHandle Plain(pf::Routine r, const char* what = "routine");
    // A routine kept in the state's waiting slot: stopped when the state is left.
    void Hold(pf::RoutineHandle routine);
    // A routine that runs on across state changes (a jump ends it) whose continuation `then` runs
    // only while the state that started it is still current.
    void Onward(const std::function<pf::Routine(pf::Observer)>& make, std::function<void()> then,
                const char* what = "routine");
    void NextState();
    // The state after this one (its number plus one) entered at once, as a direct entry does (the
    // board look still computed from this one), or after a plain wait that enters it even if the
    // state moves on first.
    void EnterNextState();
    pf::RoutineHandle WaitNextState(float seconds);
    // The same wait as a signalled routine's body, reporting to `o` once it has entered the state.
    pf::Routine WaitNextState(pf::Observer o, float seconds);

    // ---- Popups and script ----
    void Show(int type, int arg = ScConst::NO_ARG);
    void Close(int type);  // ScConst::POPUP_ROOT hides the root only
    void ShowAt(double ms, int type, int arg = ScConst::NO_ARG);
    void Script(int block);
    // The script popup with block `block` after `ms`.
    void ScriptAt(double ms, int block);
    // Block `block` bound now and the script popup shown `ms` later.
    void ScriptShownAt(int block, double ms);
    // A routine that shows popup `type` after `seconds`.
    pf::Routine DelayedPopup(int type, float seconds);
    // The popup layer shown, whatever popups are on it (markers on it are then seen).
    void ShowPopupLayer();
};

}  // namespace duel
