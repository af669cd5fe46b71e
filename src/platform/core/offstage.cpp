#include "platform/core/offstage.h"

#include <algorithm>
#include <cmath>

#include "platform/core/components.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/assets.h"

namespace eng::offstage {

namespace {
constexpr float kMargin = 0.1f;  // past the edge, so no outline's pixel shows
}  // namespace

void wait(Object* control) {
    if (control) control->set_active(false);
}

// The sprite reaches (1 - pivot) of its height above the object's position and pivot below.
float beyond(World& world, const Object& object, Edge edge, float y) {
    const ViewRect v = world.view();
    float above = 0, below = 0;
    if (const SpriteRenderer* s = object.sprite()) {
        const float height = s->draw_size().y * std::fabs(object.local_scale().y);
        const float pivot = s->atlas && s->frame >= 0 ? s->atlas->frame(s->frame).pivot.y : 0.5f;
        above = (1 - pivot) * height, below = pivot * height;
    }
    return edge == Edge::below ? std::min(y, v.bottom - above - kMargin) : std::max(y, v.top + below + kMargin);
}

void enter(World& world, Object* control, Edge edge) {
    if (!control) return;
    const Vec3 p = control->position();
    control->set_position({p.x, beyond(world, *control, edge, p.y), p.z});
    control->set_active(true);
}

}  // namespace eng::offstage
