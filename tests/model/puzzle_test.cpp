// The puzzle's grids: every access checked, so a bad index takes the running
// command's failure path instead of reaching memory it does not own.

#include "model/puzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

template <typename G>
bool all_zero(const G& grid) {
    return std::all_of(grid.data(), grid.data() + G::size0 * G::size1, [](auto cell) { return cell == 0; });
}

// The grids' memory is taken as the system zeroed it: a puzzle made where
// another's cells lay is still empty, and a copy still holds its cells.
TEST(PuzzleModel, ANewPuzzleIsEmptyWhereAnOldOneLay) {
    auto old = std::make_unique<Puzzle>();
    old->Griglia_Pezzo.fill(-1);
    old->Griglia_Shape.fill(3);
    old->Dati_Pezzi.fill(7);
    ASSERT_EQ(old->Griglia_Pezzo(100, 100) + old->Griglia_Shape(200, 200) + old->Dati_Pezzi(1000, 400), 9);
    old.reset();
    auto fresh = std::make_unique<Puzzle>();
    EXPECT_TRUE(all_zero(fresh->Griglia_Pezzo));
    EXPECT_TRUE(all_zero(fresh->Griglia_Shape));
    EXPECT_TRUE(all_zero(fresh->Dati_Pezzi));

    fresh->Dati_Pezzi(12, 399) = 5;
    fresh->Griglia_Shape(200, 1) = 2;
    const Puzzle copy = *fresh;
    EXPECT_EQ(copy.Dati_Pezzi(12, 399), 5);
    EXPECT_EQ(copy.Griglia_Shape(200, 1), 2);
    EXPECT_TRUE(same_puzzle(copy, *fresh));
}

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
