#include <string_view>

#include "files/page_format.h"
#include "model/numbers.h"
#include "model/piece_row.h"

// The largest page is about 1.5 MB, so every line is built in one reused
// buffer and handed on: a line costs its own length, never a copy of the page.

namespace {

constexpr std::string_view line_end = "\r\n";

constexpr std::string_view first_line = "<HTML>";

// Lines 2 to 5: the heading.
constexpr std::string_view heading_lines[] = {
    "<BODY>",
    "<center><p><b><font SIZE=+2>Quorvane</font></b><br><i>(with a little help from "
    "Ostelmir)</i></p>",
    "<P><HR>",
    "",
};

// The applet element, which the classic page leaves open, and a blank line.
constexpr std::string_view applet_lines =
    "<APPLET CODE=\"Tessarin.class\" archive=\"vandrel.jar\" WIDTH=400 HEIGHT=300 "
    "ALIGN=bottom>\r\n\r\n";

constexpr std::string_view closing_block = "\r\n<HR></P></center>\r\n</BODY>\r\n</HTML>\r\n";

// The whole "Holes" line with its line end: 1-based x,y of every hole on
// the board, column by column.
void holes_line(std::string& out, const BoardGrid& shape, double max_x, double max_y) {
    out.assign("<PARAM NAME=Holes VALUE=\"");
    bool first = true;
    for (long x = 0; x <= max_x - 1; ++x) {
        for (long y = 0; y <= max_y - 1; ++y) {
            if (shape(x, y) == 0) continue;
            if (!first) out.push_back(',');
            first = false;
            append_number(out, x + 1);
            out.push_back(',');
            append_number(out, y + 1);
        }
    }
    out.append("\">").append(line_end);
}

// The line of piece p with its line end: R&R, copies, count, then the pairs.
void piece_line(std::string& out, const PieceTable& table, long p) {
    const ConstPieceRow row = piece_row(table, p);
    const int cells = row.stored_cells();
    // A count above the row's capacity is written as the pairs that follow
    // it, so that the page reads back consistently; a negative one as it is,
    // since the reader takes it as no cells too.
    const int count = row.count() < 0 ? row.count() : cells;
    out.assign("<PARAM NAME=\"Piece");
    append_number(out, p);
    out.append("\" VALUE=\"");
    append_number(out, row.rr());
    out.push_back(',');
    append_number(out, row.copies());
    out.push_back(',');
    append_number(out, count);
    for (int k = 0; k < cells; ++k) {
        out.push_back(',');
        append_number(out, row.x(k));
        out.push_back(',');
        append_number(out, row.y(k));
    }
    out.append("\">").append(line_end);
}

// Room for the piece lines and the closing block, so that the text grows
// once instead of doubling its way up. Captured cells lie on the 101-cell
// piece grid: at most 8 characters a pair with their commas.
std::size_t piece_lines_estimate(const PieceTable& table, double piece_count) {
    std::size_t bytes = 64 + closing_block.size();
    for (long p = 1; p <= piece_count && p <= Max_Pezzi; ++p)
        bytes += 48 + 8 * std::size_t(piece_row(table, p).stored_cells());
    return bytes;
}

// Collects the page in one string.
class WholeText : public PageTextSink {
public:
    void start(std::string_view text) override { text_.assign(text); }
    void append(std::string_view text) override { text_.append(text); }
    void reserve(std::size_t bytes) override { text_.reserve(text_.size() + bytes); }
    std::string text_;
};

}  // namespace

void write_page(const Puzzle& puzzle, std::string_view width_text, std::string_view height_text,
                PageTextSink& sink) {
    std::string line(first_line);
    line.append(line_end);
    sink.start(line);
    for (std::string_view heading : heading_lines) {
        sink.append(heading);
        sink.append(line_end);
    }
    write_applet(puzzle, width_text, height_text, sink);
    sink.append(closing_block);
}

void write_applet(const Puzzle& puzzle, std::string_view width_text, std::string_view height_text,
                  PageTextSink& sink) {
    sink.append(applet_lines);
    std::string line;
    line.assign("<PARAM NAME=PuzzleWidth VALUE=").append(width_text).append(">").append(line_end);
    sink.append(line);
    line.assign("<PARAM NAME=PuzzleHeight VALUE=").append(height_text).append(">").append(line_end);
    sink.append(line);
    sink.pause();

    holes_line(line, puzzle.Griglia_Shape, puzzle.Max_X_Shape, puzzle.Max_Y_Shape);
    sink.append(line);
    sink.pause();

    const double piece_count = puzzle.Num_Pezzi;
    sink.reserve(piece_lines_estimate(puzzle.Dati_Pezzi, piece_count));
    line.assign("<PARAM NAME=NumPieces VALUE=");
    append_number(line, piece_count);
    line.append(">").append(line_end);
    sink.append(line);
    for (long p = 1; p <= piece_count; ++p) {
        piece_line(line, puzzle.Dati_Pezzi, p);
        sink.append(line);
        sink.piece_written(p);
        sink.pause();
    }
}

std::string page_text(const Puzzle& puzzle, std::string_view width_text,
                      std::string_view height_text) {
    WholeText whole;
    write_page(puzzle, width_text, height_text, whole);
    return std::move(whole.text_);
}
