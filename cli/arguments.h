#pragma once
// The command line of tilewright-solve.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/parts.h"

struct Arguments {
    bool count = false;       // print no grids, only the number
    bool distinct = false;    // one solution per class of board symmetries
    std::uint64_t limit = 0;  // stop after this many; 0 finds them all
    unsigned threads = 0;     // for a search of all solutions; 0 uses every core
    std::optional<Part> part;  // count only these subtrees, for a job array
    std::string checkpoint;    // the file that keeps the finished subtrees
    double checkpoint_seconds = 5;  // between two writes of it
    std::string page;
    std::string svg, png;     // files to draw the printed tilings in, if named
    std::string pdf;          // the booklet: the card, then the printed tilings
    std::string card;         // the puzzle card to draw instead of searching
    bool letter_paper = false;  // --paper letter; A4 otherwise
    int cell = 0;               // --cell: a cell's size in pictures; 0 as they choose
    bool letters = false;       // each piece's letter in the pictures of tilings
    bool names_by_shape = false;  // --names shape
    std::string title;          // --title: the card's or the --play page's; the page's name otherwise
    std::string play;           // --play: the playable page to write instead of searching
    bool hints = false;         // with one tiling in it for the visitor's hints
    std::vector<std::string> sum;  // --sum: the files of a job array's parts
    std::string variants;          // --variants: the family of variants to count
    std::uint64_t at_most = 2;     // the cap on each variant's distinct count
    std::string write_dir;         // --write: the folder for the unique variants
    std::string make;              // --make: the page to write from the text in `page`
    bool text = false;             // --text: print the page as text
    bool help = false;
    bool version = false;
};

// A command line that makes no sense, with a one-line reason.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The arguments after the program's name. --help and --version win over
// anything else on the line. A split count's parts need their every
// solution, and a checkpoint keeps counts, not grids: --part and
// --checkpoint refuse --first and --limit, and --checkpoint wants --count.
// --variants takes only --at-most, --write, --threads and --names; --at-most
// and --write need it. --play takes only --title and --hints, and --hints
// needs it. --make and --text take no other option. A picture's name may not
// end in another format's ending, and the picture options need a picture to
// draw (--title a picture or --play).
Arguments parse_arguments(const std::vector<std::string>& args);

// The usage of tilewright-solve and of tilewright-solve-mpi, no line end.
extern const char* const Usage;
extern const char* const mpi_usage;
// What --help prints after the usage line: tilewright-solve's, or with
// `mpi` tilewright-solve-mpi's.
const std::string& help_text(bool mpi);
