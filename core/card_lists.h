// The duel's card lists: the temporary objects, and each side's hand, board and graveyard, with
// the card of each list traced as it joins.
#pragma once

#include "core/duel_types.h"

namespace pf {
class Engine;
}

namespace duel {

class CardLists {
public:
    explicit CardLists(pf::Engine& engine) : engine_(engine) {}
    CardLists(const CardLists&) = delete;
    CardLists& operator=(const CardLists&) = delete;

    // Adds a card at the end (a hand card is named by its place) and traces a hand or board card.
    void AddList(CardList& list, pf::NodeRef obj);
    void RemoveTempObjList(int n);  // destroys the object at that position
    // Empties the list and destroys its objects.
    void DeleteList(CardList& list);
    void RemoveCards();  // every list emptied, every card destroyed
    // A card onto a side's graveyard pile, drawn above the cards already there, untouchable.
    void AddGraveList(int player, pf::NodeRef card);
    // The position of the first card with that card index, or -99.
    int GetFindIndexToList(const CardList& list, int findIndex) const;
    // Records a card joining a list in the trace ("hand", "board", "grave", "temp").
    void TraceCardMove(const pf::NodeRef& card, const char* to, int player) const;

    CardList& GetTempObjList() { return tempObjList; }
    CardList& GetCardList() { return cardList; }
    CardList& GetComputerCardList() { return computerCardList; }
    CardList& GetCardBatchList() { return cardBatchList; }
    CardList& GetComputerCardBatchList() { return computerCardBatchList; }
    CardList& GetCardGraveList() { return cardGraveList; }
    CardList& GetComputerCardGraveList() { return computerCardGraveList; }
    const CardList& GetTempObjList() const { return tempObjList; }
    const CardList& GetCardList() const { return cardList; }
    const CardList& GetComputerCardList() const { return computerCardList; }
    const CardList& GetCardBatchList() const { return cardBatchList; }
    const CardList& GetComputerCardBatchList() const { return computerCardBatchList; }
    const CardList& GetCardGraveList() const { return cardGraveList; }
    const CardList& GetComputerCardGraveList() const { return computerCardGraveList; }
    // The hand, board or graveyard list of a player (computer for any player other than 0).
    CardList& HandOf(int player) { return player != 0 ? computerCardList : cardList; }
    CardList& BoardOf(int player) { return player != 0 ? computerCardBatchList : cardBatchList; }
    CardList& GraveOf(int player) { return player != 0 ? computerCardGraveList : cardGraveList; }

private:
    pf::Engine& engine_;
    CardList tempObjList, cardList, computerCardList, cardBatchList, computerCardBatchList, cardGraveList,
        computerCardGraveList;
};

}  // namespace duel
