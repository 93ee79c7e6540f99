#include "core/shell_buttons.h"

#include "core/game_manager.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace duel {

namespace {

pf::Node* Need(pf::Node* root, const char* path) {
    pf::Node* n = root ? root->FindPath(path) : nullptr;
    if (!n) throw pf::ScriptFault(std::string("the scene has no object \"") + path + "\"");
    return n;
}

pf::Button& NeedButton(pf::Node* root, const char* path) {
    pf::Button* b = Need(root, path)->Get<pf::Button>();
    if (!b) throw pf::ScriptFault(std::string("the scene's \"") + path + "\" is no button");
    return *b;
}

}  // namespace

void ShellButtons::Awake(const Managers& mgrs) {
    m = mgrs;
    pf::Node* title = Need(m.menu, "Title/ContinueOffer");
    offer = title->GetRef();
    title->SetActive(false);
    NeedButton(title, "btnContinue").AddListener([this] { requests.push_back({{"cmd", "resume"}}); });
    // Starting afresh is the title's own touch; the shell sees the duel begin and lets the
    // kept record go.
    NeedButton(title, "btnFresh").AddListener([this] {
        Offer(false);
        m.game->TitleTouched();
    });
    // The menu's way back to the title (the popup layer runs it) keeps the duel for later.
    NeedButton(m.menu, "Menu/btnMain").AddListener([this] { requests.push_back({{"cmd", "title"}}); });
    NeedButton(m.menu, "Menu/btnRewind").AddListener([this] { requests.push_back({{"cmd", "rewind"}}); });
}

void ShellButtons::Offer(bool on) {
    if (offer) offer->SetActive(on);
}

bool ShellButtons::Offered() const { return offer && offer->ActiveSelf(); }

std::vector<nlohmann::json> ShellButtons::Take() {
    std::vector<nlohmann::json> out;
    out.swap(requests);
    return out;
}

}  // namespace duel
