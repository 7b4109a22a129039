// The window as built by the binding, checked against the window's design
// written out here a second time, in twips as it was drawn up.
#include <QAbstractButton>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <cmath>

#include <gtest/gtest.h>

#include "qt/main_window.h"
#include "qt/side_panel.h"
#include "qt/solve_strip.h"

namespace {

// One row per control. A nullptr text skips the check, whereas an empty string demands an empty
// control. With a nullptr family the points are not looked at, because the whole font must equal
// the window's.
struct Expected {
    const char* name;
    int left, top, width, height;  // twips
    int tab;                       // -1: never takes the focus
    const char* text;              // caption or text as seen after start-up; nullptr: not checked
    const char* family;            // nullptr: the window's ordinary font
    double points;
    bool bold, centred, locked;
};

// At 96 dots per inch a pixel is 15 twips: 1095 gives 73, and 372 gives 24.8, rounded to 25. Whole
// twips divided by 15 never end in exactly one half, so the treatment of ties does not matter.
int px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

// Tab numbers have gaps, such as 12 and 13, and only their order counts. They must stay distinct,
// or the sort in the focus test could put equal ones either way round. Picture2 and Text1 share
// one rectangle on purpose: the panel covers the board.
const Expected Window[] = {
    {"Label1", 2280, 0, 1815, 255, -1, "SHAPE (60)", "MS Sans Serif", 8.25, true, false, false},
    {"Picture2", 0, 240, 6135, 5895, 11, nullptr, nullptr, 0, false, false, false},
    {"Text1", 0, 240, 6135, 5895, 1, "", "Courier New", 10.5, true, false, false},
    {"Label2", 6960, 0, 1935, 255, -1, "PIECES (0)", "MS Sans Serif", 8.25, true, false, false},
    {"Picture1", 6240, 240, 2895, 2055, 0, nullptr, nullptr, 0, false, false, false},
    {"Text4", 6240, 2400, 735, 465, 10, "1", "Arial", 14.25, true, true, false},
    {"Label3", 7200, 2400, 375, 255, -1, "R&R:", nullptr, 0, false, false, false},
    {"Text10", 7560, 2400, 495, 285, 20, "0", "Arial", 9.75, true, true, true},
    {"Label4", 8280, 2400, 375, 255, -1, "Num:", nullptr, 0, false, false, false},
    {"Text9", 8640, 2400, 495, 285, 19, "0", "Arial", 9.75, true, true, true},
    {"Command10", 7560, 2640, 255, 255, 23, "-", "MS Sans Serif", 9.75, true, false, false},
    {"Command9", 7800, 2640, 255, 255, 22, "+", nullptr, 0, false, false, false},
    {"Command12", 8640, 2640, 255, 255, 31, "-", "MS Sans Serif", 9.75, true, false, false},
    {"Command13", 8880, 2640, 255, 255, 32, "+", nullptr, 0, false, false, false},
    {"Command4", 6240, 2880, 372, 375, 4, "<", "Arial", 14.25, true, false, false},
    {"Command3", 6600, 2880, 372, 375, 3, ">", "Arial", 14.25, true, false, false},
    {"Text2", 8520, 3000, 612, 288, 7, "5", "Arial", 9.75, true, true, false},
    {"Label5", 7320, 3120, 1095, 255, -1, "Piece max X:", nullptr, 0, false, false, false},
    {"Text3", 8520, 3240, 612, 288, 8, "3", "Arial", 9.75, true, true, false},
    {"Label6", 7320, 3360, 975, 255, -1, "Piece max Y:", nullptr, 0, false, false, false},
    {"Picture3", 6240, 3360, 252, 252, 33, nullptr, nullptr, 0, false, false, false},
    {"Label11", 6600, 3480, 612, 252, -1, "Shape", nullptr, 0, false, false, false},
    {"Text5", 8520, 3480, 615, 285, 14, "12", "Arial", 9.75, true, true, false},
    {"Label7", 7320, 3600, 1335, 255, -1, "Num of pieces:", nullptr, 0, false, false, false},
    {"Picture4(0)", 6240, 3720, 252, 252, 34, nullptr, nullptr, 0, false, false, false},
    {"Picture4(1)", 6480, 3720, 252, 252, 35, nullptr, nullptr, 0, false, false, false},
    {"Picture4(2)", 6720, 3720, 252, 252, 36, nullptr, nullptr, 0, false, false, false},
    {"Picture4(3)", 6960, 3720, 252, 252, 37, nullptr, nullptr, 0, false, false, false},
    {"Text7", 8520, 3720, 615, 285, 17, "10", "Arial", 9.75, true, true, false},
    {"Label8", 7320, 3840, 1095, 255, -1, "Shape max X:", nullptr, 0, false, false, false},
    {"Picture4(4)", 6240, 3960, 252, 252, 38, nullptr, nullptr, 0, false, false, false},
    {"Picture4(5)", 6480, 3960, 252, 252, 39, nullptr, nullptr, 0, false, false, false},
    {"Picture4(6)", 6720, 3960, 252, 252, 40, nullptr, nullptr, 0, false, false, false},
    {"Picture4(7)", 6960, 3960, 252, 252, 41, nullptr, nullptr, 0, false, false, false},
    {"Text8", 8520, 3960, 615, 285, 18, "6", "Arial", 9.75, true, true, false},
    {"Label9", 7320, 4080, 1095, 255, -1, "Shape max Y:", nullptr, 0, false, false, false},
    {"Command2", 6240, 4320, 1095, 375, 2, "File prevew", nullptr, 0, false, false, false},
    {"Command1", 7320, 4320, 735, 375, 15, "HELP", nullptr, 0, false, false, false},
    {"Command11", 8040, 4320, 1095, 375, 30, "Cancel text", nullptr, 0, false, false, false},
    {"Command8", 6240, 4680, 1455, 375, 16, "RESET", nullptr, 0, false, false, false},
    {"Command7", 7680, 4680, 1455, 375, 9, "REDRAW", nullptr, 0, false, false, false},
    {"Text6", 6240, 5010, 2895, 285, 44, "", nullptr, 0, false, false, false},
    {"File1", 6240, 5280, 1815, 870, 43, nullptr, nullptr, 0, false, false, false},
    {"Command6", 8040, 5280, 1095, 420, 6, "LOAD", nullptr, 0, false, false, false},
    {"Command5", 8040, 5730, 1095, 420, 5, "SAVE", nullptr, 0, false, false, false},
};

// A new window is built for each test and is not shown, so the checks read properties and not
// pixels or visibility.
class WindowLayout : public ::testing::Test {
protected:
    MainWindow window;
};

// A widget of another kind yields a marker that matches no caption in the table, so a row that
// expects text from it fails instead of passing on an empty string.
QString text_of(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
    return "<no text>";
}

TEST_F(WindowLayout, EveryControlStandsWhereTheDesignPutsIt) {
    EXPECT_EQ(window.windowTitle(), "Tavrel's Solver Help");
    // 611 x 410, the SOLVE strip below and the drawing panel to the right.
    EXPECT_EQ(window.size(), QSize(611 + SidePanel::Width, 410 + SolveStrip::Height));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the window does not resize";
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(window.windowIcon().availableSizes().value(0), QSize(32, 32));
    const QFont ordinary = window.font();
    for (const Expected& e : Window) {
        SCOPED_TRACE(e.name);
        auto* w = window.findChild<QWidget*>(e.name);
        // Stops the test at a missing control, since the lines after it use the pointer.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), QRect(px(e.left), px(e.top), px(e.width), px(e.height)));
        if (e.text) {
            EXPECT_EQ(text_of(w).toStdString(), e.text);
        }
        const QFont f = w->font();
        // font() tells which face was asked for, even if the system substitutes another; the face
        // really used is checked in the last test through QFontInfo.
        if (e.family) {
            EXPECT_EQ(f.family(), e.family);
            EXPECT_DOUBLE_EQ(f.pointSizeF(), e.points);
        } else {
            EXPECT_EQ(f, ordinary);
        }
        EXPECT_EQ(f.bold(), e.bold);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // Alignment and the read-only flag are compared for line edits alone; in rows for
            // other controls those two columns have no effect.
            EXPECT_EQ(edit->alignment() == Qt::AlignCenter, e.centred);
            EXPECT_EQ(edit->isReadOnly(), e.locked);
        }
        // Works in both directions: labels, with tab -1, must refuse the focus, and the others
        // must accept it in some way.
        EXPECT_EQ(w->focusPolicy() == Qt::NoFocus, e.tab < 0);
    }
}

