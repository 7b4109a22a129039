#include "form1/controls.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdlib>

namespace {

std::uint32_t pack(Rgb c) {
    return 0xff000000u | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
}

// Pixel of a coordinate; huge values are pinned well outside any image so
// that clipping, not overflow, deals with them.
long to_pixel(double v) {
    if (!(v > -1e6)) return -1000000;
    if (v > 1e6) return 1000000;
    return static_cast<long>(std::floor(v + 0.5));
}

}  // namespace

CanvasImage::CanvasImage(int width, int height, Rgb background)
    : width_(width),
      height_(height),
      background_(pack(background)),
      pixels_(static_cast<std::size_t>(width) * height, pack(background)) {}

Rgb CanvasImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const std::uint32_t v = pixels_[static_cast<std::size_t>(y) * width_ + x];
    return Rgb{std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}

void CanvasImage::clear() {
    fill_rect(0, 0, width_ - 1, height_ - 1, background_);
    ++revision_;
}

void CanvasImage::put(long x, long y, std::uint32_t value) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
        pixels_[static_cast<std::size_t>(y) * width_ + x] = value;
}

void CanvasImage::fill_rect(long x0, long y0, long x1, long y1, std::uint32_t value) {
    x0 = std::max(x0, 0L);
    y0 = std::max(y0, 0L);
    x1 = std::min(x1, long(width_) - 1);
    y1 = std::min(y1, long(height_) - 1);
    if (x1 < x0 || y1 < y0) return;
    // One row pixel by pixel, the others copied from it: a clear of the board
    // canvas is then a handful of copies, not 160 000 stores. Whole rows lie
    // end to end, so they are copied in doubling runs.
    std::uint32_t* first = pixels_.data() + static_cast<std::size_t>(y0) * width_ + x0;
    const std::size_t row = static_cast<std::size_t>(x1 - x0 + 1), rows = std::size_t(y1 - y0 + 1);
    for (std::size_t x = 0; x < row; ++x) first[x] = value;
    if (row == std::size_t(width_)) {
        for (std::size_t done = row, total = row * rows; done < total; done *= 2)
            std::memcpy(first + done, first, std::min(done, total - done) * sizeof value);
        return;
    }
    for (std::size_t y = 1; y < rows; ++y) {
        std::uint32_t* to = first + y * width_;
        // A copy costs more than a store for the few pixels of a line.
        if (row < 16)
            for (std::size_t x = 0; x < row; ++x) to[x] = value;
        else
            std::memcpy(to, first, row * sizeof value);
    }
}

void CanvasImage::line(double fx0, double fy0, double fx1, double fy1) {
    long x0 = to_pixel(fx0), y0 = to_pixel(fy0), x1 = to_pixel(fx1), y1 = to_pixel(fy1);
    const std::uint32_t black = pack(Black);
    ++revision_;
    if (x0 == x1 || y0 == y1) {  // the grid's lines: straight and fast
        fill_rect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), black);
        return;
    }
    // Bresenham for any other direction.
    const long dx = std::labs(x1 - x0), dy = -std::labs(y1 - y0);
    const long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    long err = dx + dy;
    for (;;) {
        put(x0, y0, black);
        if (x0 == x1 && y0 == y1) break;
        const long e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void CanvasImage::box(double fx0, double fy0, double fx1, double fy1, Rgb fill) {
    long x0 = to_pixel(fx0), y0 = to_pixel(fy0), x1 = to_pixel(fx1), y1 = to_pixel(fy1);
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    const std::uint32_t black = pack(Black);
    fill_rect(x0, y0, x1, y1, black);
    fill_rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, pack(fill));
    ++revision_;
}
