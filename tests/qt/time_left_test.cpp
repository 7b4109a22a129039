// The strip's estimate of the time a search still needs.
#include <QFontMetrics>
#include <QLabel>
#include <cmath>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

#include "qt/main_window.h"
#include "qt/text_convert.h"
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

// Seconds left, and what the strip says.
const std::pair<double, const char*> time_texts[] = {
    {-0.5, "under a second"},
    {0.4, "under a second"},
    {40.2, "about 40 s"},
    {89.6, "about 90 s"},
    {600, "about 10 min"},
    {5399, "about 90 min"},
    {3 * 3600.0, "about 3 h"},
    {47.9 * 3600, "about 48 h"},
    {2 * 86400.0, "about 2 days"},
    {364.9 * 86400, "about 365 days"},
    {365 * 86400.0, "more than a year"},
    {1e12 * 3600, "more than a year"},  // the 35 hexominoes
    {1e300, "more than a year"},        // beyond every whole number
    {std::numeric_limits<double>::infinity(), "more than a year"},
    {std::nan(""), "more than a year"},
};

TEST(TimeLeft, ReadsInTheUnitThatSuitsIt) {
    for (const auto& [seconds, text] : time_texts) EXPECT_EQ(time_left_text(seconds), text) << seconds;
}

TEST(TimeLeft, EveryTextFitsTheStripsLabel) {
    MainWindow window;
    const auto* label = window.findChild<QLabel*>("SolveTimeLeft");
    ASSERT_NE(label, nullptr);
    const QFontMetrics metrics(label->font());
    for (const auto& [seconds, text] : time_texts)
        EXPECT_LE(metrics.horizontalAdvance(to_qt(time_left_text(seconds))), label->contentsRect().width())
            << text << " is wider than the label";
}

}  // namespace
