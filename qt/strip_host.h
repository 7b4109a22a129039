#pragma once
// What the additions below and beside the designed window may ask of it, and
// no more: the editor as it stands, for reading; whether one of its commands
// is running; hiding the text panel over the board; and running an action
// on the editor as a command. They never reach the window's widgets.

#include <functional>
#include <optional>

#include "form1/form1.h"
#include "solver/solve.h"

class StripHost {
public:
    virtual ~StripHost() = default;
    // True while a command runs; an addition starts nothing then.
    virtual bool command_running() const = 0;
    // Hides the text panel that lies over the board, by the editor's own
    // "Cancel text", when it is shown.
    virtual void hide_panel() = 0;
    // The editor as it stands, for reading: the puzzle, the piece shown, the
    // history.
    virtual const Form1& editor() const = 0;
    // Runs an action on the editor as one of the window's commands: not
    // while another runs, and the window shows what it changed.
    virtual void run_command(const std::function<void(Form1&)>& action) = 0;
    // The cores a search the editor starts may take: the strip's Threads.
    virtual unsigned search_threads() const = 0;
    // The strip's Names: pieces by their shape (true) or their row letter.
    virtual void names_chosen(bool by_shape) = 0;
    // The tiling of the puzzle as it stands that the strip shows, if any.
    virtual std::optional<solver::Solution> tiling_on_view() const = 0;
};
