/*
 * Makes a playable page from a saved one, in steps that each end the run on failure: the check of
 * the output name, the loading, the search for a hint tiling when asked, and the writing. Writing
 * comes last, so a run that fails earlier leaves the output file untouched.
 */
#include "cli/play_page.h"

#include <cstdio>

#include "cli/page_loader.h"
#include "cli/pictures.h"
#include "cli/printable.h"
#include "cli/why_not_text.h"
#include "solver/from_puzzle.h"
#include "web/playable_page.h"

namespace {

constexpr int Written = 0, No_Tiling = 1, Failed = 2;

// Gives back the exit status, so that a caller can report and leave in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "tilewright-solve: %s\n", printable(message).c_str());
    return Failed;
}

}  // namespace

int play_page(const Arguments& args) {
    if (const std::string refusal = refusal_over_page("a playable page", args.play, args.page); !refusal.empty())
        return fail(refusal);
    std::unique_ptr<Puzzle> puzzle;
    try {
        puzzle = load_puzzle(args.page);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    const solver::Problem problem = solver::from_puzzle(*puzzle);

    web::HintTiling hint;
    if (args.hints) {
        hint = web::hint_tiling(problem);
        if (!hint.error.empty()) return fail(args.page + ": " + hint.error);
        if (!hint.why_not.reason.empty())
            std::fprintf(stderr, "tilewright-solve: %s", why_not_text(args.page, problem.board, hint.why_not).c_str());
        if (!hint.tiling) {
            // The status from fail is dropped on purpose: a puzzle without a tiling ends with 1,
            // not 2.
            fail("--hints needs a solution and " + args.page + " has none: " + args.play + " not written");
            return No_Tiling;
        }
    }

    web::PlayablePage page;
    // The page only points to the puzzle and to the tiling inside `hint`, so both must live until
    // write_playable_page returns.
    page.puzzle = puzzle.get();
    page.holes = page_holes(args.page, problem);
    page.title = args.title.empty() ? web::default_title(args.page) : args.title;
    page.hints = hint.tiling ? &*hint.tiling : nullptr;
    if (const std::string error = web::write_playable_page(args.play, page); !error.empty()) return fail(error);
    return Written;
}
