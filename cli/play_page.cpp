#include "cli/play_page.h"

#include <cstdio>
#include <optional>

#include "cli/page_loader.h"
#include "cli/pictures.h"
#include "cli/printable.h"
#include "cli/why_not_text.h"
#include "solver/from_puzzle.h"
#include "solver/why_not.h"
#include "web/playable_page.h"

namespace {

constexpr int Written = 0, No_Tiling = 1, Failed = 2;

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

    std::optional<solver::Solution> hints;
    if (args.hints) {
        // A proof that there is no tiling spares a search that might never end.
        const solver::WhyNot why = solver::why_not(problem);
        solver::SolveResult result;
        if (!why.reason.empty() && solver::problem_error(problem).empty()) {
            std::fprintf(stderr, "tilewright-solve: %s", why_not_text(args.page, problem.board, why).c_str());
        } else {
            solver::SolveOptions first;
            first.max_solutions = 1;
            result = solver::solve(problem, first);
            if (result.status == solver::Status::invalid) return fail(args.page + ": " + result.error);
        }
        if (result.solutions.empty()) {
            fail("--hints needs a solution and " + args.page + " has none: " + args.play + " not written");
            return No_Tiling;
        }
        hints = std::move(result.solutions.front());
    }

    web::PlayablePage page;
    page.puzzle = puzzle.get();
    page.holes = page_holes(args.page, problem);
    page.title = args.title.empty() ? web::default_title(args.page) : args.title;
    page.hints = hints ? &*hints : nullptr;
    if (const std::string error = web::write_playable_page(args.play, page); !error.empty()) return fail(error);
    return Written;
}
