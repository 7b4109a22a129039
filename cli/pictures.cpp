#include "cli/pictures.h"

#include <filesystem>
#include <memory>

#include "files/colour_format.h"
#include "files/file_table.h"
#include "render/card.h"
#include "render/picture_file.h"

std::string colour_file_of(const std::string& page) {
    return std::filesystem::path(page).replace_extension(".TQ").string();
}

namespace {

constexpr int Colour_File = 1;

bool same_file(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code missing;
    if (fs::equivalent(a, b, missing)) return true;
    std::error_code ec;
    // Either may not exist yet: the same place by name, links followed as
    // far as they go.
    const fs::path left = fs::weakly_canonical(fs::absolute(a, ec), ec).lexically_normal();
    const fs::path right = fs::weakly_canonical(fs::absolute(b, ec), ec).lexically_normal();
    return !ec && left == right;
}

}  // namespace

render::Holes page_holes(const std::string& page, const solver::Problem& problem) {
    FileTable files;
    auto colours = std::make_unique<Puzzle>();
    try {
        read_colour_file(files, Colour_File, colour_file_of(page), *colours);
    } catch (const Failure&) {
        // A page saved without its colour file still draws, in one colour.
        return render::holes_of(problem.board, nullptr);
    }
    return render::holes_of(problem.board, &colours->Griglia_Shape);
}

PictureSheet::PictureSheet(const std::string& page, const solver::Problem& problem)
    : holes_(page_holes(page, problem)) {}

bool PictureSheet::add(const solver::Solution& solution) {
    if (full()) return false;
    sheet_.push_back(render::tiling_panel(solution, holes_, {}));
    return true;
}

render::Scene PictureSheet::scene() const {
    return render::sheet_scene(sheet_.size(), holes_, [this](std::size_t i) { return sheet_[i]; });
}

std::string PictureSheet::write_svg(const std::string& path) const { return render::write_svg(path, scene()); }

std::string PictureSheet::write_png(const std::string& path) const { return render::write_png(path, scene()); }

std::string write_card(const std::string& path, const std::string& page, const solver::Problem& problem) {
    return render::write_picture(path, render::card_scene(problem, page_holes(page, problem)));
}

std::string refusal_over_page(const std::string& what, const std::string& file, const std::string& page) {
    if (same_file(file, page)) return what + " cannot be written over the page " + page;
    if (same_file(file, colour_file_of(page)))
        return what + " cannot be written over the colour file " + colour_file_of(page);
    return "";
}

std::string picture_refusal(const std::string& picture, const std::string& page) {
    return refusal_over_page("a picture", picture, page);
}
