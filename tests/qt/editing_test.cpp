// What only the toolkit carries: real mouse releases and keys reaching the
// handlers, and the panel covering the board.
#include <QLineEdit>
#include <QPlainTextEdit>

#include "window_fixture.h"

namespace {

// The piece canvas's cell (x, y) in the canvas widget's own pixels: L = 37
// after start-up, inside a 2-pixel border.
QPoint piece_cell(int x, int y) { return {2 + 37 * x + 18, 2 + 37 * y + 18}; }

using Editing = ShownWindow;

TEST_F(Editing, ReleasesOnThePieceCanvasFillAndClearTheCellUnderThePointer) {
    QTest::mouseClick(child("Picture1"), Qt::LeftButton, {}, piece_cell(2, 1));
    EXPECT_NE(f.P.Griglia_Pezzo(2, 1), 0);
    EXPECT_EQ(f.P.Dati_Pezzi(1, 3), 1);
    EXPECT_EQ(shown_at("Picture1", piece_cell(2, 1)), QColor(255, 0, 0)) << "no copies: red";
    EXPECT_EQ(child<QLineEdit>("Text10")->text(), "8");

    QTest::mouseClick(child("Picture1"), Qt::RightButton, {}, piece_cell(2, 1));
    EXPECT_EQ(f.P.Griglia_Pezzo(2, 1), 0);
    EXPECT_EQ(f.P.Dati_Pezzi(1, 3), 0);
    EXPECT_EQ(shown_at("Picture1", piece_cell(2, 1)), QColor(255, 255, 255));
}

TEST_F(Editing, APressAloneChangesNothing) {
    QTest::mousePress(child("Picture1"), Qt::LeftButton, {}, piece_cell(0, 0));
    EXPECT_EQ(f.P.Griglia_Pezzo(0, 0), 0);
    QTest::mouseRelease(child("Picture1"), Qt::LeftButton, {}, piece_cell(0, 0));
    EXPECT_NE(f.P.Griglia_Pezzo(0, 0), 0);
}

TEST_F(Editing, LeavingASettingWithTabAppliesIt) {
    click("Picture4(2)");
    ASSERT_EQ(f.P.Colore_Corrente, 3);
    auto* text2 = child<QLineEdit>("Text2");
    text2->setFocus();
    text2->selectAll();
    QTest::keyClicks(text2, "4");
    QTest::keyClick(text2, Qt::Key_Tab);
    EXPECT_EQ(f.P.Max_X_Pezzo, 4);
    EXPECT_EQ(f.P.Colore_Corrente, 1) << "REDRAW picks colour 1 again";
    EXPECT_EQ(f.P.Lato_Pezzo, 44);  // 188 / 4 = 47, 47 * 3 > 132, so 132 / 3
}

TEST_F(Editing, EnterInThePieceNumberGoesToThatPiece) {
    f.P.Dati_Pezzi(3, 1) = 4;
    f.P.Dati_Pezzi(3, 2) = 7;
    auto* text4 = child<QLineEdit>("Text4");
    text4->setFocus();
    text4->selectAll();
    QTest::keyClicks(text4, "3");
    QTest::keyClick(text4, Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>("Text10")->text(), "4");
    EXPECT_EQ(child<QLineEdit>("Text9")->text(), "7");
}

TEST_F(Editing, WhileThePanelIsShownAClickOverTheBoardReachesThePanel) {
    const QPoint over_board(2 + 40 * 3 + 20, 16 + 2 + 40 * 2 + 20);
    click("Command2");  // the page preview shows the panel
    ASSERT_TRUE(child("Text1")->isVisible());
    EXPECT_TRUE(child("Text1")->isAncestorOf(widget_at(over_board)));
    click_at(over_board);
    EXPECT_EQ(f.P.Griglia_Shape(3, 2), 0);

    click("Command11");  // Cancel text: the board takes the click again
    EXPECT_EQ(widget_at(over_board), child("Picture2"));
    click_at(over_board);
    EXPECT_EQ(f.P.Griglia_Shape(3, 2), 1);
    EXPECT_EQ(shown_at("Picture2", QPoint(2 + 40 * 3 + 20, 2 + 40 * 2 + 20)), QColor(192, 192, 255));
}

// The panel is a control of the focus order like any other: Tab moves on to
// "File prevew" and Shift+Tab back, and types no tab.
TEST_F(Editing, TabLeavesTheShownPanel) {
    click("Command2");
    auto* panel = child("Text1");
    ASSERT_TRUE(panel->isVisible());
    const std::string page = f.Text1.text();
    panel->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), child("Command2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(panel->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == panel);
    click("Command11");
    EXPECT_EQ(f.Text1.text(), page);
}

// Tab from the last stop, the file name field, goes round to the piece
// canvas, past everything the window adds, and on to "File prevew".
TEST_F(Editing, TabFromTheFileNameGoesRoundToTheFirstControls) {
    child("Text6")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), child("Picture1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), child("Command2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(child("Text1")->isVisible());
    EXPECT_EQ(f.Text1.text().rfind("<HTML>", 0), 0u) << f.Text1.text().substr(0, 40);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), child("Text6")) << "and back the same way";
}

// The strip's controls take the focus by a click, as a mouse user expects.
TEST_F(Editing, TheStripsControlsTakeTheFocusOnlyByAClick) {
    for (QWidget* w : child("SolveStrip")->findChildren<QWidget*>()) {
        if (w->isWindow()) continue;
        EXPECT_FALSE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString();
    }
    auto* every = child("EveryTilingBox");
    QTest::mouseClick(every, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), every);
}

TEST_F(Editing, APaletteSwatchShowsItsColourAndPicksIt) {
    click("Picture4(6)");
    EXPECT_EQ(f.P.Colore_Corrente, 7);
    EXPECT_EQ(shown_at("Picture3", QPoint(8, 8)), QColor(0, 0, 255));
}

}  // namespace

// A board full of holes gives a holes line of tens of thousands of digits
// and commas with no break in it; the panel wraps that anywhere, since word
// wrap would take seconds over it, and goes back to word wrap for short text.
TEST_F(Editing, ThePanelWrapsAVeryLongLineAnywhereAndShortTextAtWords) {
    auto* panel = child<QPlainTextEdit>("Text1");
    click("Command2");
    EXPECT_EQ(panel->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 60; ++y) f.P.Griglia_Shape(x, y) = 1;
    f.Text7.set_text("60");
    f.Text8.set_text("60");
    click("Command7");
    click("Command2");
    EXPECT_EQ(panel->wordWrapMode(), QTextOption::WrapAnywhere);

    click("Command1");  // HELP, or FILE ERROR without a help file: short lines
    EXPECT_EQ(panel->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}
