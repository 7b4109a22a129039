#pragma once
// The puzzle card: a title, the empty board outlined with its holes, and
// beside or below it every piece row with copies once, in its colour, with
// its cells lined, named "A" for a row with letter A and one copy and "A ×2"
// for two. Laid out for a printed page: pieces go below a board wider than
// tall and beside one taller than wide.

#include "render/scene.h"
#include "solver/problem.h"

namespace render {

struct CardOptions {
    std::string title;  // none when empty
    int cell = 0;       // the board's cell; 0 for a size that suits it
    PieceNames names;
};

Scene card_scene(const solver::Problem& problem, const Holes& holes, const CardOptions& options = {});

}  // namespace render
