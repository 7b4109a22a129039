#pragma once
// Whether a pixel is one colour, another or a smoothed edge between them:
// every channel the same share of the way from one to the other.

#include <algorithm>
#include <cstdlib>

#include "form1/controls.h"

inline bool blend_of(int r, int g, int b, Rgb from, Rgb to) {
    const int dr = to.r - from.r, dg = to.g - from.g, db = to.b - from.b;
    const int widest = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
    if (widest == 0) return r == from.r && g == from.g && b == from.b;
    const int along = std::abs(dr) == widest ? r - from.r : std::abs(dg) == widest ? g - from.g : b - from.b;
    const double share = double(along) / (std::abs(dr) == widest ? dr : std::abs(dg) == widest ? dg : db);
    auto near = [&](int value, int start, int span) { return std::abs(value - (start + share * span)) <= 2; };
    return share >= -0.01 && share <= 1.01 && near(r, from.r, dr) && near(g, from.g, dg) && near(b, from.b, db);
}
