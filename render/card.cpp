/*
 * Lays out the card as a Scene: the title, the board, then the pieces in rows that wrap like text.
 * Frames are placed here, but their panels are made on demand by a closure that relies on the
 * frames' order: 0 is the board and i is piece i - 1.
 */
#include "render/card.h"

#include <algorithm>
#include <memory>


namespace render {
namespace {

constexpr int Margin = 16, Gap = 16, title_height = 24;
// A piece is drawn at the board's scale where it fits this many pixels.
constexpr int largest_piece = 160;

struct CardPiece {
    int row, copies;
    std::vector<Cell> cells;  // normalised
    int width, height;
};

std::string label_of(const CardPiece& p, const PieceNames& names) {
    return names(p.row) + (p.copies > 1 ? " \u00d7" + std::to_string(p.copies) : "");
}

}  // namespace

Scene card_scene(const solver::Problem& problem, const Holes& holes, const CardOptions& options) {
    // Shared with the panel closure, which outlives this call; copies of the scene use the same
    // list.
    auto pieces = std::make_shared<std::vector<CardPiece>>();
    for (const solver::Piece& piece : problem.pieces) {
        if (!piece.present()) continue;
        CardPiece p{piece.id, piece.copies, normalised(piece.cells), 0, 0};
        // The largest coordinate plus one is the size because normalised cells start at 0.
        for (const Cell& c : p.cells) {
            p.width = std::max(p.width, c.x + 1);
            p.height = std::max(p.height, c.y + 1);
        }
        pieces->push_back(std::move(p));
    }

    Scene scene;
    scene.names = options.names;
    scene.title = options.title;
    // With a title the board starts at 16 + 24 + 8 = 48.
    const int top = options.title.empty() ? Margin : Margin + title_height + Gap / 2;
    if (!options.title.empty()) scene.labels.push_back({Margin, Margin, options.title, title_height});
    const int w = holes.width, h = holes.height;
    const int side = board_side(w, h, options.cell);
    // One more for the closing line: 8 cells of 30 take 241.
    const int board_w = w * side + 1, board_h = h * side + 1;
    scene.frames.push_back({Margin, top, double(side), w, h, FrameKind::board, 0});

    const bool below = w >= h;
    const int area_left = below ? Margin : Margin + board_w + Gap;
    const int area_top = below ? top + board_h + Gap : top;
    const int area_width = below ? std::max(board_w, 520) : std::max(240, board_h / 2);
    int x = 0, y = 0, shelf = 0, used_width = 0;
    for (const CardPiece& p : *pieces) {
        const int biggest = std::max(p.width, p.height);
        // A cell size that was asked for holds for pieces too. Otherwise, with side 40, a piece 5
        // long gets 160 / 5 = 32 and one 3 long keeps 40; the result is never under 4.
        const int ps = options.cell > 0 ? side : std::max(4, std::min(std::max(side, 8), largest_piece / biggest));
        const Label label{0, 0, label_of(p, options.names)};
        const int tile_w = std::max(p.width * ps + 1, label_width(label));
        const int tile_h = p.height * ps + 1 + 4 + label_height;
        // The test of x lets a piece wider than the area stand alone without an empty shelf before
        // it.
        if (x > 0 && x + tile_w > area_width) {
            x = 0;
            y += shelf + Gap;
            shelf = 0;
        }
        scene.frames.push_back({area_left + x, area_top + y, double(ps), p.width, p.height, FrameKind::card_piece, p.row});
        scene.labels.push_back({area_left + x, area_top + y + p.height * ps + 1 + 4, label.text});
        x += tile_w + Gap;
        used_width = std::max(used_width, x - Gap);
        shelf = std::max(shelf, tile_h);
    }
    const int area_height = pieces->empty() ? 0 : y + shelf;
    // The title must stay the first label pushed, since its width is read from the front.
    const int title_w = options.title.empty() ? 0 : label_width(scene.labels.front());
    scene.width = std::max({area_left + used_width, Margin + board_w, Margin + title_w}) + Margin;
    scene.height = std::max(area_top + area_height, top + board_h) + Margin;
    scene.panel = [pieces, holes](std::size_t i) {
        if (i == 0) return board_panel(holes);
        const CardPiece& p = (*pieces)[i - 1];
        Panel panel(p.width, p.height);
        // Owner 0 of each cell below is an index into this one-entry list, not the row itself.
        panel.rows = {p.row};
        for (const Cell& c : p.cells) panel.at(c.x, c.y) = {Fill::piece, piece_colour(p.row), 0, false};
        return panel;
    };
    return scene;
}

}  // namespace render
