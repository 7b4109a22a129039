#pragma once
// The panel to the right of the window's designed area: undo and redo with
// whether the puzzle changed since it was saved or loaded, the piece
// transforms, the copies of the current piece, the standard sets, painting
// by dragging, the variants of the puzzle, what SAVE would replace, and the
// overview of every piece. Each action is one of the editor's procedures,
// run as one of the window's commands.

#include <QWidget>
#include <functional>

#include "form1/form1.h"
#include "qt/strip_host.h"

class CanvasWidget;
class PieceOverview;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class VariantsDialog;

class SidePanel : public QWidget {
public:
    // Pixels the window grows by, to the right of everything else.
    static constexpr int Width = 196;

    // The two canvases are the designed window's; the panel adds painting
    // by dragging to them.
    SidePanel(QWidget& window, StripHost& host, CanvasWidget& piece_canvas,
              CanvasWidget& board_canvas);

    // After every command: the buttons, the modified mark, the note and
    // the overview follow the editor.
    void refresh();
    // The overview names the pieces by their shape, or by their rows.
    void show_names_by_shape(bool by_shape);
    // Whether SAVE would replace another puzzle's files, as the file name
    // field now reads: also while the name is typed.
    void show_save_warning();

private:
    QPushButton* button(const char* name, const char* caption, QRect at,
                        std::function<void(Form1&)> action);
    void keys(QWidget& window);
    void attach_drag(CanvasWidget& canvas, Form1::Canvas which);
    void copies_chosen(int copies);

    StripHost& host_;
    QPushButton* undo_ = nullptr;
    QPushButton* redo_ = nullptr;
    QLabel* modified_ = nullptr;
    QComboBox* sets_ = nullptr;
    QSpinBox* copies_ = nullptr;
    QCheckBox* drag_painting_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* save_warning_ = nullptr;
    PieceOverview* overview_ = nullptr;
    VariantsDialog* variants_ = nullptr;  // made when first asked for
    std::uint64_t note_seen_ = ~0ull;
};
