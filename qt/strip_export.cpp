// The strip's Export: the tiling on view, a sheet of the first distinct
// tilings, the puzzle card or a booklet of the card and the first tilings,
// at a cell size asked for (and kept for the session), in a file named in a
// standard save dialog. The file is the one the dialog's name and format
// give: the question whether to replace it is about that file, and a
// picture never takes the place of the page or its colour file. The status
// line then says where it went, or why not; running out of memory on the way
// is one more reason, and the puzzle stays.

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <algorithm>
#include <filesystem>
#include <new>

#include "qt/solve_strip.h"
#include "qt/text_convert.h"
#include "render/booklet.h"
#include "render/card.h"
#include "solver/from_puzzle.h"

namespace {

// A sheet bigger than this is no longer a picture one looks at.
constexpr int most_on_sheet = 400;
constexpr int usual_sheet = 24, usual_booklet = 12;
constexpr int largest_cell = 400;

QString filter_of(render::PictureFormat format) {
    switch (format) {
    case render::PictureFormat::svg: return "SVG picture (*.svg)";
    case render::PictureFormat::png: return "PNG picture (*.png)";
    case render::PictureFormat::pdf: return "PDF document (*.pdf)";
    case render::PictureFormat::unnamed: break;
    }
    return "";
}

std::string write_as(render::PictureFormat format, const std::string& file, const render::Scene& scene) {
    return format == render::PictureFormat::png ? render::write_png(file, scene) : render::write_svg(file, scene);
}

}  // namespace

int SolveStrip::ask_count(const QString& title, const QString& label, int usual) {
    const int most = static_cast<int>(std::min<std::size_t>(store_->kept(), most_on_sheet));
    bool chosen = false;
    const int count = QInputDialog::getInt(this, title, label, std::min(most, usual), 1, most, 1, &chosen);
    return chosen ? count : 0;
}

void SolveStrip::export_tiling() {
    if (steps() == 0) return;
    const render::Panel panel = render::tiling_panel(tiling_on_view(), holes_, colouring());
    const PieceNames names = piece_names(shape_names_);
    write_picture("Export the tiling", holes_, {render::PictureFormat::svg, render::PictureFormat::png},
                  [&](const std::string& file, int cell) {
                      render::Scene scene =
                          render::sheet_scene(1, holes_, [&panel](std::size_t) { return panel; }, cell);
                      scene.names = names;
                      return write_as(render::format_named(file), file, scene);
                  });
}

void SolveStrip::export_sheet() {
    if (steps() == 0) return;
    const int count = ask_count("Export a sheet", "Distinct tilings on the sheet:", usual_sheet);
    if (count == 0) return;
    const PieceNames names = piece_names(shape_names_);
    // Each tiling is decoded when its row of the sheet is drawn.
    write_picture("Export a sheet of tilings", holes_, {render::PictureFormat::svg, render::PictureFormat::png},
                  [&](const std::string& file, int cell) {
                      render::Scene scene = render::sheet_scene(
                          static_cast<std::size_t>(count), holes_,
                          [this, colours = colouring()](std::size_t i) {
                              return render::tiling_panel((*decoder_)(store_->options(i)), holes_, colours);
                          },
                          cell);
                      scene.names = names;
                      return write_as(render::format_named(file), file, scene);
                  });
}

void SolveStrip::export_card() {
    const Puzzle& puzzle = host_.editor().P;
    const solver::Problem problem = solver::from_puzzle(puzzle);
    const render::Holes holes = render::holes_of(problem.board, &puzzle.Griglia_Shape);
    const PieceNames names = piece_names(solver::shape_names(problem));
    const std::string title = std::filesystem::path(puzzle.Nome_File_HTML).stem().string();
    write_picture("Export the puzzle card", holes,
                  {render::PictureFormat::svg, render::PictureFormat::png, render::PictureFormat::pdf},
                  [&](const std::string& file, int cell) {
                      return render::write_picture(file, render::card_scene(problem, holes, {title, cell, names}));
                  });
}

