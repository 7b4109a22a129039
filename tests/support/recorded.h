#pragma once
// A command run the way the window runs it: the undo history told of the
// fields it starts from and of the puzzle before and after.

#include "form1/form1.h"

template <typename F>
void recorded(Form1& f, F&& command) {
    const Puzzle before = f.P;
    f.command_starts();
    command();
    f.command_ended(before);
}
