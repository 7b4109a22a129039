#pragma once
// The real window: widgets at the layout table's places, every event of the
// event table forwarded to its Form1 handler, and after every handler (and
// at the pauses of long commands) the changed control state pushed into the
// widgets. While a command runs, user input is dropped, so a page is never
// built, saved or loaded from a model that another command changes under it.

#include <QElapsedTimer>
#include <QWidget>
#include <array>
#include <functional>

#include "form1/form1.h"
#include "qt/strip_host.h"

class CanvasWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class SidePanel;
class SolveStrip;

class MainWindow : public QWidget, private StripHost {
public:
    MainWindow();
    ~MainWindow() override;

    Form1& form() { return *form_; }
    // True while a handler runs; input events are dropped meanwhile.
    bool command_running() const override { return running_; }

private:
    // What the strips below the window may ask of it.
    void hide_panel() override;
    const Form1& editor() const override { return *form_; }
    void run_command(const std::function<void(Form1&)>& action) override {
        run([&] { action(*form_); });
    }
    unsigned search_threads() const override;
    void names_chosen(bool by_shape) override;
    std::optional<solver::Solution> tiling_on_view() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class Ops;
    friend class Ops;

    void build_widgets();
    void connect_events();
    void set_tab_order();
    // The core's field Text2 .. Text10 by its number.
    TextBox& text_box(int n);
    // Runs one handler: dropped while another runs, its escaping errors
    // caught, the state pushed afterwards.
    void run(const std::function<void()>& handler);
    void push();
    void push_panel();
    void pull_panel();
    // The panel's longest line, kept up as its text grows, picks its wrap
    // mode; see main_window.cpp.
    void measure_panel_lines(std::string_view text, bool whole);
    void choose_panel_wrap(bool replacing);
    void pump_events();
    // Asks whether to save a changed puzzle before the window closes; true
    // when it may close.
    bool may_close();

    std::unique_ptr<Ops> ops_;
    std::unique_ptr<Form1> form_;
    // The puzzle as it was before the running handler, to tell what it changed.
    std::unique_ptr<Puzzle> before_;

    QPlainTextEdit* text1_ = nullptr;
    std::array<QLineEdit*, 11> text_{};  // Text2 .. Text10 at their numbers
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    CanvasWidget* picture1_ = nullptr;
    CanvasWidget* picture2_ = nullptr;
    CanvasWidget* picture3_ = nullptr;
    std::array<CanvasWidget*, 8> picture4_{};
    QListWidget* file1_ = nullptr;
    std::array<QPushButton*, 14> command_{};  // Command1 .. Command13

    // Below the designed area: SOLVE and its tilings over the board.
    SolveStrip* solve_strip_ = nullptr;
    // Beside it: undo, the piece overview and the drawing tools.
    SidePanel* side_panel_ = nullptr;

    bool running_ = false;
    bool pushing_ = false;
    bool close_pending_ = false;
    bool panel_dirty_ = false;
    bool busy_cursor_ = false;
    QElapsedTimer since_push_;

    // What the widgets show, as the core's change counts.
    std::array<std::uint64_t, 11> text_seen_{};
    std::uint64_t label1_seen_ = ~0ull, label2_seen_ = ~0ull, file1_seen_ = ~0ull;
    std::uint64_t panel_generation_seen_ = ~0ull, panel_shown_seen_ = 0;
    std::size_t panel_length_seen_ = 0;
    bool panel_after_cr_ = false;
    std::size_t panel_last_line_ = 0, panel_longest_line_ = 0;
};
