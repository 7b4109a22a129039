/*
 * Builds a fixed column of controls beside the designed window and keeps it in step with the
 * editor. Clicks and keys that act on the puzzle become functions on Form1 handed to
 * host_.run_command, so the panel itself changes no puzzle data. The way back is refresh, which
 * reads host_.editor() and rewrites the widgets. The constructor lays out the rows from top to
 * bottom, hooks stroke handlers into the two canvases and ends with a first refresh, by which time
 * the widgets that refresh touches must exist.
 */
#include "qt/side_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>

#include <algorithm>

#include "form1/layout.h"
#include "qt/canvas_widget.h"
#include "qt/piece_overview.h"
#include "qt/text_convert.h"
#include "qt/variants_dialog.h"

namespace {

// A button of 24 in a Row of 26 leaves 2 pixels between one line of controls and the next.
constexpr int Margin = 4, Row = 26, button_height = 24;

// A text field keeps Ctrl+Z and its kin for its own text.
bool focus_in_text_field() {
    // With no focus at all the pointer is null, and both casts pass null on, so the answer is
    // false and the keys act on the puzzle.
    QWidget* focus = QApplication::focusWidget();
    return qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus);
}

}  // namespace

SidePanel::SidePanel(QWidget& window, StripHost& host, CanvasWidget& piece_canvas,
                     CanvasWidget& board_canvas)
    : QWidget(&window), host_(host) {
    setObjectName("SidePanel");
    setGeometry(window_width, 0, Width, window.height());
    // With a Width of 196 and a Margin of 4, inner is 188, third is 60 and half is 92. column(2,
    // third) is then 4 + 2 * 64 = 132, and that button ends at 192, one margin short of the
    // panel's edge.
    const int inner = Width - 2 * Margin;
    const int third = (inner - 2 * Margin) / 3, half = (inner - Margin) / 2;
    auto column = [&](int i, int w) { return Margin + i * (w + Margin); };

    // Undo and Redo are 52 wide instead of 60, so the mark beside them can begin at 116 and take
    // the 76 pixels up to the right margin.
    const int narrow = third - 8;
    undo_ = button("UndoButton", "Undo", {column(0, narrow), Margin, narrow, button_height},
                   [](Form1& f) { f.undo(); });
    redo_ = button("RedoButton", "Redo", {column(1, narrow), Margin, narrow, button_height},
                   [](Form1& f) { f.redo(); });
    undo_->setToolTip("Undo the last change to the puzzle (Ctrl+Z)");
    redo_->setToolTip("Redo the change undone (Ctrl+Shift+Z, Ctrl+Y)");
    modified_ = new QLabel(this);
    modified_->setObjectName("ModifiedMark");
    modified_->setGeometry(column(2, narrow), Margin, inner - column(2, narrow) + Margin, button_height);
    modified_->setAlignment(Qt::AlignCenter);

    int y = Margin + Row + Margin;
    button("TurnButton", "Turn", {column(0, third), y, third, button_height},
           [](Form1& f) { f.turn_piece(); })
        ->setToolTip("Turn the current piece a quarter clockwise");
    button("MirrorButton", "Mirror", {column(1, third), y, third, button_height},
           [](Form1& f) { f.mirror_piece(); })
        ->setToolTip("Mirror the current piece left to right");
    button("CornerButton", "To corner", {column(2, third), y, third, button_height},
           [](Form1& f) { f.move_piece_to_corner(); })
        ->setToolTip("Move the current piece to the grid's top left corner");
    y += Row;
    button("CopyButton", "Copy piece", {column(0, half), y, half, button_height},
           [](Form1& f) { f.copy_piece(); });
    button("PasteButton", "Paste piece", {column(1, half), y, half, button_height},
           [](Form1& f) { f.paste_piece(); })
        ->setToolTip("The copied cells become the current piece");
    y += Row;
    auto* copies_label = new QLabel("Copies:", this);
    copies_label->setGeometry(column(0, half), y, half, button_height);
    copies_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    copies_ = new QSpinBox(this);
    copies_->setObjectName("CopiesBox");
    copies_->setRange(0, Max_Copie);
    copies_->setToolTip("Copies of the current piece: type a number and press Enter, or step it");
    // A typed number counts once it is complete, not digit by digit; the
    // box takes the focus only by a click, so Tab keeps the designed order.
    copies_->setKeyboardTracking(false);
    copies_->setFocusPolicy(Qt::ClickFocus);
    copies_->setGeometry(column(1, half), y, half, button_height);
    copies_label->setBuddy(copies_);
    QObject::connect(copies_, &QSpinBox::valueChanged, this, [this](int n) { copies_chosen(n); });
    y += Row;
    sets_ = new QComboBox(this);
    sets_->setObjectName("SetChoice");
    sets_->setFocusPolicy(Qt::NoFocus);
    // Each entry carries its cells value as item data, which the Insert button reads back through
    // currentData, so the caption is free to change. Writing name[0] needs a name that is not
    // empty.
    for (const StandardSet& s : standard_sets) {
        QString name = to_qt(s.name);
        name[0] = name[0].toUpper();
        sets_->addItem(name, s.cells);
    }
    sets_->setCurrentIndex(3);  // the pentominoes
    sets_->setGeometry(column(0, half), y, half, button_height);
    button("InsertSetButton", "Insert set", {column(1, half), y, half, button_height},
           [this](Form1& f) { f.insert_set(sets_->currentData().toInt()); })
        ->setToolTip("Put the set into the table from the current piece on");
    y += Row;
    drag_painting_ = new QCheckBox("Paint by dragging", this);
    drag_painting_->setObjectName("DragPainting");
    drag_painting_->setFocusPolicy(Qt::NoFocus);
    drag_painting_->setGeometry(Margin, y, inner, button_height);
    y += Row;
    auto* variants = new QPushButton("Variants…", this);
    variants->setObjectName("VariantsButton");
    variants->setFocusPolicy(Qt::NoFocus);
    variants->setGeometry(Margin, y, inner, button_height);
    variants->setToolTip("Count every variant of the puzzle: more holes, pieces left out, or the current piece placed");
    // The dialog is made at the first click and reused afterwards, so the other methods must test
    // variants_ for null. The naming flag is copied at each click because show_names_by_shape
    // cannot reach a dialog that does not exist yet.
    QObject::connect(variants, &QPushButton::clicked, this, [this, &window] {
        if (!variants_) variants_ = new VariantsDialog(window, host_);
        variants_->names_by_shape = overview_->names_by_shape;
        variants_->show();
        variants_->raise();
        variants_->activateWindow();
    });
    y += Row;
    note_ = new QLabel(this);
    note_->setObjectName("DrawingNote");
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note_->setGeometry(Margin, y, inner, 2 * button_height - 4);
    y += 2 * button_height;
    save_warning_ = new QLabel(this);
    save_warning_->setObjectName("SaveWarning");
    save_warning_->setTextFormat(Qt::PlainText);
    save_warning_->setWordWrap(true);
    save_warning_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    save_warning_->setStyleSheet("color: rgb(170, 0, 0);");
    save_warning_->setGeometry(Margin, y, inner, 2 * button_height - 4);
    y += 2 * button_height;

    // Placed last because it takes whatever height is left. The rows above bring y to 286, so a
    // window 700 pixels high leaves 700 - 286 - 4 = 410 for the tiles.
    overview_ = new PieceOverview(host_.editor(), this);
    overview_->setObjectName("PieceOverview");
    overview_->setFocusPolicy(Qt::NoFocus);
    overview_->setGeometry(Margin, y, inner, height() - y - Margin);
    // The path of a number typed into the piece number field and Enter.
    overview_->on_pick = [this](long row) { host_.run_command([row](Form1& f) { f.go_to_piece(row); }); };

    keys(window);
    attach_drag(piece_canvas, Form1::Canvas::Piece);
    attach_drag(board_canvas, Form1::Canvas::Shape);
    refresh();
}

