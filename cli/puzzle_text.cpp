/*
 * Converts between a puzzle drawn as text and the editor's saved page. To make a page, the Parser
 * turns the text into a PuzzleText, make_puzzle enters that into a Form1 as a user would, and the
 * form saves it. To show a page, a form loads it, puzzle_text draws it, and the drawing is made
 * into a second form whose page must equal the first before it is printed. A form needs Form_Load
 * before it is filled or loaded.
 */
#include "cli/puzzle_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

#include "cli/page_loader.h"
#include "cli/pictures.h"
#include "cli/printable.h"
#include "form1/form1.h"
#include "model/grid_walk.h"
#include "model/piece_row.h"

namespace {

constexpr int Done = 0, Failed = 2;

int fail(const std::string& message) {
    std::fprintf(stderr, "tilewright-solve: %s\n", printable(message).c_str());
    return Failed;
}

// One line of the text, its blanks at the ends gone, with the column of its
// first character.
struct TextLine {
    int number = 0;
    // Counted from 1, so the character at index x of the text stands at column + x in the file;
    // the error messages rely on this.
    int column = 1;
    std::string_view text;
};

// Only blanks taken from the front move the column. The CR of a CR LF line end goes with the
// blanks at the back.
std::string_view trimmed(std::string_view s, int& column) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
        ++column;
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Reads the text once, line by line, with drawing_ telling what a row belongs to. The first
// mistake throws with its line and column.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    // The header words are looked for before the rows, so "board" and "piece" start a drawing even
    // inside another one. Demands on the text as a whole wait until after the last line.
    PuzzleText parse() {
        for (TextLine line; next(line);) {
            if (line.text.empty()) {
                // A blank line closes the drawing, so a row after it needs a new header.
                drawing_ = Drawing::none;
            } else if (line.text.front() == ';') {
                // A remark leaves drawing_ as it is and may stand between two rows of one drawing.
                continue;
            } else if (word_at(line.text, 0) == "board") {
                board_header(line);
            } else if (word_at(line.text, 0) == "piece") {
                piece_header(line);
            } else if (drawing_ == Drawing::board) {
                board_row(line);
            } else if (drawing_ == Drawing::piece) {
                piece_row(line);
            } else {
                throw PuzzleTextError(line.number, line.column,
                                      "a row outside a drawing: start it with a line \"board\" or \"piece\"");
            }
        }
        // What is missing altogether has no line of its own, so it is reported on the line after
        // the last.
        const int end = line_number_ + 1;
        if (!board_seen_) throw PuzzleTextError(end, 1, "no board: the text needs a line \"board\" and its rows");
        if (puzzle_.height == 0) throw PuzzleTextError(board_line_ + 1, 1, "the board has no rows");
        if (puzzle_.pieces.empty()) throw PuzzleTextError(end, 1, "no piece: each piece starts with a line \"piece\"");
        return std::move(puzzle_);
    }

private:
    enum class Drawing { none, board, piece };

