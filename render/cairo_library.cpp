/*
 * Opens Cairo and FreeType at run time, fills the table `calls` with their functions and makes the
 * two font faces. cairo() does this once and hands out the same table afterwards, or throws the
 * same reason again. Code that draws must reach Cairo through that table, whose pointers are null
 * until then.
 */
#include "render/cairo_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "model/failure.h"

namespace render {
namespace {

constexpr const char* regular_font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* bold_font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// FreeType, which Cairo itself links: the calls that read a font file.
struct FreeType {
    // decltype takes only the type from the header, so nothing here has to be linked.
    decltype(&::FT_Init_FreeType) init = nullptr;
    decltype(&::FT_New_Face) new_face = nullptr;
    decltype(&::FT_Done_Face) done_face = nullptr;
    decltype(&::FT_Done_FreeType) done = nullptr;
    FT_Library library = nullptr;
    // Regular, then bold. Cairo's faces refer to these, so they must outlive them.
    FT_Face faces[2] = {};
};

template <typename Call>
bool look_up(void* library, const char* name, Call& call, std::string& error) {
    call = reinterpret_cast<Call>(dlsym(library, name));
    if (!call) error = std::string("cannot draw pictures: no ") + name + " in " + dlerror();
    return call != nullptr;
}

Cairo calls;
FreeType freetype;

// Everything Cairo and FreeType keep is given back when the program ends,
// so that a leak checker sees only what is ours.
void close_at_exit() {
    // The order matters: Cairo's faces and caches go before the FreeType faces they use, and the
    // library goes last. No Cairo object may still be in use by then.
    calls.cairo_font_face_destroy(calls.regular);
    calls.cairo_font_face_destroy(calls.bold);
    calls.cairo_debug_reset_static_data();
    for (FT_Face face : freetype.faces) freetype.done_face(face);
    freetype.done(freetype.library);
}

cairo_font_face_t* font_face(const char* file, FT_Face& face, std::string& error) {
    if (freetype.new_face(freetype.library, file, 0, &face) != 0) {
        error = std::string("cannot draw pictures: cannot read the font ") + file;
        return nullptr;
    }
    cairo_font_face_t* made = calls.cairo_ft_font_face_create_for_ft_face(face, 0);
    // Cairo reports failure through an object in an error state, not a null pointer.
    if (calls.cairo_font_face_status(made) != CAIRO_STATUS_SUCCESS) {
        error = "cannot draw pictures: not enough memory for the font";
        return nullptr;
    }
    return made;
}

bool open_cairo(std::string& error) {
    // Kept open for the life of the program: the calls point into them.
    void* library = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
    // Not tried when Cairo is missing, so that dlerror still tells of the first failure.
    void* ft = library ? dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!library || !ft) {
        error = std::string("cannot draw pictures: ") + dlerror();
        return false;
    }
#define TILEWRIGHT_CAIRO_LOOK_UP(name) \
    if (!look_up(library, #name, calls.name, error)) return false;
    // One lookup for each name in the list, returning at the first that is missing.
    TILEWRIGHT_CAIRO_CALLS(TILEWRIGHT_CAIRO_LOOK_UP)
#undef TILEWRIGHT_CAIRO_LOOK_UP
    if (!look_up(ft, "FT_Init_FreeType", freetype.init, error) || !look_up(ft, "FT_New_Face", freetype.new_face, error) ||
        !look_up(ft, "FT_Done_Face", freetype.done_face, error) || !look_up(ft, "FT_Done_FreeType", freetype.done, error))
        return false;
    if (freetype.init(&freetype.library) != 0) {
        error = "cannot draw pictures: FreeType would not start";
        return false;
    }
    calls.regular = font_face(regular_font, freetype.faces[0], error);
    // Bold is tried only after regular, so `error` keeps the first reason and one test of bold
    // covers both.
    calls.bold = calls.regular ? font_face(bold_font, freetype.faces[1], error) : nullptr;
    if (!calls.bold) return false;
    // Registered last, when every pointer that close_at_exit uses is set.
    std::atexit(close_at_exit);
    return true;
}

}  // namespace

const Cairo& cairo() {
    static std::once_flag once;
    static bool opened = false;
    static std::string error;
    // Callers on other threads wait here until the opening ends. A false result counts as done, so
    // a failure is remembered and not tried again.
    std::call_once(once, [] { opened = open_cairo(error); });
    if (!opened) throw Failure(error);
    return calls;
}

}  // namespace render
