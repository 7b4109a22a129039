// The page preview, SAVE and LOAD driven through the real widgets.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <QPlainTextEdit>
#include <QTimer>

#include "window_fixture.h"

namespace {

// Tests of the form's text preview and its files, each starting in a folder given by the fixture.
// Some steps call the form's handlers directly, others send real mouse and key events to the
// widgets. The results are read back from both sides, because the form holds the puzzle while the
// widgets show it.
class Files : public WindowInFolder {
protected:
    // Draws a piece per row with a few cells and a copy, holes in colours.
    void draw_puzzle(int pieces) {
        Form1& f = window->form();
        f.Text5.set_text(std::to_string(pieces));
        f.Command7_Click();
        for (int p = 1; p <= pieces; ++p) {
            f.Text4.set_text(std::to_string(p));
            f.Ridisegna_Pezzo();
            f.Command13_Click();
            // Piece p gets p % 4 + 1 clicks in a line, 37 apart, at height 37 * (p % 3) + 5. Piece
            // 5 is clicked twice, at (5, 79) and (42, 79), so pieces differ in size and place.
            for (int k = 0; k <= p % 4; ++k) f.Picture1_MouseUp(1, 0, 37.0 * k + 5, 37.0 * (p % 3) + 5);
        }
        // Each of eight colours is picked first and then used for one click, since the click takes
        // the colour last picked. The clicks run down a diagonal that wraps after six rows: i = 7
        // lands at (285, 45).
        for (int i = 0; i < 8; ++i) {
            f.Picture4_Click(i);
            f.Picture2_MouseUp(1, 0, 40.0 * i + 5, 40.0 * (i % 6) + 5);
        }
        f.Command7_Click();
    }
};

TEST_F(Files, PreviewShowsThePageOverTheBoardAndInputDuringTheBuildChangesNothing) {
    draw_puzzle(60);
    Form1& f = window->form();
    f.Command2_Click();
    // The page of an undisturbed build is the reference for the second one below. Command11 then
    // hides it, so that Command2 has to build and show it again.
    const std::string page = f.Text1.text();
    f.Command11_Click();
    const Puzzle before = f.P;

    // Input arrives while the page is built: a timer fires at every pause.
    int fired = 0;
    QTimer storm;
    // A timer of interval 0 fires whenever the event loop runs, so these clicks and keys land in
    // the middle of the build. Had they been accepted, RESET, the click or LOAD would alter the
    // puzzle, and the key would alter Text5.
    QObject::connect(&storm, &QTimer::timeout, [&] {
        ++fired;
        QTest::mouseClick(child("Command8"), Qt::LeftButton);  // RESET
        QTest::mouseClick(child("Picture1"), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::keyClicks(child("Text5"), "9");
        QTest::mouseClick(child("Command6"), Qt::LeftButton);  // LOAD
    });
    storm.start(0);
    click("Command2");
    // Stopped before anything else can run events; a later tick would find no build going on, and
    // its RESET would really clear the puzzle.
    storm.stop();

    EXPECT_GT(fired, 0) << "the build let events run";
    auto* panel = child<QPlainTextEdit>("Text1");
    EXPECT_TRUE(panel->isVisible());
    // childAt gives the innermost widget at the point, which for a text edit is its viewport. The
    // viewport's parent being the panel shows that nothing lies over it there.
    EXPECT_EQ(window->childAt(QPoint(100, 100))->parentWidget(), panel);
    EXPECT_EQ(f.Text1.text(), page);
    // The form's text may hold carriage returns, while toPlainText separates lines with a bare
    // line feed. They are dropped from the page before the two are compared.
    EXPECT_EQ(panel->toPlainText().toStdString(), [&] {
        std::string lf;
        for (char c : page)
            if (c != '\r') lf.push_back(c);
        return lf;
    }());
    EXPECT_TRUE(f.P == before);
    EXPECT_EQ(child<QLineEdit>("Text5")->text(), "60");
    EXPECT_EQ(child<QLineEdit>("Text4")->text(), "1") << "the piece shown before the preview";
}

TEST_F(Files, SavedPuzzleComesBackFromTheListWithItsColours) {
    draw_puzzle(5);
    const QImage board = child("Picture2")->grab().toImage();
    // A copy, since RESET and LOAD change the form's own puzzle.
    const Puzzle saved = window->form().P;

    auto* name = child<QLineEdit>("Text6");
    name->setFocus();
    QTest::keyClicks(name, "mine");
    click("Command5");  // SAVE
    EXPECT_EQ(name->text(), "mine");
    click("Command8");  // RESET
    // Without a visible change here, the equal picture after LOAD would prove nothing.
    EXPECT_NE(child("Picture2")->grab().toImage(), board);

    auto* list = child<QListWidget>("File1");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "mine.htm");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(name->text(), "mine.htm");
    click("Command6");  // LOAD

    EXPECT_EQ(window->form().ops().beeps, 0);
    EXPECT_EQ(child("Picture2")->grab().toImage(), board);
    EXPECT_EQ(window->form().P.Griglia_Shape, saved.Griglia_Shape);
    // The piece grid comes back as large as the cells need, so compare rows.
    for (int p = 1; p <= 5; ++p)
        for (int c = 1; c <= 3 + 2 * saved.Dati_Pezzi(p, 3); ++c)
            EXPECT_EQ(window->form().P.Dati_Pezzi(p, c), saved.Dati_Pezzi(p, c));
    EXPECT_EQ(child<QLineEdit>("Text9")->text(), "1") << "piece 1 shown with its copy";
}

// Every click on a name puts it into the name field, also a click on the
// name already selected; so do the arrow keys.
TEST_F(Files, EveryClickOnANamePicksIt) {
    // The content need not be a page: names are picked here but nothing is loaded.
    for (const char* name : {"a.htm", "b.htm"}) write_file(name, "x");
    window->form().File1_Refresh();
    click("Command11");  // any command pushes the list to the widget
    auto* list = child<QListWidget>("File1");
    ASSERT_EQ(list->count(), 2);
    auto* name = child<QLineEdit>("Text6");
    const auto click_item = [&](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    };
    click_item(0);
    EXPECT_EQ(name->text(), "a.htm");
    name->setFocus();
    name->selectAll();
    // Other text in the field makes the second click on the same row visible. The selection does
    // not change with that click, so a handler that waits for a change of selection would leave
    // "typed" standing.
    QTest::keyClicks(name, "typed");
    click_item(0);
    EXPECT_EQ(name->text(), "a.htm");
    click_item(1);
    EXPECT_EQ(name->text(), "b.htm");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(name->text(), "a.htm");
}

TEST_F(Files, TheSidePanelAndTheCloseQuestionSayWhatSaveWouldReplace) {
    // A second form without a window saves theirs.htm into the same folder, so the file exists but
    // holds a puzzle this window neither loaded nor saved.
    Form1 other;
    other.Form_Load();
    other.Text6.set_text("theirs");
    other.Command5_Click();
    auto* warning = child<QLabel>("SaveWarning");
    EXPECT_EQ(warning->text(), "");
    QTest::keyClicks(child("Text6"), "theirs");
    EXPECT_EQ(warning->text(), "SAVE will replace theirs.htm, another puzzle") << "as the name is typed";

    click("Command13");  // one copy more: the puzzle changed
    QString said;
    // Queued before close(), because the question is modal and close() does not return until it is
    // answered. The timer fires inside the box's own event loop. If no box came up, said would
    // stay empty and the comparison would fail.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            said = box->informativeText();
            box->button(QMessageBox::Cancel)->click();
        }
    });
    window->close();
    EXPECT_EQ(said.toStdString(),
              "Save it as theirs.htm and theirs.TQ before closing?\nSAVE will replace theirs.htm, another puzzle.");
    click("Command5");  // SAVE
    EXPECT_EQ(warning->text(), "");
}

