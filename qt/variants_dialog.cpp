/*
 * Counts the variants of a puzzle in the background and lets a row be previewed or applied.
 * start() copies the editor's puzzle and gives its problem to a BackgroundSweep, whose workers
 * queue calls to take_news() on the dialog's thread. That fills counts_, and from time to time
 * show_rows() sorts the table and show_state() sets the widgets from the fields. The table holds
 * only indices into counts_ and variants_, so it has to be emptied whenever those are. generation_
 * tells the news of the current sweep from that of an earlier one.
 */
#include "qt/variants_dialog.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <algorithm>
#include <climits>

#include "model/piece_names.h"
#include "qt/text_convert.h"
#include "qt/variant_preview.h"
#include "solver/from_puzzle.h"
#include "solver/shape_names.h"

namespace {

// The table is sorted afresh at most this often while the sweep runs.
constexpr qint64 rows_interval_ms = 250;

// The index comes from a combo box, which gives -1 when nothing is chosen; the clamp turns that
// into the first form. There must be at least one form.
const solver::FamilyForm& form_at(int index) {
    const auto forms = solver::family_forms();
    return forms[static_cast<std::size_t>(std::clamp<int>(index, 0, static_cast<int>(forms.size()) - 1))];
}

}  // namespace

// The counted variants in listing order, as the table shows them.
class VariantsDialog::Rows : public QAbstractTableModel {
public:
    // Keeps a reference to the dialog and reads the counts from it when a cell is drawn; the
    // model's own state is just the order of the rows.
    explicit Rows(const VariantsDialog& dialog, QObject* parent) : QAbstractTableModel(parent), d_(dialog) {}

    // A full reset, since a new order may move every row. It also makes the view forget its
    // current row, which show_rows() then sets again.
    void show(std::vector<std::size_t> order) {
        beginResetModel();
        order_ = std::move(order);
        endResetModel();
    }
    std::size_t variant_at(int row) const { return order_.at(static_cast<std::size_t>(row)); }
    // Searches the order from the front, and gives nothing for a variant that is not listed.
    std::optional<int> row_of(std::size_t variant) const {
        const auto at = std::find(order_.begin(), order_.end(), variant);
        if (at == order_.end()) return std::nullopt;
        return static_cast<int>(at - order_.begin());
    }

    // A valid parent is a cell, and cells have no children in a flat table, hence 0.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(order_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }

    // Texts are made on demand and not kept. Each index in order_ must therefore be valid in both
    // counts_ and variants_ for as long as the view may ask.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const std::size_t v = order_[static_cast<std::size_t>(index.row())];
        const solver::VariantCount& c = d_.counts_[v];
        switch (index.column()) {
            case 0: return to_qt(solver::count_text(c.distinct, c.capped, d_.at_most_));
            case 1: return to_qt(solver::count_text(c.all, c.capped, d_.at_most_));
            case 2: return to_qt(solver::describe(d_.family_made_, (*d_.variants_)[v], d_.names_made_));
            default: return to_qt(c.reason);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
        static const char* const titles[] = {"Distinct", "All", "Variant", "Why none"};
        return titles[section];
    }

private:
    const VariantsDialog& d_;
    std::vector<std::size_t> order_;
};

VariantsDialog::VariantsDialog(QWidget& window, StripHost& host) : QDialog(&window), host_(host) {
    setObjectName("VariantsDialog");
    setWindowTitle("Variants");
    setModal(false);
    build_widgets();
    refresh();
}

// The sweep's callback posts to this dialog, so the sweep goes first, while the other members are
// still whole.
VariantsDialog::~VariantsDialog() { sweep_.reset(); }

