#pragma once
// The strip below the window's designed area: the designer's solution
// browser. SOLVE searches the puzzle as it stands on worker threads for its
// distinct tilings, counting every turned and mirrored one too, and paints
// the first over the board; First, Previous, Next, Last, a field for a
// number and Page Up / Page Down / Home / End step through them, one per
// class of symmetric tilings or, with "Every turn and mirror", through all.
// While it searches, SOLVE reads "Stop" and a bar shows how far it has come.
// When there is no tiling and a simple reason proves it, the strip says so
// and shows the cells it is about. Each piece takes the colour of its row
// ("Colour by piece") and may show its letter ("Letters"), by its row or
// by its shape ("Names"). Export writes pictures of the tilings, the puzzle
// card and a booklet to print, at a cell size it asks for, or a page that
// plays the puzzle in a browser, and says so on
// the status line. "Threads" sets how many cores the searches take, every one by
// default; a designer may keep some free during a long count.
//
// The tilings stay on view while they are true: the window calls clear()
// after a command that changed the puzzle, and only then.

#include <QElapsedTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qt/strip_host.h"
#include "qt/time_left.h"
#include "qt/tiling_store.h"
#include "render/picture_file.h"
#include "render/scene.h"
#include "solver/shape_names.h"
#include "solver/solve.h"
#include "solver/why_not.h"

class BackgroundSearch;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class SolutionOverlay;

class SolveStrip : public QWidget {
public:
    // Pixels the window grows by, below everything else.
    static constexpr int Height = 83;
    // `board` is the board canvas the tilings are painted over; the stepping
    // keys also work while one of `key_sources` has the focus.
    SolveStrip(QWidget& parent, StripHost& host, QWidget& board,
               const std::vector<QWidget*>& key_sources);
    // Stops every search and waits for its workers.
    ~SolveStrip() override;

    // Ends the view and any search: the board shows as the editor drew it.
    void clear();
    // The cores each search takes, as the Threads box says.
    unsigned threads() const;
    // The tiling on view, while there is one.
    std::optional<solver::Solution> tiling_shown() const;

private:
    void build_widgets();
    void add_keys(QWidget& source, Qt::ShortcutContext context);
    void solve_clicked();
    void start();
    void take_news(std::uint64_t generation);
    void every_toggled(bool every);

    // The tilings one steps through: the distinct ones kept, or every image
    // of each.
    std::uint64_t steps() const;
    void go_to(std::uint64_t n);
    void step(int by);
    solver::Solution tiling_on_view() const;
    void show_tiling();
    void show_state();
    QString status_text() const;
    QString time_left() const;

    render::Colouring colouring() const;
    void colouring_changed();
    // What the pieces are called, as "Names" says; a reason why the row
    // letters are kept after all goes on the status line.
    PieceNames piece_names(const solver::ShapeNames& shapes);
    void names_changed();

    // In strip_export.cpp: pictures of the tiling on view, of a sheet, of
    // the puzzle and the booklet.
    void export_tiling();
    void export_sheet();
    void export_card();
    void export_booklet();
    int ask_count(const QString& title, const QString& label, int usual);
    // Asks for the cell size (the board's usual one first) and the file,
    // then lets `write` write it in one of `formats` at that cell size, 0
    // for the usual one.
    void write_picture(const QString& title, const render::Holes& holes,
                       const std::vector<render::PictureFormat>& formats,
                       const std::function<std::string(const std::string& file, int cell)>& write);
    // False when `file` is not to be written: it is the puzzle's page or
    // colour file (`error`, naming the export as `what`, says so), or it
    // exists and the designer keeps it.
    bool may_write(const QString& title, const std::string& file, const std::string& what, std::string& error);
    // In strip_playable.cpp: the puzzle as a page that plays in a browser.
    void export_playable_page();

    StripHost& host_;
    QPushButton* solve_ = nullptr;
    QPushButton* first_ = nullptr;
    QPushButton* previous_ = nullptr;
    QLineEdit* number_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* last_ = nullptr;
    QPushButton* export_ = nullptr;
    QAction* export_tiling_ = nullptr;
    QAction* export_sheet_ = nullptr;
    QAction* export_booklet_ = nullptr;
    QCheckBox* every_ = nullptr;
    QCheckBox* count_only_ = nullptr;
    QSpinBox* threads_ = nullptr;
    QCheckBox* by_piece_ = nullptr;
    QCheckBox* letters_ = nullptr;
    QComboBox* names_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* time_left_ = nullptr;
    SolutionOverlay* overlay_ = nullptr;

    std::unique_ptr<BackgroundSearch> search_;
    // Cancelled searches whose workers have not ended yet: the window does
    // not wait for them.
    std::vector<std::unique_ptr<BackgroundSearch>> stopping_;
    // Tells the news of the current search from that of one cancelled.
    std::uint64_t generation_ = 0;

    // The view: the board as it was when SOLVE was pressed, and the tilings.
    int board_width_ = 0, board_height_ = 0;
    double side_ = 0;
    render::Holes holes_;
    solver::ShapeNames shape_names_;  // of the puzzle searched
    int cell_ = 0;  // the cell size Export last wrote, for the session; 0 before
    std::unique_ptr<TilingSymmetries> symmetries_;
    std::shared_ptr<const solver::SolutionDecoder> decoder_;
    std::unique_ptr<TilingStore> store_;
    std::uint64_t shown_ = 0;  // among steps(), when there are any
    solver::Count distinct_, all_;
    bool counting_ = false;  // a search that keeps no tilings
    bool memory_short_ = false;  // more tilings were found than memory kept
    bool running_ = false;
    double fraction_done_ = 0;
    QElapsedTimer since_start_;
    TimeLeft estimate_;
    solver::Status outcome_ = solver::Status::invalid;
    std::string error_;
    solver::WhyNot why_not_;
    unsigned threads_used_ = 0;  // by the search that ended, 0 before one has
    // What the last export did, on the status line until the view changes.
    QString export_note_;
};
