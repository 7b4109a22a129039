/*
 * Draws the board as text first, then overwrites the reason's cells with marks.
 */
#include "cli/why_not_text.h"

#include "cli/printable.h"

std::string why_not_text(const std::string& page, const solver::Board& board, const solver::WhyNot& why) {
    std::string text = printable(page) + " has no tiling: " + why.reason + "\n";
    if (why.cells.empty()) return text;
    std::string rows;
    for (int y = 0; y < board.height; ++y) {
        for (int x = 0; x < board.width; ++x) rows += board.is_open(x, y) ? 'o' : '.';
        rows += '\n';
    }
    // Each row takes width + 1 characters because of its newline: at width 6, cell (2, 1) is at 1
    // * 7 + 2 = 9.
    for (const Cell& c : why.cells)
        rows[static_cast<std::size_t>(c.y) * (board.width + 1) + c.x] = '*';
    return text + rows;
}
