#include "form1/form1.h"

void Form1::apply_variant(const std::vector<std::pair<int, int>>& holes, const std::vector<int>& left_out,
                          bool in_place_of_last) {
    if (in_place_of_last && variant_on_view()) undo();
    // The variant is its own group, so that its step is known here, also
    // when it follows the undo of the one it replaces within one command.
    const std::uint64_t under = history.current_step();
    history.open_group(P, field_texts());
    make_variant(holes, left_out);
    history.close_group(P, field_texts());
    variant_step_ = history.current_step() != under ? history.current_step() : 0;
}

bool Form1::variant_on_view() const { return variant_step_ != 0 && history.current_step() == variant_step_; }

void Form1::make_variant(const std::vector<std::pair<int, int>>& holes, const std::vector<int>& left_out) {
    // The middle of the cell, where the hit test cannot miss it.
    for (const auto& [x, y] : holes)
        Picture2_MouseUp(left_button, 0, (x + 0.5) * P.Lato_Shape, (y + 0.5) * P.Lato_Shape);
    if (left_out.empty()) return;
    const std::string shown = Text4.text();
    for (int row : left_out) {
        go_to_piece(row);
        Command12_Click();
    }
    Text4.set_text(shown);
    Text4_KeyPress(13);
}