    bool next(TextLine& line) {
        // Text that ends in a newline gives no extra empty line: after "a\n" at_ equals the size
        // and the reading stops.
        if (at_ >= text_.size()) return false;
        const std::size_t end = text_.find('\n', at_);
        std::string_view raw = text_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_);
        at_ = end == std::string_view::npos ? text_.size() : end + 1;
        line.number = ++line_number_;
        line.column = 1;
        line.text = trimmed(raw, line.column);
        return true;
    }

    // The blank-separated word from `from` on, and where it ends.
    static std::string_view word_at(std::string_view text, std::size_t from, std::size_t* end = nullptr) {
        // Without a further blank find_first_of gives npos, and min brings that down to the end of
        // the text.
        const std::size_t stop = std::min(text.find_first_of(" \t", from), text.size());
        if (end) *end = stop;
        return text.substr(from, stop - from);
    }

    void board_header(const TextLine& line) {
        // The first word is known to be "board" here, so a difference means more text on the line;
        // column + 5 is just after the word.
        if (line.text != "board")
            throw PuzzleTextError(line.number, line.column + 5, "\"board\" takes nothing after it");
        if (board_seen_) throw PuzzleTextError(line.number, line.column, "a second board");
        board_seen_ = true;
        board_line_ = line.number;
        drawing_ = Drawing::board;
    }

    void board_row(const TextLine& line) {
        const int width = static_cast<int>(line.text.size());
        // Height 0 marks the first row, which sets the width that the later rows must have.
        if (puzzle_.height == 0) {
            if (width > Max_Griglia_Shape)
                throw PuzzleTextError(line.number, line.column + Max_Griglia_Shape,
                                      "the board is wider than " + std::to_string(Max_Griglia_Shape) + " cells");
            puzzle_.width = width;
        } else if (width != puzzle_.width) {
            // Points to where the two rows part. With a first row of 5, a row of 3 is reported
            // just after its end, at column + 3, and a row of 7 at its first extra cell, column +
            // 5.
            throw PuzzleTextError(line.number, line.column + std::min(width, puzzle_.width),
                                  "this row has " + std::to_string(width) + " cells; the first has " +
                                      std::to_string(puzzle_.width));
        }
        if (puzzle_.height == Max_Griglia_Shape)
            throw PuzzleTextError(line.number, line.column,
                                  "the board is taller than " + std::to_string(Max_Griglia_Shape) + " rows");
        for (int x = 0; x < width; ++x) {
            const char c = line.text[x];
            if (c != '.' && (c < '1' || c > '8'))
                throw PuzzleTextError(line.number, line.column + x,
                                      "a board cell is \".\" (open) or 1 to 8 (a hole in that colour), not \"" +
                                          std::string(1, c) + "\"");
            // The colours are stored row after row, so cell x, y is at y * width + x, the index
            // make_puzzle uses. An open cell is 0.
            puzzle_.colours.push_back(c == '.' ? 0 : static_cast<std::uint8_t>(c - '0'));
        }
        ++puzzle_.height;
    }

    // Reads the "copies N" and "r&r N" pairs in either order. The piece joins the puzzle only when
    // its whole header is good, and it is then the one that piece_row extends.
    void piece_header(const TextLine& line) {
        if (puzzle_.pieces.size() == static_cast<std::size_t>(Max_Pezzi))
            throw PuzzleTextError(line.number, line.column,
                                  "more than " + std::to_string(Max_Pezzi) + " pieces");
        PuzzleText::PieceText piece;
        bool copies_given = false, rr_given = false;
        // Starts just after the five letters of "piece".
        std::size_t at = 5;
        while (true) {
            while (at < line.text.size() && (line.text[at] == ' ' || line.text[at] == '\t')) ++at;
            if (at >= line.text.size()) break;
            const int name_column = line.column + static_cast<int>(at);
            // word_at gets the start by value and then moves `at` to the end of the word, so the
            // same variable can serve as both.
            const std::string_view name = word_at(line.text, at, &at);
            const bool is_copies = name == "copies";
            if (!is_copies && name != "r&r")
                throw PuzzleTextError(line.number, name_column,
                                      "a piece takes \"copies N\" and \"r&r N\", not \"" + std::string(name) + "\"");
            bool& given = is_copies ? copies_given : rr_given;
            if (given) throw PuzzleTextError(line.number, name_column, "\"" + std::string(name) + "\" given twice");
            given = true;
            while (at < line.text.size() && (line.text[at] == ' ' || line.text[at] == '\t')) ++at;
            const int value_column = line.column + static_cast<int>(at);
            const std::string_view value = word_at(line.text, at, &at);
            // With the value left out the word is empty and number gives -1, which both range
            // checks below refuse.
            const int n = number(value);
            if (is_copies) {
                if (n < 0 || n > Max_Copie)
                    throw PuzzleTextError(line.number, value_column,
                                          "copies are a whole number from 0 to " + std::to_string(Max_Copie));
                piece.copies = n;
            } else {
                if (n != 0 && n != 1 && n != 2 && n != 4 && n != 8)
                    throw PuzzleTextError(line.number, value_column, "r&r is 1, 2, 4 or 8 (0 for a row never drawn)");
                piece.rr = n;
            }
        }
        // Checked after the loop because the r&r may come before or after the copies.
        if (piece.rr == 0 && piece.copies != 0)
            throw PuzzleTextError(line.number, line.column, "a row never drawn (r&r 0) has no copies: give copies 0");
        puzzle_.pieces.push_back(std::move(piece));
        drawing_ = Drawing::piece;
    }

    // A whole number of at most four digits, or -1.
    static int number(std::string_view text) {
        // Four digits keep n at 9999 or less, so the sum below cannot overflow. "0012" is read as
        // 12, while "12345" gives -1 and fails the caller's check.
        if (text.empty() || text.size() > 4) return -1;
        int n = 0;
        for (char c : text) {
            if (c < '0' || c > '9') return -1;
            n = n * 10 + (c - '0');
        }
        return n;
    }

    // Adds one row to the piece whose header came last. Cells are appended from left to right and
    // from top to bottom, an order that make_puzzle does not carry over, as it only marks them in
    // a grid.
    void piece_row(const TextLine& line) {
        PuzzleText::PieceText& piece = puzzle_.pieces.back();
        if (piece.rr == 0)
            throw PuzzleTextError(line.number, line.column, "a row never drawn (r&r 0) has no cells");
        if (piece.height == Max_Griglia_Pezzo)
            throw PuzzleTextError(line.number, line.column,
                                  "a piece is at most " + std::to_string(Max_Griglia_Pezzo) + " rows tall");
        // The height before the increment is this row's y, counted from 0. A row of dots alone
        // counts too and moves the later rows down.
        const int y = piece.height++;
        for (int x = 0; x < static_cast<int>(line.text.size()); ++x) {
            const char c = line.text[x];
            if (c != '.' && c != '#')
                throw PuzzleTextError(line.number, line.column + x,
                                      "a piece cell is \"#\" (a cell) or \".\" (none), not \"" + std::string(1, c) +
                                          "\"");
            // x counts from 0, so x == Max_Griglia_Pezzo is the first cell too many.
            if (x == Max_Griglia_Pezzo)
                throw PuzzleTextError(line.number, line.column + x,
                                      "a piece is at most " + std::to_string(Max_Griglia_Pezzo) + " cells wide");
            // Dots widen the piece as well: "#.." makes it 3 wide with one cell.
            piece.width = std::max(piece.width, x + 1);
            if (c != '#') continue;
            if (piece.cells.size() == static_cast<std::size_t>(max_piece_cells))
                throw PuzzleTextError(line.number, line.column + x,
                                      "a piece has at most " + std::to_string(max_piece_cells) + " cells");
            piece.cells.emplace_back(x, y);
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_number_ = 0;
    Drawing drawing_ = Drawing::none;
    bool board_seen_ = false;
    int board_line_ = 0;
    PuzzleText puzzle_;
};

// The name "-" stands for standard input. A file is opened in binary mode, so line ends arrive as
// they are and trimmed deals with a CR.
std::string read_all(const std::string& name) {
    if (name == "-") return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    std::ifstream in(name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + name + ": " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error("cannot read " + name + ": " + std::strerror(errno));
    return text.str();
}

// The page a Form1 would SAVE, and its holes' colours on the board.
std::string saved_form(Form1& form) {
    // The click fills Text1 with the page. One character per board cell is added for its colour,
    // so that comparing two of these strings compares pages and colours together.
    form.Command2_Click();
    std::string page = form.Text1.text();
    for_each_cell(form.P.Max_X_Shape, form.P.Max_Y_Shape,
                  [&](int x, int y) { page += static_cast<char>('0' + form.P.Griglia_Shape(x, y)); });
    return page;
}

}  // namespace

PuzzleText parse_puzzle_text(std::string_view text) { return Parser(text).parse(); }

// Works the form through its text boxes, then calls the same handlers as the editor. All five
// sizes must be in their boxes before Command7_Click, and the pieces are entered only after it.
void make_puzzle(Form1& form, const PuzzleText& text) {
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x)
            form.P.Griglia_Shape(x, y) = text.colours[static_cast<std::size_t>(y) * text.width + x];
    // All pieces share one grid size, so it is the largest width and height among them: pieces of
    // 3 by 1 and 2 by 2 need 3 by 2. Starting at 1 keeps the size above 0 when no piece has cells.
    int width = 1, height = 1;
    for (const PuzzleText::PieceText& piece : text.pieces) {
        width = std::max(width, piece.width);
        height = std::max(height, piece.height);
    }
    form.Text2.set_text(Testo_Numero(width));
    form.Text3.set_text(Testo_Numero(height));
    form.Text5.set_text(Testo_Numero(static_cast<double>(text.pieces.size())));
    form.Text7.set_text(Testo_Numero(text.width));
    form.Text8.set_text(Testo_Numero(text.height));
    form.Command7_Click();
    for (std::size_t i = 0; i < text.pieces.size(); ++i) {
        const PuzzleText::PieceText& piece = text.pieces[i];
        // A row never drawn stays as RESET left it.
        if (piece.rr == 0) continue;
        // The form counts pieces from 1, the vector from 0.
        form.Text4.set_text(Testo_Numero(static_cast<double>(i + 1)));
        form.Text9.set_text(Testo_Numero(piece.copies));
        form.Text10.set_text(Testo_Numero(piece.rr));
        // The grid is used again for each piece, so without the clearing the cells of the one
        // before would be added to this one.
        form.P.Griglia_Pezzo.fill(0);
        for (const auto& [x, y] : piece.cells) form.P.Griglia_Pezzo(x, y) = -1;
        form.Ricalcola_Il_Pezzo();
    }
    // Leaves the form at its first piece instead of the last one entered.
    form.Text4.set_text("1");
    form.Ridisegna_Pezzo();
}

