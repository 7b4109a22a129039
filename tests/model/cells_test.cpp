// The one cell geometry: the turns and mirrors the editor's transforms apply,
// and the free polyominoes the standard sets and the samples are made of.

#include <vector>

#include <gtest/gtest.h>

#include "model/cells.h"

namespace {

TEST(Cells, TheFreePolyominoesAreTheKnownNumberAndPairwiseDistinct) {
    const int known[] = {1, 1, 2, 5, 12, 35};  // of 1 to 6 cells
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const std::vector<Cells> shapes = free_polyominoes(n);
        EXPECT_EQ(int(shapes.size()), known[n - 1]);
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            EXPECT_EQ(int(shapes[i].size()), n);
            const Bounds b = bounds_of(shapes[i]);
            EXPECT_EQ(b.left, 0);
            EXPECT_EQ(b.top, 0);
            EXPECT_GE(b.width, b.height);
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(same_free_shape(shapes[i], shapes[j])) << i << " and " << j;
        }
    }
}

TEST(Cells, TurnsAndMirrorsKeepTheTopLeftCorner) {
    // An L at (2, 1): three down, one to the right at the foot.
    const Cells l = {{2, 1}, {2, 2}, {2, 3}, {3, 3}};
    EXPECT_EQ(turned(l), (Cells{{2, 1}, {2, 2}, {3, 1}, {4, 1}}));
    EXPECT_EQ(mirrored(l), (Cells{{2, 3}, {3, 1}, {3, 2}, {3, 3}}));
    EXPECT_EQ(moved_to(l, 0, 0), (Cells{{0, 0}, {0, 1}, {0, 2}, {1, 2}}));
    EXPECT_EQ(turned(turned(turned(turned(l)))), l);
    EXPECT_EQ(mirrored(mirrored(l)), l);
    EXPECT_TRUE(same_free_shape(l, mirrored(turned(l))));
    EXPECT_FALSE(same_free_shape(l, Cells{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
}

}  // namespace
