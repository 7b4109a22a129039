// The user keeps clicking and typing while a long command runs. "File
// prevew", SAVE and LOAD of a large puzzle pause for window events hundreds
// of times; at every pause a storm of clicks on every button, canvas and
// swatch, keys, typed text and focus changes in every field, wheel turns
// and a window close reaches the window. The command must come out as it
// does without the storm: the same page in the panel, the same files, the
// same model, and a close only once the command is done.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <filesystem>
#include <set>
#include <vector>

#include "support/temp_dir.h"
#include "qt/text_convert.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;

// The fresh current folder of the core tests, for a window fixture.
struct ScratchFolder : TempDirTest {
    void TestBody() override {}
    using TempDirTest::read_file;
    using TempDirTest::SetUp;
    using TempDirTest::TearDown;
};

// What the user sees and what the editor holds after a command.
struct Seen {
    Puzzle model;
    std::vector<std::string> fields, labels, widget_fields;
    std::string panel;
    QString panel_widget;
    bool panel_shown = false, panel_widget_shown = false;
    std::vector<std::vector<std::uint32_t>> canvases;
    std::vector<Rgb> swatches;
    std::vector<std::string> file_list;
};

void expect_same(const Seen& storm, const Seen& calm) {
    EXPECT_TRUE(storm.model == calm.model) << "the model";
    EXPECT_EQ(storm.fields, calm.fields);
    EXPECT_EQ(storm.widget_fields, calm.widget_fields);
    EXPECT_EQ(storm.labels, calm.labels);
    EXPECT_TRUE(storm.panel == calm.panel) << "the panel's text";
    EXPECT_TRUE(storm.panel_widget == calm.panel_widget) << "the panel as shown";
    EXPECT_EQ(storm.panel_shown, calm.panel_shown);
    EXPECT_EQ(storm.panel_widget_shown, calm.panel_widget_shown);
    EXPECT_TRUE(storm.canvases == calm.canvases) << "the canvases";
    EXPECT_EQ(storm.swatches, calm.swatches);
    EXPECT_EQ(storm.file_list, calm.file_list);
}

std::vector<std::uint32_t> pixels_of(const CanvasImage& r) {
    return {r.data(), r.data() + std::size_t(r.width()) * r.height()};
}

// Clicks, keys, typed text and focus changes for every control, a few at a
// time, from a timer that fires whenever the running command lets events
// run. Half of them are posted and wait in the queue, half are sent at once.
class EventStorm {
public:
    explicit EventStorm(MainWindow& window) : window_(window) {
        for (QWidget* w : window.findChildren<QWidget*>())
            if (!w->objectName().isEmpty()) targets_.push_back(w);
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }

    void start() { timer_.start(); }
    // Stops it and drops what it posted and the window has not taken yet: that
    // is input arriving after the command, which the window takes as usual.
    void stop() {
        timer_.stop();
        for (QWidget* w : targets_) QCoreApplication::removePostedEvents(w);
        QCoreApplication::removePostedEvents(&window_);
    }

    // A close on one tick of the command, posted and sent.
    void close_at(int tick) { close_at_ = tick; }

    int ticks = 0;               // timer firings, all during the command
    int outside_command = 0;     // firings when no command ran
    int ended_during = 0;        // times the program had ended at a firing

private:
    void tick() {
        ++ticks;
        if (!window_.command_running()) ++outside_command;
        if (window_.form().ops().ended != 0 || !window_.isVisible()) ++ended_during;
        if (ticks == close_at_) {
            QCoreApplication::postEvent(&window_, new QCloseEvent);
            QCloseEvent sent;
            QCoreApplication::sendEvent(&window_, &sent);
        }
        for (int k = 0; k < 4; ++k) act(targets_[std::size_t(next_++) % targets_.size()]);
    }

    void deliver(QObject* to, QEvent* event) {
        if (++sent_ % 2 == 0) {
            QCoreApplication::postEvent(to, event);
        } else {
            QCoreApplication::sendEvent(to, event);
            delete event;
        }
    }