// Sorting the rows by tab number gives the expected order, and the window's focus chain is then
// followed beside it from the control with the lowest number.
TEST_F(WindowLayout, TabWalksTheControlsInTheirFocusOrder) {
    std::vector<const Expected*> order;
    for (const Expected& e : Window)
        if (e.tab >= 0) order.push_back(&e);
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->tab < b->tab; });
    QWidget* w = window.findChild<QWidget*>(order.front()->name);
    for (const Expected* e : order) {
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), e->name);
        // The chain also holds the window itself, labels and the inner widgets of the strip and
        // the side panel. Anything that takes no focus or is not a direct child of the window is
        // passed over. The chain is a ring, so the step after the last control is harmless. Hidden
        // widgets are part of it too, which is why Text1 is met second although it is not shown.
        do w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || !w->parentWidget() || w->parentWidget() != &window);
    }
}

TEST_F(WindowLayout, TextPanelIsHiddenMultiLineAndWrapsOverTheBoard) {
    auto* panel = window.findChild<QPlainTextEdit*>("Text1");
    ASSERT_NE(panel, nullptr);
    // isHidden() and not isVisible(): in a window that was not shown, isVisible() is false for all
    // children and would say nothing about the panel.
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(panel->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(panel->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(panel->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(panel->isReadOnly());
    // Equal rectangles let the panel cover the board exactly when it is shown.
    EXPECT_EQ(panel->geometry(), window.findChild<QWidget*>("Picture2")->geometry());
}

// QFontInfo reports the font the system really picked, so the result depends on the fonts
// installed where the test runs. Faces with other widths would break captions and lines at other
// places than the design expects.
TEST_F(WindowLayout, NamedFacesResolveToMetricCompatibleFonts) {
    // fonts-liberation stands in for the faces the window asks for.
    EXPECT_EQ(QFontInfo(window.findChild<QWidget*>("Text4")->font()).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(window.findChild<QWidget*>("Text1")->font()).family(), "Liberation Mono");
}

}  // namespace
