#pragma once
// The pictures tilewright-solve draws: the solutions it prints, as one sheet
// in an SVG or PNG file, as the editor's strip draws them; and the puzzle
// card of a page.

#include <string>
#include <vector>

#include "render/scene.h"
#include "solver/problem.h"

class PictureSheet {
public:
    // A sheet of more tilings than this is no longer a picture to look at.
    static constexpr std::size_t Most_Tilings = 100;

    PictureSheet(const std::string& page, const solver::Problem& problem);

    // Keeps the tiling while there is room; true when it was kept.
    bool add(const solver::Solution& solution);
    bool full() const { return sheet_.size() >= Most_Tilings; }
    // "" when written, else why not. A sheet without tilings shows the empty
    // board.
    std::string write_svg(const std::string& path) const;
    std::string write_png(const std::string& path) const;

private:
    render::Scene scene() const;

    render::Holes holes_;
    std::vector<render::Panel> sheet_;
};

// The holes of the page's board in the colours of its colour file (NAME.TQ
// beside NAME.htm), where it can be read, else in the first palette colour.
// The colour file that lies beside a page: its name with ".TQ" for its ending.
std::string colour_file_of(const std::string& page);

render::Holes page_holes(const std::string& page, const solver::Problem& problem);

// The puzzle card of the page, SVG or PNG by the name's ending; "" when
// written, else why not.
std::string write_card(const std::string& path, const std::string& page, const solver::Problem& problem);

// Why a file the arguments name may not be written, or "": nothing the
// program writes takes the place of the page or its colour file. `what`
// begins the reason ("a picture").
std::string refusal_over_page(const std::string& what, const std::string& file, const std::string& page);
std::string picture_refusal(const std::string& picture, const std::string& page);
