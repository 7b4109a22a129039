#pragma once
// Cairo, opened the first time a picture is drawn rather than when the
// program starts: tilewright-solve counts and prints without it, and starts
// as fast as it did before it drew with it. Only the calls the pictures make
// are looked up, once, and a missing library, call or font is a Failure
// that names it. The type is DejaVu Sans, read by FreeType from the files
// Debian installs, so that every picture is set alike on any machine.

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>

namespace render {

#define TILEWRIGHT_CAIRO_CALLS(X)                                                                        \
    X(cairo_create) X(cairo_destroy) X(cairo_status) X(cairo_save) X(cairo_restore)                    \
    X(cairo_translate) X(cairo_scale) X(cairo_set_source_rgb)                                          \
    X(cairo_set_line_width) X(cairo_set_line_cap)                                                      \
    X(cairo_new_path) X(cairo_move_to) X(cairo_line_to)                                                \
    X(cairo_rectangle) X(cairo_fill) X(cairo_stroke) X(cairo_clip)                                     \
    X(cairo_set_font_face) X(cairo_set_font_size) X(cairo_text_extents) X(cairo_show_text)            \
    X(cairo_show_page) X(cairo_image_surface_create_for_data) X(cairo_surface_destroy)                 \
    X(cairo_surface_status) X(cairo_surface_finish)                                                    \
    X(cairo_pdf_surface_create_for_stream) X(cairo_pdf_surface_set_metadata)                           \
    X(cairo_ft_font_face_create_for_ft_face) X(cairo_font_face_status) X(cairo_font_face_destroy)      \
    X(cairo_debug_reset_static_data)

struct Cairo {
#define TILEWRIGHT_CAIRO_MEMBER(name) decltype(&::name) name = nullptr;
    TILEWRIGHT_CAIRO_CALLS(TILEWRIGHT_CAIRO_MEMBER)
#undef TILEWRIGHT_CAIRO_MEMBER
    cairo_font_face_t* regular = nullptr;
    cairo_font_face_t* bold = nullptr;
};

// The library and its type, opened on the first call; a Failure when they
// cannot be.
const Cairo& cairo();

}  // namespace render
