// Checks that a loaded scene has every object the managers look up.
#pragma once

#include <string>

#include "platform/node.h"

namespace duel {

// false with a message naming the file and the first missing or incomplete object.
bool CheckSceneContract(const pf::Node& menu, const std::string& file, std::string* error);
bool CheckCardTemplate(const pf::Node& card, const std::string& file, std::string* error);

}  // namespace duel
