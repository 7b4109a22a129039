#pragma once
// The names puzzle people give pieces by their shape: the pentominoes
// F I L N P T U V W X Y Z and the tetrominoes I O T S L, whatever way round
// a piece is drawn. A piece of another shape keeps its row's letter.

#include <string>

#include "model/piece_names.h"
#include "solver/problem.h"

namespace solver {

// The usual name of a shape (any cells, any offset), or "" for a shape
// that has none.
std::string shape_name(const std::vector<Cell>& cells);

struct ShapeNames {
    PieceNames names;
    // Why the row letters were kept, or "": two of the problem's pieces
    // would have shown as one letter.
    std::string clash;
};
// Names by shape for the pieces of the problem, unless two would show
// alike (two pieces of one shape, a name that another row's letter
// takes): then every row keeps its letter, and `clash` says why.
ShapeNames shape_names(const Problem& problem);

}  // namespace solver
