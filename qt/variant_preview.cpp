/*
 * Shows one variant of a problem by solving it on a worker thread and painting the outcome above a
 * caption. show_variant() draws the bare board at once and starts a search; the worker posts its
 * result back to the widget's thread, where take() draws it. The counter generation_ ties a result
 * to the choice that asked for it, and clear() raises it, so a late result finds a different
 * number and is dropped. Everything painted goes through draw().
 */
#include "qt/variant_preview.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <optional>

#include "qt/text_convert.h"
#include "render/raster.h"
#include "solver/solve.h"
#include "solver/why_not.h"

namespace {

constexpr int caption_height = 34;

}  // namespace

// What a search hands back: a tiling if there is one, otherwise the reason and cells known for
// there being none.
struct VariantPreview::Found {
    std::optional<solver::Solution> tiling;
    solver::WhyNot why;
};

VariantPreview::VariantPreview(QWidget* parent) : QWidget(parent) {
    setObjectName("VariantPreview");
    setMinimumSize(220, 220);
    caption_ = new QLabel(this);
    caption_->setObjectName("VariantPreviewCaption");
    caption_->setTextFormat(Qt::PlainText);
    caption_->setWordWrap(true);
    caption_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    clear();
}

VariantPreview::~VariantPreview() {
    // All are asked to stop before any is joined, so they wind down side by side; the joins follow
    // when searches_ is destroyed.
    for (auto& s : searches_) s->thread.request_stop();
}

QString VariantPreview::caption() const { return caption_->text(); }

void VariantPreview::clear() {
    // A stop request can't recall a result already in the event queue; the new number makes take()
    // ignore it.
    ++generation_;
    for (auto& s : searches_) s->thread.request_stop();
    searching_ = false;
    draw({}, "Select a row to see its first tiling.");
}

void VariantPreview::show_variant(const solver::Problem& problem, const solver::Variant& variant,
                                  const BoardGrid& colours, std::uint8_t colour) {
    clear();
    // Searches stopped earlier end within a tenth of a second; those that
    // have are dropped here, so that none is ever waited for.
    std::erase_if(searches_, [](const std::unique_ptr<Search>& s) { return s->done.load(); });
    solver::Problem changed = solver::variant_problem(problem, variant);
    holes_ = render::holes_of(changed.board, &colours);
    // Cells are stored row by row: at width 8, cell (3, 2) has index 2 * 8 + 3 = 19.
    for (const Cell& c : variant.holes)
        holes_.colour[static_cast<std::size_t>(c.y) * holes_.width + c.x] = colour;
    searching_ = true;
    draw(render::board_panel(holes_), "Looking for a tiling…");

    // Held by pointer, so that the reference the thread keeps stays good when searches_ grows or
    // is compacted.
    auto search = std::make_unique<Search>();
    Search& s = *search;
    const std::uint64_t generation = generation_;
    s.thread = std::jthread([this, &s, generation, p = std::move(changed)](std::stop_token stop) {
        auto found = std::make_shared<Found>();
        solver::SolveOptions options;
        options.max_solutions = 1;
        options.stop = stop;
        const solver::Answer answer = solver::answer(p, options);
        const solver::SolveResult& result = answer.result;
        if (!result.solutions.empty()) found->tiling = result.solutions.front();
        else if (answer.proved()) found->why = answer.why_not;
        // A variant refused as it stands says why as a proof does.
        else if (result.status == solver::Status::invalid) found->why.reason = result.error;
        // A stop that comes just after this test still lets the result be posted; the generation
        // check in take() catches that case.
        if (!stop.stop_requested())
            QMetaObject::invokeMethod(this, [this, generation, found] { take(generation, *found); },
                                      Qt::QueuedConnection);
        // Set last, stopped or not: show_variant() destroys a search once this is true, and the
        // join must then have next to nothing to wait for.
        s.done = true;
    });
    searches_.push_back(std::move(search));
}

void VariantPreview::take(std::uint64_t generation, const Found& found) {
    if (generation != generation_) return;
    searching_ = false;
    if (found.tiling) {
        draw(render::tiling_panel(*found.tiling, holes_, {.by_piece = true, .letters = true}),
             "The first tiling found.");
        return;
    }
    render::Panel board = render::board_panel(holes_);
    for (const Cell& c : found.why.cells) board.at(c.x, c.y).marked = true;
    draw(std::move(board), found.why.reason.empty() ? QString("No tiling.") : "No tiling: " + to_qt(found.why.reason));
}

void VariantPreview::draw(render::Panel panel, const QString& caption) {
    panel_ = std::move(panel);
    caption_->setText(caption);
    image_ = {};
    if (panel_.width > 0 && panel_.height > 0) {
        // Whole pixels a cell, as large as the space allows.
        const int room_w = width() - 1, room_h = height() - caption_height - 2;
        // Integer division keeps cells whole: a board 10 by 6 in a room of 279 by 424 gets min(27,
        // 70) = 27. A widget too small for that still gets 1.
        const double side = std::max(1, std::min(room_w / panel_.width, room_h / panel_.height));
        render::Scene scene = render::overlay_scene(panel_, side);
        scene.opaque = true;
        image_ = QImage(scene.width, scene.height, QImage::Format_ARGB32);
        render::Raster raster(scene);
        for (int y = 0; y < scene.height; ++y) raster.next_row(reinterpret_cast<std::uint32_t*>(image_.scanLine(y)));
    }
    // The words go right under the board.
    caption_->setGeometry(0, image_.height() + 4, width(), caption_height);
    update();
}

// The picture is made for one widget size, so a new size draws the same panel and caption again.
void VariantPreview::resizeEvent(QResizeEvent*) { draw(std::move(panel_), caption()); }

void VariantPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!image_.isNull()) p.drawImage((width() - image_.width()) / 2, 0, image_);
}
