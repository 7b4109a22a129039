#pragma once
// The sample puzzles of the run folder, drawn with the editor's own
// procedures as a user would with the mouse, each saved with SAVE into the
// current folder.

#include <string>
#include <vector>

#include "form1/form1.h"

// Saves every sample on a started window; returns the names saved, which
// stop at the first save that failed.
std::vector<std::string> save_samples(Form1& f);

// How many samples there are.
std::size_t sample_count();
