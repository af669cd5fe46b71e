// What a shell (desktop window, browser canvas, headless runner) and the game say to each
// other. The shell owns the window, the GL context, the clock and the main loop; the game
// only answers these calls.
#pragma once

#include "platform/render/draw_list.h"
#include "platform/base/math.h"

namespace eng {

class GlRenderer;

// The one pointer: the mouse's left button or the first finger. A press always produces
// down, any number of moves, then up (also when the window loses focus mid-drag).
struct PointerEvent {
    enum class Kind { down, move, up } kind;
    Vec2 px;  // drawable pixels, origin at the top-left
};

class ShellGame {  // implemented by the game; called by a shell
public:
    virtual ~ShellGame() = default;
    virtual void on_pointer(const PointerEvent&) = 0;
    virtual void on_back() = 0;              // Escape / Android Back
    virtual void on_focus(bool active) = 0;  // minimised / restored: pause audio
    // Advances game time by dt and fills the draw list (the shell empties its quads before
    // each call and draws it afterwards, even on the last frame); returns false when the game
    // wants to quit.
    virtual bool frame(float dt, int width_px, int height_px, DrawList& out) = 0;
    // False after a frame nobody is meant to see (a scene passed through on the way to the
    // first one shown): the shell neither draws nor presents it, and a run timed to end there
    // ends on the next frame shown instead.
    virtual bool frame_shown() const { return true; }
    // The GL context exists: upload textures. The renderer lives until the shell's loop ends.
    virtual void on_renderer_ready(GlRenderer&) = 0;
};

}  // namespace eng
