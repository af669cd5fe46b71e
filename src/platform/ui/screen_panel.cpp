#include "platform/ui/screen_panel.h"

#include "platform/render/assets.h"
#include "platform/core/components.h"
#include "platform/core/world.h"

namespace eng {

std::span<const Method> TapCallback::methods() const {
    static const Method table[] = {method<&TapCallback::tap>("tap")};
    return table;
}

void TapCallback::tap() {
    // Copied first: the callback may destroy the panel this button sits on.
    auto call = on_tap;
    if (call) call();
}

Object& panel_sprite(World& world, const std::string& name, Object* parent, const char* frame, Vec2 at, Vec2 size,
                     int order, Color tint) {
    Object& o = world.create(name, parent);
    o.set_local_position({at.x, at.y, 0});
    SpriteRenderer& s = o.add_sprite();
    s.atlas = world.assets().atlas("common");
    if (s.atlas) s.set_frame(frame);
    s.size = size;
    s.order = order;
    s.tint = tint;
    return o;
}

Object& panel_text(World& world, const std::string& name, Object* parent, const std::string& value, Vec2 at,
                   float height, int order, Color color, float align) {
    Object& o = world.create(name, parent);
    o.set_local_position({at.x, at.y, 0});
    Text& t = o.add_text();
    t.value = value;
    t.height = height;
    t.order = order;
    t.color = color;
    t.align = align;
    return o;
}

TapCallback& panel_button(World& world, const std::string& name, Object* parent, const std::string& label, Vec2 at,
                          Vec2 size, int order, Color tint, std::function<void()> on_tap) {
    Object& b = panel_sprite(world, name, parent, "panel", at, size, order, tint);
    b.add_collider().size = size;
    Button& button = b.add_button();
    button.target = name;
    button.method = "tap";
    if (!label.empty())
        panel_text(world, name + "_label", &b, label, {0, -size.y * 0.05f}, size.y * 0.42f, order + 1, Color::white())
            .text()->box = {size.x * 0.92f, size.y * 0.9f};
    TapCallback& cb = b.add<TapCallback>();
    cb.on_tap = std::move(on_tap);
    return cb;
}

Object& panel_root(World& world, const std::string& name, int order, bool blocking) {
    Object& root = world.create(name);
    world.keep_across_loads(root);
    if (blocking) {
        SpriteRenderer& s = root.add_sprite();
        s.atlas = world.assets().atlas("common");
        if (s.atlas) s.set_frame("white");
        s.order = order;
        s.tint = {0.10f, 0.12f, 0.20f, 0.72f};
        s.size = Vec2{1, 1};
        root.add_collider();
    }
    return root;
}

void lay_out_texts(World& world, const Object& root) {
    if (const Text* t = root.text()) {
        const Font* font = t->font ? t->font : world.assets().default_font();
        if (font && font->loaded()) t->glyphs(*font);
    }
    for (const Object* child = root.first_child(); child; child = child->next_sibling()) lay_out_texts(world, *child);
}

void place_root(Object& root, const ViewRect& view) {
    const Vec2 c = view.centre();
    root.set_position({c.x, c.y, root.position().z});
    const Vec2 cover{view.width() + 0.2f, view.height() + 0.2f};
    if (SpriteRenderer* s = root.sprite()) s->size = cover;
    if (BoxCollider* box = root.collider()) box->size = cover;
}

}  // namespace eng