// The action moves into the click handler and stays there for every later click. NoFocus leaves
// the keyboard focus where it was, so pressing a button does not pull it out of a field being
// typed in.
QPushButton* SidePanel::button(const char* name, const char* caption, QRect at,
                               std::function<void(Form1&)> action) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(at);
    QObject::connect(b, &QPushButton::clicked, this,
                     [this, action = std::move(action)] { host_.run_command(action); });
    return b;
}

void SidePanel::keys(QWidget& window) {
    const std::pair<QKeySequence, void (Form1::*)()> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Z), &Form1::undo},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &Form1::redo},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), &Form1::redo},
    };
    for (const auto& [sequence, action] : keys) {
        // The shortcut belongs to the window, so it works wherever the focus is inside it, and the
        // text field test is made at the moment of the key press. The member pointer is copied
        // into the handler because the array is gone once this method returns.
        auto* shortcut = new QShortcut(sequence, &window);
        QObject::connect(shortcut, &QShortcut::activated, this, [this, action = action] {
            if (!focus_in_text_field()) host_.run_command([action](Form1& f) { (f.*action)(); });
        });
    }
}

// Puts stroke handling in front of the canvas's own handlers. on_press and on_move are replaced,
// while the on_release found here is kept inside the new one. The canvas must therefore have its
// on_release before this call; assigning it afterwards would drop the code that ends a stroke.
void SidePanel::attach_drag(CanvasWidget& canvas, Form1::Canvas which) {
    canvas.on_press = [this, which](int button, double x, double y) {
        // The box is read only at the press. Moves and the release ask the editor whether a stroke
        // is on, so one already begun still ends properly if the box is unticked meanwhile.
        if (drag_painting_->isChecked())
            host_.run_command([=](Form1& f) { f.stroke_starts(which, button, x, y); });
    };
    canvas.on_move = [this, which](double x, double y) {
        if (host_.editor().stroking()) host_.run_command([=](Form1& f) { f.stroke_moves(which, x, y); });
    };
    canvas.on_release = [this, release = canvas.on_release](int button, double x, double y) {
        // One or the other: a release that ends a stroke must not also reach the handler for
        // ordinary clicks.
        if (host_.editor().stroking()) host_.run_command([=](Form1& f) { f.stroke_ends(button, x, y); });
        else release(button, x, y);
    };
}

