// The strip's Export -> "Playable page…": the puzzle as a page that plays
// in a browser, titled as the designer likes, with one tiling for hints when
// the Hints box is ticked. The tiling is looked for on a worker thread under
// a dialog that can stop it, so a hard puzzle never freezes the window.

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QProgressDialog>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>

#include "qt/solve_strip.h"
#include "qt/text_convert.h"
#include "solver/from_puzzle.h"
#include "web/playable_page.h"

namespace {

struct PageChoices {
    QString title;
    bool hints = false;
};

// The title and the Hints box; nothing when the designer cancels.
std::optional<PageChoices> ask_choices(QWidget* parent, const QString& title) {
    QDialog dialog(parent);
    dialog.setObjectName("PlayablePageDialog");
    dialog.setWindowTitle("Playable page");
    auto* form = new QFormLayout(&dialog);
    auto* heading = new QLineEdit(title, &dialog);
    heading->setObjectName("PlayableTitle");
    form->addRow("Title:", heading);
    auto* hints = new QCheckBox("Hints: put one tiling in the page", &dialog);
    hints->setObjectName("PlayableHints");
    form->addRow(hints);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return PageChoices{heading->text(), hints->isChecked()};
}

// The first tiling, searched while the window goes on drawing itself.
web::HintTiling search_hints(QWidget* parent, const solver::Problem& problem) {
    std::stop_source stop;
    auto search = std::async(std::launch::async, [&problem, token = stop.get_token()] {
        return web::hint_tiling(problem, token);
    });
    QProgressDialog waiting("Looking for a tiling for the hints…", "Stop", 0, 0, parent);
    waiting.setObjectName("PlayableHintSearch");
    waiting.setWindowModality(Qt::WindowModal);
    waiting.setMinimumDuration(500);
    while (search.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (waiting.wasCanceled()) stop.request_stop();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return search.get();
}

}  // namespace

void SolveStrip::export_playable_page() {
    // The puzzle as it is now: the page and its hints agree whatever the
    // window does while the tiling is looked for.
    const auto puzzle = std::make_unique<Puzzle>(host_.editor().P);
    const std::string page_name = std::filesystem::path(puzzle->Nome_File_HTML).stem().string();
    const QString usual_title = QString::fromStdString(page_name.empty() ? "Puzzle" : page_name);
    std::optional<PageChoices> choices = ask_choices(this, usual_title);
    if (!choices) return;
    // A page needs a heading, as tilewright-solve gives one.
    if (choices->title.trimmed().isEmpty()) choices->title = usual_title;
    const QString offered = QString::fromStdString((page_name.empty() ? "puzzle" : page_name) + "-play.html");
    // The dialog's own question would be about the name typed, which may
    // not be the file written.
    QString path = QFileDialog::getSaveFileName(this, "Export a playable page", offered, "Web page (*.html *.htm)",
                                                nullptr, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return;
    if (!path.endsWith(".html", Qt::CaseInsensitive) && !path.endsWith(".htm", Qt::CaseInsensitive))
        path += ".html";
    const std::string file = path.toStdString();

    std::string error;
    if (!may_write("Export a playable page", file, "a playable page", error)) return;
    if (error.empty()) {
        web::HintTiling hint;
        if (choices->hints) hint = search_hints(this, solver::from_puzzle(*puzzle));
        if (!hint.error.empty()) error = hint.error;
        else if (hint.stopped) error = "the search for a tiling was stopped";
        else if (choices->hints && !hint.tiling)
            error = "there is no tiling for the hints" + (hint.why_not.reason.empty() ? "" : ": " + hint.why_not.reason);
        else
            error = web::write_playable_page(
                file, web::editor_page(*puzzle, choices->title.toStdString(), hint.tiling ? &*hint.tiling : nullptr));
    }
    const QString shown_name = QString::fromStdString(std::filesystem::path(file).filename().string());
    export_note_ = error.empty() ? "Exported to " + shown_name : "Not exported: " + to_qt(error);
    show_state();
}
