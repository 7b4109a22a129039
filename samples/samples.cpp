#include "samples/samples.h"

#include <string>
#include <vector>

namespace {

struct SamplePiece {
    Cells cells;
    int rr;      // 1, 2, 4 or 8
    int copies;
};

struct Sample {
    const char* name;
    int width, height;                 // the board
    int piece_width, piece_height;     // the piece grid
    std::vector<std::vector<Cell>> holes;  // one list per palette colour, from colour 1
    std::vector<SamplePiece> pieces;
};

void type(TextBox& field, const std::string& text) { field.set_text(text); }

void draw(Form1& f, const Sample& s) {
    f.Command8_Click();  // RESET
    type(f.Text2, std::to_string(s.piece_width));
    type(f.Text3, std::to_string(s.piece_height));
    type(f.Text5, std::to_string(s.pieces.size()));
    type(f.Text7, std::to_string(s.width));
    type(f.Text8, std::to_string(s.height));
    f.Command7_Click();  // REDRAW

    for (std::size_t p = 0; p < s.pieces.size(); ++p) {
        f.go_to_piece(static_cast<long>(p + 1));
        const double side = f.P.Lato_Pezzo;
        for (Cell c : s.pieces[p].cells)
            f.Picture1_MouseUp(left_button, 0, side * c.x + side / 2, side * c.y + side / 2);
        // A first capture gives R&R 8; "-" halves it.
        for (int rr = 8; rr > s.pieces[p].rr; rr /= 2) f.Command10_Click();
        f.set_copies(s.pieces[p].copies);
    }
    for (std::size_t colour = 0; colour < s.holes.size(); ++colour) {
        f.Picture4_Click(int(colour));
        const double side = f.P.Lato_Shape;
        for (Cell c : s.holes[colour])
            f.Picture2_MouseUp(left_button, 0, side * c.x + side / 2, side * c.y + side / 2);
    }
    type(f.Text6, s.name);
    f.Command5_Click();  // SAVE
}

// One copy of each free polyomino of `cells` cells, as the standard sets put them in.
std::vector<SamplePiece> one_each(int cells, int rr, int copies = 1) {
    std::vector<SamplePiece> pieces;
    for (const Cells& shape : free_polyominoes(cells)) pieces.push_back({shape, rr, copies});
    return pieces;
}

const std::vector<Sample> Samples = {
    {"pentominoes-6x10", 10, 6, 5, 3, {}, one_each(5, 8)},
    // The classic square with its middle left out, the four holes in two colours.
    {"pentominoes-8x8", 8, 8, 5, 3, {{{3, 3}, {4, 4}}, {{4, 3}, {3, 4}}}, one_each(5, 8)},
    // Eighteen copies of one domino; R&R 4 lets it stand upright too.
    {"dominoes-6x6", 6, 6, 2, 1, {}, one_each(2, 4, 18)},
    // Two of each tetromino.
    {"tetrominoes-5x8", 8, 5, 4, 2, {}, one_each(4, 8, 2)},
    // L-trominoes that may not turn: each way round is a piece of its own.
    {"fixed-corners-4x6",
     6,
     4,
     2,
     2,
     {},
     {{{{0, 0}, {0, 1}, {1, 1}}, 1, 2},
      {{{0, 0}, {1, 0}, {0, 1}}, 1, 2},
      {{{0, 0}, {1, 0}, {1, 1}}, 1, 2},
      {{{1, 0}, {0, 1}, {1, 1}}, 1, 2}}},
};

}  // namespace

std::vector<std::string> save_samples(Form1& f) {
    std::vector<std::string> saved;
    for (const Sample& s : Samples) {
        draw(f, s);
        if (f.Text6.text() != s.name) break;  // the save failed
        saved.push_back(s.name);
    }
    return saved;
}

std::size_t sample_count() { return Samples.size(); }
