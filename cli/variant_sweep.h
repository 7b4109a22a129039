#pragma once
// tilewright-solve --variants: every variant of a family counted, the
// unique ones first, and with --write saved as the editor saves them.

#include "cli/arguments.h"

// The exit status: 0 when a variant is unique, 1 when none is, 2 on an error
// (said on standard error; with --write nothing is left half-written).
int sweep_variants(const Arguments& args);