    void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button) {
        deliver(w, new QMouseEvent(type, at, w->mapToGlobal(at), button,
                                   type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                                   Qt::NoModifier));
    }

    void click(QWidget* w) {
        const QPointF at(1 + (next_ * 37) % std::max(1, w->width() - 2),
                         1 + (next_ * 53) % std::max(1, w->height() - 2));
        const Qt::MouseButton button = next_ % 3 == 0 ? Qt::RightButton : Qt::LeftButton;
        mouse(w, QEvent::MouseButtonPress, at, button);
        mouse(w, QEvent::MouseButtonRelease, at, button);
        if (next_ % 5 == 0) mouse(w, QEvent::MouseButtonDblClick, at, button);
    }

    void type(QWidget* w) {
        static const std::pair<int, const char*> keys[] = {
            {Qt::Key_7, "7"},        {Qt::Key_A, "a"},  {Qt::Key_Period, "."},
            {Qt::Key_Backspace, ""}, {Qt::Key_Return, "\r"}, {Qt::Key_Tab, "\t"},
        };
        const auto& [key, text] = keys[std::size_t(next_) % std::size(keys)];
        deliver(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        deliver(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
        // Text composed by an input method arrives without any key event.
        auto* composed = new QInputMethodEvent;
        composed->setCommitString("9");
        deliver(w, composed);
    }

    // Text dragged from another program and dropped on the control.
    void drop(QWidget* w) {
        static QMimeData dragged;
        dragged.setText("8");
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &dragged, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &dragged, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w, &move);
        deliver(w, new QDropEvent(at, Qt::CopyAction, &dragged, Qt::LeftButton, {}));
    }

    void act(QWidget* w) {
        QWidget* surface = w;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) surface = area->viewport();
        click(surface);
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) {
            type(w);
            drop(surface);
            w->setFocus(Qt::TabFocusReason);  // the field left before has lost it
        }
        const QPointF middle(surface->width() / 2.0, surface->height() / 2.0);
        deliver(surface, new QWheelEvent(middle, surface->mapToGlobal(middle), {}, {0, -120},
                                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
    }

    MainWindow& window_;
    std::vector<QWidget*> targets_;
    QTimer timer_;
    int next_ = 0, sent_ = 0, close_at_ = -1;
};

class Storm : public ShownWindow {
protected:
    void SetUp() override {
        folder.SetUp();
        ShownWindow::SetUp();
        draw_large_puzzle();
    }
    void TearDown() override { folder.TearDown(); }

    // 300 pieces of 120 cells and a full board with a hole in every tenth
    // cell: the page builder and the load pause once per piece.
    void draw_large_puzzle() {
        set_field("Text7", "200");
        set_field("Text8", "200");
        set_field("Text5", "300");
        click("Command7");
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 200; ++y)
                if ((x + 3 * y) % 10 == 0) f.P.Griglia_Shape(x, y) = std::uint8_t(1 + (x + y) % 8);
        for (int p = 1; p <= 300; ++p) {
            f.P.Dati_Pezzi(p, 1) = std::int16_t(1 << (p % 4));
            f.P.Dati_Pezzi(p, 2) = std::int16_t(p % 101);
            f.P.Dati_Pezzi(p, 3) = 120;
            for (int k = 0; k < 120; ++k) {
                f.P.Dati_Pezzi(p, 4 + 2 * k) = std::int16_t((k + p) % 12);
                f.P.Dati_Pezzi(p, 5 + 2 * k) = std::int16_t(k / 12);
            }
        }
        click("Command7");
    }

    void set_field(const char* name, const char* text) {
        auto* field = child<QLineEdit>(name);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    Seen seen() {
        Seen s;
        s.model = f.P;
        for (const TextBox* t : {&f.Text2, &f.Text3, &f.Text4, &f.Text5, &f.Text6, &f.Text7,
                                 &f.Text8, &f.Text9, &f.Text10})
            s.fields.push_back(t->text());
        for (int n = 2; n <= 10; ++n)
            s.widget_fields.push_back(
                child<QLineEdit>(("Text" + std::to_string(n)).c_str())->text().toStdString());
        s.labels = {f.Label1.text(), f.Label2.text()};
        s.panel = f.Text1.text();
        s.panel_shown = f.Text1.visible();
        s.panel_widget = child<QPlainTextEdit>("Text1")->toPlainText();
        s.panel_widget_shown = child("Text1")->isVisible();
        s.canvases = {pixels_of(f.Picture1), pixels_of(f.Picture2)};
        s.swatches.push_back(f.Picture3.back());
        for (const Swatch& sw : f.Picture4) s.swatches.push_back(sw.back());
        s.file_list = f.File1.names();
        return s;
    }

    // Runs the command by a click on its button, with the storm blowing
    // while it runs.
    void click_in_storm(const char* button, EventStorm& storm) {
        storm.start();
        click(button);
        storm.stop();
        QCoreApplication::processEvents();
    }

    static std::set<std::string> folder_names() {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename());
        return names;
    }

    void expect_storm_during_command(const EventStorm& storm) {
        EXPECT_GT(storm.ticks, 100) << "the storm blew during the command's pauses";
        EXPECT_EQ(storm.outside_command, 0);
        EXPECT_EQ(storm.ended_during, 0);
    }

    ScratchFolder folder;
};

