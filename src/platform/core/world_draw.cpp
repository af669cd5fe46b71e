// The world's draw list: what is on screen, in drawing order, as the renderer takes it.
#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/render/assets.h"
#include "platform/render/draw_list.h"
#include "platform/render/font.h"
#include "platform/services/ads_sdk.h"
#include "platform/services/rating_prompt.h"

namespace eng {

namespace {

void push_quad(DrawList& out, TextureId tex, const Affine& m, Vec2 lo, Vec2 hi, Vec2 uv_lo, Vec2 uv_hi, Color tint,
               bool opaque = false) {
    DrawQuad q;
    q.texture = tex;
    q.corners[0] = m.apply({lo.x, lo.y});
    q.corners[1] = m.apply({hi.x, lo.y});
    q.corners[2] = m.apply({hi.x, hi.y});
    q.corners[3] = m.apply({lo.x, hi.y});
    q.uv[0] = {uv_lo.x, uv_hi.y};
    q.uv[1] = {uv_hi.x, uv_hi.y};
    q.uv[2] = {uv_hi.x, uv_lo.y};
    q.uv[3] = {uv_lo.x, uv_lo.y};
    q.tint = tint;
    q.opaque = opaque;
    out.quads.push_back(q);
}

// Whether the rectangle lo..hi, placed by m, lies wholly outside the view: it draws no pixel.
bool outside_view(const DrawList& view, const Affine& m, Vec2 lo, Vec2 hi) {
    const Vec2 corners[4] = {m.apply(lo), m.apply({hi.x, lo.y}), m.apply(hi), m.apply({lo.x, hi.y})};
    float left = corners[0].x, right = left, bottom = corners[0].y, top = bottom;
    for (const Vec2& c : corners)
        left = std::min(left, c.x), right = std::max(right, c.x), bottom = std::min(bottom, c.y), top = std::max(top, c.y);
    return right < view.left || left > view.right || top < view.bottom || bottom > view.top;
}

// A sprite: one quad, or nine when the frame is sliced and drawn at a set size.
// Atlas coordinates scale by the page's size, a power of two of the atlas's when the page is
// smaller, so the texels sampled are exactly the atlas's.
void emit_sprite(DrawList& out, const Object& o) {
    const SpriteRenderer& s = *o.sprite();
    if (!s.atlas || s.frame < 0) return;
    Atlas& a = *s.atlas;
    const AtlasFrame& f = a.frame(s.frame);
    const AtlasPage& page = a.page_of(f);
    const Vec2 size = s.draw_size();
    const Vec2 lo{-f.pivot.x * size.x, -f.pivot.y * size.y};
    Affine m = o.world_matrix();
    m.tx += s.draw_offset.x, m.ty += s.draw_offset.y;
    // Scenery passed by is not asked for while out of view, so its page can be released.
    if (page.in_passing && outside_view(out, m, lo, lo + size)) return;
    const TextureId texture = a.texture(f);
    const float iw = 1.0f / static_cast<float>(page.width), ih = 1.0f / static_cast<float>(page.height);
    const Vec2 off = s.texture_offset;
    Color tint = s.tint;
    if (o.button() && o.button()->pressed) tint = tint * Color{0.8f, 0.8f, 0.8f, 1};
    // A scrolled frame samples beyond its own pixels unless it is the whole image.
    const bool whole_image = f.w == a.image_width && f.h == a.image_height;
    const bool opaque = f.opaque && tint.a >= 1 && ((off.x == 0 && off.y == 0) || whole_image);
    if (!f.sliced() || !s.size) {
        push_quad(out, texture, m, lo, lo + size, {f.x * iw + off.x, f.y * ih + off.y},
                  {(f.x + f.w) * iw + off.x, (f.y + f.h) * ih + off.y}, tint, opaque);
        return;
    }
    // Borders keep their size in world units; the middle stretches. Too small a size
    // squeezes the borders evenly instead of folding them over.
    const float ppu = a.pixels_per_unit;
    float bl = f.border[0] / ppu, bb = f.border[1] / ppu, br = f.border[2] / ppu, bt = f.border[3] / ppu;
    const float kx = (bl + br) > size.x && bl + br > 0 ? size.x / (bl + br) : 1;
    const float ky = (bb + bt) > size.y && bb + bt > 0 ? size.y / (bb + bt) : 1;
    bl *= kx, br *= kx, bb *= ky, bt *= ky;
    const float xs[4] = {lo.x, lo.x + bl, lo.x + size.x - br, lo.x + size.x};
    const float ys[4] = {lo.y, lo.y + bb, lo.y + size.y - bt, lo.y + size.y};
    const float us[4] = {f.x * iw, (f.x + f.border[0]) * iw, (f.x + f.w - f.border[2]) * iw, (f.x + f.w) * iw};
    // v runs down the image, y up the world.
    const float vs[4] = {(f.y + f.h) * ih, (f.y + f.h - f.border[1]) * ih, (f.y + f.border[3]) * ih, f.y * ih};
    for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi) {
            if (xs[xi + 1] - xs[xi] <= 0 || ys[yi + 1] - ys[yi] <= 0) continue;
            push_quad(out, texture, m, {xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}, {us[xi], vs[yi + 1]},
                      {us[xi + 1], vs[yi]}, tint, opaque);
        }
}

void emit_particles(DrawList& out, const ParticleSystem& ps) {
    if (!ps.atlas || ps.frame < 0) return;
    Atlas& a = *ps.atlas;
    const AtlasFrame& f = a.frame(ps.frame);
    const AtlasPage& page = a.page_of(f);
    const TextureId texture = a.texture(f);
    const float iw = 1.0f / static_cast<float>(page.width), ih = 1.0f / static_cast<float>(page.height);
    const float aspect = f.h > 0 ? static_cast<float>(f.w) / static_cast<float>(f.h) : 1;
    for (const auto& p : ps.alive) {
        const float t = p.life > 0 ? p.age / p.life : 1;
        const float size = (ps.size_start + (ps.size_end - ps.size_start) * t) * p.size_scale;
        Color c = ps.color;
        c.a *= t < 0.7f ? 1 : (1 - t) / 0.3f;  // fade out over the last part of its life
        const Affine m = Affine::trs(p.position, p.rotation, {size * aspect, size});
        push_quad(out, texture, m, {-0.5f, -0.5f}, {0.5f, 0.5f}, {f.x * iw, f.y * ih},
                  {(f.x + f.w) * iw, (f.y + f.h) * ih}, c);
    }
}

void emit_text(DrawList& out, const Object& o, Font* fallback) {
    const Text& t = *o.text();
    Font* font = t.font ? t.font : fallback;
    if (!font || !font->loaded() || t.value.empty()) return;
    const Affine m = o.world_matrix();
    for (const GlyphQuad& g : t.glyphs(*font)) {
        DrawQuad q;
        q.texture = font->texture();
        for (int i = 0; i < 4; ++i) {
            q.corners[i] = m.apply(g.corners[i]);
            q.uv[i] = g.uv[i];
        }
        q.tint = t.color;
        out.quads.push_back(q);
    }
}

}  // namespace

