// Controls that wait off stage until the scene brings them in (a level's "next", the finale's
// buttons) and things that leave it (a fallen padlock). A scene's fixed waiting place is out
// of sight only on some screens: an upright phone sees far above and below the 16:9 design
// area, a 21:9 one far to its sides. So a waiting control is kept inactive, neither drawn nor
// tappable; its entrance starts it just past the view's edge (or at its waiting place, if that
// is further out), so it flies in from outside on every screen shape.
#pragma once

namespace eng {

class Object;
class World;

namespace offstage {

enum class Edge { below, above };

// Out of play until enter(): not drawn, not tappable.
void wait(Object* control);
// Back in play, just past the view's `edge` on the control's own line (x kept).
void enter(World& world, Object* control, Edge edge);
// The world y just past the view's `edge` for this object (its whole sprite out of sight),
// or `y` when that is further out.
float beyond(World& world, const Object& object, Edge edge, float y);

}  // namespace offstage
}  // namespace eng
