/*
 * Holds the window's control table and the parts of the form that reach the windowing side. The
 * table is built once, and both lookup functions hand out references into it, so callers share one
 * unchanging layout. The constructor colours the swatches, chooses which WindowOps the form talks
 * to and fills the file list. The remaining members pass pointer, event and sound requests on to
 * that object, so the form runs the same with a real window or with its own default.
 */
#include "form1/form1.h"

#include "form1/layout.h"

namespace {

constexpr FontSpec sans_825_bold{"MS Sans Serif", 8.25, true};
constexpr FontSpec sans_975_bold{"MS Sans Serif", 9.75, true};
constexpr FontSpec arial_1425_bold{"Arial", 14.25, true};
constexpr FontSpec arial_975_bold{"Arial", 9.75, true};
constexpr FontSpec courier_105_bold{"Courier New", 10.5, true};
constexpr FontSpec Ordinary{};

using K = ControlKind;

// The four numbers after the kind are left, top, width and height. A canvas takes its inner size
// plus a 2-pixel border on each side: Picture2 is 405 + 4 = 409 by 389 + 4 = 393, and Picture1 is
// 189 + 4 = 193 by 133 + 4 = 137, so a change to the sizes in form1.h needs one here too. Text1
// has the same rectangle as Picture2 and covers the board when shown. The starting texts of the
// number fields repeat those given in form1.h.
const std::vector<ControlSpec> layout_table = {
    {"Label1", K::Label, 152, 0, 121, 17, 12, "SHAPE", sans_825_bold},
    {"Picture2", K::Canvas, 0, 16, 409, 393, 11, "", Ordinary},
    {"Text1", K::Panel, 0, 16, 409, 393, 1, "", courier_105_bold},
    {"Label2", K::Label, 464, 0, 129, 17, 13, "PIECES", sans_825_bold},
    {"Picture1", K::Canvas, 416, 16, 193, 137, 0, "", Ordinary},
    {"Text4", K::TextBox, 416, 160, 49, 31, 10, "1", arial_1425_bold, true},
    {"Label3", K::Label, 480, 160, 25, 17, 21, "R&&R:", Ordinary},
    {"Text10", K::TextBox, 504, 160, 33, 19, 20, "8", arial_975_bold, true, true},
    {"Label4", K::Label, 552, 160, 25, 17, 24, "Num:", Ordinary},
    {"Text9", K::TextBox, 576, 160, 33, 19, 19, "1", arial_975_bold, true, true},
    {"Command10", K::Button, 504, 176, 17, 17, 23, "-", sans_975_bold},
    {"Command9", K::Button, 520, 176, 17, 17, 22, "+", Ordinary},
    {"Command12", K::Button, 576, 176, 17, 17, 31, "-", sans_975_bold},
    {"Command13", K::Button, 592, 176, 17, 17, 32, "+", Ordinary},
    {"Command4", K::Button, 416, 192, 25, 25, 4, "<", arial_1425_bold},
    {"Command3", K::Button, 440, 192, 25, 25, 3, ">", arial_1425_bold},
    {"Text2", K::TextBox, 568, 200, 41, 19, 7, "2", arial_975_bold, true},
    {"Label5", K::Label, 488, 208, 73, 17, 25, "Piece max X:", Ordinary},
    {"Text3", K::TextBox, 568, 216, 41, 19, 8, "2", arial_975_bold, true},
    {"Label6", K::Label, 488, 224, 65, 17, 26, "Piece max Y:", Ordinary},
    {"Picture3", K::Swatch, 416, 224, 17, 17, 33, "", Ordinary},
    {"Label11", K::Label, 440, 232, 41, 17, 42, "Shape", Ordinary},
    {"Text5", K::TextBox, 568, 232, 41, 19, 14, "7", arial_975_bold, true},
    {"Label7", K::Label, 488, 240, 89, 17, 27, "Num of pieces:", Ordinary},
    {"Picture4(0)", K::Swatch, 416, 248, 17, 17, 34, "", Ordinary},
    {"Picture4(1)", K::Swatch, 432, 248, 17, 17, 35, "", Ordinary},
    {"Picture4(2)", K::Swatch, 448, 248, 17, 17, 36, "", Ordinary},
    {"Picture4(3)", K::Swatch, 464, 248, 17, 17, 37, "", Ordinary},
    {"Text7", K::TextBox, 568, 248, 41, 19, 17, "10", arial_975_bold, true},
    {"Label8", K::Label, 488, 256, 73, 17, 28, "Shape max X:", Ordinary},
    {"Picture4(4)", K::Swatch, 416, 264, 17, 17, 38, "", Ordinary},
    {"Picture4(5)", K::Swatch, 432, 264, 17, 17, 39, "", Ordinary},
    {"Picture4(6)", K::Swatch, 448, 264, 17, 17, 40, "", Ordinary},
    {"Picture4(7)", K::Swatch, 464, 264, 17, 17, 41, "", Ordinary},
    {"Text8", K::TextBox, 568, 264, 41, 19, 18, "6", arial_975_bold, true},
    {"Label9", K::Label, 488, 272, 73, 17, 29, "Shape max Y:", Ordinary},
    {"Command2", K::Button, 416, 288, 73, 25, 2, "File prevew", Ordinary},
    {"Command1", K::Button, 488, 288, 49, 25, 15, "HELP", Ordinary},
    {"Command11", K::Button, 536, 288, 73, 25, 30, "Cancel text", Ordinary},
    {"Command8", K::Button, 416, 312, 97, 25, 16, "RESET", Ordinary},
    {"Command7", K::Button, 512, 312, 97, 25, 9, "REDRAW", Ordinary},
    {"Text6", K::TextBox, 416, 334, 193, 19, 44, "", Ordinary},
    {"File1", K::FileList, 416, 352, 121, 58, 43, "", Ordinary},
    {"Command6", K::Button, 536, 352, 73, 28, 6, "LOAD", Ordinary},
    {"Command5", K::Button, 536, 382, 73, 28, 5, "SAVE", Ordinary},
};

}  // namespace

const std::vector<ControlSpec>& control_layout() { return layout_table; }

// Scans for an exact match, so a palette swatch needs its index in the name, as in "Picture4(3)".
// The reference points into the table and stays good while the program runs.
const ControlSpec& control_named(std::string_view name) {
    for (const ControlSpec& c : layout_table)
        if (c.name == name) return c;
    throw std::out_of_range("no control named " + std::string(name));
}

// The form doesn't own `ops`, which must outlive it. With none given, ops_ points at the form's
// own member, which holds because the form can't be copied.
Form1::Form1(WindowOps* ops) : Picture3(Palette[0]), ops_(ops ? ops : &default_ops_) {
    for (int i = 0; i < 8; ++i) Picture4[i] = Swatch(Palette[i]);
    File1_Refresh();
}

// The flag is set before the call, so code run from it already sees the new state.
void Form1::show_busy_pointer() {
    busy_pointer_ = true;
    ops_->BusyPointer(true);
}

// Busy calls aren't counted: one call here ends any number of them.
void Form1::show_normal_pointer() {
    busy_pointer_ = false;
    ops_->BusyPointer(false);
}

void Form1::DoEvents() { ops_->DoEvents(); }

void Form1::Beep() { ops_->Beep(); }
