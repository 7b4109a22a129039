// tilewright-solve: the tilings of a page saved by tilewright, printed or
// counted. See its --help and man page.

#include <unistd.h>

#include <cstdio>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/grid_text.h"
#include "cli/page_loader.h"
#include "cli/pictures.h"
#include "cli/play_page.h"
#include "cli/printable.h"
#include "cli/progress_line.h"
#include "cli/puzzle_text.h"
#include "cli/split_count.h"
#include "cli/why_not_text.h"
#include "cli/variant_sweep.h"
#include "solver/solve.h"

namespace {

// The exit statuses: solutions found, none found, and any error, bad usage included.
constexpr int Found = 0, None = 1, Failed = 2;

// A message may name the page, whose name may hold control bytes.
int fail(const std::string& message) {
    // Returns the failure status so that a caller can print and leave in one statement; a caller
    // that ignores it has only printed a warning.
    std::fprintf(stderr, "tilewright-solve: %s\n", printable(message).c_str());
    return Failed;
}

// The result of fwrite is not checked here. A failed write stays marked on the stream, and callers
// find it with fflush and ferror before they choose an exit status.
void write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

PictureOptions picture_options(const Arguments& args, const solver::Problem& problem) {
    PictureOptions options;
    options.cell = args.cell;
    options.letters = args.letters;
    // Without a title, the page's file name serves, less its folder and last extension:
    // "puzzles/star.html" gives "star".
    options.card.title = args.title.empty() ? std::filesystem::path(args.page).stem().string() : args.title;
    options.card.cell = args.cell;
    options.card.names = chosen_names(args.names_by_shape, problem);
    options.paper = args.letter_paper ? render::Letter : render::A4;
    return options;
}

// The booklet's count line under tiling i: of all the tilings, which a
// search cut short by its limit has yet to count. That count gets a few
// seconds; a puzzle with more tilings than it can count in them is shown
// with the count as far as it came.
constexpr std::chrono::seconds booklet_count_time{10};

// Only a search that ended at its limit is counted again, this time without grids and without
// setting a limit; otherwise the first result already holds the total. The returned function
// numbers the tilings from 1.
std::function<std::string(std::size_t)> count_lines(const Arguments& args, const solver::Problem& problem,
                                                    const solver::SolveResult& result, ProgressLine& progress) {
    solver::Count total = result.count;
    bool whole = true;
    if (result.status == solver::Status::limit_reached) {
        std::stop_source stop;
        const auto start = std::chrono::steady_clock::now();
        solver::SolveOptions options;
        options.distinct = args.distinct;
        options.threads = args.threads;
        options.keep_solutions = false;
        options.stop = stop.get_token();
        options.on_progress = [&](const solver::Progress& p) {
            progress.update(p);
            // The clock is looked at only when the solver reports progress, so the count can
            // overrun the ten seconds by up to one interval between reports.
            if (std::chrono::steady_clock::now() - start > booklet_count_time) stop.request_stop();
        };
        const solver::SolveResult counted = solver::solve(problem, options);
        progress.erase();
        whole = counted.status == solver::Status::complete;
        // A count stopped early may have come less far than the search before it. With 5000
        // tilings found and 3000 recounted, the line says "of at least 5000".
        if (counted.count > total) total = counted.count;
    }
    const std::string of = (whole ? " of " : " of at least ") + total.str() + (args.distinct ? " distinct" : "");
    // The text is captured by value, since the function is called after these locals are gone.
    return [of](std::size_t i) { return "Solution " + std::to_string(i + 1) + of; };
}

// Runs one page from loading to exit status. Checks that can refuse the command come first, then
// the search prints grids as they arrive, then come the count line, the pictures and the timing.
int solve_page(const Arguments& args) {
    // Refusals come before the page is loaded, so that a bad picture name does not cost a whole
    // search.
    for (const std::string* picture : {&args.svg, &args.png, &args.pdf, &args.card})
        if (!picture->empty())
            if (const std::string refusal = picture_refusal(*picture, args.page); !refusal.empty())
                return fail(refusal);
    solver::Problem problem;
    try {
        problem = load_page(args.page);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    const PictureOptions pictures = picture_options(args, problem);
    if (!args.card.empty()) {
        const std::string error = write_card(args.card, args.page, problem, pictures);
        return error.empty() ? Found : fail(error);
    }

    ProgressLine progress(stderr, isatty(STDERR_FILENO));
    const bool stdout_terminal = isatty(STDOUT_FILENO);
    // The grid keeps a reference into problem, which is declared earlier in this function and so
    // outlives it.
    GridText grid(problem, pictures.card.names);
    std::optional<PictureSheet> sheet;
    if (!args.svg.empty() || !args.png.empty() || !args.pdf.empty()) sheet.emplace(args.page, problem, pictures);

    solver::SolveOptions options;
    options.max_solutions = args.limit;
    options.distinct = args.distinct;
    options.threads = args.threads;
    options.split_after = split_seconds();
    // Each solution is handed to on_solution as it is found, so a long listing need not be held in
    // memory.
    options.keep_solutions = false;
    std::unique_ptr<SplitCount> split;
    if (args.part || !args.checkpoint.empty()) {
        try {
            split = std::make_unique<SplitCount>(args, problem, options);
        } catch (const SplitCountError& e) {
            return fail(args.page + ": " + e.what());
        }
        split->attach(options);
    }
    options.on_progress = [&](const solver::Progress& p) { progress.update(p); };
    if (!args.count)
        options.on_solution = [&](const solver::Solution& s) {
            // The progress line and the grids may share a terminal, so the line is cleared before
            // a grid is written. The grid ends its own last row, and the extra line feed leaves a
            // blank line after it.
            progress.erase();
            write(grid(s) + "\n");
            if (sheet) sheet->add(s);
            // On a terminal each grid shows at once; into a pipe or file the output stays buffered
            // for speed until the final flush.
            if (stdout_terminal) std::fflush(stdout);
        };

    const solver::Answer answer = solver::answer(problem, options);
    const solver::SolveResult& result = answer.result;
    progress.erase();
    if (answer.proved()) {
        std::fprintf(stderr, "tilewright-solve: %s", why_not_text(args.page, problem.board, answer.why_not).c_str());
        // The split is told of the proof before its last line and total are read below.
        if (split) split->record_none();
    }
    if (result.status == solver::Status::invalid) return fail(args.page + ": " + result.error);

    std::string last_line = solutions_label(args.distinct) + ": " + result.count.str();
    if (split) {
        try {
            last_line = split->last_line();
        } catch (const SplitCountError& e) {
            return fail(args.page + ": " + e.what());
        }
    }
    write(last_line + "\n");
    // Catches errors from every earlier write to stdout, such as a full disk, so that a truncated
    // listing does not exit as a success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return fail("cannot write the solutions");
    // The status from fail is dropped on purpose: the printed count is still right, so the exit
    // status follows the count.
    if (split && !split->unwritten().empty())
        fail(args.page + ": the count is whole, but the checkpoint was not written: " + split->unwritten());
    if (sheet && result.count > PictureSheet::most_tilings)
        std::fprintf(stderr, "tilewright-solve: the pictures hold the first %zu solutions\n",
                     PictureSheet::most_tilings);
    if (!args.svg.empty())
        if (const std::string error = sheet->write_svg(args.svg); !error.empty()) return fail(error);
    if (!args.png.empty())
        if (const std::string error = sheet->write_png(args.png); !error.empty()) return fail(error);
    // count_lines may run a second search, so it is called only when a booklet is wanted.
    if (!args.pdf.empty())
        if (const std::string error = sheet->write_pdf(args.pdf, count_lines(args, problem, result, progress));
            !error.empty())
            return fail(error);
    std::fprintf(stderr, "time: %.3f s, %s nodes\n", progress.elapsed().count(),
                 short_count(result.nodes).c_str());
    // A part without solutions has done its work as well as one with them.
    const solver::Count count = split ? split->counts().total() : result.count;
    // A part with a count of zero exits with 0, while a whole search with a count of zero exits
    // with 1.
    return !count.is_zero() || args.part ? Found : None;
}

// Needs no page and runs no search: the total comes from the parts' files alone, and a total of
// zero exits with 1.
int add_up_parts(const std::vector<std::string>& files) {
    try {
        const Total total = sum_parts(files);
        write(solutions_label(total.distinct) + ": " + total.count.str() + "\n");
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) return fail("cannot write the total");
        return total.count.is_zero() ? None : Found;
    } catch (const SumError& e) {
        return fail(e.what());
    }
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    try {
        args = parse_arguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        // The reason goes out first and the usage line after it, both to stderr, so stdout stays
        // empty on a bad command line.
        fail(e.what());
        std::fprintf(stderr, "%s\n", Usage);
        return Failed;
    }
    if (args.help || args.version) {
        write(args.help ? std::string(Usage) + "\n\n" + help_text(false)
                        : std::string("tilewright-solve ") + TILEWRIGHT_VERSION + "\n");
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            return fail(args.help ? "cannot write the help" : "cannot write the version");
        return Found;
    }
    // Each mode returns, so the first one set here wins, and solving a page is what remains when
    // none is.
    if (!args.play.empty()) return play_page(args);
    if (!args.variants.empty()) return sweep_variants(args);
    if (!args.make.empty()) return make_page(args);
    if (args.text) return show_text(args);
    return args.sum.empty() ? solve_page(args) : add_up_parts(args.sum);
}
