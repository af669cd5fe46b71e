// What one frame draws: quads in final draw order, already sorted by the scene.
// The renderer only batches consecutive quads that share a texture.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/math.h"

namespace eng {

using TextureId = std::uint32_t;  // 0 = no texture (untextured, e.g. headless without GL)

struct DrawQuad {
    TextureId texture = 0;
    Vec2 corners[4];  // world units: bottom-left, bottom-right, top-right, top-left
    Vec2 uv[4];       // matching texture coordinates (v grows downwards in the image)
    Color tint;
    bool opaque = false;  // covers what lies below completely: drawn without blending
    friend bool operator==(const DrawQuad&, const DrawQuad&) = default;
};

struct DrawList {
    Color clear{0.56f, 0.82f, 0.99f, 1};
    // World rectangle the camera shows.
    float left = 0, right = 0, bottom = 0, top = 0;
    std::vector<DrawQuad> quads;
    void clear_quads() { quads.clear(); }
};

}  // namespace eng
