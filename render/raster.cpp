/*
 * Turns a scene into rows of pixels through Cairo. next_row copies rows out of a buffer and calls
 * draw_band when the buffer is used up. draw_band drops the frames that end above the new band,
 * makes the panels of those that begin in or above it, and draws them and the labels into the
 * buffer. This works only going down: the place in the sorted frames and the current row move
 * forward and are never reset.
 */
#include "render/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/cairo_draw.h"

namespace render {
namespace {

// A band holds about this many pixels, and Cairo takes at most this many
// across in one surface: wider scenes are drawn in tiles side by side.
constexpr std::size_t band_pixels = 1 << 22;
constexpr int widest_tile = 4096;

int frame_bottom(const Frame& f) { return f.top + edge(f.side, f.height) + 1; }

}  // namespace

// What is kept of a frame while bands cross it. `frame` refers into the scene, so the scene must
// outlive the Raster.
struct Raster::Active {
    const Frame& frame;
    Panel panel;
    std::vector<LetterCell> letters;
};

Raster::Raster(const Scene& scene) : scene_(scene) {
    for (std::size_t i = 0; i < scene.frames.size(); ++i) by_top_.push_back(i);
    std::stable_sort(by_top_.begin(), by_top_.end(),
                     [&](std::size_t a, std::size_t b) { return scene.frames[a].top < scene.frames[b].top; });
    const std::size_t width = std::max(scene.width, 1);
    // A width of 16384 gives 256 rows; a width of 1000 would give 4194 and is held to 512.
    band_rows_ = static_cast<int>(std::clamp<std::size_t>(band_pixels / width, 1, 512));
    // Puts the band just above row 0, so that the first next_row finds it used up and draws.
    band_top_ = -band_rows_;
}

Raster::~Raster() = default;

void Raster::next_row(std::uint32_t* pixels) {
    if (y_ >= band_top_ + band_rows_) {
        band_top_ = y_;
        draw_band();
    }
    std::memcpy(pixels, band_.data() + static_cast<std::size_t>(y_ - band_top_) * scene_.width,
                sizeof(std::uint32_t) * scene_.width);
    ++y_;
}

void Raster::draw_band() {
    const Cairo& c = cairo();
    const int top = band_top_, bottom = std::min(band_top_ + band_rows_, scene_.height);
    std::erase_if(active_, [&](const std::unique_ptr<Active>& a) { return frame_bottom(a->frame) <= top; });
    // The frames are sorted by top, so the first one that starts below the band ends the search.
    while (next_frame_ < by_top_.size() && scene_.frames[by_top_[next_frame_]].top < bottom) {
        const std::size_t index = by_top_[next_frame_++];
        auto frame = std::make_unique<Active>(Active{scene_.frames[index], scene_.panel(index), {}});
        if (frame->panel.letters) frame->letters = letter_cells(frame->panel);
        active_.push_back(std::move(frame));
    }
    band_.assign(static_cast<std::size_t>(scene_.width) * band_rows_, scene_.opaque ? 0xffffffffu : 0u);
    // The stride is that of a whole scene row, so each tile writes straight into its own columns
    // of the shared buffer.
    const int stride = scene_.width * 4;
    for (int left = 0; left < scene_.width; left += widest_tile) {
        const int right = std::min(left + widest_tile, scene_.width);
        cairo_surface_t* surface = c.cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(band_.data() + left), CAIRO_FORMAT_ARGB32, right - left, bottom - top,
            stride);
        cairo_t* cr = c.cairo_create(surface);
        c.cairo_surface_destroy(surface);
        c.cairo_translate(cr, -left, -top);
        const SceneDrawing drawing(c, cr, true);
        for (const auto& a : active_) {
            const Frame& f = a->frame;
            if (f.left > right || f.left + edge(f.side, f.width) + 1 < left || frame_bottom(f) <= top) continue;
            // The cell rows the band crosses, and one more each way for the
            // lines on their edges.
            const int first = static_cast<int>(std::floor((top - f.top) / f.side)) - 1;
            const int end = static_cast<int>(std::ceil((bottom - f.top) / f.side)) + 1;
            drawing.frame(f, a->panel, a->letters, scene_.names, first, end);
        }
        for (const Label& label : scene_.labels)
            if (label.top < bottom && label.top + 2 * label.size > top) drawing.label(label);
        // Cairo keeps an error on the context, so one look after all the drawing is enough. The
        // context is destroyed before the check, so it is freed whatever check does.
        const cairo_status_t status = c.cairo_status(cr);
        c.cairo_destroy(cr);
        check(status);
    }
}

}  // namespace render
