/*
 * Fills the form's puzzle and text fields with values that differ from the defaults, calls Resetta
 * or Form_Load, and checks what comes back. Writes go straight to the model and the fields, so no
 * other handler has to run first. Resetta restores the sizes and empties the grids but keeps the
 * current colour, while Form_Load also sets the colour to 1.
 */
#include "form1/form1.h"

#include <gtest/gtest.h>

namespace {

TEST(Resetta, EmptiesEveryArrayWholeAndRestoresTheDefaultSizes) {
    Form1 f;
    f.P.Griglia_Pezzo(0, 0) = -1;
    f.P.Griglia_Pezzo(100, 100) = -1;
    f.P.Dati_Pezzi(0, 0) = 7;  // row 0 and column 0 are never used, but cleared
    f.P.Dati_Pezzi(0, 400) = 7;
    f.P.Dati_Pezzi(1000, 0) = 7;
    f.P.Dati_Pezzi(12, 3) = 7;
    f.P.Griglia_Shape(0, 0) = 3;
    f.P.Griglia_Shape(150, 150) = 3;  // beyond the board
    f.P.Griglia_Shape(200, 200) = 8;
    f.P.Max_X_Shape = 2.5;
    f.P.Num_Pezzi = 999;
    f.P.Colore_Corrente = 4;
    f.Text4.set_text("9");
    f.Text6.set_text("keep.htm");
    f.Text1.set_text("panel");

    f.Resetta();

    // Comparing with a freshly built grid covers the whole array, so a leftover at (0, 0) or (100,
    // 100) would fail here.
    EXPECT_EQ(f.P.Griglia_Pezzo, PieceGrid{});
    EXPECT_EQ(f.P.Griglia_Shape, BoardGrid{});
    EXPECT_EQ(f.P.Dati_Pezzi, PieceTable{});
    EXPECT_EQ(f.P.Max_X_Pezzo, 5);
    EXPECT_EQ(f.P.Max_Y_Pezzo, 3);
    EXPECT_EQ(f.P.Num_Pezzi, 12);
    EXPECT_EQ(f.P.Max_X_Shape, 10);
    EXPECT_EQ(f.P.Max_Y_Shape, 6);
    EXPECT_EQ(f.Text2.text(), "5");
    EXPECT_EQ(f.Text3.text(), "3");
    EXPECT_EQ(f.Text5.text(), "12");
    EXPECT_EQ(f.Text7.text(), "10");
    EXPECT_EQ(f.Text8.text(), "6");
    // Reset leaves these alone.
    EXPECT_EQ(f.P.Colore_Corrente, 4);
    EXPECT_EQ(f.Text4.text(), "9");
    EXPECT_EQ(f.Text6.text(), "keep.htm");
    EXPECT_EQ(f.Text1.text(), "panel");
}

TEST(FormLoad, StartsWithColourOneAndTheDefaultSettings) {
    Form1 f;
    f.P.Colore_Corrente = 5;
    f.Form_Load();
    EXPECT_EQ(f.P.Colore_Corrente, 1);
    EXPECT_EQ(f.Text2.text(), "5");
    EXPECT_EQ(f.Text3.text(), "3");
    EXPECT_EQ(f.Text5.text(), "12");
    EXPECT_EQ(f.Text7.text(), "10");
    EXPECT_EQ(f.Text8.text(), "6");
}

}  // namespace
