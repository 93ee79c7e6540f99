// The small types the duel's layers share.
#pragma once

#include <vector>

#include "platform/node.h"

namespace duel {

// A card list holds handles to card objects in the order they joined.
using CardList = std::vector<pf::NodeRef>;

// A 2-D point of board space.
using Point = pf::Vec2;

}  // namespace duel
