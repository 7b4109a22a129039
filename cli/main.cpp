// tilewright-solve: the tilings of a page saved by tilewright, printed or
// counted. See its --help and man page.

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/grid_text.h"
#include "cli/page_loader.h"
#include "cli/pictures.h"
#include "cli/printable.h"
#include "cli/progress_line.h"
#include "cli/split_count.h"
#include "cli/variant_sweep.h"
#include "solver/solve.h"

namespace {

constexpr int Found = 0, None = 1, Failed = 2;

// A message may name the page, whose name may hold control bytes.
int fail(const std::string& message) {
    std::fprintf(stderr, "tilewright-solve: %s\n", printable(message).c_str());
    return Failed;
}

void write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int solve_page(const Arguments& args) {
    solver::Problem problem;
    try {
        problem = load_page(args.page);
    } catch (const std::exception& e) {
        return fail(e.what());
    }

    ProgressLine progress(stderr, isatty(STDERR_FILENO));
    const bool stdout_terminal = isatty(STDOUT_FILENO);
    GridText grid(problem);
    std::optional<PictureSheet> sheet;
    if (!args.svg.empty() || !args.png.empty()) sheet.emplace(args.page, problem);

    solver::SolveOptions options;
    options.max_solutions = args.limit;
    options.distinct = args.distinct;
    options.threads = args.threads;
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
            progress.erase();
            write(grid(s) + "\n");
            if (sheet) sheet->add(s);
            if (stdout_terminal) std::fflush(stdout);
        };

    const solver::SolveResult result = solver::solve(problem, options);
    progress.erase();
    if (result.status == solver::Status::invalid) return fail(args.page + ": " + result.error);

    std::string last_line = solutions_label(args.distinct) + ": " + std::to_string(result.count);
    if (split) {
        try {
            last_line = split->last_line();
        } catch (const SplitCountError& e) {
            return fail(args.page + ": " + e.what());
        }
    } else if (result.overflow) {
        return fail(args.page + ": " + Count_Overflow);
    }
    write(last_line + "\n");
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return fail("cannot write the solutions");
    if (sheet && result.count > PictureSheet::Most_Tilings)
        std::fprintf(stderr, "tilewright-solve: the pictures hold the first %zu solutions\n",
                     PictureSheet::Most_Tilings);
    if (!args.svg.empty())
        if (const std::string error = sheet->write_svg(args.svg); !error.empty()) return fail(error);
    if (!args.png.empty())
        if (const std::string error = sheet->write_png(args.png); !error.empty()) return fail(error);
    std::fprintf(stderr, "time: %.3f s, %s nodes\n", progress.elapsed().count(),
                 short_count(result.nodes).c_str());
    // A part without solutions has done its work as well as one with them.
    const std::uint64_t count = split ? split->counts().total().value_or(0) : result.count;
    return count > 0 || args.part ? Found : None;
}

int add_up_parts(const std::vector<std::string>& files) {
    try {
        const Total total = sum_parts(files);
        write(solutions_label(total.distinct) + ": " + std::to_string(total.count) + "\n");
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) return fail("cannot write the total");
        return total.count > 0 ? Found : None;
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
        fail(e.what());
        std::fprintf(stderr, "%s\n", Usage);
        return Failed;
    }
    if (args.help) {
        std::printf("%s\n\n%s", Usage, help_text(false).c_str());
        return Found;
    }
    if (args.version) {
        std::printf("tilewright-solve %s\n", TILEWRIGHT_VERSION);
        return Found;
    }
    if (!args.variants.empty()) return sweep_variants(args);
    return args.sum.empty() ? solve_page(args) : add_up_parts(args.sum);
}
