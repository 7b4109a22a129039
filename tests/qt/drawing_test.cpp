// The drawing panel as a user meets it: buttons, keys, drags on both
// canvases and the piece overview, undone to a fresh start and redone.
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

#include "support/seen.h"
#include "render/scene.h"
#include "window_fixture.h"

namespace {

// Cell (x, y) in a canvas widget's pixels, at start-up's cell sides.
QPoint piece_cell(int x, int y) { return {2 + 37 * x + 18, 2 + 37 * y + 18}; }
// Two pixels of border, 40 per cell and 20 to reach the middle: cell (3, 0) is at (142, 22).
QPoint board_cell(int x, int y) { return {2 + 40 * x + 20, 2 + 40 * y + 20}; }

class Drawing : public ShownWindow {
protected:
    // Press, move through the points with the button held, release at the last.
    void drag(const char* canvas, Qt::MouseButton button, std::vector<QPoint> points) {
        QWidget* w = child(canvas);
        QTest::mousePress(w, button, {}, points.front());
        // The first point is sent as a move as well, at the place of the press. A move event names
        // no button of its own; the held one travels in the buttons argument, which is how a
        // receiver tells a drag from hovering.
        for (const QPoint at : points) {
            QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)),
                             Qt::NoButton, button, Qt::NoModifier);
            QApplication::sendEvent(w, &move);
        }
        QTest::mouseRelease(w, button, {}, points.back());
    }
    bool enabled(const char* name) { return child(name)->isEnabled(); }
    QString mark() { return child<QLabel>("ModifiedMark")->text(); }
    // The centre of piece p's tile in the overview's viewport.
    QPoint tile(int p) {
        auto* overview = child<QAbstractScrollArea>("PieceOverview");
        // As many columns of at least 42 pixels as fit, then the width is shared among them. With
        // a viewport 200 wide there are 4 columns of 50, so piece 6 is at (75, 90): second column,
        // second row of 60. No scroll offset is added, so the result holds for an overview
        // scrolled to its top.
        const int columns = overview->viewport()->width() / 42;
        const int w = overview->viewport()->width() / columns;
        return {(p - 1) % columns * w + w / 2, (p - 1) / columns * 60 + 30};
    }
    void pick(int p) {
        QTest::mouseClick(child<QAbstractScrollArea>("PieceOverview")->viewport(), Qt::LeftButton, {},
                          tile(p));
    }
};

