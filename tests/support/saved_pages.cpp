/*
 * Page text for solving tests is built in memory: polyomino_pieces turns shapes into piece lists,
 * and saved_page puts such lists and the board size into parameter lines.
 */
#include "support/saved_pages.h"

#include "model/cells.h"
#include "support/pages.h"

std::string saved_page(int width, int height, const std::string& holes,
                       const std::vector<std::string>& pieces) {
    std::vector<std::string> lines = {
        "<PARAM NAME=PuzzleWidth VALUE=" + std::to_string(width) + ">",
        "<PARAM NAME=PuzzleHeight VALUE=" + std::to_string(height) + ">",
        holes_line(holes),
        "<PARAM NAME=NumPieces VALUE=" + std::to_string(pieces.size()) + ">",
    };
    // The vector counts from 0 but piece rows from 1, so pieces[0] goes out as row 1.
    for (std::size_t p = 0; p < pieces.size(); ++p)
        lines.push_back(piece_line(static_cast<int>(p) + 1, pieces[p]));
    return page_of(lines) + "\r\n";
}

std::vector<std::string> polyomino_pieces(int cells, const std::vector<int>& copies) {
    std::vector<std::string> pieces;
    for (const Cells& shape : free_polyominoes(cells)) {
        const std::size_t row = pieces.size();
        // For 4 cells without copies the list starts "8,1,4", then gains ",x,y" per cell. Entries
        // of copies beyond the last shape are ignored.
        std::string list = "8," + std::to_string(row < copies.size() ? copies[row] : 1) + "," + std::to_string(cells);
        for (const Cell& c : shape) ((list += ',') += std::to_string(c.x) + ',') += std::to_string(c.y);
        pieces.push_back(list);
    }
    return pieces;
}

std::string tetrominoes_4x5_page() { return saved_page(5, 4, "", polyomino_pieces(4)); }

std::string hexominoes_15x14_page() { return saved_page(15, 14, "", polyomino_pieces(6)); }
