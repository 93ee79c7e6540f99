// The buttons through which the player asks for what lies outside the running duel: on the title,
// continue the duel left unfinished or start afresh; in the pause menu, see the current step
// again and choose a lesson of the deck. They only note the request; the app shell takes it after
// the frame and runs it (it replays input into a new game).
#pragma once

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/duel_events.h"
#include "platform/node.h"

namespace duel {

// A lesson: its name in the list, and the state whose entry starts it.
struct Lesson {
    std::string name;
    int state = 0;
};
struct DeckLessons {
    std::string path;  // the deck's walkthrough, the input that leads to each lesson
    std::vector<Lesson> lessons;
};

class ShellButtons {
public:
    static constexpr int kMaxLessons = 9;  // the rows of the list
    // Reads scene/lessons.json; false with a message naming the file and what is wrong.
    bool LoadLessons(const std::string& file, std::string* error);
    const std::array<DeckLessons, 2>& Lessons() const { return lessons; }
    // The lesson names, for the font check.
    std::string Labels() const;
    // Finds the title's offer and the menu's rows below the controller object `menu`; a scene
    // without them is a fault. Starting afresh is reported to `events`.
    void Awake(pf::Node& menu, DuelEvents& events);
    // Shows or hides the title's offer to continue (the title screen shows it while it is up).
    void Offer(bool on);
    bool Offered() const;
    // The requests noted since the last call, oldest first.
    std::vector<nlohmann::json> Take();

private:
    void ShowLessons(bool on);

    pf::Node* menu_ = nullptr;
    DuelEvents* events_ = nullptr;
    std::array<DeckLessons, 2> lessons;
    pf::NodeRef offer, lessonList;
    std::vector<nlohmann::json> requests;
};

}  // namespace duel
