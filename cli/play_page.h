#pragma once
// tilewright-solve --play: the page of a saved puzzle that plays in a
// browser, with one tiling for hints when asked.

#include "cli/arguments.h"

// Writes args.play from args.page; the exit status: 0 written, 1 no tiling
// for --hints (nothing written), 2 a failure, said on standard error.
int play_page(const Arguments& args);
