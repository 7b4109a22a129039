/*
 * Turns the command line into an Arguments value and holds the usage and help texts of both
 * programs. A Parser walks the words once, sorting them into options and page names, and only then
 * checks which options may stand together, so those checks see the whole line whatever its order.
 * The reading position is shared between the loop and the value readers, because an option may
 * take the following word. Wrong input leaves as a UsageError with a message for the user. Modes
 * that read their page names differently return before the general checks.
 */
#include "cli/arguments.h"

#include <charconv>
#include <optional>
#include <tuple>

#include "render/picture_file.h"

// Written by hand, like the help below: nothing ties it to Parser::option, so an option added
// there has to be added to both texts as well.
const char* const Usage =
    "usage: tilewright-solve [--count] [--distinct] [--first | --all | --limit N] "
    "[--threads N]\n"
    "                        [--svg FILE] [--png FILE] [--pdf FILE] [--paper a4|letter]\n"
    "                        [--cell N] [--letters] [--title TEXT] [--names row|shape]\n"
    "                        [--part K/N] [--checkpoint FILE [--checkpoint-every S]] PAGE.htm\n"
    "       tilewright-solve --card FILE [--cell N] [--title TEXT] [--names row|shape]\n"
    "                        [--paper a4|letter] PAGE.htm\n"
    "       tilewright-solve --play FILE.html [--title TEXT] [--hints] PAGE.htm\n"
    "       tilewright-solve --sum FILE...\n"
    "       tilewright-solve --variants FAMILY [--at-most M] [--write DIR] [--threads N]\n"
    "                        [--names row|shape] PAGE.htm\n"
    "       tilewright-solve --make PAGE.htm TEXT\n"
    "       tilewright-solve --text PAGE.htm";

// The same parser knows more options than this line lists; the text names those meant for the MPI
// program, and the choice is not enforced in this parser.
const char* const mpi_usage =
    "usage: mpirun [-np RANKS] tilewright-solve-mpi --count [--distinct] "
    "[--first | --all | --limit N]\n"
    "                        [--threads N] [--checkpoint FILE [--checkpoint-every S]] PAGE.htm";

