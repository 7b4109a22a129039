#include "cli/page_loader.h"

#include <memory>
#include <optional>

#include "files/file_io.h"
#include "files/page_format.h"
#include "solver/from_puzzle.h"

std::string cannot_read(const std::string& path, const Failure& e) {
    // The reason is at the end of a file error ("cannot open NAME for
    // reading: REASON").
    const std::string what = e.what();
    const std::size_t colon = what.rfind(": ");
    return "cannot read " + path + ": " + (colon == std::string::npos ? what : what.substr(colon + 2));
}

solver::Problem load_page(const std::string& path) { return solver::from_puzzle(*load_puzzle(path)); }

std::unique_ptr<Puzzle> load_puzzle(const std::string& path) {
    std::optional<FieldReader> page;
    try {
        page.emplace(path);
    } catch (const Failure& e) {
        throw PageError(cannot_read(path, e));
    }
    auto puzzle = std::make_unique<Puzzle>();  // its grids are too big for the stack
    PageReadSink quiet;
    try {
        read_page(*page, *puzzle, quiet);
    } catch (const Failure& e) {
        throw PageError("cannot load a puzzle from " + path + ": " + e.what());
    }
    // The settings as the editor has them after LOAD, whose REDRAW keeps
    // each within its range.
    keep_settings_in_range(*puzzle);
    return puzzle;
}
