#pragma once
// The playable page: a solver page that plays in a browser. It opens with
// the classic page's applet element and parameter lines under a heading, so
// that LOAD and tilewright-solve read it as the page it was made from; then
// come the puzzle's colours and letters (and, for hints, one tiling) as JSON,
// and the player's style and script, inline. The page asks for nothing from
// any address and runs under a policy that allows inline code alone.

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "model/puzzle.h"
#include "render/scene.h"
#include "solver/solve.h"
#include "solver/why_not.h"

namespace web {

struct PlayablePage {
    const Puzzle* puzzle = nullptr;  // whose settings REDRAW has kept in range
    // The colour of each hole of the puzzle's board, as the pictures have it.
    render::Holes holes;
    std::string title;  // any bytes: escaped where it stands
    // One tiling of the puzzle for the visitor's hints, or none.
    const solver::Solution* hints = nullptr;
};

// The tiling a page's hints come from: the first the solver finds, unless a
// simple reason proves there is none.
struct HintTiling {
    std::optional<solver::Solution> tiling;
    solver::WhyNot why_not;  // the proof, when there was one
    std::string error;       // why the puzzle cannot be searched as given
    bool stopped = false;    // before the search came to an end
};
HintTiling hint_tiling(const solver::Problem& problem, std::stop_token stop = {});

// The page of a puzzle as the editor holds it, each hole in the colour it
// was painted in.
PlayablePage editor_page(const Puzzle& puzzle, std::string title, const solver::Solution* hints);

// The page's text.
std::string playable_page_text(const PlayablePage& page);

// Writes the page to `path` through the all-or-nothing writer: "" when it is
// there complete, else why not, naming the file.
std::string write_playable_page(const std::string& path, const PlayablePage& page);

// The heading a page gets when none is given: the name of the puzzle's page
// file without its folder and ending.
std::string default_title(const std::string& page_path);

}  // namespace web
