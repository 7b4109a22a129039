/*
 * Ties the Form1 core to Qt widgets in both directions. Widget events go through run(), which
 * first takes over text typed into the panel, then executes the handler, and finally refreshes the
 * side panel and pushes changed control state to the widgets. Pushing compares the core's change
 * counts with those last shown, so unchanged controls are left alone. Two flags keep the
 * directions apart: running_ drops user input and nested handlers during a command, and pushing_
 * marks widget changes that push() itself makes, so that their signals are not taken for the
 * user's.
 */
#include "qt/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextOption>
#include <algorithm>
#include <cstdio>

#include "form1/layout.h"
#include "qt/canvas_widget.h"
#include "qt/side_panel.h"
#include "qt/solve_strip.h"
#include "qt/text_convert.h"
#include "qt/tilewright_icon.xpm"

// The toolkit's side of the window operations the procedures use.
class MainWindow::Ops : public WindowOps {
public:
    explicit Ops(MainWindow& w) : w_(w) {}
    // While a handler runs, the events are processed with running_ still set, so the window can
    // repaint but user input is swallowed by eventFilter.
    void DoEvents() override {
        WindowOps::DoEvents();
        w_.pump_events();
    }
    void Beep() override {
        WindowOps::Beep();
        QApplication::beep();
    }
    void BusyPointer(bool busy) override {
        WindowOps::BusyPointer(busy);
        // Override cursors form a stack in Qt. Setting one twice would need two restores, so a
        // repeated request is ignored and at most one is ours.
        if (busy == w_.busy_cursor_) return;
        w_.busy_cursor_ = busy;
        if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
        else QApplication::restoreOverrideCursor();
    }
    void End() override {
        WindowOps::End();
        QApplication::quit();
    }

private:
    MainWindow& w_;
};

