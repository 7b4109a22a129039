#pragma once
// The pictures tilewright-solve draws: the solutions it prints, as one sheet
// in an SVG or PNG file, as the editor's strip draws them, or as a booklet
// in a PDF file; and the puzzle card of a page.

#include <functional>
#include <string>
#include <vector>

#include "render/booklet.h"
#include "render/card.h"
#include "render/scene.h"
#include "solver/problem.h"

// How the pictures are drawn, from the command line.
struct PictureOptions {
    int cell = 0;  // 0: the size each picture chooses
    bool letters = false;
    render::CardOptions card;  // its title, cell and names
    render::Paper paper = render::A4;
};

class PictureSheet {
public:
    // A sheet of more tilings than this is no longer a picture to look at.
    static constexpr std::size_t most_tilings = 100;

    PictureSheet(const std::string& page, const solver::Problem& problem, PictureOptions options);

    // Keeps the tiling while there is room; true when it was kept.
    bool add(const solver::Solution& solution);
    bool full() const { return sheet_.size() >= most_tilings; }
    // "" when written, else why not. A sheet without tilings shows the empty
    // board.
    std::string write_svg(const std::string& path) const;
    std::string write_png(const std::string& path) const;
    // The booklet: the card, then the tilings kept, `caption` giving the
    // line under tiling i.
    std::string write_pdf(const std::string& path, const std::function<std::string(std::size_t)>& caption) const;

private:
    render::Scene scene() const;

    const solver::Problem& problem_;
    PictureOptions options_;
    render::Holes holes_;
    std::vector<render::Panel> sheet_;
};

// The holes of the page's board in the colours of its colour file (NAME.TQ
// beside NAME.htm), where it can be read, else in the first palette colour.
// The colour file that lies beside a page: its name with ".TQ" for its ending.
std::string colour_file_of(const std::string& page);

render::Holes page_holes(const std::string& page, const solver::Problem& problem);

// The puzzle card of the page, SVG, PNG or PDF by the name's ending; "" when
// written, else why not.
std::string write_card(const std::string& path, const std::string& page, const solver::Problem& problem,
                       const PictureOptions& options);

// Why a file the arguments name may not be written, or "": nothing the
// program writes takes the place of the page or its colour file. `what`
// begins the reason ("a picture").
std::string refusal_over_page(const std::string& what, const std::string& file, const std::string& page);
std::string picture_refusal(const std::string& picture, const std::string& page);
