#include "cli/pictures.h"

#include <filesystem>

#include "files/colour_format.h"
#include "files/file_table.h"

namespace {

constexpr int Colour_File = 1;

}  // namespace

PictureSheet::PictureSheet(const std::string& page, const solver::Problem& problem)
    : width_(problem.board.width), height_(problem.board.height), colours_(std::make_unique<Puzzle>()) {
    FileTable files;
    try {
        read_colour_file(files, Colour_File, std::filesystem::path(page).replace_extension(".TQ").string(),
                         *colours_);
    } catch (const Failure&) {
        // A page saved without its colour file still draws, in one colour.
    }
    BoardGrid& grid = colours_->Griglia_Shape;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (problem.board.is_open(x, y)) grid(x, y) = 0;
            else if (grid(x, y) < 1 || grid(x, y) > 8) grid(x, y) = 1;
        }
}

bool PictureSheet::add(const solver::Solution& solution) {
    if (full()) return false;
    sheet_.push_back(render::tiling_picture(solution, width_, height_));
    render::add_holes(sheet_.back(), colours_->Griglia_Shape);
    return true;
}

std::string PictureSheet::write_svg(const std::string& path) const {
    return render::write_svg(path, sheet_) ? "" : "cannot write " + path;
}

std::string PictureSheet::write_png(const std::string& path) const {
    return render::write_png(path, sheet_) ? "" : "cannot write " + path;
}
