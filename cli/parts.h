#pragma once
// A count split into parts for a job array: part K of N searches the
// subtrees whose number is K modulo N and prints one line,
//
//     part 1/4 solutions: 2339 page 5d41402abc4b2a76
//
// ("distinct solutions" with --distinct), the page being the digest of the
// puzzle and its split. Adding the lines of parts 0 to N - 1 of one page
// gives the count of the whole search.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "solver/count.h"

struct Part {
    std::uint64_t index = 0;
    std::uint64_t count = 1;
    bool operator==(const Part&) const = default;
};

// "K/N" with 0 <= K < N, both plain decimal numbers.
std::optional<Part> parse_part(std::string_view text);
std::string part_name(const Part& part);

// The label of a count's last line: "solutions" or "distinct solutions".
std::string solutions_label(bool distinct);

struct PartCount {
    Part part;
    bool distinct = false;
    solver::Count count;
    std::string digest;
};

std::string part_line(const PartCount& count);  // no line end
std::optional<PartCount> parse_part_line(std::string_view line);

// A set of part lines that do not make one whole count; the message says why.
struct SumError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Total {
    bool distinct = false;
    solver::Count count;
};

// The part lines in the files (other lines are passed over, so that a
// scheduler's output file with more in it will do), added up. Every part of
// one split of one page must be there exactly once.
Total sum_parts(const std::vector<std::string>& files);