namespace {

// What both programs' help says alike.
const std::string checkpoint_help =
    "  --checkpoint FILE\n"
    "                 keep the finished share of the count in FILE, and on a new\n"
    "                 start with the same FILE go on from there\n"
    "  --checkpoint-every S\n"
    "                 write the checkpoint every S seconds, 0.1 or more (default 5)\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "\n";

// Built at program start by joining in checkpoint_help. Strings in one source file are initialised
// from top to bottom, so checkpoint_help has to stay above this one, or an unbuilt string would be
// joined in.
const std::string solve_help =
    "Finds the ways to cover the open cells of a board saved by tilewright with its\n"
    "pieces, and prints each as a grid of letters: A-Z for piece rows 1-26, a-z for\n"
    "27-52, 0-9 for 53-62 and . for a hole. A puzzle with a piece row above 62 is\n"
    "printed with the row numbers instead, in columns. The last line gives the\n"
    "number of solutions; the time taken goes to standard error. When a simple\n"
    "reason shows that there is no solution (a colouring of the board that the\n"
    "pieces cannot match, cells no piece covers), it goes there before any search.\n"
    "\n"
    "  --count        print only the number of solutions, no grids\n"
    "  --distinct     count a solution and its turns and mirror images once\n"
    "  --all          find every solution (the default)\n"
    "  --first        stop at the first solution\n"
    "  --limit N      stop after N solutions\n"
    "  --threads N    threads for a search of every solution (default: all cores);\n"
    "                 with more than one, printed solutions come in no fixed order\n"
    "  --svg FILE     also draw the printed solutions, the first 100 of them, in\n"
    "                 the editor's colours, as one SVG picture\n"
    "  --png FILE     the same as a PNG picture\n"
    "  --pdf FILE     a booklet to print: the puzzle card on page 1, then the first\n"
    "                 100 printed solutions several to a page, each numbered with\n"
    "                 the count (\"Solution 3 of 2339 distinct\"); after a search cut\n"
    "                 short by --first or --limit, the count is finished first, for\n"
    "                 up to 10 seconds, else given as \"of at least\" the tilings counted\n"
    "  --paper P      the booklet's paper: a4 (the default) or letter\n"
    "  --cell N       a cell N pixels (PNG) or points (SVG, PDF) across, 1 to 400\n"
    "  --letters      write each piece's letter on it in the pictures\n"
    "  --title TEXT   the card's title (default: the page's name)\n"
    "  --names N      row: each piece by its row letter (the default); shape: the\n"
    "                 pentominoes and tetrominoes by their usual letters (F I L N\n"
    "                 P T U V W X Y Z, I O T S L), other pieces by their row\n"
    "                 letter, unless two pieces would show alike\n"
    "  --card FILE    draw the puzzle card instead of searching: the empty board and\n"
    "                 each piece with its letter and copies, as SVG, as PNG for a\n"
    "                 name ending in .png, or as one page of PDF for .pdf\n"
    "  --play FILE    write a page that plays the puzzle in a web browser instead of\n"
    "                 searching: one file, nothing to install; it is still a page\n"
    "                 tilewright loads. Holes take their colours from the colour\n"
    "                 file beside the page, where there is one. --title gives its\n"
    "                 heading (default: the page's name)\n"
    "  --hints        put the first solution in the --play page, for its Hint and\n"
    "                 Show a solution buttons; without it the page holds none\n"
    "  --part K/N     search only part K of N (0 <= K < N) and end with the line\n"
    "                 \"part K/N solutions: C page DIGEST\", for a job array\n"
    "  --sum FILE...  add up the part lines in the files: every part of one page,\n"
    "                 each once\n"
    "  --variants FAMILY\n"
    "                 count the tilings of each variant of the puzzle instead, one\n"
    "                 line each: distinct, a tab, with turns and mirrors, a tab, the\n"
    "                 variant; unique ones first. FAMILY is holes:K (K more holes,\n"
    "                 symmetric sets once), without:K (K piece copies left out),\n"
    "                 place:LETTER (each placement of one copy of that piece,\n"
    "                 symmetric ones once, with how many each stands for),\n"
    "                 givens:K (each set of K pieces of the first distinct tiling,\n"
    "                 laid where it has them) or givens (the fewest K for which a\n"
    "                 set leaves one tiling)\n"
    "  --at-most M    stop counting a variant at M distinct tilings, shown as >=M\n"
    "                 (default 2)\n"
    "  --write DIR    also save each unique variant into DIR as a page and colour\n"
    "                 file, named after the page with the variant's line number\n"
    "  --make PAGE.htm TEXT\n"
    "                 write PAGE.htm and its colour file from the puzzle drawn in\n"
    "                 the text file TEXT (- for standard input), as SAVE writes\n"
    "                 them; see the man page for the text\n"
    "  --text PAGE.htm\n"
    "                 print the puzzle of a page as such a text\n" +
    checkpoint_help +
    "Exit status: 0 solutions found (with --variants: a unique variant; with --play:\n"
    "the page written), 1 none (with --hints: nothing written), 2 a page that cannot\n"
    "be read, a puzzle that cannot be solved as given, a family the puzzle cannot\n"
    "take, a file or folder that cannot be written, a text that is no puzzle, or bad\n"
    "arguments.\n";

// Joins in checkpoint_help too, and so depends on the same order of definitions.
const std::string mpi_help =
    "Counts the ways to cover the open cells of a board saved by tilewright with its\n"
    "pieces, as tilewright-solve --count does, sharing the search out among the ranks\n"
    "of an MPI run. The last line gives the number of solutions; the time taken and\n"
    "the work each rank did go to standard error.\n"
    "\n"
    "  --count        print only the number of solutions (the only output there is)\n"
    "  --distinct     count a solution and its turns and mirror images once\n"
    "  --all          count every solution (the default)\n"
    "  --first        stop at the first solution\n"
    "  --limit N      stop after N solutions\n"
    "  --threads N    search threads on each rank (default 1)\n" +
    checkpoint_help +
    "Exit status: 0 solutions found, 1 none, 2 a page that cannot be read, a puzzle\n"
    "that cannot be solved as given, bad arguments, or a rank that failed.\n";

}  // namespace

// Hands out a reference to a string that lives as long as the program, so callers may keep it. A
// static initialiser in another source file must not call this, as the strings may not be built
// yet.
const std::string& help_text(bool mpi) { return mpi ? mpi_help : solve_help; }