namespace {

// A pause of a long command pushes the state at most once per frame: a push
// and repaint per page line would cost more than building the page.
constexpr qint64 frame_ms = 30;

// Qt's word wrap looks for the end of an unbroken run afresh for every screen
// line it fills, so the run of digits and commas that lists the holes of a
// full board (300 KB) takes seconds to lay out. A panel that holds a line
// this long wraps anywhere; shorter text keeps wrapping at word boundaries,
// where a line of this length still lays out in a few milliseconds.
constexpr std::size_t very_long_line = 10000;

// An empty family in the layout row means the window's ordinary font; size and weight from the row
// count only when a family is given.
QFont font_of(const ControlSpec& c, const QFont& ordinary) {
    if (c.font.family.empty()) return ordinary;
    QFont f(to_qt(c.font.family));
    f.setPointSizeF(c.font.points);
    f.setBold(c.font.bold);
    return f;
}

// The name must be at least as long as the prefix, or substr throws. "Command12" with the prefix
// "Command" leaves "12" and gives 12. The copy into a std::string supplies the terminating zero
// that atoi needs.
int number_in(std::string_view name, std::string_view prefix) {
    return std::atoi(std::string(name.substr(prefix.size())).c_str());
}

// Lists what eventFilter drops during a command. Paint and timer events are not in it, so the
// window keeps drawing, and neither is the close event, which closeEvent postpones by itself.
bool is_user_input(QEvent::Type t) {
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    // Text reaches a field without a key press when an input method composes
    // it or when it is dragged there from another program.
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

}  // namespace

// The order of the steps matters. The core comes after ops_, whose pointer it receives; connecting
// and tab order need the widgets; the strips need the two canvases. Form_Load goes last because
// run() ends by using both strips and every widget.
MainWindow::MainWindow()
    : ops_(std::make_unique<Ops>(*this)),
      form_(std::make_unique<Form1>(ops_.get())),
      before_(std::make_unique<Puzzle>()) {
    // No field has been shown yet: a count of all ones differs from any ordinary revision, so the
    // first push fills every field.
    text_seen_.fill(~0ull);
    // The window's ordinary font is the classic dialog face; where it is not
    // installed, the metric-compatible Arial stand-in is closer than the
    // desktop's default sans.
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans Narrow");
    setFont(QFont("MS Sans Serif", 8.25));
    setObjectName("Form1");
    setWindowTitle(to_qt(window_title));
    setWindowIcon(QPixmap(tilewright_icon_xpm));
    // The strip adds its height below the designed area and the side panel its width beside it.
    setFixedSize(window_width + SidePanel::Width, window_height + SolveStrip::Height);
    build_widgets();
    connect_events();
    set_tab_order();
    solve_strip_ = new SolveStrip(*this, *this, *picture2_, {picture1_, picture2_});
    side_panel_ = new SidePanel(*this, *this, *picture1_, *picture2_);
    qApp->installEventFilter(this);
    since_push_.start();
    run([this] { form_->Form_Load(); });
}

MainWindow::~MainWindow() {
    // Removed before the members are destroyed, since eventFilter reads the core and the field
    // pointers.
    qApp->removeEventFilter(this);
    // The override cursor belongs to the application, not to this window, so one still set would
    // outlive it.
    if (busy_cursor_) QApplication::restoreOverrideCursor();
}

// Makes one child widget per row of the layout table and keeps pointers to those that later steps
// use. The object name set at the end of the loop is what set_tab_order() searches for, so it must
// match the row's name.
void MainWindow::build_widgets() {
    const QFont ordinary = font();
    Form1& f = *form_;
    for (const ControlSpec& c : control_layout()) {
        QWidget* w = nullptr;
        switch (c.kind) {
        case ControlKind::Label: {
            auto* label = new QLabel(caption_to_qt(c.caption), this);
            // Without this QLabel guesses the format, and a caption that looks like markup would
            // be rendered as such.
            label->setTextFormat(Qt::PlainText);
            if (c.name == "Label1") label1_ = label;
            if (c.name == "Label2") label2_ = label;
            w = label;
            break;
        }
        case ControlKind::Canvas: {
            auto* canvas = new CanvasWidget(c.name == "Picture1" ? f.Picture1 : f.Picture2, this);
            canvas->setFocusPolicy(Qt::StrongFocus);
            (c.name == "Picture1" ? picture1_ : picture2_) = canvas;
            w = canvas;
            break;
        }
        case ControlKind::Swatch: {
            CanvasWidget* swatch;
            if (c.name == "Picture3") {
                swatch = picture3_ = new CanvasWidget(f.Picture3, this);
            } else {
                // Character 9 follows the nine characters of "Picture4(", so "Picture4(3)" gives
                // '3' - '0' = 3. A single digit is read, which suffices for indices 0 to 7.
                const int i = c.name[9] - '0';  // "Picture4(i)"
                swatch = picture4_[i] = new CanvasWidget(f.Picture4[i], this);
            }
            swatch->setFocusPolicy(Qt::StrongFocus);
            w = swatch;
            break;
        }
        case ControlKind::Panel: {
            text1_ = new QPlainTextEdit(this);
            text1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            text1_->setTabChangesFocus(true);  // Tab leaves the panel as it leaves every control
            text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // Starts hidden; push_panel() shows it once the core's panel is visible.
            text1_->hide();
            w = text1_;
            break;
        }
        case ControlKind::TextBox: {
            auto* edit = new QLineEdit(to_qt(c.caption), this);
            if (c.centred) edit->setAlignment(Qt::AlignCenter);
            edit->setReadOnly(c.locked);
            // The field's number is its index, so "Text4" lands in text_[4] and slots 0 and 1 stay
            // null.
            text_[number_in(c.name, "Text")] = edit;
            w = edit;
            break;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(to_qt(c.caption), this);
            command_[number_in(c.name, "Command")] = button;
            w = button;
            break;
        }
        case ControlKind::FileList: {
            file1_ = new QListWidget(this);
            file1_->setSelectionMode(QAbstractItemView::SingleSelection);
            w = file1_;
            break;
        }
        }
        w->setObjectName(to_qt(c.name));
        w->setFont(font_of(c, ordinary));
        w->setGeometry(c.left, c.top, c.width, c.height);
    }
}

void MainWindow::connect_events() {
    picture1_->on_release = [this](int b, double x, double y) {
        run([=, this] { form_->Picture1_MouseUp(b, 0, x, y); });
    };
    picture2_->on_release = [this](int b, double x, double y) {
        run([=, this] { form_->Picture2_MouseUp(b, 0, x, y); });
    };
    // Each slot is dereferenced, so the layout table must hold a swatch row for every index from 0
    // to 7.
    for (int i = 0; i < 8; ++i)
        picture4_[i]->on_click = [this, i] { run([=, this] { form_->Picture4_Click(i); }); };

    // Pairs a button's index in command_ with its handler. The member pointer is called on the
    // core inside run(), so a click during another command has no effect.
    const std::pair<int, void (Form1::*)()> buttons[] = {
        {1, &Form1::Command1_Click},   {2, &Form1::Command2_Click},
        {3, &Form1::Command3_Click},   {4, &Form1::Command4_Click},
        {5, &Form1::Command5_Click},   {6, &Form1::Command6_Click},
        {7, &Form1::Command7_Click},   {8, &Form1::Command8_Click},
        {9, &Form1::Command9_Click},   {10, &Form1::Command10_Click},
        {11, &Form1::Command11_Click}, {12, &Form1::Command12_Click},
        {13, &Form1::Command13_Click},
    };
    for (auto [n, handler] : buttons)
        QObject::connect(command_[n], &QPushButton::clicked, this,
                         [this, h = handler] { run([=, this] { (form_.get()->*h)(); }); });

    // Typing only changes the field's text; handlers run on their own events.
    for (int n = 2; n <= 10; ++n) {
        // textEdited reports the user's edits but not setText(), so a push does not come back
        // through here. Recording the new revision as already shown keeps the next push from
        // writing the same text into the field again.
        QObject::connect(text_[n], &QLineEdit::textEdited, this, [this, n, box = &text_box(n)](const QString& s) {
            box->set_text(from_qt(s));
            text_seen_[n] = box->revision();
            if (n == 6) side_panel_->show_save_warning();
        });
    }
    // Enter reaches the handler as character code 13, the carriage return.
    QObject::connect(text_[4], &QLineEdit::returnPressed, this,
                     [this] { run([this] { form_->Text4_KeyPress(13); }); });
    QObject::connect(text1_, &QPlainTextEdit::textChanged, this, [this] {
        // Only a mark is set for each change; the text is copied by pull_panel() before the next
        // handler, which spares a long panel a full copy per keystroke. Text that a push writes
        // also raises this signal and must not count as typed.
        if (!pushing_) panel_dirty_ = true;
    });
    // Every press on a name picks it, also the name already selected, which
    // changes no selection; the keys pick by changing the selection.
    const auto pick = [this] {
        // The core's list has to know the row before the click handler runs.
        form_->File1.select(file1_->currentRow());
        run([this] { form_->File1_Click(); });
    };
    QObject::connect(file1_, &QListWidget::itemPressed, this, pick);
    QObject::connect(file1_, &QListWidget::itemSelectionChanged, this, [this, pick] {
        // A mouse press that moves the selection raises both signals. Requiring that no button is
        // down leaves that case to itemPressed, so one press picks once.
        if (!pushing_ && QApplication::mouseButtons() == Qt::NoButton) pick();
    });
}

// The number must lie in 2 to 10 and is not checked. For example, 4 reads boxes[2], which is
// Text4.
TextBox& MainWindow::text_box(int n) {
    Form1& f = *form_;
    TextBox* const boxes[] = {&f.Text2, &f.Text3, &f.Text4, &f.Text5, &f.Text6,
                              &f.Text7, &f.Text8, &f.Text9, &f.Text10};
    return *boxes[n - 2];
}

void MainWindow::set_tab_order() {
    std::vector<const ControlSpec*> order;
    for (const ControlSpec& c : control_layout())
        if (c.kind != ControlKind::Label) order.push_back(&c);
    // The focus order follows the rows' tab values, not their order in the table. Each
    // neighbouring pair is then linked, so the first setTabOrder call joins the two lowest values.
    std::sort(order.begin(), order.end(),
              [](const ControlSpec* a, const ControlSpec* b) { return a->tab < b->tab; });
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(findChild<QWidget*>(to_qt(order[i - 1]->name)),
                             findChild<QWidget*>(to_qt(order[i]->name)));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed on the application, so this covers the strips and their children
    // too. Returning true stops the event before its widget sees it.
    if (running_ && is_user_input(event->type())) return true;
    // A locked field refuses keys but not, by itself, composed text.
    if (event->type() == QEvent::InputMethod)
        if (auto* field = qobject_cast<QLineEdit*>(watched); field && field->isReadOnly())
            return true;
    if (event->type() == QEvent::FocusOut) {
        // A popup, such as a field's context menu, takes the focus for a moment only, so it does
        // not count as leaving either.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another application is not leaving the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Stays null for widgets without such a handler, among them fields 6, 9 and 10. The
            // event itself is still passed on to the widget afterwards.
            void (Form1::*handler)() = nullptr;
            if (watched == text_[2]) handler = &Form1::Text2_LostFocus;
            else if (watched == text_[3]) handler = &Form1::Text3_LostFocus;
            else if (watched == text_[4]) handler = &Form1::Text4_LostFocus;
            else if (watched == text_[5]) handler = &Form1::Text5_LostFocus;
            else if (watched == text_[7]) handler = &Form1::Text7_LostFocus;
            else if (watched == text_[8]) handler = &Form1::Text8_LostFocus;
            if (handler) run([this, handler] { (form_.get()->*handler)(); });
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == text_[4]) {
        // Calling event() directly bypasses event filters, so this does not come back here.
        // Returning true below then prevents a second delivery.
        text_[4]->event(event);  // the field's own double click (select) first
        run([this] { form_->Text4_DblClick(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A close during a command is refused and remembered; run() calls close() again when the handler
// has ended. Otherwise may_close() decides, and Form_Unload runs only once the close is accepted.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (running_) {
        // Ending in the middle of a save would leave it unfinished; end as
        // soon as the command is done.
        close_pending_ = true;
        event->ignore();
        return;
    }
    if (!may_close()) {
        event->ignore();
        return;
    }
    event->accept();
    run([this] { form_->Form_Unload(); });
}

bool MainWindow::may_close() {
    if (!form_->history.modified()) return true;
    // exec() runs its own event loop. It is called with running_ false, so eventFilter lets the
    // clicks on its buttons through.
    QMessageBox question(QMessageBox::Question, windowTitle(),
                         "The puzzle has changed since it was last saved or loaded.",
                         QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    question.setObjectName("SaveChangesQuestion");
    // The file names are fetched beforehand so that the question can tell what Save would write.
    const auto names = form_->names_to_save();
    QString save = names ? "Save it as " + to_qt(names->first) + " and " + to_qt(names->second) + " before closing?"
                         : QString("The file name field names no file to save it to.");
    if (const std::string warning = form_->save_warning(); !warning.empty()) save += "\n" + to_qt(warning) + ".";
    question.setInformativeText(save);
    question.setDefaultButton(QMessageBox::Save);
    switch (question.exec()) {
    case QMessageBox::Save:
        // The command returns no result, so success is judged by whether the history still counts
        // as modified.
        run([this] { form_->Command5_Click(); });
        // A failed save shows its error in the file name field; the window stays.
        return !form_->history.modified();
    case QMessageBox::Discard:
        return true;
    // Cancel, and also Escape or closing the question, keeps the window open.
    default:
        return false;
    }
}

// A call made while a handler runs is dropped, not queued. Typed panel text is taken over first,
// so that the handler works on what the user sees.
void MainWindow::run(const std::function<void()>& handler) {
    if (running_) return;
    pull_panel();
    running_ = true;
    form_->recorded(*before_, [&] {
        // Errors are caught inside the recorded action, so the clean-up below still runs and the
        // window accepts input again.
        try {
            handler();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tilewright: %s\n", e.what());
        }
    });
    // Reset before the postponed close below, which closeEvent would otherwise refuse again.
    running_ = false;
    // The tilings on view stay while they are tilings of the puzzle.
    if (!same_puzzle(*before_, form_->P)) solve_strip_->clear();
    side_panel_->refresh();
    push();
    if (close_pending_) {
        // Cleared before close(), because that may lead back into run() through Form_Unload, which
        // would then close a second time.
        close_pending_ = false;
        close();
    }
}

unsigned MainWindow::search_threads() const { return solve_strip_->threads(); }

void MainWindow::names_chosen(bool by_shape) { side_panel_->show_names_by_shape(by_shape); }

std::optional<solver::Solution> MainWindow::tiling_on_view() const { return solve_strip_->tiling_shown(); }

void MainWindow::hide_panel() {
    // Takes the same path as a click on button 11, and does nothing when the core's panel is
    // already hidden.
    if (form_->Text1.visible()) run([this] { form_->Command11_Click(); });
}

void MainWindow::pump_events() {
    // A skipped push loses nothing: the change counts still differ, and run() pushes once more at
    // the end.
    if (since_push_.elapsed() >= frame_ms) push();
    QApplication::processEvents();
}

void MainWindow::pull_panel() {
    if (!panel_dirty_) return;
    panel_dirty_ = false;
    form_->Text1.set_text(panel_from_qt(text1_->toPlainText()));
    // The generation and length just stored count as shown, so the next push does not write the
    // user's own text back into the widget.
    panel_generation_seen_ = form_->Text1.generation();
    panel_length_seen_ = form_->Text1.text().size();
    panel_after_cr_ = false;
    measure_panel_lines(form_->Text1.text(), true);
    choose_panel_wrap(false);
}

// Keeps the length of the unfinished last line between calls, so appended text can be measured
// alone. "ab\r\ncde" gives lengths 2, 0 and 3, longest 3; a following "fg\n" with whole false
// extends the 3 to 5, makes that the longest and starts a new line at 0.
void MainWindow::measure_panel_lines(std::string_view text, bool whole) {
    if (whole) panel_last_line_ = panel_longest_line_ = 0;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find_first_of("\r\n", at);
        panel_last_line_ += (end == std::string_view::npos ? text.size() : end) - at;
        panel_longest_line_ = std::max(panel_longest_line_, panel_last_line_);
        if (end == std::string_view::npos) break;
        panel_last_line_ = 0;
        at = end + 1;
    }
}

void MainWindow::choose_panel_wrap(bool replacing) {
    // The limit itself still wraps at words: 10000 characters keep word wrap, 10001 wrap anywhere.
    const QTextOption::WrapMode mode = panel_longest_line_ > very_long_line
                                           ? QTextOption::WrapAnywhere
                                           : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (text1_->wordWrapMode() == mode) return;
    // A new mode lays out again what the panel holds: when the whole text is
    // about to be replaced, drop the old one first.
    if (replacing) text1_->clear();
    text1_->setWordWrapMode(mode);
}

void MainWindow::push_panel() {
    const TextPanel& panel = form_->Text1;
    // A new generation means the old text cannot be kept and everything is replaced. With the same
    // generation a greater length means text was added at the end, and just that tail is converted
    // and inserted.
    if (panel.generation() != panel_generation_seen_) {
        measure_panel_lines(panel.text(), true);
        choose_panel_wrap(true);
        text1_->setPlainText(panel_to_qt(panel.text(), false));
    } else if (panel.text().size() > panel_length_seen_) {
        const std::string_view tail = std::string_view(panel.text()).substr(panel_length_seen_);
        measure_panel_lines(tail, false);
        choose_panel_wrap(false);
        // Inserting through a separate cursor avoids sending the widget's own cursor to the end.
        QTextCursor end(text1_->document());
        end.movePosition(QTextCursor::End);
        end.insertText(panel_to_qt(tail, panel_after_cr_));
    }
    panel_generation_seen_ = panel.generation();
    panel_length_seen_ = panel.text().size();
    // A tail may end between the two characters of a "\r\n" break, so the next conversion is told
    // that a '\r' came just before it.
    panel_after_cr_ = !panel.text().empty() && panel.text().back() == '\r';

    if (panel.visible() != text1_->isVisible()) text1_->setVisible(panel.visible());
    // Counting the showings also catches a panel shown again while already visible, which has to
    // come to the front of its siblings once more.
    if (panel.times_shown() != panel_shown_seen_) {
        panel_shown_seen_ = panel.times_shown();
        text1_->raise();
    }
}

void MainWindow::push() {
    pushing_ = true;
    Form1& f = *form_;
    for (int n = 2; n <= 10; ++n) {
        const TextBox& box = text_box(n);
        // Equal counts mean the field already shows this text.
        if (box.revision() == text_seen_[n]) continue;
        text_seen_[n] = box.revision();
        const QString s = to_qt(box.text());
        // setText() moves the cursor and drops the field's undo steps, so it is avoided when the
        // text is the same despite a new revision.
        if (text_[n]->text() != s) text_[n]->setText(s);
    }
    if (f.Label1.revision() != label1_seen_) {
        label1_seen_ = f.Label1.revision();
        label1_->setText(caption_to_qt(f.Label1.text()));
    }
    if (f.Label2.revision() != label2_seen_) {
        label2_seen_ = f.Label2.revision();
        label2_->setText(caption_to_qt(f.Label2.text()));
    }
    push_panel();
    picture1_->refresh();
    picture2_->refresh();
    picture3_->refresh();
    for (CanvasWidget* s : picture4_) s->refresh();
    if (f.File1.revision() != file1_seen_) {
        file1_seen_ = f.File1.revision();
        // Clearing the list can change the selection and raise its signal; pushing_ keeps that
        // from being taken for a pick.
        file1_->clear();
        for (const std::string& name : f.File1.names()) file1_->addItem(to_qt(name));
    }
    pushing_ = false;
    // Restarted at the end, so the time a push takes does not count towards the pause before the
    // next one.
    since_push_.restart();
}