void SolveStrip::export_booklet() {
    if (steps() == 0) return;
    const int count = ask_count("Export a booklet", "Distinct tilings in the booklet:", usual_booklet);
    if (count == 0) return;
    const Puzzle& puzzle = host_.editor().P;
    const solver::Problem problem = solver::from_puzzle(puzzle);
    const PieceNames names = piece_names(shape_names_);
    const std::string title = std::filesystem::path(puzzle.Nome_File_HTML).stem().string();
    // The count line of the search as it stands: all the distinct tilings
    // once it has ended.
    const std::string of = " of " + (running_ ? "at least " : std::string()) + distinct_.str() + " distinct";
    write_picture("Export a booklet", holes_, {render::PictureFormat::pdf}, [&](const std::string& file, int cell) {
        const render::Pages pages = render::booklet_pages(
            render::card_scene(problem, holes_, {title, cell, names}), static_cast<std::size_t>(count), holes_,
            [this, colours = colouring()](std::size_t i) {
                return render::tiling_panel((*decoder_)(store_->options(i)), holes_, colours);
            },
            [of](std::size_t i) { return "Solution " + std::to_string(i + 1) + of; }, render::A4, cell);
        return render::write_pdf(file, pages);
    });
}

void SolveStrip::write_picture(const QString& title, const render::Holes& holes,
                               const std::vector<render::PictureFormat>& formats,
                               const std::function<std::string(const std::string& file, int cell)>& write) {
    const Puzzle& puzzle = host_.editor().P;
    bool chosen = false;
    const int usual = render::board_side(holes.width, holes.height);
    const int cell = QInputDialog::getInt(this, title, "Cell size (pixels in PNG, points in SVG and PDF):",
                                          cell_ > 0 ? cell_ : usual, 1, largest_cell, 1, &chosen);
    if (!chosen) return;
    cell_ = cell;

    // The puzzle's name as the page has it, else a plain one.
    std::string name = std::filesystem::path(puzzle.Nome_File_HTML).stem().string();
    if (name.empty()) name = "tiling";
    QStringList filters;
    for (const render::PictureFormat format : formats) filters << filter_of(format);
    QString filter = filters.front();
    // The dialog's own question would be about the name typed, which may
    // not be the file written: the question comes below.
    const QString typed = QFileDialog::getSaveFileName(
        this, title, QString::fromStdString(name + render::format_ending(formats.front())), filters.join(";;"),
        &filter, QFileDialog::DontConfirmOverwrite);
    if (typed.isEmpty()) return;
    std::string file = typed.toStdString();
    const render::PictureFormat named = render::format_named(file);
    if (std::find(formats.begin(), formats.end(), named) == formats.end()) {
        const auto format = std::find_if(formats.begin(), formats.end(),
                                         [&](render::PictureFormat f) { return filter_of(f) == filter; });
        file += render::format_ending(format == formats.end() ? formats.front() : *format);
    }
    const QString shown_name = QString::fromStdString(std::filesystem::path(file).filename().string());
    std::string error;
    if (!may_write(title, file, "a picture", error)) return;
    if (error.empty()) {
        try {
            // The usual size keeps each picture's usual layout.
            error = write(file, cell == usual ? 0 : cell);
        } catch (const std::bad_alloc&) {
            error = "not enough memory to draw " + file;
        }
    }
    export_note_ = error.empty() ? "Exported to " + shown_name : "Not exported: " + to_qt(error);
    show_state();
}

bool SolveStrip::may_write(const QString& title, const std::string& file, const std::string& what,
                           std::string& error) {
    const Puzzle& puzzle = host_.editor().P;
    error = render::picture_refusal(file, puzzle.Nome_File_HTML, puzzle.Nome_File_TQ, what);
    if (!error.empty() || !std::filesystem::exists(file)) return true;
    const QString shown_name = QString::fromStdString(std::filesystem::path(file).filename().string());
    return QMessageBox::question(this, title, shown_name + " already exists. Replace?") == QMessageBox::Yes;
}
