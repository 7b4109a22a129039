#pragma once
// A scene drawn into pixels through Cairo, handed out row by row: what the
// window's overlay shows and what a PNG holds. It is drawn a band of rows at
// a time, and only the frames a band crosses are made and kept, so a sheet
// of many large tilings costs the memory of one band and one row of the
// sheet's tilings.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/scene.h"

namespace render {

class Raster {
public:
    explicit Raster(const Scene& scene);
    ~Raster();
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    // The next row, top to bottom, scene.width pixels as 0xAARRGGBB with
    // the colour premultiplied by alpha; a scene that is not opaque leaves
    // alpha 0 where nothing is drawn.
    void next_row(std::uint32_t* pixels);

private:
    struct Active;
    void draw_band();

    const Scene& scene_;
    std::vector<std::size_t> by_top_;  // frames in order of their top
    std::size_t next_frame_ = 0;
    std::vector<std::unique_ptr<Active>> active_;
    int band_rows_ = 0;
    int band_top_ = 0;  // the scene row of the band's first row
    int y_ = 0;
    std::vector<std::uint32_t> band_;
};

}  // namespace render