// Draws the puzzle in the form that Parser reads, so a change to what one writes or accepts has to
// be made in the other.
std::string puzzle_text(const Puzzle& puzzle) {
    std::string text =
        "; board: \".\" an open cell, 1-8 a hole in that colour; pieces: \"#\" a cell, \".\" none\n"
        "board\n";
    // The sizes are floating-point numbers. A fraction is dropped here, and show_text finds the
    // difference when it compares the pages.
    const int width = static_cast<int>(std::floor(puzzle.Max_X_Shape));
    const int height = static_cast<int>(std::floor(puzzle.Max_Y_Shape));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int colour = puzzle.Griglia_Shape(x, y);
            text += colour == 0 ? '.' : static_cast<char>('0' + colour);
        }
        text += '\n';
    }
    const long pieces = static_cast<long>(std::floor(puzzle.Num_Pezzi));
    // Rows of Dati_Pezzi are asked for from 1 up to and including the number of pieces.
    for (long p = 1; p <= pieces; ++p) {
        const ConstPieceRow row = piece_row(puzzle.Dati_Pezzi, p);
        text += "piece copies " + std::to_string(row.copies()) + " r&r " + std::to_string(row.rr()) + "\n";
        int right = 0, bottom = 0;
        for (int k = 0; k < row.stored_cells(); ++k) {
            // Must come before the drawing below, where x and y serve as indexes: a negative one
            // would reach outside the strings, and a huge one would make huge rows.
            if (row.x(k) < 0 || row.y(k) < 0 || row.x(k) >= Max_Griglia_Pezzo || row.y(k) >= Max_Griglia_Pezzo)
                throw std::runtime_error("piece " + std::to_string(p) + " has a cell at " + std::to_string(row.x(k)) +
                                         "," + std::to_string(row.y(k)) + ", outside every piece grid");
            right = std::max(right, row.x(k) + 1);
            bottom = std::max(bottom, row.y(k) + 1);
        }
        // Only as large as the cells need: 0,0, 1,0 and 1,1 give right 2 and bottom 2, drawn as
        // "##" and ".#". A piece without stored cells has no rows, only its header.
        std::vector<std::string> rows(bottom, std::string(right, '.'));
        // A cell stored twice is drawn once, as one "#".
        for (int k = 0; k < row.stored_cells(); ++k) rows[row.y(k)][row.x(k)] = '#';
        for (const std::string& r : rows) text += r + '\n';
    }
    return text;
}

