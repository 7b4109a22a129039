#pragma once
// The outline of a set of cells as closed rings of grid corners: one ring
// round each connected part, and one more round each set of cells it
// encloses. Every boundary edge of the cells lies on exactly one ring, with
// the cells on its right as the screen shows it (y down), so the rings fill
// exactly the cells by the even-odd rule and by the non-zero rule alike.

#include <functional>
#include <vector>

#include "solver/problem.h"

namespace render {

struct Corner {
    int x = 0, y = 0;
    bool operator==(const Corner&) const = default;
};
// A ring lists its corners where it turns, each once; it closes from the
// last back to the first.
using Ring = std::vector<Corner>;

// `inside` says whether a cell belongs to the set; `cells` lists the set.
std::vector<Ring> outline(const std::vector<Cell>& cells,
                          const std::function<bool(int x, int y)>& inside);

}  // namespace render