namespace {

// Also keeps the cast to unsigned in Parser::option from losing digits.
constexpr unsigned max_threads = 1024;
// In pixels or points, as the help says; small enough that the cast to int keeps the value.
constexpr int largest_cell = 400;
// A cap this high is a full count of every variant.
constexpr std::uint64_t most_cap = 1'000'000'000'000;

// Reads a number from 1 to most that fills the whole text. from_chars skips no spaces and takes no
// plus sign, nor a minus for an unsigned type, so " 5", "+5" and "-5" are all refused.
std::uint64_t whole_number(const std::string& option, const std::string& text,
                           std::uint64_t most) {
    std::uint64_t n = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, n);
    // Each test catches another case: "12x" stops at the x, so at is not end; a number past 64
    // bits sets error; "0" is well formed but below 1. Refusing 0 lets the callers use 0 for an
    // option that was not given.
    if (text.empty() || error != std::errc{} || at != end || n < 1 || n > most) {
        // With the largest 64-bit number as the bound there is no limit worth printing, so the
        // message names only the lower end.
        const std::string range =
            most == UINT64_MAX ? "of 1 or more" : "from 1 to " + std::to_string(most);
        throw UsageError(option + " needs a whole number " + range + ", not \"" + text + "\"");
    }
    return n;
}

// Serves for one parse: parse() sets next_ back, but mode_ and the flags keep what an earlier run
// left in them.
class Parser {
public:
    // Keeps a reference, not a copy, so the arguments must outlive the parser.
    explicit Parser(const std::vector<std::string>& args) : args_(args) {}

