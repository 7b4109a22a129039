#pragma once
// The solutions tilewright-solve prints, drawn as one sheet in an SVG or PNG
// file, as the editor's strip draws them.

#include <memory>
#include <string>
#include <vector>

#include "model/puzzle.h"
#include "render/tiling_picture.h"
#include "solver/problem.h"

class PictureSheet {
public:
    // A sheet of more tilings than this is no longer a picture to look at.
    static constexpr std::size_t Most_Tilings = 100;

    // The holes take the colours of the page's colour file (NAME.TQ beside
    // NAME.htm), where it can be read, else the first palette colour.
    PictureSheet(const std::string& page, const solver::Problem& problem);

    // Keeps the tiling while there is room; true when it was kept.
    bool add(const solver::Solution& solution);
    bool full() const { return sheet_.size() >= Most_Tilings; }
    // "" when written, else why not.
    std::string write_svg(const std::string& path) const;
    std::string write_png(const std::string& path) const;

private:
    int width_, height_;
    std::unique_ptr<Puzzle> colours_;  // only its board grid, for the holes
    std::vector<render::Picture> sheet_;
};
