// The strip's Export: the tiling on view, a sheet of the first distinct
// tilings, or the puzzle card, as an SVG or PNG file named in a standard
// save dialog. The status line then says where it went, or why not; running
// out of memory on the way is one more reason, and the puzzle stays.

#include <QFileDialog>
#include <QInputDialog>
#include <algorithm>
#include <filesystem>
#include <new>

#include "qt/solve_strip.h"
#include "qt/text_convert.h"
#include "render/card.h"
#include "render/picture_file.h"
#include "solver/from_puzzle.h"

namespace {

// A sheet bigger than this is no longer a picture one looks at.
constexpr int most_on_sheet = 400;
constexpr int usual_sheet = 24;

}  // namespace

void SolveStrip::export_tiling() {
    if (steps() == 0) return;
    write_picture("Export the tiling", [this] {
        return render::sheet_scene(1, holes_, [panel = render::tiling_panel(tiling_on_view(), holes_, colouring())](
                                                  std::size_t) { return panel; });
    });
}

void SolveStrip::export_sheet() {
    if (steps() == 0) return;
    const int most = static_cast<int>(std::min<std::size_t>(store_->kept(), most_on_sheet));
    bool chosen = false;
    const int count = QInputDialog::getInt(this, "Export a sheet", "Distinct tilings on the sheet:",
                                           std::min(most, usual_sheet), 1, most, 1, &chosen);
    if (!chosen) return;
    // Each tiling is decoded when its row of the sheet is drawn.
    write_picture("Export a sheet of tilings", [this, count] {
        return render::sheet_scene(static_cast<std::size_t>(count), holes_, [this, colours = colouring()](std::size_t i) {
            return render::tiling_panel((*decoder_)(store_->options(i)), holes_, colours);
        });
    });
}

void SolveStrip::export_card() {
    write_picture("Export the puzzle card", [this] {
        const Puzzle& puzzle = host_.editor().P;
        const solver::Problem problem = solver::from_puzzle(puzzle);
        return render::card_scene(problem, render::holes_of(problem.board, &puzzle.Griglia_Shape));
    });
}

void SolveStrip::write_picture(const QString& title, const std::function<render::Scene()>& scene) {
    // The puzzle's name as the page has it, else a plain one.
    std::string name = std::filesystem::path(host_.editor().P.Nome_File_HTML).stem().string();
    if (name.empty()) name = "tiling";
    QString svg_filter = "SVG picture (*.svg)", png_filter = "PNG picture (*.png)";
    QString filter = svg_filter;
    QString path = QFileDialog::getSaveFileName(this, title, QString::fromStdString(name + ".svg"),
                                                svg_filter + ";;" + png_filter, &filter);
    if (path.isEmpty()) return;
    const bool png = filter == png_filter || path.endsWith(".png", Qt::CaseInsensitive);
    const QString extension = png ? ".png" : ".svg";
    if (!path.endsWith(extension, Qt::CaseInsensitive)) path += extension;
    const std::string file = path.toStdString();
    std::string error;
    try {
        const render::Scene picture = scene();
        error = png ? render::write_png(file, picture) : render::write_svg(file, picture);
    } catch (const std::bad_alloc&) {
        error = "not enough memory to draw " + file;
    }
    const QString shown_name = QString::fromStdString(std::filesystem::path(file).filename().string());
    export_note_ = error.empty() ? "Exported to " + shown_name : "Not exported: " + to_qt(error);
    show_state();
}
