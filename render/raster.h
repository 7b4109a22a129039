#pragma once
// A scene drawn row by row into pixels: what the window's overlay shows and
// what a PNG holds. Only the frames a row crosses are made and kept, so a
// sheet of many large tilings costs the memory of one row of the sheet.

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

    // The next row, top to bottom, scene.width pixels as 0xAARRGGBB; a
    // scene that is not opaque leaves alpha 0 where nothing is drawn.
    void next_row(std::uint32_t* pixels);

private:
    struct Active;
    void draw_frame_row(Active& frame, int y, std::uint32_t* pixels) const;
    void draw_text_row(int y, std::uint32_t* pixels) const;

    const Scene& scene_;
    std::vector<std::size_t> by_top_;  // frames in order of their top
    std::size_t next_frame_ = 0;
    std::vector<std::unique_ptr<Active>> active_;
    struct Text {
        int left, top, scale;
        std::u32string text;
    };
    std::vector<Text> texts_;  // the labels, and the letters of active frames
    int y_ = 0;
};

}  // namespace render