void VariantsDialog::build_widgets() {
    auto* grid = new QGridLayout(this);
    family_ = new QComboBox(this);
    family_->setObjectName("VariantFamily");
    for (const solver::FamilyForm& form : solver::family_forms())
        family_->addItem(QString::fromUtf8(form.caption.data(), static_cast<qsizetype>(form.caption.size())));
    k_ = new QSpinBox(this);
    k_->setObjectName("VariantK");
    k_->setRange(1, 99999);
    k_->setToolTip("How many holes to add, piece copies to leave out, or pieces to give");
    piece_ = new QComboBox(this);
    piece_->setObjectName("VariantPiece");
    piece_->setToolTip("The piece to place, by its letter");
    cap_ = new QSpinBox(this);
    cap_->setObjectName("VariantCap");
    // The least cap is 2 because a count has to get past one tiling to tell a unique variant from
    // one with several.
    cap_->setRange(2, 1000000);
    cap_->setValue(2);
    cap_->setToolTip("Stop counting a variant at this many distinct tilings");
    start_ = new QPushButton("Start", this);
    start_->setObjectName("VariantStart");
    bar_ = new QProgressBar(this);
    bar_->setObjectName("VariantProgress");
    bar_->setTextVisible(false);
    time_left_ = new QLabel(this);
    time_left_->setObjectName("VariantTimeLeft");
    status_ = new QLabel(this);
    status_->setObjectName("VariantStatus");
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);

    rows_ = new Rows(*this, this);
    table_ = new QTableView(this);
    table_->setObjectName("VariantTable");
    table_->setModel(rows_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(20);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    // A selected row is no selected column: the titles stay as they are.
    table_->horizontalHeader()->setHighlightSections(false);
    table_->setColumnWidth(0, 56);
    table_->setColumnWidth(1, 40);
    table_->setColumnWidth(2, 290);
    table_->setToolTip("Select: see its first tiling. Double click or Enter: make this variant the puzzle "
                       "(one step to undo; the next row applied takes it back first)");
    // The filter sees key presses before the table does, which is how Enter comes to apply a row.
    table_->installEventFilter(this);
    preview_ = new VariantPreview(this);

    grid->addWidget(new QLabel("Family:", this), 0, 0);
    grid->addWidget(family_, 0, 1, 1, 2);
    grid->addWidget(new QLabel("How many:", this), 1, 0);
    grid->addWidget(k_, 1, 1);
    grid->addWidget(new QLabel("Piece:", this), 1, 2, Qt::AlignRight);
    grid->addWidget(piece_, 1, 3);
    grid->addWidget(new QLabel("At most:", this), 2, 0);
    grid->addWidget(cap_, 2, 1);
    grid->addWidget(new QLabel("distinct tilings a variant", this), 2, 2, 1, 2);
    grid->addWidget(start_, 3, 0);
    grid->addWidget(bar_, 3, 1, 1, 2);
    grid->addWidget(time_left_, 3, 3);
    grid->addWidget(status_, 4, 0, 1, 4);
    grid->addWidget(table_, 5, 0, 1, 4);
    grid->addWidget(preview_, 0, 4, 6, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnMinimumWidth(4, 280);
    resize(840, 460);

    QObject::connect(family_, &QComboBox::currentIndexChanged, this, [this] { show_state(); });
    QObject::connect(start_, &QPushButton::clicked, this, [this] { start_clicked(); });
    QObject::connect(table_, &QTableView::doubleClicked, this,
                     [this](const QModelIndex& index) { apply(index.row()); });
    // The selection model comes with setModel(), so this connection has to be made after it.
    // Following the current row covers the arrow keys as well as the mouse.
    QObject::connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                     [this] { row_selected(); });
}

bool VariantsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (table_->currentIndex().isValid()) apply(table_->currentIndex().row());
            // Enter is taken even with no current row; passed on, it could reach the dialog and
            // press its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The pieces come first, as the list of letters decides what the next Start can ask for.
void VariantsDialog::refresh() {
    refresh_pieces();
    show_state();
}

// Brings the piece box up to date without undoing the user's choice more than needed.
void VariantsDialog::refresh_pieces() {
    const Form1& f = host_.editor();
    // While the list is the puzzle's, its pieces are the list's: a row
    // applied may have placed a piece's last copy.
    const Puzzle& puzzle = made_from_ && !out_of_date() ? *made_from_ : f.P;
    // Pieces without a letter are left out, since the box and the family text name a piece by its
    // letter.
    QStringList letters;
    for (const solver::Piece& p : solver::from_puzzle(puzzle).pieces)
        if (piece_letter(p.id) != 0) letters << QString(QChar(piece_letter(p.id)));
    QStringList shown;
    for (int i = 0; i < piece_->count(); ++i) shown << piece_->itemText(i);
    // The box is refilled only when the letters differ. The old choice is looked up again, and the
    // first letter stands in if it has gone. Setting shown_piece_ to -1 makes the step below
    // follow the editor's current piece again, so the old choice lasts only where that piece is
    // not offered.
    if (letters != shown) {
        const QString chosen = piece_->currentText();
        piece_->clear();
        piece_->addItems(letters);
        piece_->setCurrentIndex(std::max<int>(0, static_cast<int>(letters.indexOf(chosen))));
        shown_piece_ = -1;
    }
    // The current piece is the default until another one is chosen.
    const long current = f.current_piece_row().value_or(0);
    // Only a change of the current piece moves the box. If it was 3 at the last refresh and is 3
    // now, a letter the user picked in between stays.
    if (current != shown_piece_) {
        shown_piece_ = current;
        const int at = static_cast<int>(letters.indexOf(QString(QChar(piece_letter(static_cast<int>(current))))));
        if (at >= 0) piece_->setCurrentIndex(at);
    }
}

