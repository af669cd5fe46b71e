// The one renderer: OpenGL ES 2 on desktop and Android, WebGL 1 in the browser (same code).
// Draws a DrawList as textured, tinted quads with premultiplied-alpha blending, batching
// consecutive quads that share a texture into one draw call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/damage.h"
#include "platform/render/draw_list.h"
#include "platform/render/image.h"

namespace eng {

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();  // leaves GL objects alone: call release() while the context is current
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shader and creates buffers and the white texture. Needs a current context
    // (ES 2, WebGL 1, or desktop GL 2.1).
    bool init(std::string& error);
    bool ready() const { return program_ != 0; }

    // How an image's colour relates to its alpha: straight images are premultiplied on the
    // way (so filtered edges have no dark fringe); packed atlas pages already are. A coverage
    // image is white with its alpha as coverage (a font's glyphs): it is kept in two bytes a
    // texel, luminance = alpha, which samples as the same premultiplied white in half the memory.
    enum class Alpha { straight, premultiplied, coverage };
    // Uploads an image. repeat: wrap uvs outside 0..1; the image must then be a power of two
    // on each side. smooth: linear filtering, otherwise nearest. Returns 0 and sets
    // last_error() on failure; quads with texture 0 draw plain white, so a failed texture
    // shows as its tint colour.
    TextureId create_texture(const Image& image, bool repeat, bool smooth = true, Alpha alpha = Alpha::straight);
    // Replaces the pixels of an existing texture (same rules as create_texture).
    bool update_texture(TextureId id, const Image& image, Alpha alpha = Alpha::straight);
    // Gives an existing texture another image and wrap mode, keeping its id. An image of the
    // texture's own size and format goes into the storage it has: making new storage is the
    // slow part of an upload (llvmpipe: 5 ms for 2048x1024, against 0.5 ms to fill it again).
    bool refill_texture(TextureId id, const Image& image, bool repeat, Alpha alpha = Alpha::straight);
    void destroy_texture(TextureId id);
    // Pixel size of a texture; {0, 0} for 0 or an unknown id.
    Vec2 texture_size(TextureId id) const;
    // Bytes its pixels take on the GPU; 0 for 0 or an unknown id.
    std::size_t texture_bytes(TextureId id) const;
    // The bytes of every texture made and not destroyed (the white one too).
    std::size_t texture_bytes() const;
    const std::string& last_error() const { return last_error_; }
    // The GL texture behind an id (the white texture for 0 or an unknown id), for code that
    // draws with GL itself, such as the benchmark's hand-written batch.
    std::uint32_t gl_name(TextureId id) const { return gl_texture_for(id); }

    // Clears to the list's colour and draws all quads in order, mapping the list's world
    // rectangle onto the whole viewport. Unknown texture ids draw as white.
    void draw(const DrawList& list, int viewport_w_px, int viewport_h_px);
    int last_draw_calls() const { return last_draw_calls_; }
    // For a framebuffer that keeps its pixels from one draw to the next (a window presented by
    // copying the changed boxes out, never by swapping): draw() then clears and draws again
    // only where the quads changed since the last draw (damage.h), under the scissor, and
    // draws whole after any other change (view, viewport, a texture, forget_last_drawn). On a
    // software renderer filling pixels is nearly all a frame costs, and the small looping
    // motions of a scene at rest are a small part of its pixels. Off by default.
    void framebuffer_keeps_pixels(bool keeps) { framebuffer_keeps_pixels_ = keeps; }
    // The boxes the last draw() drew (everything when it drew whole): what a shell that
    // copies boxes out has to present.
    const Damage& last_damage() const { return last_damage_; }
    // Whether draw() would give exactly the picture it gave last: the same quads, view, clear
    // colour and viewport, and no texture made, filled or destroyed since. Every motion and
    // change the game makes reaches the screen through the list or a texture, so a shell
    // that finds this true may keep the picture it shows instead of drawing and presenting.
    bool would_draw_the_same(const DrawList& list, int viewport_w_px, int viewport_h_px) const;
    // The next would_draw_the_same is false: the shown picture was lost (a window exposed).
    void forget_last_drawn() { drawn_valid_ = false; }

    // The current framebuffer's bottom-left w x h pixels, top row first.
    Image read_pixels(int w, int h);

    // Deletes every GL object this renderer made; init() may be called again afterwards.
    void release();

    // Quads per draw call at most (16-bit indices address 65536 vertices); longer runs of one
    // texture split at multiples of it.
    static constexpr int kMaxBatchQuads = 16384;

private:
    bool view_as_drawn(const DrawList& list, int viewport_w_px, int viewport_h_px) const;
    struct Vertex {
        float x, y, u, v;
        std::uint8_t rgba[4];  // premultiplied tint
    };
    struct Texture {
        std::uint32_t gl_name = 0;  // 0: free slot
        int width = 0, height = 0;
        bool repeat = false, smooth = true;
        int bytes_per_texel = 4;
        std::uint32_t generation = 0;  // textures the slot held before this one
    };
    // A texture's id is its slot plus one (0 is no texture) in the low bits and the slot's
    // generation above them: a destroyed texture's slot takes the next one, so the table stays
    // as large as the most textures held at once, and the old id finds nothing.
    static constexpr int kSlotBits = 12;
    static constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
    static constexpr std::uint32_t kGenerations = 1u << (32 - kSlotBits);
    static constexpr std::size_t kTextureRoom = 128;  // slots made with the first texture
    const Texture* find(TextureId id) const;

    bool upload(Texture& t, const Image& image, bool create, Alpha alpha);
    std::uint32_t gl_texture_for(TextureId id) const;
    void flush(std::uint32_t gl_texture, bool opaque, int first_quad, int quad_count);
    void prepare_quads(const DrawList& list);
    void draw_batches(const DrawList& list, const PixelRect* box);

    std::uint32_t program_ = 0;
    int u_transform_ = -1, u_texture_ = -1;
    std::uint32_t vertex_buffer_ = 0, index_buffer_ = 0;
    std::size_t vertex_buffer_bytes_ = 0;
    std::uint32_t white_texture_ = 0;
    int max_texture_size_ = 0;
    std::vector<Texture> textures_;  // slot n - 1 for the low bits n of an id
    std::vector<Vertex> vertices_;   // staging for one frame, kept between frames
    Image scratch_;                  // an image's pixels as uploaded, when they differ from it
    int last_draw_calls_ = 0;
    bool framebuffer_keeps_pixels_ = false;
    Damage last_damage_{0, 0};
    std::vector<PixelRect> quad_boxes_;  // each quad's pixels, when a draw goes box by box
    DrawList drawn_;                     // what draw() was last given, kept between frames
    int drawn_w_ = 0, drawn_h_ = 0;
    std::uint64_t drawn_textures_ = 0;   // texture_changes_ when it was drawn
    bool drawn_valid_ = false;
    std::uint64_t texture_changes_ = 0;  // counts every texture made, filled or destroyed
    int bound_window_ = -1;          // first quad the attribute pointers address, during draw()
    std::uint32_t bound_texture_ = 0;
    int blending_ = -1;              // during draw(): 1 on, 0 off, -1 not set yet
    std::string last_error_;
};

}  // namespace eng
