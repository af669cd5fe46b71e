// Pieces for things drawn over the scene in screen space: the parental gate, the parents'
// corner and the cover view, and the stand-ins' adverts and rating dialog. Each is a tree of plain scene objects under one root that
// survives scene loads; the owner moves the root onto the camera's view every frame.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "platform/base/math.h"
#include "platform/core/behaviour.h"
#include "platform/core/components.h"
#include "platform/render/draw_list.h"

namespace eng {

class World;

// The view a draw list was gathered for.
inline ViewRect view_rect(const DrawList& d) { return {d.left, d.right, d.bottom, d.top}; }

// A button that runs a function when tapped: its Button targets its own object.
class TapCallback : public Behaviour {
public:
    std::function<void()> on_tap;
    std::span<const Method> methods() const override;

private:
    void tap();
};

// Objects under `parent` at a local position; frames come from the "common" atlas.
Object& panel_sprite(World& world, const std::string& name, Object* parent, const char* frame, Vec2 at, Vec2 size,
                     int order, Color tint = Color::white());
Object& panel_text(World& world, const std::string& name, Object* parent, const std::string& value, Vec2 at,
                   float height, int order, Color color = {0.17f, 0.18f, 0.26f, 1}, float align = 0.5f);
// A tappable sprite with a label; the name must be unique while it lives.
TapCallback& panel_button(World& world, const std::string& name, Object* parent, const std::string& label, Vec2 at,
                          Vec2 size, int order, Color tint, std::function<void()> on_tap);
// A root that survives loads and swallows taps on the scene below when `blocking`.
Object& panel_root(World& world, const std::string& name, int order, bool blocking);
// Lays out every text under `root` now, in the font it will be drawn in, so that showing a
// panel built ahead lays nothing out (and allocates nothing) while a child waits.
void lay_out_texts(World& world, const Object& root);
// Keeps a root on the view's centre; a blocking root's backdrop and collider cover the view.
void place_root(Object& root, const ViewRect& view);

}  // namespace eng
