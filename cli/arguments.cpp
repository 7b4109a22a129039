#include "cli/arguments.h"

#include <charconv>
#include <optional>

const char* const Usage =
    "usage: tilewright-solve [--count] [--distinct] [--first | --all | --limit N] "
    "[--threads N] [--svg FILE] [--png FILE] PAGE.htm";

const char* const Help_Text =
    "Finds the ways to cover the open cells of a board saved by tilewright with its\n"
    "pieces, and prints each as a grid of letters: A-Z for piece rows 1-26, a-z for\n"
    "27-52, 0-9 for 53-62 and . for a hole. A puzzle with a piece row above 62 is\n"
    "printed with the row numbers instead, in columns. The last line gives the\n"
    "number of solutions; the time taken goes to standard error.\n"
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
    "  --help         show this text\n"
    "  --version      show the version\n"
    "\n"
    "Exit status: 0 solutions found, 1 none, 2 a page that cannot be read, a puzzle\n"
    "that cannot be solved as given, or bad arguments.\n";

namespace {

constexpr unsigned Max_Threads = 1024;

std::uint64_t whole_number(const std::string& option, const std::string& text,
                           std::uint64_t most) {
    std::uint64_t n = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, n);
    if (text.empty() || error != std::errc{} || at != end || n < 1 || n > most) {
        const std::string range =
            most == UINT64_MAX ? "of 1 or more" : "from 1 to " + std::to_string(most);
        throw UsageError(option + " needs a whole number " + range + ", not \"" + text + "\"");
    }
    return n;
}

class Parser {
public:
    explicit Parser(const std::vector<std::string>& args) : args_(args) {}

    Arguments parse() {
        Arguments a;
        std::vector<std::string> pages;
        bool options_done = false;
        for (next_ = 0; next_ < args_.size();) {
            const std::string arg = args_[next_++];
            if (options_done || arg == "-" || arg.empty() || arg[0] != '-') {
                pages.push_back(arg);
            } else if (arg == "--") {
                options_done = true;
            } else if (option(arg, a)) {
                return a;
            }
        }
        if (pages.empty()) throw UsageError("no page given");
        if (a.count && !(a.svg.empty() && a.png.empty()))
            throw UsageError("--count prints no solutions for --svg or --png to draw");
        if (pages.size() > 1) throw UsageError("one page at a time: \"" + pages[1] + "\" is one more");
        a.page = pages.front();
        return a;
    }

private:
    // Takes one option; true for one that ends the parsing (help, version).
    bool option(const std::string& arg, Arguments& a) {
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        std::optional<std::string> inline_value;
        if (equals != std::string::npos) inline_value = arg.substr(equals + 1);
        const bool takes_value =
            name == "--limit" || name == "--threads" || name == "--svg" || name == "--png";
        if (inline_value && !takes_value) throw UsageError(name + " takes no value");

        if (name == "--help" || name == "-h") a.help = true;
        else if (name == "--version") a.version = true;
        else if (name == "--count") a.count = true;
        else if (name == "--distinct") a.distinct = true;
        else if (name == "--all") mode(name, 0, a);
        else if (name == "--first") mode(name, 1, a);
        else if (name == "--limit") mode(name, whole_number(name, value(name, inline_value, "a number"), UINT64_MAX), a);
        else if (name == "--threads")
            a.threads = static_cast<unsigned>(whole_number(name, value(name, inline_value, "a number"), Max_Threads));
        else if (name == "--svg") a.svg = value(name, inline_value, "a file name");
        else if (name == "--png") a.png = value(name, inline_value, "a file name");
        else throw UsageError("unknown option " + name);
        return a.help || a.version;
    }

    std::string value(const std::string& name, const std::optional<std::string>& inline_value,
                      const char* what) {
        if (inline_value) return *inline_value;
        if (next_ >= args_.size()) throw UsageError(name + " needs " + what);
        return args_[next_++];
    }

    // --all, --first and --limit say the same thing three ways; only one may.
    void mode(const std::string& name, std::uint64_t limit, Arguments& a) {
        if (!mode_.empty() && mode_ != name)
            throw UsageError(mode_ + " and " + name + " cannot go together");
        mode_ = name;
        a.limit = limit;
    }

    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
    std::string mode_;
};

}  // namespace

Arguments parse_arguments(const std::vector<std::string>& args) { return Parser(args).parse(); }