    // Collects first and judges afterwards. The order of the checks decides which message a line
    // with several mistakes gets, since the first throw ends the parse.
    Arguments parse() {
        Arguments a;
        std::vector<std::string> pages;
        bool options_done = false;
        // The header has no increment because the body moves next_ on, and value() may move it
        // once more. For "--limit 5 a.htm" the loop runs twice: the first round takes two words,
        // the second one.
        for (next_ = 0; next_ < args_.size();) {
            const std::string arg = args_[next_++];
            // A lone "-" and an empty word count as page names, and after "--" so does everything
            // else, which is how a page whose name starts with a dash is given.
            if (options_done || arg == "-" || arg.empty() || arg[0] != '-') {
                pages.push_back(arg);
            } else if (arg == "--") {
                options_done = true;
            } else if (option(arg, a)) {
                // Help and version skip every check below, so "--count --help" works without a
                // page. Words after them are not read, but a bad option before them has already
                // thrown.
                return a;
            }
        }
        // The files to add up are the plain words on the line, so here pages may hold any number
        // of names from one up. This must come before the test that allows one page only.
        if (sum_) {
            if (a.count || a.distinct || !mode_.empty() || a.threads || a.part || checkpoint_options_ ||
                !a.svg.empty() || !a.png.empty() || !a.card.empty() || !a.make.empty() || a.text ||
                !a.play.empty() || a.hints)
                throw UsageError("--sum takes no other option");
            if (pages.empty()) throw UsageError("no file given");
            a.sum = pages;
            return a;
        }
        // These two modes also return early, so the picture, split and variant checks below do not
        // see them.
        if (!a.make.empty() || a.text) {
            const std::string mode = a.text ? "--text" : "--make";
            if (!a.make.empty() && a.text) throw UsageError("--make and --text cannot go together");
            // The title, paper and variant options are looked up in the parser's own flags,
            // because their values alone do not show whether they were given.
            if (a.count || a.distinct || !mode_.empty() || a.threads || a.part || checkpoint_options_ ||
                !a.svg.empty() || !a.png.empty() || !a.pdf.empty() || !a.card.empty() || !a.variants.empty() ||
                variant_options_ || a.cell || a.letters || title_ || paper_ || a.names_by_shape ||
                !a.play.empty() || a.hints)
                throw UsageError(mode + " takes no other option");
            if (pages.empty()) throw UsageError(a.text ? "no page given" : "no text given");
            if (pages.size() > 1) throw UsageError("one " + std::string(a.text ? "page" : "text") + " at a time: \"" +
                                                   pages[1] + "\" is one more");
            // With --make this is the text to read, not the page: "--make out.htm in.txt" gives
            // make "out.htm" and page "in.txt".
            a.page = pages.front();
            return a;
        }
        // --variants is missing from this list because check_variant_options refuses it together
        // with --card; --play with --card is caught by the next check.
        if (!a.card.empty() && (a.count || a.distinct || !mode_.empty() || a.threads || a.part ||
                                checkpoint_options_ || !a.svg.empty() || !a.png.empty() || !a.pdf.empty() ||
                                a.letters))
            throw UsageError("--card takes only --cell, --title, --names and --paper");
        if (!a.play.empty() && (a.count || a.distinct || !mode_.empty() || a.threads || a.part ||
                                checkpoint_options_ || !a.svg.empty() || !a.png.empty() || !a.pdf.empty() ||
                                !a.card.empty() || !a.variants.empty() || a.cell || a.letters || paper_ ||
                                a.names_by_shape))
            throw UsageError("--play takes only --title and --hints");
        // Runs after the --play check, and makes sure that past this point hints implies a page to
        // put them in.
        if (a.play.empty() && a.hints) throw UsageError("--hints needs --play");
        check_picture_options(a);
        check_split_options(a);
        check_variant_options(a);
        if (pages.empty()) throw UsageError("no page given");
        // Variants need no mention here: check_variant_options has already refused them together
        // with --count or a picture.
        if (a.count && !(a.svg.empty() && a.png.empty() && a.pdf.empty()))
            throw UsageError("--count prints no solutions for --svg, --png or --pdf to draw");
        if (pages.size() > 1) throw UsageError("one page at a time: \"" + pages[1] + "\" is one more");
        a.page = pages.front();
        return a;
    }

private:
    // Takes one option; true for one that ends the parsing (help, version).
    bool option(const std::string& arg, Arguments& a) {
        // Only the first equals sign splits, so "--title=a=b" gives the name "--title" and the
        // value "a=b". Without one, find returns npos and substr takes the whole word.
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        // An optional keeps "--title=", an empty value, apart from "--title", whose value is the
        // next word.
        std::optional<std::string> inline_value;
        if (equals != std::string::npos) inline_value = arg.substr(equals + 1);
        // Must agree with the chain below. An option that reads a value but is missing here would
        // lose its "=" form, and a plain switch listed here would drop such a value without a
        // word.
        const bool takes_value = name == "--limit" || name == "--threads" || name == "--svg" ||
                                 name == "--png" || name == "--card" || name == "--part" ||
                                 name == "--checkpoint" || name == "--checkpoint-every" ||
                                 name == "--variants" || name == "--at-most" || name == "--write" ||
                                 name == "--pdf" || name == "--paper" || name == "--cell" || name == "--title" ||
                                 name == "--names" || name == "--make" || name == "--play";
        // Without this, "--count=5" would pass as --count and the 5 would be lost.
        if (inline_value && !takes_value) throw UsageError(name + " takes no value");

        // For mode() a limit of 0 means every solution. --limit cannot produce it by accident, as
        // whole_number starts at 1.
        if (name == "--help" || name == "-h") a.help = true;
        else if (name == "--version") a.version = true;
        else if (name == "--count") a.count = true;
        else if (name == "--distinct") a.distinct = true;
        else if (name == "--all") mode(name, 0, a);
        else if (name == "--first") mode(name, 1, a);
        else if (name == "--limit") mode(name, whole_number(name, value(name, inline_value, "a number"), UINT64_MAX), a);
        else if (name == "--threads")
            a.threads = static_cast<unsigned>(whole_number(name, value(name, inline_value, "a number"), max_threads));
        else if (name == "--svg") a.svg = file_name(name, inline_value);
        else if (name == "--png") a.png = file_name(name, inline_value);
        else if (name == "--pdf") a.pdf = file_name(name, inline_value);
        else if (name == "--card") a.card = file_name(name, inline_value);
        else if (name == "--play") a.play = file_name(name, inline_value);
        else if (name == "--hints") a.hints = true;
        else if (name == "--paper") {
            const std::string paper = value(name, inline_value, "a4 or letter");
            if (paper != "a4" && paper != "letter") throw UsageError("--paper needs a4 or letter, not \"" + paper + "\"");
            // letter_paper is false for a4 as well as for no option at all, so paper_ records that
            // the user chose.
            a.letter_paper = paper == "letter";
            paper_ = true;
        } else if (name == "--cell")
            a.cell = static_cast<int>(whole_number(name, value(name, inline_value, "a number"), largest_cell));
        else if (name == "--letters") a.letters = true;
        else if (name == "--title") {
            // An empty title is accepted, unlike an empty file name, which is why title_ and not
            // the text tells whether one was given.
            a.title = value(name, inline_value, "a text");
            title_ = true;
        } else if (name == "--names") {
            const std::string names = value(name, inline_value, "row or shape");
            if (names != "row" && names != "shape") throw UsageError("--names needs row or shape, not \"" + names + "\"");
            // Repeating the option overwrites the choice: "--names shape --names row" ends with
            // rows.
            a.names_by_shape = names == "shape";
        }
        else if (name == "--part") a.part = part(name, value(name, inline_value, "K/N"));
        else if (name == "--sum") sum_ = true;
        else if (name == "--checkpoint") a.checkpoint = file_name(name, inline_value);
        else if (name == "--checkpoint-every")
            a.checkpoint_seconds = seconds(name, value(name, inline_value, "a number of seconds"));
        else if (name == "--variants") {
            a.variants = value(name, inline_value, "a family");
            // An empty family would look the same as no --variants at all to the later checks,
            // which test the string for being empty.
            if (a.variants.empty()) throw UsageError("--variants needs a family");
        } else if (name == "--at-most") {
            a.at_most = whole_number(name, value(name, inline_value, "a number"), most_cap);
            // A count stopped at 1 would show the same for a variant with one tiling and one with
            // fifty. At 2, a result of 1 means unique and 2 means more than one.
            if (a.at_most < 2) throw UsageError("--at-most needs 2 or more to tell a unique variant");
        } else if (name == "--write") {
            a.write_dir = value(name, inline_value, "a folder");
            if (a.write_dir.empty()) throw UsageError("--write needs a folder");
        } else if (name == "--make") {
            a.make = file_name(name, inline_value);
        } else if (name == "--text") {
            a.text = true;
        } else throw UsageError("unknown option " + name);
        // The prefix matches --checkpoint and --checkpoint-every alike. It tests name, from which
        // any "=FILE" has already been cut.
        if (name.rfind("--checkpoint", 0) == 0) checkpoint_options_ = true;
        if (name == "--at-most" || name == "--write") variant_options_ = true;
        return a.help || a.version;
    }

