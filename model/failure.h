#pragma once
// The errors that end a command's normal steps and run its failure path.
// Each command catches them once, where its failure path is.

#include <stdexcept>
#include <string>

// Base of every error a command's failure path takes.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A rounding conversion whose result does not fit its whole-number type.
struct OverflowError : Failure {
    using Failure::Failure;
};

// An index outside a grid or the piece table.
struct IndexError : Failure {
    using Failure::Failure;
};

// A file that cannot be opened, read, written or closed.
struct FileError : Failure {
    using Failure::Failure;
};
