#pragma once
// Form1: the editor's one window as plain data and procedures. It owns the
// puzzle model, the state of every control and the open-file table. Each
// procedure is a member with the name the window's design gives it; the Qt
// binding (qt/) forwards events here and shows the state.
//
// This header is the map: every member, and the file that defines it.

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "files/file_table.h"
#include "model/numbers.h"
#include "model/puzzle.h"
#include "form1/controls.h"
#include "form1/history.h"
#include "model/cells.h"

// Inner sizes of the two canvases (their widgets add a 2-pixel border).
constexpr int picture1_width = 189, picture1_height = 133;
constexpr int picture2_width = 405, picture2_height = 389;

// What the file name field shows after a failed save.
constexpr const char* error_file_text = "*** ERROR FILE ***";

// Mouse buttons as the handlers receive them.
constexpr int left_button = 1, right_button = 2, middle_button = 4;

class Form1 {
public:
    // The headless default ops count beeps and pauses; the binding passes its own.
    explicit Form1(WindowOps* ops = nullptr);
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // ---- the puzzle model and the open files --------------------------------
    Puzzle P;
    FileTable Files;

    // ---- control state (form1/form1.cpp) ------------------------------------
    TextPanel Text1;                       // page preview, help, load trace
    TextBox Text2{"2"}, Text3{"2"};        // Piece max X, Piece max Y
    TextBox Text4{"1"};                    // current piece number
    TextBox Text5{"7"};                    // Num of pieces
    TextBox Text6;                         // file name
    TextBox Text7{"10"}, Text8{"6"};       // Shape max X, Shape max Y
    TextBox Text9{"1"};                    // copies of the current piece (locked)
    TextBox Text10{"8"};                   // R&R of the current piece (locked)
    Label Label1{"SHAPE"}, Label2{"PIECES"};  // the two totals
    CanvasImage Picture1{picture1_width, picture1_height};  // piece canvas
    CanvasImage Picture2{picture2_width, picture2_height};  // board canvas
    Swatch Picture3;                       // current colour
    std::array<Swatch, 8> Picture4;        // the palette, colour n at n - 1
    FileList File1;                        // "*.htm" in the current folder
    bool busy_pointer() const { return busy_pointer_; }

    // ---- window operations (form1/form1.cpp) --------------------------------
    void show_busy_pointer();   // busy pointer over the window
    void show_normal_pointer();     // normal pointer again
    void DoEvents();           // let pending window events run
    void Beep();
    WindowOps& ops() { return *ops_; }

    // ---- puzzle model (form1/resetta.cpp) --------------------------------
    void Resetta();            // default puzzle, settings fields 5, 3, 12, 10, 6
    void settings_into_fields();  // the five size settings in force, as their fields' texts

    // ---- piece capture and totals (form1/capture.cpp) --------------------
    void Ricalcola_Il_Pezzo(); // store the piece grid into the current row
    void Label_Pezzi();        // PIECES (total piece area, every copy)
    void Label_Shape();        // SHAPE (open board cells)

    // ---- file names (form1/file_names.cpp) -------------------------------
    void Nome_File_HTML_TQ();  // Nome_File_HTML and Nome_File_TQ from Text6
    // The page and colour file names that rule forms from Text6 now; none
    // when the field names no file.
    std::optional<std::pair<std::string, std::string>> names_to_save() const;

    // ---- solver page writer (form1/preview.cpp over files/page_writer.cpp)
    void Command2_Click();     // "File prevew": build the page in Text1

    // ---- colour file (form1/colour_file.cpp over files/colour_format.cpp)
    void Scrivi_Colori();      // write Nome_File_TQ on file number 10
    void Leggi_Colori();       // read Nome_File_TQ on file number 11

    // ---- solver page reader (form1/load.cpp over files/page_reader.cpp) --
    void Command6_Click();     // "LOAD"
    // LOAD from the files named, not from Text6 (a path the field's rule
    // would cut at its first ".").
    void load_from(const std::string& page, const std::string& colours);

