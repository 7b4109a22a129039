#pragma once
// The colours the program paints with: the window's swatches and canvases,
// and every picture of a puzzle or a tiling.

#include <cstdint>

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb White{255, 255, 255};
constexpr Rgb Black{0, 0, 0};

// Palette colour number n (1..8) is Palette[n - 1].
extern const Rgb Palette[8];
