/*
 * Turns a child's index into a row and column, and those into an offset from the node's centre,
 * with y pointing up.
 */
#include "platform/grid_layout.h"

#include <algorithm>

namespace pf {

Vec2 GridLayout::CellCentre(int i, int count) const {
    const int cols = std::max(1, columns);
    const int rows = (count + cols - 1) / cols;
    const int usedCols = std::min(cols, std::max(1, count));
    const float w = float(usedCols) * cell.x + float(usedCols - 1) * spacing.x;
    const float h = float(rows) * cell.y + float(std::max(0, rows - 1)) * spacing.y;
    const int r = i / cols, c = i % cols;
    // With 5 children, 3 columns, 100 x 100 cells and no spacing, child 4 takes row 1, column 1:
    // (0, -50).
    return {-w * 0.5f + cell.x * 0.5f + float(c) * (cell.x + spacing.x),
            h * 0.5f - cell.y * 0.5f - float(r) * (cell.y + spacing.y)};
}

void GridLayout::LayOut() const {
    Node* n = GetNode();
    if (!n) return;
    const int count = n->ChildCount();
    for (int i = 0; i < count; ++i) {
        Node* c = n->Child(i);
        c->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        c->SetAnchoredPosition(CellCentre(i, count));
    }
}

}  // namespace pf