    // ---- save command (form1/save.cpp) -----------------------------------
    void Command5_Click();     // "SAVE"
    // SAVE under the names given; false, with Text6 as after a failed SAVE,
    // when it fails.
    bool save_as(const std::string& page, const std::string& colours);

    // ---- grid canvases (form1/canvases.cpp) ---------------------------------
    void Prepara_Base_Pezzo(); // clear, size and rule the piece canvas; empty the piece grid
    void Prepara_Base_Shape(); // clear, size and rule the board canvas
    void Disegna(int filled);  // paint piece cell (Cella_X, Cella_Y)
    void Disegna2(int filled); // paint board cell (Cella_X, Cella_Y) in Colore_Corrente
    enum class Canvas { Piece, Shape };
    bool Trova_Cella(double x, double y, Canvas canvas);  // hit test into Cella_X, Cella_Y

    // ---- piece editor (form1/piece_editor.cpp) ------------------------------
    void Picture1_MouseUp(int button, int shift, double x, double y);
    void Ridisegna_Pezzo();    // show the current piece from its row
    // The row the piece number names, or none for a number beyond the table.
    std::optional<long> current_piece_row() const;
    void Text4_KeyPress(int key_ascii);
    void Text4_LostFocus();
    void Text4_DblClick();
    void Command3_Click();     // ">"
    void Command4_Click();     // "<"
    void Command9_Click();     // R&R up
    void Command10_Click();    // R&R down
    void Command13_Click();    // one copy more
    void Command12_Click();    // one copy fewer

    // ---- board editor (form1/board_editor.cpp) ------------------------------
    void Picture2_MouseUp(int button, int shift, double x, double y);
    void Picture4_Click(int index);  // pick palette colour index + 1

    // ---- redraw, reset and startup (form1/redraw.cpp) -----------------------
    void Command7_Click();     // "REDRAW"
    void Text2_LostFocus();
    void Text3_LostFocus();
    void Text5_LostFocus();
    void Text7_LostFocus();
    void Text8_LostFocus();
    void Command8_Click();     // "RESET"
    void Form_Load();          // startup
    void Form_Unload();        // the window closed: end the program

    // ---- help panel and file list (form1/help.cpp) --------------------------
    void Command1_Click();     // "HELP"
    void Command11_Click();    // "Cancel text"
    void File1_Click();        // the picked name into Text6
    void File1_Refresh();      // re-read the current folder into File1

    // ==== beyond the designed window: drawing as a designer ==================
    // Each action changes the puzzle through the procedures above: the piece
    // grid then Ricalcola_Il_Pezzo, a board cell by its release handler, the
    // settings fields then REDRAW.

    // ---- undo and redo (form1/undo.cpp over form1/history.cpp) ---------------
    History history;
    FieldTexts field_texts() const;  // the fields a step brings back
    // Runs a command as the binding runs every command: one step when it
    // changed the puzzle. `before` is room for the puzzle's copy, kept by the
    // caller so that a command costs no allocation of the whole table.
    template <typename F>
    void recorded(Puzzle& before, F&& command) {
        before = P;
        command_starts();
        command();
        command_ended(before);
    }
    void command_starts();
    void command_ended(const Puzzle& before);
    void undo();
    void redo();

    // ---- the piece shown and its copies (form1/piece_choice.cpp) -------------
    void go_to_piece(long row);      // the row's number into the piece number, then Enter
    void set_copies(int copies);     // as clicks of Num's + or -, up to that many or a limit

    // ---- piece transforms (form1/transforms.cpp) ----------------------------
    Label drawing_note;              // what the last drawing action did, or why an action failed
    std::optional<Cells> piece_clipboard;
    void turn_piece();               // a quarter turn clockwise
    void mirror_piece();             // left to right
    void move_piece_to_corner();     // to the grid's top left corner
    void copy_piece();               // the current piece's cells into the clipboard
    void paste_piece();              // the clipboard's cells as the current piece

