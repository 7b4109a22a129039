#pragma once
// "searching... 1234 found, 5.6M nodes" on standard error for a search that
// takes more than a second, at most once a second: rewritten in place on a
// terminal, one line each time otherwise.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "solver/solve.h"

// 5600000 as "5.6M": three significant figures at most.
std::string short_count(std::uint64_t n);

class ProgressLine {
public:
    ProgressLine(std::FILE* out, bool terminal);

    // Shows the progress if it is time to.
    void update(const solver::Progress& progress);
    // Whether it is time to show a line, and if so, the next one is not due
    // for a second; then the line to show, for progress of another kind.
    bool due();
    void show(const std::string& line);
    // Takes the line off the terminal, before other output there.
    void erase();

    std::chrono::duration<double> elapsed() const;

private:
    using Clock = std::chrono::steady_clock;

    std::FILE* out_;
    bool terminal_;
    Clock::time_point start_;
    Clock::time_point next_;
    std::size_t shown_ = 0;  // length of the line on the terminal
};
