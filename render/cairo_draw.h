#pragma once
// A scene drawn through Cairo: the one drawing of frames and labels that the
// window's overlay, PNG and PDF share. On a raster the lines fall on whole
// pixels, as the cells' edges do (round(side * i)); on a page the edges are
// where they are.

#include <cairo.h>

#include <vector>

#include "render/cairo_library.h"
#include "render/scene.h"

namespace render {

class SceneDrawing {
public:
    SceneDrawing(const Cairo& calls, cairo_t* cr, bool pixels) : c_(calls), cr_(cr), pixels_(pixels) {}

    // The cell rows from `first_row` to before `end_row` of the frame, in
    // scene units; `letters` are where its panel's letters go.
    void frame(const Frame& f, const Panel& panel, const std::vector<LetterCell>& letters, const PieceNames& names,
               int first_row, int end_row) const;
    void label(const Label& label) const;

private:
    struct Grid;
    struct Box {
        double left, top, right, bottom;
    };
    void fills(const Grid& g, const Panel& panel, int first, int end) const;
    void hatch(const Grid& g, const Panel& panel, int first, int end) const;
    void lines(const Grid& g, const Panel& panel, int first, int end) const;
    void marks(const Grid& g, const Panel& panel, int first, int end) const;
    void stripes(const Grid& g, const Box& box, double period, double offset, bool rising) const;
    void text_centred(const std::string& text, double x, double y, double size) const;
    void colour(Rgb rgb) const;

    const Cairo& c_;
    cairo_t* cr_;
    bool pixels_;
};

// Fails with the reason when a drawing has failed (out of memory, a stream
// that would not take its bytes).
void check(cairo_status_t status);

}  // namespace render