TEST_F(Storm, FilePreviewBuildsTheSamePage) {
    click("Command2");
    const Seen calm = seen();
    ASSERT_TRUE(calm.panel_shown);
    ASSERT_GT(calm.panel.size(), 100'000u);

    EventStorm storm(window);
    click_in_storm("Command2", storm);
    expect_storm_during_command(storm);
    expect_same(seen(), calm);
}

TEST_F(Storm, SaveWritesTheSameFiles) {
    set_field("Text6", "calm");
    click("Command5");
    ASSERT_EQ(f.Text6.text(), "calm");
    const std::string page = folder.read_file("calm.htm"), colours = folder.read_file("calm.TQ");
    Seen calm = seen();

    set_field("Text6", "storm");
    EventStorm storm(window);
    click_in_storm("Command5", storm);
    expect_storm_during_command(storm);
    EXPECT_EQ(f.Text6.text(), "storm");
    EXPECT_EQ(folder_names(), (std::set<std::string>{"calm.htm", "calm.TQ", "storm.htm", "storm.TQ"}));
    EXPECT_EQ(folder.read_file("storm.htm"), page);
    EXPECT_EQ(folder.read_file("storm.TQ"), colours);
    calm.fields[4] = calm.widget_fields[4] = "storm";
    calm.model.Nome_File_HTML = "storm.htm";
    calm.model.Nome_File_TQ = "storm.TQ";
    calm.file_list = {"calm.htm", "storm.htm"};
    expect_same(seen(), calm);
}

TEST_F(Storm, LoadGivesTheSamePuzzle) {
    set_field("Text6", "big");
    click("Command5");
    click("Command8");
    click("Command6");
    ASSERT_EQ(f.ops().beeps, 0);
    const Seen calm = seen();
    ASSERT_EQ(calm.model.Num_Pezzi, 300);

    click("Command8");
    EventStorm storm(window);
    click_in_storm("Command6", storm);
    expect_storm_during_command(storm);
    EXPECT_EQ(f.ops().beeps, 0);
    expect_same(seen(), calm);
}

// The storm's ways of bringing text, outside any command: the locked
// fields take none of it, the others take it as typed.
using TextWithoutKeys = ShownWindow;

TEST_F(TextWithoutKeys, LockedFieldsTakeNoneOfIt) {
    const std::pair<const char*, const TextBox*> fields[] = {
        {"Text9", &f.Text9}, {"Text10", &f.Text10}, {"Text6", &f.Text6}};
    QMimeData dragged;
    dragged.setText("8");
    for (const auto& [name, box] : fields) {
        auto* field = child<QLineEdit>(name);
        const QString before = field->text();
        QInputMethodEvent composed;
        composed.setCommitString("9");
        QCoreApplication::sendEvent(field, &composed);
        QDropEvent dropped(QPointF(3, 3), Qt::CopyAction, &dragged, Qt::LeftButton, {});
        QCoreApplication::sendEvent(field, &dropped);
        EXPECT_EQ(field->text() == before, field->isReadOnly()) << name;
        EXPECT_EQ(to_qt(box->text()), field->text()) << name;
    }
}

// A close in the middle of a command ends the program once the command is
// done, with its files complete.
class StormWithClose : public Storm, public ::testing::WithParamInterface<const char*> {};

TEST_P(StormWithClose, EndsTheProgramOnlyAfterTheCommand) {
    set_field("Text6", "calm");
    click("Command5");
    const std::string page = folder.read_file("calm.htm"), colours = folder.read_file("calm.TQ");
    Seen calm = seen();
    const std::string command = GetParam();
    if (command == "Command6") {
        click("Command6");
        calm = seen();
    } else {
        set_field("Text6", "storm");
    }

    EventStorm storm(window);
    storm.close_at(10);
    click_in_storm(command.c_str(), storm);
    expect_storm_during_command(storm);
    EXPECT_EQ(f.ops().ended, 1);
    EXPECT_FALSE(window.isVisible());
    if (command == "Command5") {
        EXPECT_EQ(folder.read_file("storm.htm"), page);
        EXPECT_EQ(folder.read_file("storm.TQ"), colours);
    } else {
        EXPECT_TRUE(seen().model == calm.model);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, StormWithClose,
                         ::testing::Values("Command2", "Command5", "Command6"));

}  // namespace
