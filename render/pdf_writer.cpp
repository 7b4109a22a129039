// The PDF writer: each page drawn through Cairo's PDF surface, whose bytes
// go out through the all-or-nothing writer as Cairo makes them.

#include <algorithm>
#include <exception>

#include "files/file_io.h"
#include "render/booklet.h"
#include "render/cairo_draw.h"
#include "render/picture_file.h"

namespace render {
namespace {

constexpr double page_margin = 36;

// Where Cairo's bytes go. An error cannot pass through Cairo's C frames: it
// is kept, and Cairo is told the write failed.
struct Sink {
    FileWriter& file;
    std::exception_ptr error;
};

cairo_status_t take_bytes(void* closure, const unsigned char* data, unsigned int length) {
    Sink& sink = *static_cast<Sink*>(closure);
    if (sink.error) return CAIRO_STATUS_WRITE_ERROR;
    try {
        sink.file.write(std::string_view(reinterpret_cast<const char*>(data), length));
        return CAIRO_STATUS_SUCCESS;
    } catch (...) {
        sink.error = std::current_exception();
        return CAIRO_STATUS_WRITE_ERROR;
    }
}

// The scene on the page: at its own size where it fits inside the margins,
// else scaled down to fit, centred across.
void draw_page(const Cairo& c, cairo_t* cr, const Scene& scene, const Paper& paper) {
    const double room_w = paper.width - 2 * page_margin, room_h = paper.height - 2 * page_margin;
    const double scale = std::min({1.0, room_w / std::max(scene.width, 1), room_h / std::max(scene.height, 1)});
    c.cairo_save(cr);
    c.cairo_translate(cr, (paper.width - scale * scene.width) / 2, page_margin);
    c.cairo_scale(cr, scale, scale);
    const SceneDrawing drawing(c, cr, false);
    for (std::size_t i = 0; i < scene.frames.size(); ++i) {
        const Panel panel = scene.panel(i);
        drawing.frame(scene.frames[i], panel, panel.letters ? letter_cells(panel) : std::vector<LetterCell>{},
                      scene.names, 0, panel.height);
    }
    for (const Label& label : scene.labels) drawing.label(label);
    c.cairo_restore(cr);
    c.cairo_show_page(cr);
}

}  // namespace

std::string write_pdf(const std::string& path, const Pages& pages) {
    return write_through(path, [&](FileWriter& file) {
        const Cairo& c = cairo();
        Sink sink{file, nullptr};
        cairo_surface_t* surface =
            c.cairo_pdf_surface_create_for_stream(take_bytes, &sink, pages.paper.width, pages.paper.height);
        c.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, pages.title.c_str());
        c.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "tilewright");
        cairo_t* cr = c.cairo_create(surface);
        cairo_status_t status = CAIRO_STATUS_SUCCESS;
        try {
            for (std::size_t p = 0; p < pages.count && c.cairo_status(cr) == CAIRO_STATUS_SUCCESS; ++p)
                draw_page(c, cr, pages.page(p), pages.paper);
        } catch (...) {
            c.cairo_destroy(cr);
            c.cairo_surface_destroy(surface);
            throw;
        }
        status = c.cairo_status(cr);
        c.cairo_destroy(cr);
        c.cairo_surface_finish(surface);
        if (status == CAIRO_STATUS_SUCCESS) status = c.cairo_surface_status(surface);
        c.cairo_surface_destroy(surface);
        if (sink.error) std::rethrow_exception(sink.error);
        check(status);
    });
}

}  // namespace render
