#pragma once
// A booklet of a puzzle to print: the card on the first page, then the
// tilings several to a page, each with its caption ("Solution 3 of 2339
// distinct"). Pages are laid out in points on the paper chosen, and each
// page's tilings are made only when the page is drawn.

#include <cstddef>
#include <functional>
#include <string>

#include "render/scene.h"

namespace render {

struct Paper {
    double width, height;  // points
};
constexpr Paper A4{595.28, 841.89};
constexpr Paper Letter{612, 792};

// Pages of a PDF, made one at a time as they are drawn.
struct Pages {
    std::size_t count = 0;
    std::function<Scene(std::size_t)> page;
    Paper paper = A4;
    std::string title;  // the document's title in its properties
};

// The card alone, one page.
Pages card_pages(Scene card, Paper paper);
// The card, then `count` tilings of the board: `tiling` gives the panel of
// tiling i and `caption` its line. Cells are `cell` points, or a size that
// puts several on a page.
Pages booklet_pages(Scene card, std::size_t count, const Holes& holes, std::function<Panel(std::size_t)> tiling,
                    std::function<std::string(std::size_t)> caption, Paper paper, int cell = 0);

}  // namespace render