void SidePanel::copies_chosen(int copies) {
    // A command refused while another runs changes nothing, but the box must
    // show the copies again; one that runs is followed by the window's own
    // refresh of this panel.
    const bool refused = host_.command_running();
    host_.run_command([copies](Form1& f) { f.set_copies(copies); });
    if (refused) refresh();
}

void SidePanel::refresh() {
    const Form1& f = host_.editor();
    // Without the blocker setValue would emit valueChanged, and copies_chosen would answer a mere
    // refresh with a new set_copies command.
    const QSignalBlocker quiet(copies_);
    copies_->setEnabled(f.current_piece_row().has_value());
    // The clamp works on the double, before the cast, so a huge number in the text cannot overflow
    // the int; -3 becomes 0.
    copies_->setValue(static_cast<int>(std::clamp<double>(Numero_Da_Testo(f.Text9.text()), 0, Max_Copie)));
    undo_->setEnabled(f.history.can_undo());
    redo_->setEnabled(f.history.can_redo());
    const bool modified = f.history.modified();
    modified_->setText(modified ? "Modified" : "Unchanged");
    modified_->setToolTip(modified ? "The puzzle has changed since it was last saved or loaded"
                                   : "The puzzle is as it was last saved or loaded, or as it started");
    modified_->setStyleSheet(modified ? "color: rgb(170, 0, 0); font-weight: bold;"
                                      : "color: rgb(90, 90, 90);");
    // The label is rewritten only when the revision moves. note_seen_ starts at the largest 64-bit
    // value, so an ordinary first revision counts as new.
    if (f.drawing_note.revision() != note_seen_) {
        note_seen_ = f.drawing_note.revision();
        note_->setText(to_qt(f.drawing_note.text()));
    }
    show_save_warning();
    overview_->refresh();
    if (variants_) variants_->refresh();
}

// The overview holds the flag for a dialog made later. An existing dialog gets the flag here but
// is not refreshed by this call.
void SidePanel::show_names_by_shape(bool by_shape) {
    overview_->names_by_shape = by_shape;
    if (variants_) variants_->names_by_shape = by_shape;
    overview_->refresh();
}

void SidePanel::show_save_warning() {
    // Also called on its own, outside refresh, so it depends on nothing but the editor's present
    // warning and touches the label only when the wording differs.
    const QString warning = to_qt(host_.editor().save_warning());
    if (save_warning_->text() != warning) save_warning_->setText(warning);
}
