#include "core/jump_entry.h"

#include "core/sc_const.h"
#include "platform/engine.h"

namespace duel {

namespace {

const char* const kTitle = "상태 이동";
const char* const kDeck = "덱";
const char* const kHelp = "Enter 이동   D 덱 바꾸기   Esc 취소";
const char* const kRefused = "0부터 63까지의 번호를 입력하세요";

}  // namespace

bool JumpEntry::Take(const std::vector<int>& keys, int deck) {
    bool typed = open_;
    for (int k : keys) {
        if (!open_) {
            if (k != 'J') continue;
            open_ = typed = true;
            digits_.clear();
            deck_ = deck > 0 ? 1 : 0;
            refused_ = false;
            continue;
        }
        if (k >= '0' && k <= '9') {
            if (digits_.size() < 2) digits_ += char(k);
            refused_ = false;
        } else if (k == 'D') {
            deck_ = 1 - deck_;
        } else if (k == pf::keys::Backspace) {
            if (!digits_.empty()) digits_.pop_back();
            refused_ = false;
        } else if (k == pf::keys::Escape) {
            Close();
        } else if (k == pf::keys::Enter) {
            const int n = digits_.empty() ? -1 : std::stoi(digits_);
            if (n < 0 || n > kLastState) {
                refused_ = true;  // stays open to be put right
                continue;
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

void JumpEntry::Close() {
    open_ = false;
    digits_.clear();
    refused_ = false;
}

std::string JumpEntry::Text() const {
    return std::string(kTitle) + "  " + digits_ + "_   " + kDeck + " " + std::to_string(deck_) + "\n" +
           (refused_ ? kRefused : kHelp);
}

std::string JumpEntry::Labels() { return std::string(kTitle) + kDeck + kHelp + kRefused + "0123456789_"; }

}  // namespace duel
