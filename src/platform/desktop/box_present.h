// Presenting a window by copying the changed boxes of its back buffer onto it, where the
// window system offers it: GLX's MESA_copy_sub_buffer (Mesa's drivers on X11, the software
// renderer among them). The back buffer is then never swapped, so it keeps the whole picture
// between frames and the renderer redraws only what changed; the copy of a box costs its
// pixels, where a swap moves the whole window. Elsewhere (EGL, Wayland, the offscreen driver)
// the window is swapped and drawn whole, as before.
#pragma once

#include "platform/render/damage.h"

namespace eng {

class BoxPresent {
public:
    BoxPresent() = default;  // unavailable
    // The copy of the current context's window (call with the window's context current);
    // unavailable also when TOYTRAIN_SWAP_WHOLE is set, to compare the two.
    static BoxPresent on_current_context();
    bool available() const { return copy_ != nullptr; }
    // Copies each box (or the whole h-pixel-high window when `damage` is whole) of the back
    // buffer onto the window; the copy flushes the context's drawing first.
    void present(const Damage& damage, int w, int h) const;

private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
    CopySubBuffer copy_ = nullptr;
    void* display_ = nullptr;
    unsigned long drawable_ = 0;
};

}  // namespace eng