// One button both starts and stops. Cancelling leaves running_ as it is: take_news() clears it
// when the sweep reports that it has finished, so results on their way are still taken.
void VariantsDialog::start_clicked() {
    if (running_) {
        sweep_->cancel();  // its last news says so
        return;
    }
    if (host_.command_running()) return;
    start();
}

// Throws away the old list and starts a new sweep from the puzzle as it is now. All that the old
// sweep left is cleared before the new one is made, as its news is added to these fields.
void VariantsDialog::start() {
    const Puzzle& puzzle = host_.editor().P;
    const solver::FamilyForm& form = form_at(family_->currentIndex());
    // The family is put together as text, the form's name, a colon, then a letter or a number, and
    // parse_family() below reads it back.
    std::string text(form.name);
    text += ':';
    text += form.takes == solver::FamilyForm::Takes::letter ? from_qt(piece_->currentText())
                                                           : std::to_string(k_->value());
    // News of the old sweep may still be queued; with the number raised, take_news() drops it.
    ++generation_;
    sweep_.reset();  // a sweep ends within a tenth of a second
    // A copy, so that out_of_date() can compare the editor's puzzle with the one the list was made
    // from.
    made_from_ = std::make_unique<Puzzle>(puzzle);
    problem_ = std::make_unique<solver::Problem>(solver::from_puzzle(puzzle));
    const solver::Problem& problem = *problem_;
    applied_ = false;
    previewed_.reset();
    preview_->clear();
    names_made_ = names_by_shape ? solver::shape_names(problem).names : PieceNames{};
    at_most_ = static_cast<std::uint64_t>(cap_->value());
    counted_ = 0;
    error_.clear();
    variants_.reset();
    counts_.clear();
    // The model still holds indices into the lists just emptied, so it is emptied before control
    // returns to the event loop and the view can ask for a cell.
    rows_->show({});
    try {
        family_made_ = solver::parse_family(text);
    } catch (const solver::FamilyError& e) {
        error_ = e.what();
    }
    // A family that can't be parsed starts no sweep: running_ stays false and show_state() shows
    // the error.
    running_ = error_.empty();
    if (running_) {
        // Givens are laid from the tiling the designer is looking at, when
        // there is one; else the sweep looks for one, which may take long.
        std::optional<solver::Solution> tiling;
        if (family_made_.kind == solver::Family::Kind::givens) tiling = host_.tiling_on_view();
        laid_from_strip_ = tiling.has_value();
        const std::uint64_t generation = generation_;
        // The workers only post: the news is taken on this thread.
        sweep_ = std::make_unique<BackgroundSweep>(problem, family_made_, std::move(tiling), at_most_,
                                                   host_.search_threads(), [this, generation] {
            QMetaObject::invokeMethod(this, [this, generation] { take_news(generation); }, Qt::QueuedConnection);
        });
    }
    estimate_ = {};
    since_start_.start();
    since_rows_.start();
    show_state();
}

// Runs on the dialog's thread for each call the sweep queued, and moves what has gathered into the
// dialog's fields.
void VariantsDialog::take_news(std::uint64_t generation) {
    if (generation != generation_ || !sweep_) return;
    BackgroundSweep::News news = sweep_->take();
    // Handled before the counts, since one batch may bring both and each count needs its slot in
    // counts_.
    if (news.listed) {
        variants_ = std::move(news.listed);
        counts_.assign(variants_->size(), {});
        // The estimate is of the counting, not of the listing before it.
        since_start_.start();
        show_state();
    }
    for (auto& [index, count] : news.counted) {
        counts_[index] = std::move(count);
        ++counted_;
    }
    if (news.finished) {
        running_ = false;
        error_ = news.error;
    }
    // News may come with every variant: the list, the estimate and the
    // status line, each a walk over all of them, follow a few times a second.
    if (news.finished || since_rows_.elapsed() >= rows_interval_ms) {
        since_rows_.start();
        // With no variants listed there is no share to report, and the division would be 0 by 0.
        if (!counts_.empty())
            estimate_.seen(since_start_.elapsed() / 1000.0, double(counted_) / double(counts_.size()));
        show_rows();
        show_state();
    }
}

void VariantsDialog::show_rows() {
    rows_->show(solver::listing_order(counts_));
    // The row on view keeps its selection where the new order puts it.
    if (!previewed_) return;
    // Setting the current row calls row_selected(), which returns early because the variant is
    // already on view. Without that, each sort would start the preview's search again.
    if (const std::optional<int> row = rows_->row_of(*previewed_))
        table_->setCurrentIndex(rows_->index(*row, 0));
}