// Closing a changed puzzle asks first; an unchanged one closes at once.
struct CloseCase {
    const char* name;
    const char* file_name;                        // typed into Text6
    std::function<void(QMessageBox&)> answer;     // nullptr: no question expected
    bool closes;
    bool saved;
};

class Closing : public WindowInFolder, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(Closing, AsksSaveDiscardOrCancelWhenThePuzzleChanged) {
    const CloseCase& c = GetParam();
    Form1& f = window->form();
    child<QLineEdit>("Text6")->setText(c.file_name);
    f.Text6.set_text(c.file_name);
    if (c.answer) click("Command13");  // one copy more: the puzzle changed
    const Puzzle before = f.P;
    bool asked = false;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = true;
            c.answer(*box);
        }
    });
    window->close();
    // An empty std::function converts to false, so the case with nullptr expects no question and
    // the others expect one.
    EXPECT_EQ(asked, bool(c.answer));
    EXPECT_EQ(window->isVisible(), !c.closes);
    // Judged by the file on disk. In the SaveFails case the name is empty, so Save writes nothing
    // and the window has to stay open with the puzzle in it.
    EXPECT_EQ(std::filesystem::exists("kept.htm"), c.saved);
    if (!c.closes) {
        EXPECT_TRUE(same_puzzle(before, f.P)) << "the puzzle is kept";
    }
}

const auto press = [](QMessageBox::StandardButton b) {
    return [b](QMessageBox& box) { box.button(b)->click(); };
};

INSTANTIATE_TEST_SUITE_P(
    Answers, Closing,
    ::testing::Values(CloseCase{"Unchanged", "kept", nullptr, true, false},
                      CloseCase{"Save", "kept", press(QMessageBox::Save), true, true},
                      CloseCase{"SaveFails", "", press(QMessageBox::Save), false, false},
                      CloseCase{"Discard", "kept", press(QMessageBox::Discard), true, false},
                      CloseCase{"Cancel", "kept", press(QMessageBox::Cancel), false, false},
                      CloseCase{"Escape", "kept", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
                                false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
