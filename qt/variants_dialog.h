#pragma once
// The "Variants…" dialog: every variant of the puzzle in one of the families
// the solver offers, counted on worker threads and listed unique first as
// they finish. Selecting a row shows that variant's first tiling beside the
// list; a double click or Enter makes the variant the puzzle, as one undo
// step, through the editor's own procedures. Applying another row takes the
// one applied before back first, so that a designer can step through the
// rows and look at each on the board. It does not block the window; once a
// change made outside the dialog leaves the puzzle other than the list's,
// the list is marked out of date and applies nothing.

#include <QDialog>
#include <QElapsedTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "qt/background_sweep.h"
#include "qt/strip_host.h"
#include "qt/time_left.h"
#include "solver/variants.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class VariantPreview;

class VariantsDialog : public QDialog {
public:
    VariantsDialog(QWidget& window, StripHost& host);
    // Stops the sweep and waits for its workers.
    ~VariantsDialog() override;
    VariantsDialog(const VariantsDialog&) = delete;
    VariantsDialog& operator=(const VariantsDialog&) = delete;

    // After every command: the pieces offered, the current piece as the
    // default, and whether the list is still the puzzle's.
    void refresh();
    // The next sweep describes its variants with the pieces by their shape.
    bool names_by_shape = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Rows;

    void build_widgets();
    void start_clicked();
    void start();
    void take_news(std::uint64_t generation);
    void show_state();
    void apply(int row);
    bool out_of_date() const;
    void refresh_pieces();
    void show_rows();
    void row_selected();

    StripHost& host_;
    QComboBox* family_ = nullptr;
    QSpinBox* k_ = nullptr;
    QComboBox* piece_ = nullptr;
    QSpinBox* cap_ = nullptr;
    QPushButton* start_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* time_left_ = nullptr;
    QLabel* status_ = nullptr;
    QTableView* table_ = nullptr;
    Rows* rows_ = nullptr;
    VariantPreview* preview_ = nullptr;

    // The list: the puzzle it was made from, its family and variants (none
    // until the sweep has listed them), and what is known of each.
    std::unique_ptr<Puzzle> made_from_;
    std::unique_ptr<solver::Problem> problem_;
    solver::Family family_made_;
    PieceNames names_made_;  // what the sweep's descriptions call the pieces
    std::uint64_t at_most_ = 2;
    BackgroundSweep::Variants variants_;
    bool laid_from_strip_ = false;  // givens from the tiling the strip shows
    std::vector<solver::VariantCount> counts_;
    std::size_t counted_ = 0;
    std::string error_;
    // The puzzle is the list's with the row last applied from it.
    bool applied_ = false;
    std::optional<std::size_t> previewed_;  // the variant on view beside the list

    std::unique_ptr<BackgroundSweep> sweep_;
    std::uint64_t generation_ = 0;
    bool running_ = false;
    QElapsedTimer since_start_, since_rows_;
    TimeLeft estimate_;
    long shown_piece_ = -1;  // the current piece the choice last followed
};
