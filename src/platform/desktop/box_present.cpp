#include "platform/desktop/box_present.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace eng {

namespace {

// GLX by name through SDL's loader: the shell needs no X11 headers, and a context that is not
// GLX's (SDL on EGL) has no current GLX display, so the copy is never used on it.
using GetCurrentDisplay = void* (*)();
using GetCurrentDrawable = unsigned long (*)();
using QueryExtensionsString = const char* (*)(void* display, int screen);

bool names_extension(const char* list, const char* name) {
    const std::size_t n = std::strlen(name);
    for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += n)
        if ((at == list || at[-1] == ' ') && (at[n] == ' ' || at[n] == '\0')) return true;
    return false;
}

}  // namespace

BoxPresent BoxPresent::on_current_context() {
    BoxPresent none;
    if (std::getenv("TOYTRAIN_SWAP_WHOLE")) return none;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return none;
    auto display = reinterpret_cast<GetCurrentDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    auto drawable = reinterpret_cast<GetCurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    auto extensions = reinterpret_cast<QueryExtensionsString>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (!display || !drawable || !extensions || !display() || !drawable()) return none;
    // Screen 0: the one X screen of every desktop today (monitors are parts of it).
    const char* list = extensions(display(), 0);
    if (!list || !names_extension(list, "GLX_MESA_copy_sub_buffer")) return none;
    BoxPresent found;
    found.copy_ = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    found.display_ = display();
    found.drawable_ = drawable();
    return found;
}

void BoxPresent::present(const Damage& damage, int w, int h) const {
    if (damage.whole()) {
        copy_(display_, drawable_, 0, 0, w, h);
        return;
    }
    for (int i = 0; i < damage.count(); ++i) {
        const PixelRect& r = damage.rect(i);
        copy_(display_, drawable_, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    }
}

}  // namespace eng
