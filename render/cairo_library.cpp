#include "render/cairo_library.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>
#include <string>

#include "model/failure.h"

namespace render {
namespace {

std::optional<Cairo> open_cairo(std::string& error) {
    void* library = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        error = std::string("cannot draw pictures: ") + dlerror();
        return std::nullopt;
    }
    Cairo calls;
#define TILEWRIGHT_CAIRO_LOOK_UP(name)                                                  \
    calls.name = reinterpret_cast<decltype(calls.name)>(dlsym(library, #name));         \
    if (!calls.name) {                                                                  \
        error = "cannot draw pictures: the Cairo library has no " #name;                \
        return std::nullopt;                                                            \
    }
    TILEWRIGHT_CAIRO_CALLS(TILEWRIGHT_CAIRO_LOOK_UP)
#undef TILEWRIGHT_CAIRO_LOOK_UP
    // Kept open for the life of the program: the calls point into it.
    return calls;
}

}  // namespace

const Cairo& cairo() {
    static std::once_flag once;
    static std::optional<Cairo> calls;
    static std::string error;
    std::call_once(once, [] { calls = open_cairo(error); });
    if (!calls) throw Failure(error);
    return *calls;
}

}  // namespace render
