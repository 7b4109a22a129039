#pragma once
// The picture of one variant in the Variants dialog: its first tiling over
// the board with the variant's holes, pieces in their colours and letters,
// or the board with the cells a reason why there is none is about, and that
// reason beneath. The search runs on a thread of its own, so that choosing
// rows one after another never waits for one; each choice stops the search
// before it, and only the last one's answer is shown.

#include <QImage>
#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "model/puzzle.h"
#include "render/scene.h"
#include "solver/variants.h"

class QLabel;

class VariantPreview : public QWidget {
public:
    explicit VariantPreview(QWidget* parent);
    // Stops every search still running and waits for it.
    ~VariantPreview() override;
    VariantPreview(const VariantPreview&) = delete;
    VariantPreview& operator=(const VariantPreview&) = delete;

    // The variant of the problem, its new holes in palette colour `colour`
    // and the others as `colours` has them.
    void show_variant(const solver::Problem& problem, const solver::Variant& variant, const BoardGrid& colours,
                      std::uint8_t colour);
    void clear();

    // What is on view, for a reader of the dialog.
    bool searching() const { return searching_; }
    const render::Panel& panel() const { return panel_; }
    QString caption() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    struct Found;
    struct Search {
        std::atomic<bool> done{false};
        std::jthread thread;
    };
    void take(std::uint64_t generation, const Found& found);
    void draw(render::Panel panel, const QString& caption);

    QLabel* caption_ = nullptr;
    std::vector<std::unique_ptr<Search>> searches_;  // the last one is the one on view
    std::uint64_t generation_ = 0;
    bool searching_ = false;
    render::Holes holes_;
    render::Panel panel_;
    QImage image_;
};
