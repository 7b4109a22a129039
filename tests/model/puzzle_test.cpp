// The puzzle's grids: every access checked, so a bad index takes the running
// command's failure path instead of reaching memory it does not own.

#include "model/puzzle.h"

#include <gtest/gtest.h>

namespace {

TEST(PuzzleModel, ElementAccessIsBoundsChecked) {
    Puzzle p;
    EXPECT_NO_THROW(p.Griglia_Pezzo(100, 100));
    EXPECT_NO_THROW(p.Griglia_Shape(200, 200));
    EXPECT_NO_THROW(p.Dati_Pezzi(1000, 400));
    EXPECT_THROW(p.Griglia_Pezzo(101, 0), IndexError);
    EXPECT_THROW(p.Griglia_Pezzo(0, -1), IndexError);
    EXPECT_THROW(p.Griglia_Shape(201, 0), IndexError);
    EXPECT_THROW(p.Dati_Pezzi(0, 401), IndexError);
    EXPECT_THROW(p.Dati_Pezzi(1001, 1), IndexError);
}

}  // namespace
