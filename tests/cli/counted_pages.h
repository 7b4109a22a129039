#pragma once
// Sample pages whose counts, all and distinct, tilewright-solve gives on one
// machine in one piece: what every split of the count must add up to.

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/saved_pages.h"

struct CountedPage {
    const char* name;  // in the run folder, without ".htm"
    std::uint64_t all;
    std::uint64_t distinct;
};

inline void PrintTo(const CountedPage& p, std::ostream* os) { *os << p.name; }

inline std::string sample_page(const char* name) {
    return std::string(TILEWRIGHT_RUN_FOLDER) + "/" + name + ".htm";
}

inline const std::vector<CountedPage> counted_pages = {
    {"pentominoes-6x10", 9356, 2339},  {"pentominoes-8x8", 520, 65},
    {"dominoes-6x6", 6728, 930},       {"tetrominoes-5x8", 3106, 783},
    {"fixed-corners-4x6", 8, 8},
};

// "solutions: C" or "distinct solutions: C", with its line end.
inline std::string count_line(bool distinct, std::uint64_t count) {
    return std::string(distinct ? "distinct solutions: " : "solutions: ") + std::to_string(count) + "\n";
}

// Every line of a checkpoint, without line ends.
inline std::vector<std::string> checkpoint_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
    return lines;
}

// The lines of the checkpoint between its heading, page, part and kind and
// its end line.
inline std::vector<std::string> subtree_lines(const std::string& text) {
    const std::vector<std::string> lines = checkpoint_lines(text);
    return lines.size() > 5 ? std::vector<std::string>(lines.begin() + 4, lines.end() - 1)
                            : std::vector<std::string>{};
}

// A checkpoint of these lines (heading, page, part, kind and subtrees) as a
// whole file: their end line is "end ENTRIES DIGEST", with the 64-bit FNV-1a
// digest of the lines before it, each with a line feed. For files made by
// hand.
inline std::string sealed_checkpoint(const std::vector<std::string>& lines) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    std::string file;
    for (const std::string& line : lines) {
        for (unsigned char byte : line + "\n") {
            hash ^= byte;
            hash *= 0x100000001b3u;
        }
        file += line + "\r\n";
    }
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(hash));
    return file + "end " + std::to_string(lines.size() - 4) + " " + digest + "\r\n";
}

// Tetrominoes on 8 x 7, two to four of each, counted distinct: a search of
// a second on one core, long enough to be killed after its first checkpoint.
inline std::string long_count_page() {
    return saved_page(8, 7, "", polyomino_pieces(4, {4, 3, 2, 2, 3}));  // I O L T S
}
inline const std::string long_count_line = "distinct solutions: 51611\n";

// A count that takes minutes on one core.
inline const std::string very_long_count =
    saved_page(9, 8, "", polyomino_pieces(4, {4, 4, 4, 2, 4}));

// Dominoes on 2 x n, which they tile in Fibonacci(n + 1) ways: past 64 bits
// from n = 93, and counted in moments from remembered completions. On 2 x 128
// each subtree's count is past 64 bits too.
inline std::string dominoes_2_by(int length) {
    return saved_page(length, 2, "", {"4," + std::to_string(length) + ",2,0,0,1,0"});
}
inline const std::string dominoes_2x100_line = "solutions: 573147844013817084101\n";
inline const std::string dominoes_2x128_line = "solutions: 407305795904080553832073954\n";

// While one lives, every subtree of a count is split at its first look at the
// clock: names several levels deep in a count of moments.
class SplitAtOnce {
public:
    SplitAtOnce() { ::setenv("TILEWRIGHT_SPLIT_SECONDS", "0.000001", 1); }
    ~SplitAtOnce() { ::unsetenv("TILEWRIGHT_SPLIT_SECONDS"); }
    SplitAtOnce(const SplitAtOnce&) = delete;
    SplitAtOnce& operator=(const SplitAtOnce&) = delete;
};

// Whether the checkpoint holds a part of a split subtree.
inline bool holds_parts(const std::string& text) {
    const std::vector<std::string> lines = subtree_lines(text);
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& line) { return line.substr(0, line.find(' ')).find('.') != std::string::npos; });
}