int make_page(const Arguments& args) {
    PuzzleText puzzle;
    try {
        puzzle = parse_puzzle_text(read_all(args.page));
    } catch (const PuzzleTextError& e) {
        // NAME:LINE:COLUMN in front of the message, the form many editors can jump to.
        return fail(args.page + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.what());
    } catch (const std::runtime_error& e) {
        return fail(e.what());
    }
    auto form = std::make_unique<Form1>();
    form->Form_Load();
    make_puzzle(*form, puzzle);
    // The text has been read and parsed in full by now, so a mistake in it leaves both output
    // files alone.
    if (!form->save_as(args.make, colour_file_of(args.make)))
        return fail("cannot write " + args.make + " and " + colour_file_of(args.make));
    return Done;
}

int show_text(const Arguments& args) {
    std::string text;
    try {
        load_page(args.page);  // says why a page does not load
        auto form = std::make_unique<Form1>();
        form->Form_Load();
        form->load_from(args.page, colour_file_of(args.page));
        text = puzzle_text(form->P);
        // What the text cannot hold (a size with a fraction, cells in
        // another order than the editor's, a count beyond its fields) would
        // make another page: such a page is refused rather than misshown.
        auto made = std::make_unique<Form1>();
        made->Form_Load();
        make_puzzle(*made, parse_puzzle_text(text));
        // The second form is built from the text alone, so equal strings show that the text
        // carries all that the page and its colours hold.
        if (saved_form(*made) != saved_form(*form))
            throw std::runtime_error("the page made from the text would not be the same");
    } catch (const PuzzleTextError& e) {
        return fail(args.page + " cannot be shown as text: " + e.what());
    } catch (const PageError& e) {
        // A PageError already names the page, so it is passed on as it is. This handler must stand
        // before the one for std::runtime_error, its base, which would put the name in front
        // again.
        return fail(e.what());
    } catch (const std::runtime_error& e) {
        return fail(args.page + " cannot be shown as text: " + e.what());
    }
    // Reached only when the comparison has passed, so a refused page prints nothing on standard
    // output.
    std::fwrite(text.data(), 1, text.size(), stdout);
    // fwrite may only fill a buffer, so an error such as a full disk can first show at the flush.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return fail("cannot write the text");
    return Done;
}
