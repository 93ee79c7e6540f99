/*
 * Turns button presses into JSON commands queued in `requests`, which Take hands over oldest
 * first, leaving the queue empty. LoadLessons fills one lesson table per deck; Awake finds the
 * scene objects and attaches the listeners. ShowLessons reads the tables only when the list opens,
 * so they have to be loaded by then or every row stays hidden. An object that cannot be found
 * raises a ScriptFault naming its path.
 */
#include "core/shell_buttons.h"

#include "core/sc_const.h"
#include "platform/json_file.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace duel {

namespace {

pf::Node* Need(pf::Node* root, const char* path) {
    const std::string p = path;
    // A null root ends in the same fault as a missing object. Only a path with a slash goes to
    // FindPath; a bare name such as btnMenu goes to Find.
    pf::Node* n = !root ? nullptr : p.find('/') != std::string::npos ? root->FindPath(p) : root->Find(p);
    if (!n) throw pf::ScriptFault(std::string("the scene has no object \"") + path + "\"");
    return n;
}

pf::Button& NeedButton(pf::Node* root, const char* path) {
    pf::Button* b = Need(root, path)->Get<pf::Button>();
    if (!b) throw pf::ScriptFault(std::string("the scene's \"") + path + "\" is no button");
    return *b;
}

}  // namespace

// Entries are stored as they pass, so a false return can leave some already replaced; the tables
// are complete only after true.
bool ShellButtons::LoadLessons(const std::string& file, std::string* error) {
    nlohmann::json doc;
    std::string why;
    if (!pf::ReadJsonFile(file, doc, &why, true)) {
        *error = file + ": " + why;
        return false;
    }
    const nlohmann::json* decks = doc.is_object() && doc.contains("decks") ? &doc["decks"] : nullptr;
    if (!decks || !decks->is_array() || decks->size() != 2) {
        *error = file + ": needs \"decks\", a list of two decks";
        return false;
    }
    for (size_t d = 0; d < 2; ++d) {
        const nlohmann::json& deck = (*decks)[d];
        const std::string where = file + ": decks[" + std::to_string(d) + "]";
        // contains comes before each lookup because operator[] on a const JSON object must not be
        // given a missing key. The upper limit keeps every lesson within the list's rows.
        if (!deck.is_object() || !deck.contains("path") || !deck["path"].is_string() || !deck.contains("lessons") ||
            !deck["lessons"].is_array() || deck["lessons"].empty() || deck["lessons"].size() > kMaxLessons) {
            *error = where + " needs a \"path\" and one to " + std::to_string(kMaxLessons) + " \"lessons\"";
            return false;
        }
        lessons[d].path = deck["path"].get<std::string>();
        lessons[d].lessons.clear();
        for (const nlohmann::json& l : deck["lessons"]) {
            long long state = 0;
            if (!l.is_object() || !l.contains("name") || !l["name"].is_string() || l["name"].get<std::string>().empty() ||
                !l.contains("state") || !pf::JsonWhole(l["state"], 1, kLastState, state)) {
                *error = where + ": each lesson needs a \"name\" and a \"state\" from 1 to " + std::to_string(kLastState);
                return false;
            }
            lessons[d].lessons.push_back({l["name"].get<std::string>(), int(state)});
        }
    }
    return true;
}

std::string ShellButtons::Labels() const {
    std::string out;
    // The labels run together without a separator, as in "1. A2. B"; number and dot are included
    // because ShowLessons draws them too.
    for (const DeckLessons& d : lessons)
        for (size_t i = 0; i < d.lessons.size(); ++i) out += std::to_string(i + 1) + ". " + d.lessons[i].name;
    return out;
}

void ShellButtons::Awake(pf::Node& menu, DuelEvents& events) {
    menu_ = &menu;
    events_ = &events;
    pf::Node* title = Need(menu_, "Title/ContinueOffer");
    offer = title->GetRef();
    title->SetActive(false);
    // The listeners hold `this`, so this object must stay at its address for as long as the
    // buttons can fire.
    NeedButton(title, "btnContinue").AddListener([this] { requests.push_back({{"cmd", "resume"}}); });
    // Starting afresh is the title's own touch; the shell sees the duel begin and lets the
    // kept record go.
    NeedButton(title, "btnFresh").AddListener([this] {
        // Hidden first, so the offer is already gone when TitleTouched runs.
        Offer(false);
        events_->TitleTouched();
    });
    // The menu's way back to the title (the popup layer runs it) keeps the duel for later.
    NeedButton(menu_, "Menu/btnMain").AddListener([this] { requests.push_back({{"cmd", "title"}}); });
    // The lesson list lies over the menu's rows; each row asks for its lesson of the deck played.
    lessonList = Need(menu_, "Menu/LessonList")->GetRef();
    NeedButton(menu_, "Menu/btnLessons").AddListener([this] { ShowLessons(true); });
    NeedButton(lessonList.get(), "btnLessonsBack").AddListener([this] { ShowLessons(false); });
    NeedButton(menu_, "btnMenu").AddListener([this] { ShowLessons(false); });  // the menu opens on its rows
    for (int i = 0; i < kMaxLessons; ++i) {
        const std::string row = "btnLesson" + std::to_string(i);
        NeedButton(lessonList.get(), row.c_str()).AddListener([this, i] {
            // The deck is read at the press, not in Awake. Rows count from 0 and lessons from 1:
            // btnLesson2 asks for lesson 3.
            requests.push_back({{"cmd", "lesson"}, {"deck", events_->IsDeck1() ? 1 : 0}, {"lesson", i + 1}});
        });
    }
    ShowLessons(false);
    NeedButton(menu_, "Menu/btnRewind").AddListener([this] { requests.push_back({{"cmd", "rewind"}}); });
}

void ShellButtons::ShowLessons(bool on) {
    pf::Node* list = lessonList.get();
    list->SetActive(on);
    if (!on) return;
    const std::vector<Lesson>& shown = lessons[events_->IsDeck1() ? 1 : 0].lessons;
    for (int i = 0; i < kMaxLessons; ++i) {
        pf::Node* row = Need(list, ("btnLesson" + std::to_string(i)).c_str());
        // Rows are set again on each opening because the deck may differ. With three lessons,
        // btnLesson0 to btnLesson2 show and the other six are hidden.
        row->SetActive(i < int(shown.size()));
        if (i < int(shown.size()))
            Need(row, ("txLesson" + std::to_string(i)).c_str())->Get<pf::Text>()->text =
                std::to_string(i + 1) + ". " + shown[size_t(i)].name;
    }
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
