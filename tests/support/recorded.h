#pragma once
// A command run the way the window runs it: the undo history told of the
// fields it starts from and of the puzzle before and after.

#include "form1/form1.h"

template <typename F>
void recorded(Form1& f, F&& command) {
    // One model is kept for the copy, as the window keeps one, so that a
    // command does not cost an allocation of the whole table.
    static Puzzle before;
    before = f.P;
    f.command_starts();
    command();
    f.command_ended(before);
}
