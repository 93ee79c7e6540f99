// Lays out a node's children on a grid of equal cells, row by row from the top left, the whole
// grid centred in the node.
#pragma once

#include "platform/node.h"

namespace pf {

class GridLayout : public ComponentOf<GridLayout> {
public:
    static constexpr const char* kTypeName = "GridLayout";
    int columns = 1;
    Vec2 cell{100, 100};
    Vec2 spacing{0, 0};

    // Places every child (centred anchors) on its cell; call after children are added.
    void LayOut() const;
    // The centre of cell i, in the node's space.
    Vec2 CellCentre(int i, int count) const;
};

}  // namespace pf