    // Takes the part after the equals sign, or else uses up the next word. That word is not
    // examined, so "--title --count" makes "--count" the title. An inline value may be empty;
    // callers that cannot use that test for it.
    std::string value(const std::string& name, const std::optional<std::string>& inline_value,
                      const char* what) {
        if (inline_value) return *inline_value;
        if (next_ >= args_.size()) throw UsageError(name + " needs " + what);
        return args_[next_++];
    }

    std::string file_name(const std::string& name, const std::optional<std::string>& inline_value) {
        std::string file = value(name, inline_value, "a file name");
        // The checks in parse() read an empty string as "not given", so an empty name must not get
        // that far.
        if (file.empty()) throw UsageError(name + " needs a file name");
        return file;
    }

    // --all, --first and --limit say the same thing three ways; only one may.
    void mode(const std::string& name, std::uint64_t limit, Arguments& a) {
        // The same option twice is allowed and the last wins: "--limit 3 --limit 5" gives 5, while
        // "--all --first" throws.
        if (!mode_.empty() && mode_ != name)
            throw UsageError(mode_ + " and " + name + " cannot go together");
        // Kept even for --all, whose limit of 0 changes nothing, so that modes taking no search
        // option can still refuse it.
        mode_ = name;
        a.limit = limit;
    }

    // parse_part does the reading; an empty result becomes the user's message here.
    static Part part(const std::string& name, const std::string& text) {
        const std::optional<Part> p = parse_part(text);
        if (!p) throw UsageError(name + " needs K/N with K from 0 to N - 1, not \"" + text + "\"");
        return *p;
    }

    // A checkpoint written more often than this would cost the count more
    // than it could save.
    static double seconds(const std::string& name, const std::string& text) {
        double s = 0;
        const char* end = text.data() + text.size();
        const auto [at, error] = std::from_chars(text.data(), end, s);
        // Written as a negated range because from_chars also reads "nan", which fails every
        // comparison: s < 0.1 || s > 1e6 would let it through. "inf" fails the upper bound, and
        // "1e3" is taken as 1000.
        if (text.empty() || error != std::errc{} || at != end || !(s >= 0.1 && s <= 1e6))
            throw UsageError(name + " needs a number of seconds from 0.1 to 1000000, not \"" + text + "\"");
        return s;
    }