    // ---- standard sets (form1/standard_sets.cpp) ----------------------------
    void insert_set(int cells);      // the free polyominoes of `cells` from the current piece on

    // ---- painting by dragging (form1/drag_paint.cpp) ------------------------
    // Every cell the pointer crossed from (x0, y0) to (x1, y1), as a release there.
    void drag_paint(Canvas canvas, int button, double x0, double y0, double x1, double y1);
    // A stroke: pressed, moved, released; from its press to its release one step.
    void stroke_starts(Canvas canvas, int button, double x, double y);
    void stroke_moves(Canvas canvas, double x, double y);  // paints what the pointer crossed
    void stroke_ends(int button, double x, double y);      // the release, as on its canvas
    bool stroking() const { return stroke_.has_value(); }

    // ---- variants (form1/apply_variant.cpp) ---------------------------------
    // A variant of the puzzle made as the user would make it: each cell
    // (x, y) a left click on the board in the current colour, then one copy
    // fewer of each row listed by Num's - button; the piece shown stays.
    // One step; `in_place_of_last` first undoes the variant applied last
    // while the puzzle is as it left it, so that this step replaces that one.
    void apply_variant(const std::vector<std::pair<int, int>>& holes, const std::vector<int>& left_out,
                       bool in_place_of_last = false);
    bool variant_on_view() const;  // the puzzle is as the last variant applied left it

    // ---- what SAVE would replace (form1/save_warning.cpp) -------------------
    // Says which existing file SAVE would replace that this session neither
    // loaded nor saved under that name; empty when there is none.
    std::string save_warning() const;

private:
    void load_named_files();   // form1/load.cpp: LOAD from P.Nome_File_HTML and P.Nome_File_TQ
    void write_named_files();  // form1/save.cpp: SAVE's writing, to the names in P
    void save_failed();        // form1/save.cpp: SAVE's failure path
    // form1/undo.cpp: REDRAW the restored model, then the step's fields.
    void show_step(const FieldTexts& fields);
    // form1/transforms.cpp
    void refuse(std::string why);            // beep, and say why
    std::optional<long> settled_piece();     // Enter in the piece number; its row
    Cells shown_piece() const;               // the cells of the piece grid at its size
    // Grows the piece grid and the number of pieces through REDRAW when they
    // are smaller; false when the limits are smaller.
    bool make_room(int width, int height, long last_piece);
    void capture_shape(const Cells& shape);  // the piece grid, captured and shown
    void put_on_current_piece(const Cells& shape);
    void transform_piece(const std::function<Cells(const Cells&)>& transform);

    // form1/standard_sets.cpp: after a command, the note on a set inserted
    // earlier goes when the command changed its pieces or cut the table
    // short of them.
    void forget_untrue_note(const Puzzle& before);
    // The pieces the note on an inserted set names, and the note's revision
    // then; the note as a command found it.
    struct NotedRows {
        long first, last;
        std::uint64_t revision;
    };
    std::optional<NotedRows> noted_rows_;
    std::uint64_t note_at_start_ = 0;

    // form1/apply_variant.cpp: the variant's clicks; the step it made.
    void make_variant(const std::vector<std::pair<int, int>>& holes, const std::vector<int>& left_out);
    std::uint64_t variant_step_ = 0;
    // form1/drag_paint.cpp: the stroke under way, and where the pointer was.
    struct Stroke {
        Canvas canvas;
        int button;
        double x, y;
    };
    std::optional<Stroke> stroke_;

    // The files loaded or saved in this session, by the names they went by
    // (noted by LOAD and SAVE, read by save_warning).
    std::set<std::string> session_files_;

    WindowOps default_ops_;
    WindowOps* ops_;
    bool busy_pointer_ = false;
};
