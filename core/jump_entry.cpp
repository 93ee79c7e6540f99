/*
 * Turns the keys of each frame into a request to jump to a state and deck. Take edits the open
 * entry and, when Enter is accepted, leaves a target that TakeRequest hands out once; Text draws
 * the entry from the same fields. JumpRefusal holds the deck rule alone, so Take does the range
 * check itself.
 */
#include "core/jump_entry.h"

#include "core/sc_const.h"
#include "platform/engine.h"

namespace duel {

namespace {

const char* const kTitle = "상태 이동";
const char* const kDeck = "덱";
const char* const kHelp = "Enter 이동   D 덱 바꾸기   Esc 취소";
const char* const kRefused = "0부터 63까지의 번호를 입력하세요";
const char* const kPastDeck0 = "덱 0의 듀얼은 상태 49에서 끝나요 (D로 덱 1)";

}  // namespace

std::string JumpRefusal(int state, int deck) {
    if (deck > 0 || state <= kVictoryStateDeck0) return {};
    return "deck 0's duel ends at state " + std::to_string(kVictoryStateDeck0) + ", its victory; states " +
           std::to_string(kVictoryStateDeck0 + 1) + " to " + std::to_string(kLastState) +
           " are deck 1's";
}

bool JumpEntry::Take(const std::vector<int>& keys, int deck) {
    // Starts from the state before the keys, so a frame whose Enter or Escape closes the entry
    // still returns true.
    bool typed = open_;
    for (int k : keys) {
        if (!open_) {
            if (k != 'J') continue;
            open_ = typed = true;
            digits_.clear();
            deck_ = deck > 0 ? 1 : 0;
            refused_ = Refused::No;
            continue;
        }
        if (k >= '0' && k <= '9') {
            // A third digit is dropped, which keeps the number at 99 or less and std::stoi within
            // range.
            if (digits_.size() < 2) digits_ += char(k);
            refused_ = Refused::No;
        } else if (k == 'D') {
            deck_ = 1 - deck_;
            // Changing the deck can cure only this refusal: 50 becomes valid on deck 1, while 64
            // stays out of range on both.
            if (refused_ == Refused::PastDeck0) refused_ = Refused::No;
        } else if (k == pf::keys::Backspace) {
            if (!digits_.empty()) digits_.pop_back();
            refused_ = Refused::No;
        } else if (k == pf::keys::Escape) {
            Close();
        } else if (k == pf::keys::Enter) {
            const int n = digits_.empty() ? -1 : std::stoi(digits_);
            if (n < 0 || n > kLastState || !JumpRefusal(n, deck_).empty()) {
                refused_ = n < 0 || n > kLastState ? Refused::NoState : Refused::PastDeck0;
                continue;  // stays open to be put right
            }
            request_ = Target{n, deck_};
            Close();
        }
    }
    return typed;
}

std::optional<JumpEntry::Target> JumpEntry::TakeRequest() {
    std::optional<Target> t = request_;
    request_.reset();
    return t;
}

// Leaves request_ alone, since Take stores the target just before calling this.
void JumpEntry::Close() {
    open_ = false;
    digits_.clear();
    refused_ = Refused::No;
}

std::string JumpEntry::Text() const {
    return std::string(kTitle) + "  " + digits_ + "_   " + kDeck + " " + std::to_string(deck_) + "\n" +
           (refused_ == Refused::NoState ? kRefused : refused_ == Refused::PastDeck0 ? kPastDeck0 : kHelp);
}

std::string JumpEntry::Labels() { return std::string(kTitle) + kDeck + kHelp + kRefused + kPastDeck0 + "0123456789_"; }

}  // namespace duel
