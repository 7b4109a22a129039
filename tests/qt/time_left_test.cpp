// The strip's estimate of the time a search still needs.
#include <gtest/gtest.h>

#include "qt/time_left.h"

namespace {

TEST(TimeLeft, NeedsTwoReportsOfAShareDone) {
    TimeLeft t;
    EXPECT_FALSE(t.seconds_left());
    t.seen(0.5, 0);  // still cutting the tree
    t.seen(1.0, 0.1);
    EXPECT_FALSE(t.seconds_left());
    t.seen(2.0, 0.3);
    ASSERT_TRUE(t.seconds_left());
    EXPECT_DOUBLE_EQ(*t.seconds_left(), 0.7 / 0.2);
}

TEST(TimeLeft, ForgetsASlowStart) {
    // A tenth in the first two seconds, then a tenth a second.
    TimeLeft t;
    for (int s = 1; s <= 2; ++s) t.seen(s, 0.05 * s);
    for (int s = 3; s <= 6; ++s) t.seen(s, 0.1 + 0.1 * (s - 2));
    ASSERT_TRUE(t.seconds_left());
    EXPECT_DOUBLE_EQ(*t.seconds_left(), 5.0);  // 0.5 left at 0.1 a second
}

}  // namespace
