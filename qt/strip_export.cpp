// The strip's Export: the tiling on view, or a sheet of the first distinct
// tilings, as an SVG or PNG file named in a standard save dialog.

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <algorithm>
#include <filesystem>

#include "qt/solve_strip.h"

namespace {

// A sheet bigger than this is no longer a picture one looks at.
constexpr int Most_On_Sheet = 400;
constexpr int Usual_Sheet = 24;

}  // namespace

void SolveStrip::export_tiling() {
    if (steps() == 0) return;
    render::Picture picture =
        render::tiling_picture(tiling_on_view(), board_width_, board_height_);
    render::add_holes(picture, host_.editor().P.Griglia_Shape);
    write_pictures("Export the tiling", {std::move(picture)});
}

void SolveStrip::export_sheet() {
    if (steps() == 0) return;
    const int most = static_cast<int>(std::min<std::size_t>(store_->kept(), Most_On_Sheet));
    bool chosen = false;
    const int count = QInputDialog::getInt(this, "Export a sheet", "Distinct tilings on the sheet:",
                                           std::min(most, Usual_Sheet), 1, most, 1, &chosen);
    if (chosen) write_pictures("Export a sheet of tilings", sheet_pictures(static_cast<std::size_t>(count)));
}

std::vector<render::Picture> SolveStrip::sheet_pictures(std::size_t count) const {
    std::vector<render::Picture> sheet;
    for (std::size_t i = 0; i < count; ++i) {
        sheet.push_back(render::tiling_picture((*decoder_)(store_->options(i)), board_width_,
                                               board_height_));
        render::add_holes(sheet.back(), host_.editor().P.Griglia_Shape);
    }
    return sheet;
}

void SolveStrip::write_pictures(const QString& title, const std::vector<render::Picture>& sheet) {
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
    const bool written = png ? render::write_png(file, sheet) : render::write_svg(file, sheet);
    if (!written) QMessageBox::warning(this, title, "Cannot write " + path + ".");
}
