#pragma once
// Why a page has no tiling, as tilewright-solve tells it on standard error:
// the reason in one line, then, when the reason is about cells, the board
// with them marked, since the reasons speak of cells "shown on the board".

#include <string>

#include "solver/why_not.h"

// "PAGE has no tiling: REASON", and the board when there are cells: one line
// per row y = 0, 1, ..., a cell per column; "*" a cell of the reason, "o"
// any other open cell, "." a hole. Every line ends in "\n". The page's name
// is made printable.
std::string why_not_text(const std::string& page, const solver::Board& board, const solver::WhyNot& why);