// Two snapshots frame the test: a fresh form that undoing must reach, and the finished drawing
// that redoing must reach. The steps between are counted, so an extra edit added here also changes
// the expected 7.
TEST_F(Drawing, EverythingDrawnUndoesToAFreshStartAndRedoesToTheEnd) {
    WindowOps fresh_ops;
    Form1 fresh(&fresh_ops);
    fresh.Form_Load();
    expect_same(Seen(f), Seen(fresh));
    EXPECT_FALSE(enabled("UndoButton"));
    EXPECT_EQ(mark(), "Unchanged");

    QTest::mouseClick(child("Picture1"), Qt::LeftButton, {}, piece_cell(1, 0));
    QTest::mouseClick(child("Picture1"), Qt::LeftButton, {}, piece_cell(2, 0));
    click("TurnButton");
    EXPECT_NE(f.P.Griglia_Pezzo(1, 1), 0) << "turned: now upright";
    EXPECT_EQ(mark(), "Modified");

    QTest::mouseClick(child("DragPainting"), Qt::LeftButton, {}, QPoint(8, 12));  // on its box
    ASSERT_TRUE(child<QCheckBox>("DragPainting")->isChecked());
    // The bottom row of the 5 by 3 grid is y = 2. Its five cells and the upright pair above it
    // make the 7 expected next.
    drag("Picture1", Qt::LeftButton, {piece_cell(0, 2), piece_cell(2, 2), piece_cell(4, 2)});
    EXPECT_EQ(f.P.Dati_Pezzi(1, 3), 7) << "two upright and the whole bottom row";
    // Only the two end points are sent, so the canvas itself has to fill the cells between them.
    // Going from column 0 to column 5 crosses at least six cells, whichever way the line is
    // stepped.
    drag("Picture2", Qt::LeftButton, {board_cell(0, 0), board_cell(5, 3)});
    EXPECT_EQ(f.P.Griglia_Shape(0, 0), 1);
    EXPECT_EQ(f.P.Griglia_Shape(5, 3), 1);
    int holes = 0;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 6; ++y) holes += f.P.Griglia_Shape(x, y) != 0;
    EXPECT_GE(holes, 6) << "every cell crossed on the way";
    // The label counts the cells left in the 10 by 6 board, so each hole takes one from 60.
    EXPECT_EQ(f.Label1.text(), "SHAPE (" + std::to_string(60 - holes) + ")");
    // The right button clears along the way and makes one step of its own.
    drag("Picture2", Qt::RightButton, {board_cell(0, 0), board_cell(0, 3)});
    EXPECT_EQ(f.P.Griglia_Shape(0, 0), 0);

    pick(2);
    EXPECT_EQ(f.Text4.text(), "2");
    child<QComboBox>("SetChoice")->setCurrentIndex(4);
    click("InsertSetButton");
    // Pieces 2 to 36 take the 35 shapes, so the count grows from 12 to 36. The maximum width goes
    // from 5 to 6 because the straight hexomino is six cells long.
    EXPECT_EQ(f.Text5.text(), "36") << "35 hexominoes from piece 2 on";
    EXPECT_EQ(f.Text2.text(), "6");
    EXPECT_EQ(f.history.steps(), 7u) << "two cells, a turn, three drags, a set";

    const Seen end(f);
    // Ctrl+Z in a text field is the field's own.
    auto* name = child<QLineEdit>("Text6");
    // With the focus in the name field, Ctrl+Z takes back typing and leaves the puzzle's history
    // alone; the same key on the canvas below undoes a puzzle step.
    name->setFocus();
    QTest::keyClicks(name, "abc");
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(name->text(), "") << "the typing undone";
    EXPECT_EQ(f.history.steps(), 7u);
    expect_same(Seen(f), end);

    child("Picture1")->setFocus();
    QTest::keyClick(child("Picture1"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Text5.text(), "12") << "the set undone by key";
    while (enabled("UndoButton")) click("UndoButton");
    expect_same(Seen(f), Seen(fresh));
    EXPECT_EQ(child<QLineEdit>("Text5")->text(), "12");
    EXPECT_EQ(mark(), "Unchanged");

    // Both redo keys are pressed before the button works through what is left, so the final state
    // is reached by keys and button together.
    QTest::keyClick(child("Picture1"), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(child("Picture1"), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    while (enabled("RedoButton")) click("RedoButton");
    expect_same(Seen(f), end);
    EXPECT_EQ(child<QLineEdit>("Text2")->text(), "6");
}

// The press at (0, 0) and the cells passed over stay empty; the cell under the release at (3, 0)
// is filled.
TEST_F(Drawing, WithoutDragPaintingOnlyTheReleaseCounts) {
    drag("Picture2", Qt::LeftButton, {board_cell(0, 0), board_cell(3, 0)});
    EXPECT_EQ(f.P.Griglia_Shape(0, 0), 0);
    EXPECT_EQ(f.P.Griglia_Shape(1, 0), 0);
    EXPECT_EQ(f.P.Griglia_Shape(3, 0), 1);
}

TEST_F(Drawing, TheOverviewFollowsThePiecesAndPicksOneAsTheNumberFieldDoes) {
    auto* overview = child<QAbstractScrollArea>("PieceOverview");
    // Each call grabs the viewport anew, so the same lambda can be asked before and after a
    // change. The pixel read is 8 above the tile's centre.
    auto shown = [&](int p) { return overview->viewport()->grab().toImage().pixelColor(tile(p) - QPoint(0, 8)); };
    QTest::mouseClick(child("Picture1"), Qt::LeftButton, {}, piece_cell(2, 1));
    EXPECT_EQ(shown(1), QColor(255, 0, 0)) << "no copies: red, as the piece canvas draws it";
    click("Command13");
    const Rgb row_colour = render::piece_colour(1);
    EXPECT_EQ(shown(1), QColor(row_colour.r, row_colour.g, row_colour.b)) << "its colour in the tilings";

    // Written straight into the puzzle, past the history, so the two steps counted at the end are
    // the cell click and the added copy.
    f.P.Dati_Pezzi(3, 1) = 4;
    f.P.Dati_Pezzi(3, 2) = 7;
    pick(3);
    EXPECT_EQ(child<QLineEdit>("Text4")->text(), "3");
    EXPECT_EQ(child<QLineEdit>("Text10")->text(), "4");
    EXPECT_EQ(child<QLineEdit>("Text9")->text(), "7");
    EXPECT_EQ(f.history.steps(), 2u) << "picking a piece changes no puzzle";
}

TEST_F(Drawing, ARefusalBeepsAndSaysWhy) {
    // Beeps are compared with the count taken here, so earlier ones do not matter.
    const int beeps = f.ops().beeps;
    click("PasteButton");
    EXPECT_EQ(f.ops().beeps, beeps + 1);
    EXPECT_EQ(child<QLabel>("DrawingNote")->text(), "Copy a piece first.");
}

// The piece gets two cells, so the PIECES label must show twice the copies: 31 gives 62 and 100
// gives 200.
TEST_F(Drawing, TheCopiesBoxSetsTheCopiesAsClicksOfPlusAndMinusInOneStep) {
    QTest::mouseClick(child("Picture1"), Qt::LeftButton, {}, piece_cell(0, 0));
    QTest::mouseClick(child("Picture1"), Qt::LeftButton, {}, piece_cell(1, 0));
    auto* copies = child<QSpinBox>("CopiesBox");
    EXPECT_EQ(copies->value(), 0);
    EXPECT_FALSE(copies->focusPolicy() & Qt::TabFocus) << "the designed Tab order stays";
    const std::size_t steps = f.history.steps();
    const Seen before(f);

    struct Case {
        const char* typed;
        const char* num;
        const char* pieces;
    };
    const Case cases[] = {{"31", "31", "PIECES (62)"}, {"4", "4", "PIECES (8)"}, {"100", "100", "PIECES (200)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QTest::mouseClick(copies, Qt::LeftButton);
        copies->selectAll();
        QTest::keyClicks(copies, c.typed);
        QTest::keyClick(copies, Qt::Key_Return);
        EXPECT_EQ(f.Text9.text(), c.num);
        // The form's field and the widget are checked separately, since a value can reach the one
        // without being shown in the other.
        EXPECT_EQ(child<QLineEdit>("Text9")->text().toStdString(), c.num);
        EXPECT_EQ(f.Label2.text(), c.pieces);
    }
    QTest::keyClick(copies, Qt::Key_Up);
    EXPECT_EQ(f.Text9.text(), "100") << "Max_Copie is the most";
    QTest::keyClick(copies, Qt::Key_Down);
    EXPECT_EQ(f.Text9.text(), "99");
    // Three typed values and the Down key make four steps. Up at 100 changes nothing and adds
    // none, so four undos lead back to the state before the box was used.
    EXPECT_EQ(f.history.steps(), steps + 4) << "each change of the box is one step";

    for (int i = 0; i < 4; ++i) click("UndoButton");
    expect_same(Seen(f), before);
    EXPECT_EQ(copies->value(), 0) << "the box follows the piece shown";
    // Copies can be set on a piece without cells, and the box acts on the piece shown: piece 2
    // gets one while piece 1 stays at 0.
    click("Command3");  // piece 2, with no cells yet
    QTest::mouseClick(copies, Qt::LeftButton);
    QTest::keyClick(copies, Qt::Key_Up);
    EXPECT_EQ(f.P.Dati_Pezzi(2, 2), 1);
    EXPECT_EQ(f.P.Dati_Pezzi(1, 2), 0);
}

}  // namespace
