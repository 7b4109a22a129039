/*
 * Counts the tilings of each variant in a family and prints them as a tab-separated listing with a
 * summary line. The variants come from a list made beforehand, or from the search for the fewest
 * givens, which picks the family itself. Variants and counts share one index, and the listing
 * order is a third vector of such indices, used both for printing and for naming the written
 * pages. Errors travel as exceptions up to sweep_variants(), which turns them into a message and
 * status 2.
 */
#include "cli/variant_sweep.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

#include "cli/grid_text.h"
#include "cli/page_loader.h"
#include "cli/pictures.h"
#include "cli/printable.h"
#include "cli/progress_line.h"
#include "form1/form1.h"
#include "solver/variants.h"

namespace {

constexpr int unique_found = 0, no_unique = 1, Failed = 2;

// What ends the command with status 2; the message names what failed.
struct SweepFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The page's path without ".htm", which the written variants are named after.
std::string page_base(const std::string& page) {
    // The name must be longer than the suffix: "a/p.htm" gives "a/p", but a page called just
    // ".htm" keeps its name instead of becoming empty.
    const std::string suffix = ".htm";
    if (page.size() > suffix.size() && page.compare(page.size() - suffix.size(), suffix.size(), suffix) == 0)
        return page.substr(0, page.size() - suffix.size());
    return page;
}

// Refused before the search, so that a long sweep does not end in a folder
// that takes nothing.
void check_folder(const std::string& dir) {
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0)
        throw SweepFailure("cannot write into " + dir + ": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) throw SweepFailure("cannot write into " + dir + ": not a folder");
    // Creating a file in a folder needs search permission as well as write permission.
    if (access(dir.c_str(), W_OK | X_OK) != 0)
        throw SweepFailure("cannot write into " + dir + ": " + std::strerror(errno));
}

// Each unique variant applied to the page as LOAD left it, SAVEd, and
// undone, every step run as the window runs its commands. Returns what
// failed, or "" when every page was written.
std::string write_unique(const Arguments& args, const std::vector<solver::Variant>& variants,
                         const std::vector<std::size_t>& listed, const solver::SweepResult& sweep) {
    auto form = std::make_unique<Form1>();
    form->Form_Load();
    const std::string base = page_base(args.page);
    form->load_from(args.page, colour_file_of(args.page));
    const std::size_t slash = base.rfind('/');
    // Only the last part of the page's path is kept: "pages/a.htm" written to "out" gives
    // "out/a-1.htm", "out/a-2.htm" and so on.
    const std::string name = args.write_dir + "/" + (slash == std::string::npos ? base : base.substr(slash + 1));
    auto before = std::make_unique<Puzzle>();
    for (std::size_t line = 0; line < listed.size(); ++line) {
        const solver::VariantCount& count = sweep.counts[listed[line]];
        // The listing puts the unique variants first, so the first one that is not unique ends the
        // work. The number in a page's name is therefore its line in the listing.
        if (count.capped || count.distinct != 1) break;
        const solver::Variant& v = variants[listed[line]];
        std::vector<std::pair<int, int>> holes;
        for (const Cell& c : v.holes) holes.emplace_back(c.x, c.y);
        form->recorded(*before, [&] { form->apply_variant(holes, v.left_out); });
        const std::string numbered = name + "-" + std::to_string(line + 1);
        if (!form->save_as(numbered + ".htm", numbered + ".TQ")) {
            const std::string written = line == 0   ? "no page was written"
                                        : line == 1 ? "the page of line 1 was written"
                                                    : "the pages of lines 1 to " + std::to_string(line) +
                                                          " were written";
            return "cannot write " + numbered + ".htm and " + numbered + ".TQ; " + written;
        }
        // Without this the next variant would be applied on top of this one instead of on the
        // loaded page.
        form->recorded(*before, [&] { form->undo(); });
    }
    return {};
}

int sweep(const Arguments& args) {
    solver::Family family;
    try {
        // Parsed before the page is loaded, so a bad family is reported without reading any file.
        family = solver::parse_family(args.variants);
    } catch (const solver::FamilyError& e) {
        throw SweepFailure(e.what());
    }
    const solver::Problem problem = load_page(args.page);
    // Givens with k of 0 ask for the smallest number that makes a variant unique; the real k is
    // known only after the search.
    const bool fewest = family.kind == solver::Family::Kind::givens && family.k == 0;
    std::optional<solver::Solution> tiling;
    std::vector<solver::Variant> variants;
    try {
        // Givens are pieces of one known tiling, so that tiling has to be found before the
        // variants can be listed.
        if (family.kind == solver::Family::Kind::givens) tiling = solver::first_tiling(problem);
        if (!fewest)
            variants = tiling ? solver::list_givens(*tiling, family) : solver::list_variants(problem, family);
    } catch (const solver::FamilyError& e) {
        throw SweepFailure(args.page + ": " + e.what());
    }
    if (!args.write_dir.empty()) check_folder(args.write_dir);
    const PieceNames names = chosen_names(args.names_by_shape, problem);

    ProgressLine progress(stderr, isatty(STDERR_FILENO));
    std::size_t done = 0, unique = 0;
    solver::SweepOptions options;
    options.at_most = args.at_most;
    options.threads = args.threads;
    options.on_variant = [&](std::size_t, const solver::VariantCount& c) {
        ++done;
        // A capped count is not taken as unique whatever its number, because counting stopped
        // before it was complete.
        unique += !c.capped && c.distinct == 1;
        if (progress.due())
            progress.show("variants... " + std::to_string(done) +
                          (fewest ? std::string{} : " of " + std::to_string(variants.size())) + " counted, " +
                          std::to_string(unique) + " unique");
    };
    solver::SweepResult result;
    if (fewest) {
        solver::FewestGivens found;
        try {
            found = solver::fewest_givens(problem, *tiling, options);
        } catch (const solver::FamilyError& e) {
            throw SweepFailure(args.page + ": " + e.what());
        }
        // The family and variants found replace the ones asked for, so that the descriptions and
        // the k in the summary below match the counts.
        family = found.family;
        variants = std::move(found.variants);
        result = std::move(found.sweep);
    } else {
        result = solver::count_variants(problem, variants, options);
    }
    // Cleared before anything else is printed, so that neither an error nor the listing runs into
    // the progress text.
    progress.erase();
    if (!result.error.empty()) throw SweepFailure(args.page + ": " + result.error);

    const std::vector<std::size_t> listed = solver::listing_order(result.counts);
    // The progress callback has already counted these; without the reset, 3 unique variants would
    // be reported as 6.
    unique = 0;
    std::size_t none = 0;
    std::string text;
    for (std::size_t i : listed) {
        // The index leads into the counts and the variants alike, so a line's count and its
        // description belong together.
        const solver::VariantCount& c = result.counts[i];
        unique += !c.capped && c.distinct == 1;
        none += !c.capped && c.distinct == 0;
        text += solver::count_text(c.distinct, c.capped, args.at_most) + "\t" +
                solver::count_text(c.all, c.capped, args.at_most) +
                "\t" + solver::describe(family, variants[i], names) + "\n";
    }
    text += "variants: " + std::to_string(variants.size()) + "  unique: " + std::to_string(unique) +
            "  none: " + std::to_string(none);
    // Here k is the number of givens the search ended with; it is an answer only if some variant
    // was unique at that number.
    if (fewest) text += "  fewest givens: " + (unique > 0 ? std::to_string(family.k) : "none");
    text += "\n";
    // The pages first, so that the listing can say where they stopped; the
    // listing comes whatever happened to them.
    const std::string unwritten =
        args.write_dir.empty() || unique == 0 ? std::string{} : write_unique(args, variants, listed, result);
    // Flushed and checked at once, because a full disk or closed pipe may show only when the
    // buffer is emptied, and the status can still become 2 here.
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) throw SweepFailure("cannot write the variants");
    // Thrown only now, so that the counts are printed even when a page could not be saved.
    if (!unwritten.empty()) throw SweepFailure(unwritten);
    // Goes to standard error, which keeps the listing on standard output free of remarks.
    if (fewest && unique == 0)
        std::fprintf(stderr, "tilewright-solve: even %d given pieces, all but one, leave more than one way\n",
                     family.k);
    std::fprintf(stderr, "time: %.3f s, %u threads\n", progress.elapsed().count(), result.threads_used);
    return unique > 0 ? unique_found : no_unique;
}

}  // namespace

// Catches every std::runtime_error, not just SweepFailure, so failures from loading the page end
// in status 2 as well. Other exceptions pass through to the caller.
int sweep_variants(const Arguments& args) {
    try {
        return sweep(args);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "tilewright-solve: %s\n", printable(e.what()).c_str());
    }
    return Failed;
}
