/*
 * Collects tilings as drawn panels and hands them, with the board's holes and the options, to the
 * render functions that write the files. A PictureSheet reads the hole colours once, when it is
 * made; add then keeps panels until the sheet is full, and each writer builds its picture from the
 * panels kept so far. Writing changes nothing in the sheet, so one sheet can be written in several
 * formats.
 */
#include "cli/pictures.h"

#include <filesystem>
#include <memory>

#include "files/colour_format.h"
#include "files/file_io.h"
#include "render/card.h"
#include "render/picture_file.h"

std::string colour_file_of(const std::string& page) {
    // Only the last ending is replaced: "a.b.htm" gives "a.b.TQ", and a name without an ending
    // gets ".TQ" added.
    return std::filesystem::path(page).replace_extension(".TQ").string();
}

render::Holes page_holes(const std::string& page, const solver::Problem& problem) {
    // This puzzle only receives the colours; where the holes are comes from problem.board.
    auto colours = std::make_unique<Puzzle>();
    try {
        FieldReader in(colour_file_of(page));
        read_colour_records(in, *colours);
    } catch (const Failure&) {
        // A page saved without its colour file still draws, in one colour.
        return render::holes_of(problem.board, nullptr);
    }
    return render::holes_of(problem.board, &colours->Griglia_Shape);
}

// The sheet keeps a reference to the problem, which write_pdf uses for the card, so the problem
// must outlive the sheet.
PictureSheet::PictureSheet(const std::string& page, const solver::Problem& problem, PictureOptions options)
    : problem_(problem), options_(std::move(options)), holes_(page_holes(page, problem)) {}

bool PictureSheet::add(const solver::Solution& solution) {
    if (full()) return false;
    sheet_.push_back(render::tiling_panel(solution, holes_, {true, options_.letters}));
    return true;
}

// sheet_scene is given only the panels, the holes and the cell size, so the names and the title
// are put in afterwards.
render::Scene PictureSheet::scene() const {
    render::Scene scene =
        render::sheet_scene(sheet_.size(), holes_, [this](std::size_t i) { return sheet_[i]; }, options_.cell);
    scene.names = options_.card.names;
    scene.title = options_.card.title;
    return scene;
}

std::string PictureSheet::write_pdf(const std::string& path,
                                    const std::function<std::string(std::size_t)>& caption) const {
    render::Pages pages = render::booklet_pages(
        render::card_scene(problem_, holes_, options_.card), sheet_.size(), holes_,
        [this](std::size_t i) { return sheet_[i]; }, caption, options_.paper, options_.cell);
    return render::write_pdf(path, pages);
}

std::string PictureSheet::write_svg(const std::string& path) const { return render::write_svg(path, scene()); }

std::string PictureSheet::write_png(const std::string& path) const { return render::write_png(path, scene()); }

std::string write_card(const std::string& path, const std::string& page, const solver::Problem& problem,
                       const PictureOptions& options) {
    return render::write_picture(path, render::card_scene(problem, page_holes(page, problem), options.card),
                                 options.paper);
}

// The colour file's name is derived from the page here, so callers cannot forget to protect it.
std::string refusal_over_page(const std::string& what, const std::string& file, const std::string& page) {
    return render::picture_refusal(file, page, colour_file_of(page), what);
}

std::string picture_refusal(const std::string& picture, const std::string& page) {
    return refusal_over_page("a picture", picture, page);
}
