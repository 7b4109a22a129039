#pragma once
// Sample pages whose counts, all and distinct, tilewright-solve gives on one
// machine in one piece: what every split of the count must add up to.

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

struct CountedPage {
    const char* name;  // in the run folder, without ".htm"
    std::uint64_t all;
    std::uint64_t distinct;
};

inline void PrintTo(const CountedPage& p, std::ostream* os) { *os << p.name; }

inline std::string sample_page(const char* name) {
    return std::string(TILEWRIGHT_RUN_FOLDER) + "/" + name + ".htm";
}

inline const std::vector<CountedPage> Counted_Pages = {
    {"pentominoes-8x8", 520, 65},      {"dominoes-6x6", 6728, 930},
    {"tetrominoes-5x8", 3106, 783},    {"fixed-corners-4x6", 8, 8},
};

// "solutions: C" or "distinct solutions: C", with its line end.
inline std::string count_line(bool distinct, std::uint64_t count) {
    return std::string(distinct ? "distinct solutions: " : "solutions: ") + std::to_string(count) + "\n";
}

// The lines of the checkpoint after its heading, page, part and kind.
inline std::vector<std::string> subtree_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
    return lines.size() > 4 ? std::vector<std::string>(lines.begin() + 4, lines.end())
                            : std::vector<std::string>{};
}
