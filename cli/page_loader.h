#pragma once
// Reading a saved page, from any path, with the page reader that LOAD uses.

#include <memory>
#include <stdexcept>
#include <string>

#include "model/failure.h"
#include "model/puzzle.h"
#include "solver/problem.h"

// A page that cannot be read or loaded; the message names the file.
struct PageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The puzzle of the page at `path`, as the editor would have it after LOAD;
// the message of a failure says what could not be used. The colour file is
// not read: it only says in which colour each hole was
// painted, and the editor's SAVE writes a record for exactly the holes of
// the page.
solver::Problem load_page(const std::string& path);

// The page's puzzle itself, read as load_page reads it.
std::unique_ptr<Puzzle> load_puzzle(const std::string& path);

// "cannot read PATH: REASON" for a failure to open or read the file at
// `path`, which names the path once.
std::string cannot_read(const std::string& path, const Failure& e);
