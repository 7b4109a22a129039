#include "form1/form1.h"

void Form1::apply_variant(const std::vector<std::pair<int, int>>& holes, const std::vector<int>& left_out) {
    // The middle of the cell, where the hit test cannot miss it.
    for (const auto& [x, y] : holes)
        Picture2_MouseUp(Left_Button, 0, (x + 0.5) * P.Lato_Shape, (y + 0.5) * P.Lato_Shape);
    if (left_out.empty()) return;
    const std::string shown = Text4.text();
    for (int row : left_out) {
        go_to_piece(row);
        Command12_Click();
    }
    Text4.set_text(shown);
    Text4_KeyPress(13);
}