void VariantsDialog::row_selected() {
    const QModelIndex index = table_->currentIndex();
    if (!index.isValid() || !problem_) return;
    const std::size_t variant = rows_->variant_at(index.row());
    if (previewed_ == variant) return;
    // The variant's index is kept, not its row, because rows move as more variants are counted.
    previewed_ = variant;
    // New holes in the colour an apply would paint them.
    preview_->show_variant(*problem_, (*variants_)[variant], made_from_->Griglia_Shape,
                           host_.editor().P.Colore_Corrente);
}

// True when the editor's puzzle is neither the one the list was made from nor that puzzle with a
// row of the list applied. Taking an applied row back brings the first case again, so the list
// stays usable. With no list there is nothing to be out of date.
bool VariantsDialog::out_of_date() const {
    if (!made_from_) return false;
    const Form1& f = host_.editor();
    return !same_puzzle(*made_from_, f.P) && !(applied_ && f.variant_on_view());
}

// Sets the widgets from the fields alone, so it can be called after any change and as often as
// needed.
void VariantsDialog::show_state() {
    const bool placing = form_at(family_->currentIndex()).takes == solver::FamilyForm::Takes::letter;
    k_->setEnabled(!placing);
    piece_->setEnabled(placing);
    start_->setText(running_ ? "Stop" : "Start");
    family_->setEnabled(!running_);
    cap_->setEnabled(!running_);
    bar_->setVisible(running_);
    time_left_->setVisible(running_);
    if (running_) {
        // Until the variants are listed the bar only shows that it is busy.
        bar_->setRange(0, static_cast<int>(std::min<std::size_t>(counts_.size(), INT_MAX)));
        // Range and value are both cut to INT_MAX, as the bar takes int and the counts are
        // std::size_t.
        bar_->setValue(static_cast<int>(std::min<std::size_t>(counted_, INT_MAX)));
        time_left_->setText(to_qt(time_left_label(estimate_, since_start_.elapsed() / 1000.0)));
    }

    QString text;
    if (!error_.empty()) {
        // An error comes before every other text, since after one the list may be missing or
        // incomplete.
        text = to_qt(error_);
    } else if (made_from_ && !variants_) {
        if (!running_) text = "Stopped. The variants had not been listed yet.";
        else if (family_made_.kind == solver::Family::Kind::givens && !laid_from_strip_)
            text = "Getting ready: looking for a tiling to give pieces from…";
        else text = "Getting ready: listing the variants…";
    } else if (made_from_) {
        // A capped count is only a lower bound, so it is counted neither as unique nor as having
        // none. Each condition adds 1 when true: an uncapped variant with distinct == 1 raises
        // unique and leaves none alone.
        std::size_t unique = 0, none = 0;
        for (const solver::VariantCount& c : counts_) {
            unique += c.done && !c.capped && c.distinct == 1;
            none += c.done && !c.capped && c.distinct == 0;
        }
        text = QString("%1 of %2 variants counted: %3 unique, %4 with none")
                   .arg(counted_)
                   .arg(counts_.size())
                   .arg(unique)
                   .arg(none);
        if (family_made_.kind == solver::Family::Kind::givens)
            text += laid_from_strip_ ? ". Pieces given as in the tiling on view in the strip"
                                     : ". Pieces given as in the first tiling";
        if (!running_ && counted_ < counts_.size()) text = "Stopped. " + text;
        if (out_of_date()) text = "Out of date: the puzzle has changed since this list was made. " + text;
    } else {
        text = "Press Start to count every variant of the puzzle.";
    }
    status_->setText(text);
}

// Makes the variant in this row the editor's puzzle. A list that is out of date, or a command
// still running, gets a beep and changes nothing.
void VariantsDialog::apply(int row) {
    if (row < 0 || row >= rows_->rowCount({})) return;
    if (out_of_date() || host_.command_running()) {
        QApplication::beep();
        return;
    }
    const solver::Variant& v = (*variants_)[rows_->variant_at(row)];
    std::vector<std::pair<int, int>> holes;
    for (const Cell& c : v.holes) holes.emplace_back(c.x, c.y);
    const std::vector<int> left_out = v.left_out;
    // The window refreshes this dialog after the command: the list is the
    // puzzle's again once the variant is on view.
    const bool in_place_of_last = applied_;
    // Set ahead of the command, because the refresh during it calls out_of_date(), which would
    // otherwise take the applied variant for a foreign change. The earlier value is saved first,
    // as it tells the editor whether to take back the last row.
    applied_ = true;
    // The lambda refers to local variables, so run_command() has to be done with it before it
    // returns.
    host_.run_command([&](Form1& f) { f.apply_variant(holes, left_out, in_place_of_last); });
    // The editor has the last word: if the command left no variant on view, the flag set above is
    // withdrawn, and the refresh after it shows the true state.
    applied_ = host_.editor().variant_on_view();
    refresh();
}
