#pragma once
// The command line of tilewright-solve.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct Arguments {
    bool count = false;       // print no grids, only the number
    bool distinct = false;    // one solution per class of board symmetries
    std::uint64_t limit = 0;  // stop after this many; 0 finds them all
    unsigned threads = 0;     // for a search of all solutions; 0 uses every core
    std::string page;
    std::string svg, png;     // files to draw the printed tilings in, if named
    bool help = false;
    bool version = false;
};

// A command line that makes no sense, with a one-line reason.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The arguments after the program's name. --help and --version win over
// anything else on the line.
Arguments parse_arguments(const std::vector<std::string>& args);

extern const char* const Usage;      // one line, no line end
extern const char* const Help_Text;  // what --help prints after the usage line
