#pragma once
// Everything a user sees of the puzzle in the designed window, to compare
// two moments: the model, the fields, the totals, the page and both canvases.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/page_format.h"
#include "form1/form1.h"

struct Seen {
    explicit Seen(const Form1& f)
        : puzzle(f.P), fields(f.field_texts()), copies(f.Text9.text()), rr(f.Text10.text()),
          totals{f.Label1.text(), f.Label2.text()},
          page(page_text(f.P, f.Text7.text(), f.Text8.text())),
          piece_canvas(pixels(f.Picture1)), board_canvas(pixels(f.Picture2)) {}

    static std::vector<std::uint32_t> pixels(const CanvasImage& r) {
        return {r.data(), r.data() + std::size_t(r.width()) * r.height()};
    }

    Puzzle puzzle;
    FieldTexts fields;
    std::string copies, rr;
    std::vector<std::string> totals;
    std::string page;
    std::vector<std::uint32_t> piece_canvas, board_canvas;
};

inline void expect_same(const Seen& a, const Seen& b) {
    EXPECT_TRUE(same_puzzle(a.puzzle, b.puzzle));
    EXPECT_TRUE(a.puzzle.Griglia_Pezzo == b.puzzle.Griglia_Pezzo);
    EXPECT_EQ(a.fields, b.fields);
    EXPECT_EQ(a.copies, b.copies);
    EXPECT_EQ(a.rr, b.rr);
    EXPECT_EQ(a.totals, b.totals);
    EXPECT_EQ(a.page, b.page);
    EXPECT_TRUE(a.piece_canvas == b.piece_canvas) << "piece canvas";
    EXPECT_TRUE(a.board_canvas == b.board_canvas) << "board canvas";
}
