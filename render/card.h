#pragma once
// The puzzle card: the empty board with its holes, and beside or below it
// every piece row with copies once, in its colour, named "A ×2" for a row
// with letter A and two copies. Laid out for a printed page: pieces go below
// a board wider than tall and beside one taller than wide.

#include "render/scene.h"
#include "solver/problem.h"

namespace render {

Scene card_scene(const solver::Problem& problem, const Holes& holes);

}  // namespace render
