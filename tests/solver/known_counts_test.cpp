// Counts published in the literature, and ones small enough to check against
// a plain search.

#include <gtest/gtest.h>

#include "support.h"

namespace solver_test {
namespace {

using solver::SolveOptions;
using solver::Status;

TEST(SolverKnownCounts, PentominoesTileSixByTen) {
    const Problem problem = rectangle(10, 6, pentominoes());
    SolveOptions all;
    all.threads = 4;
    const auto result = solver::solve(problem, all);
    ASSERT_EQ(result.status, Status::complete);
    EXPECT_EQ(result.count, 9356u);
    ASSERT_EQ(result.solutions.size(), 9356u);
    std::vector<TilingKey> keys;
    for (const auto& s : result.solutions) {
        ASSERT_EQ(tiling_fault(problem, s), "");
        keys.push_back(key_of(s));
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "a tiling found twice";
    EXPECT_EQ(orbit_count(keys, 10, 6, {0, 2, 4, 6}), 2339u);

    SolveOptions distinct;
    distinct.threads = 4;
    distinct.distinct = true;
    distinct.keep_solutions = false;
    const auto classes = solver::solve(problem, distinct);
    EXPECT_EQ(classes.count, 2339u);
    EXPECT_EQ(classes.symmetries, 4);
}

}  // namespace
}  // namespace solver_test
