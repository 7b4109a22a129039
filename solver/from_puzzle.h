#pragma once
// The editor's puzzle as a solver Problem.

#include "model/puzzle.h"
#include "solver/problem.h"

namespace solver {

// The board is the first floor(Max_X_Shape) x floor(Max_Y_Shape) cells of
// Griglia_Shape, the zeros open; the pieces are rows 1..floor(Num_Pezzi) of
// Dati_Pezzi that have a copy and a cell, with at most max_piece_cells cells
// read from a row. Piece ids are the row numbers; R&R values are passed on
// as they are, for problem_error() to judge.
Problem from_puzzle(const Puzzle& puzzle);

}  // namespace solver