    void check_split_options(const Arguments& a) const {
        // An explicit --all is not a limit and goes with both parts and checkpoints.
        const bool limited = mode_ == "--first" || mode_ == "--limit";
        // The counts of the parts are meant to be added up, which gives the total only if every
        // part was searched to its end.
        if (a.part && limited) throw UsageError("--part and " + mode_ + " cannot go together");
        // --checkpoint cannot leave its name empty, as file_name refuses that, so an empty one
        // here means that only --checkpoint-every was given.
        if (checkpoint_options_ && a.checkpoint.empty())
            throw UsageError("--checkpoint-every needs --checkpoint");
        if (!a.checkpoint.empty() && limited)
            throw UsageError("--checkpoint and " + mode_ + " cannot go together");
        if (!a.checkpoint.empty() && !a.count) throw UsageError("--checkpoint needs --count");
    }

    void check_variant_options(const Arguments& a) const {
        // Without a family only the stray helper options matter. Those that need --variants are
        // refused, and an ordinary search passes.
        if (a.variants.empty()) {
            if (variant_options_) throw UsageError("--at-most and --write need --variants");
            return;
        }
        // Threads and names are left out because they are allowed. --play needs no mention, since
        // parse() has refused it with --variants before this runs.
        if (a.count || a.distinct || !mode_.empty() || a.part || checkpoint_options_ ||
            !a.svg.empty() || !a.png.empty() || !a.pdf.empty() || !a.card.empty() || a.cell || a.letters || title_ ||
            paper_)
            throw UsageError("--variants takes only --at-most, --write, --threads and --names");
    }

    // A picture's ending, where it names a format, is the option's; the
    // picture options need a picture.
    void check_picture_options(const Arguments& a) const {
        using render::PictureFormat;
        // The first entry is spelt as a tuple so that the list has a type to deduce; the braces
        // after it convert to that type. --card is not in the list because there the ending
        // chooses the format.
        for (const auto& [option, file, format] : {std::tuple{"--svg", &a.svg, PictureFormat::svg},
                                                   {"--png", &a.png, PictureFormat::png},
                                                   {"--pdf", &a.pdf, PictureFormat::pdf}}) {
            const PictureFormat named = render::format_named(*file);
            // A name whose ending names no format is accepted as it is; "--svg out.png" is
            // refused, rather than leaving SVG text under a PNG name.
            if (named != PictureFormat::unnamed && named != format)
                throw UsageError(std::string(option) + " writes " + render::format_ending(format) + ", not " +
                                 render::format_ending(named) + ": \"" + *file + "\"");
        }
        const bool picture = !a.svg.empty() || !a.png.empty() || !a.pdf.empty() || !a.card.empty();
        // A title also heads the --play page, so it passes without a picture there. Cell size and
        // letters have no such exception.
        if (!picture && (a.cell || a.letters || (title_ && a.play.empty())))
            throw UsageError("--cell, --letters and --title need a picture to draw");
        // Only PDF output has a paper size: "--card c.pdf --paper letter" passes and "--card c.svg
        // --paper letter" does not.
        if (paper_ && a.pdf.empty() && render::format_named(a.card) != render::PictureFormat::pdf)
            throw UsageError("--paper needs --pdf, or --card with a name ending in .pdf");
    }

    const std::vector<std::string>& args_;
    // Index of the next unread word, moved on by both parse() and value().
    std::size_t next_ = 0;
    bool paper_ = false;
    bool title_ = false;
    // The name of the option among --all, --first and --limit that was given, as the messages
    // quote it; empty when there was none.
    std::string mode_;
    bool sum_ = false;
    // Set by either checkpoint option, so that the interval alone is noticed too.
    bool checkpoint_options_ = false;
    bool variant_options_ = false;
};

}  // namespace

// The parser lives only for this expression, so each call starts with fresh flags and its
// reference to args cannot dangle. A UsageError passes through to the caller.
Arguments parse_arguments(const std::vector<std::string>& args) { return Parser(args).parse(); }