void World::collect_draw_list(DrawList& out) {
    out.quads.clear();
    const ViewRect v = view();
    out.left = v.left, out.right = v.right, out.bottom = v.bottom, out.top = v.top;
    if (const Object* cam = main_camera()) out.clear = cam->camera()->clear;
    // Screen-space platform pieces follow the view before anything is gathered.
    if (ads_) ads_->place_on_view(out);
    if (rating_) rating_->place_on_view(out);

    draw_items_.clear();
    // Room for every object's sprite, particles and text: it grows only in a frame that made
    // objects (a scene's load), never as things come into view in play.
    draw_items_.reserve(3 * objects_.size());
    for (auto& up : objects_) {
        const Object& o = *up;
        if (o.destroyed_ || !o.active_in_hierarchy()) continue;
        const float z = o.position().z;
        if (o.sprite() && o.sprite()->visible && o.sprite()->tint.a > 0)
            draw_items_.push_back({o.sprite()->order, z, o.id(), &o, DrawKind::sprite});
        if (o.particles() && !o.particles()->alive.empty())
            draw_items_.push_back({o.particles()->order, z, o.id(), &o, DrawKind::particles});
        if (o.text() && o.text()->color.a > 0) draw_items_.push_back({o.text()->order, z, o.id(), &o, DrawKind::text});
    }
    // Sorting order, then far z first, then creation order: ids are unique, so the order is
    // total and a plain sort (which needs no buffer, unlike a stable one) gives it.
    std::sort(draw_items_.begin(), draw_items_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.id < b.id;
    });
    for (const DrawItem& item : draw_items_) {
        switch (item.kind) {
            case DrawKind::sprite: emit_sprite(out, *item.object); break;
            case DrawKind::particles: emit_particles(out, *item.object->particles()); break;
            case DrawKind::text: emit_text(out, *item.object, assets_->default_font()); break;
        }
    }
}

}  // namespace eng
