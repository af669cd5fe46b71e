#include "platform/render/gl_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace eng {

namespace {

// GLSL ES 1.00; without a #version line desktop GL 2.1 reads it as GLSL 1.10, which only
// lacks the precision statement, hence the GL_ES guard.
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec4 u_transform;  // xy: world-to-clip scale, zw: offset
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position * u_transform.xy + u_transform.zw, 0.0, 1.0);
}
)";

// highp where the GPU has it: repeating textures scroll to large uvs, and mediump's 10 bits
// would make them jitter.
constexpr const char* kFragmentShader = R"(
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

// init() binds these numbers to the shader's attribute names, and draw() and flush() use them
// directly, so no attribute lookup is needed after linking.
constexpr GLuint kPositionLocation = 0, kUvLocation = 1, kColorLocation = 2;

// Returns a shader the caller must delete, or 0 with the stage and the driver's log in error. A
// failed shader is deleted here, and a log longer than 1023 characters is cut.
GLuint compile(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
}

// Rounds to nearest instead of truncating: 0.5 gives 127.5 + 0.5 = 128. Clamping first keeps the
// cast within a byte.
std::uint8_t to_byte(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace

GlRenderer::~GlRenderer() = default;

// A second call after success does nothing. program_ is set only once linking has worked, so an
// earlier failure leaves ready() false and the call can be repeated.
bool GlRenderer::init(std::string& error) {
    if (program_ != 0) return true;
    // Drains errors left by earlier GL calls, so the check at the end reports only what happened
    // during setup.
    while (glGetError() != GL_NO_ERROR) {
    }

    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (vs == 0) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (fs == 0) {
        // The vertex shader already exists at this point and would leak without this.
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Fixed locations, position at 0: desktop GL only draws when attribute 0 is an array.
    glBindAttribLocation(program, kPositionLocation, "a_position");
    // Attribute bindings take effect at link time, so all three must come before glLinkProgram.
    glBindAttribLocation(program, kUvLocation, "a_uv");
    glBindAttribLocation(program, kColorLocation, "a_color");
    glLinkProgram(program);
    // While attached, the shaders are only marked for deletion; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    u_transform_ = glGetUniformLocation(program_, "u_transform");
    u_texture_ = glGetUniformLocation(program_, "u_texture");

    // Every batch uses the same index pattern, so one prebuilt buffer serves all of them.
    std::vector<std::uint16_t> indices(static_cast<std::size_t>(kMaxBatchQuads) * 6);
    // Quad q owns vertices 4q to 4q + 3 and is split into triangles 0-1-2 and 0-2-3, so quad 1
    // gets 4, 5, 6, 4, 6, 7. The last quad, 16383, ends at vertex 65535, the largest value a
    // 16-bit index can hold.
    for (int q = 0; q < kMaxBatchQuads; ++q) {
        const auto v = static_cast<std::uint16_t>(q * 4);
        std::uint16_t* i = &indices[static_cast<std::size_t>(q) * 6];
        i[0] = v; i[1] = static_cast<std::uint16_t>(v + 1); i[2] = static_cast<std::uint16_t>(v + 2);
        i[3] = v; i[4] = static_cast<std::uint16_t>(v + 2); i[5] = static_cast<std::uint16_t>(v + 3);
    }
    glGenBuffers(1, &index_buffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &vertex_buffer_);
    // The vertex buffer has no storage yet; a size of 0 makes the first draw() with quads allocate
    // it.
    vertex_buffer_bytes_ = 0;

    const std::uint8_t white[4] = {255, 255, 255, 255};
    // One opaque white texel: multiplied by the tint it yields the tint itself, so untextured
    // quads need no second shader.
    glGenTextures(1, &white_texture_);
    glBindTexture(GL_TEXTURE_2D, white_texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    max_texture_size_ = max_size > 0 ? max_size : 2048;

    // One check covers all the buffer and texture calls above. release() also resets program_, so
    // a half-built renderer never counts as ready.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while setting up the renderer";
        release();
        return false;
    }
    return true;
}

bool GlRenderer::upload(Texture& t, const Image& image, bool create, Alpha alpha) {
    ++texture_changes_;  // a failed upload may have changed the pixels too
    if (!image.valid()) {
        last_error_ = "texture image has no pixels or a wrong buffer size";
        return false;
    }
    if (image.width > max_texture_size_ || image.height > max_texture_size_) {
        last_error_ = "texture " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                      " is larger than this GPU's limit of " + std::to_string(max_texture_size_);
        return false;
    }
    if (t.repeat && !(is_power_of_two(image.width) && is_power_of_two(image.height))) {
        // ES 2 / WebGL 1 sample a non-power-of-two repeating texture as black.
        last_error_ = "a repeating texture must be a power of two on each side, not " +
                      std::to_string(image.width) + "x" + std::to_string(image.height);
        return false;
    }

    const Image* pixels = &image;
    if (alpha == Alpha::straight) {
        scratch_.width = image.width;
        scratch_.height = image.height;
        scratch_.rgba.assign(image.rgba.begin(), image.rgba.end());
        premultiply(scratch_);
        pixels = &scratch_;
    } else if (alpha == Alpha::coverage) {
        const std::size_t texels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
        scratch_.rgba.resize(texels * 2);  // luminance, alpha
        for (std::size_t i = 0; i < texels; ++i) scratch_.rgba[i * 2] = scratch_.rgba[i * 2 + 1] = image.rgba[i * 4 + 3];
        pixels = &scratch_;
    }
    const GLenum format = alpha == Alpha::coverage ? GL_LUMINANCE_ALPHA : GL_RGBA;

    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint name = t.gl_name;
    if (create) glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int bytes_per_texel = alpha == Alpha::coverage ? 2 : 4;
    // The same size and format again: into the storage there is (drivers are quick at this
    // and slow at making new storage).
    if (!create && t.width == image.width && t.height == image.height && t.bytes_per_texel == bytes_per_texel)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, format, GL_UNSIGNED_BYTE, pixels->rgba.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image.width, image.height, 0, format, GL_UNSIGNED_BYTE,
                     pixels->rgba.data());
    const GLint filter = t.smooth ? GL_LINEAR : GL_NEAREST;
    const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (scratch_.rgba.capacity() > (1u << 20)) {
        std::vector<std::uint8_t>().swap(scratch_.rgba);  // atlases are big; don't keep a copy around
    }
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        last_error_ = "GL error " + std::to_string(e) + " uploading a " + std::to_string(image.width) + "x" +
                      std::to_string(image.height) + " texture";
        if (create) glDeleteTextures(1, &name);
        return false;
    }
    t.gl_name = name;
    t.width = image.width;
    t.height = image.height;
    t.bytes_per_texel = bytes_per_texel;
    return true;
}

TextureId GlRenderer::create_texture(const Image& image, bool repeat, bool smooth, Alpha alpha) {
    if (!ready()) {
        last_error_ = "renderer not initialised";
        return 0;
    }
    if (textures_.capacity() == 0) textures_.reserve(kTextureRoom);  // made with the first, at a load
    auto slot = std::find_if(textures_.begin(), textures_.end(), [](const Texture& t) { return t.gl_name == 0; });
    if (slot == textures_.end() && textures_.size() == kSlotMask) {
        last_error_ = "more than " + std::to_string(kSlotMask) + " textures at once";
        return 0;
    }
    Texture t;
    t.repeat = repeat;
    t.smooth = smooth;
    t.generation = slot == textures_.end() ? 0 : slot->generation;
    if (!upload(t, image, true, alpha)) return 0;
    if (slot == textures_.end()) slot = textures_.insert(slot, t);
    else *slot = t;
    const auto index = static_cast<std::uint32_t>(slot - textures_.begin());
    return static_cast<TextureId>(t.generation << kSlotBits | (index + 1));
}

const GlRenderer::Texture* GlRenderer::find(TextureId id) const {
    const std::uint32_t slot = id & kSlotMask;
    if (slot == 0 || slot > textures_.size()) return nullptr;
    const Texture& t = textures_[slot - 1];
    return t.gl_name != 0 && t.generation == id >> kSlotBits ? &t : nullptr;
}

bool GlRenderer::update_texture(TextureId id, const Image& image, Alpha alpha) {
    const Texture* found = find(id);
    return refill_texture(id, image, found && found->repeat, alpha);
}

bool GlRenderer::refill_texture(TextureId id, const Image& image, bool repeat, Alpha alpha) {
    const Texture* found = find(id);
    if (!found) {
        last_error_ = "update of unknown texture " + std::to_string(id);
        return false;
    }
    Texture t = *found;
    t.repeat = repeat;
    if (!upload(t, image, false, alpha)) return false;
    textures_[(id & kSlotMask) - 1] = t;
    return true;
}

void GlRenderer::destroy_texture(TextureId id) {
    if (!find(id)) return;
    ++texture_changes_;
    Texture& t = textures_[(id & kSlotMask) - 1];
    GLuint name = t.gl_name;
    glDeleteTextures(1, &name);
    Texture freed;
    freed.generation = (t.generation + 1) % kGenerations;
    t = freed;
}

std::size_t GlRenderer::texture_bytes() const {
    // The white texture is a single RGBA texel, hence 4 bytes.
    std::size_t bytes = white_texture_ ? 4 : 0;
    for (const Texture& t : textures_)
        if (t.gl_name) bytes += static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * static_cast<std::size_t>(t.bytes_per_texel);
    return bytes;
}

Vec2 GlRenderer::texture_size(TextureId id) const {
    const Texture* t = find(id);
    if (!t) return {};
    return {static_cast<float>(t->width), static_cast<float>(t->height)};
}

std::size_t GlRenderer::texture_bytes(TextureId id) const {
    const Texture* t = find(id);
    if (!t) return 0;
    return static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * static_cast<std::size_t>(t->bytes_per_texel);
}

std::uint32_t GlRenderer::gl_texture_for(TextureId id) const {
    const Texture* t = find(id);
    return t ? t->gl_name : white_texture_;
}

// Draws quads first_quad to first_quad + quad_count - 1, which must lie within one window of
// kMaxBatchQuads; draw() ensures this by splitting at its multiples. GL state is changed only
// where it differs from the cached values.
void GlRenderer::flush(std::uint32_t gl_texture, bool opaque, int first_quad, int quad_count) {
    if (blending_ != (opaque ? 0 : 1)) {
        if (opaque) glDisable(GL_BLEND);
        else glEnable(GL_BLEND);
        blending_ = opaque ? 0 : 1;
    }
    // ES 2 has no base-vertex draws and 16-bit indices reach 16384 quads, so the attributes
    // point at the start of the 16384-quad window holding the batch, and the batch picks its
    // quads by index offset. They only move when a frame has more quads than one window.
    const int window = first_quad - first_quad % kMaxBatchQuads;
    // A Vertex is 20 bytes, so a batch starting at quad 20000 has window 16384 and its attributes
    // start at byte 16384 * 4 * 20 = 1310720.
    if (window != bound_window_) {
        const std::size_t offset = static_cast<std::size_t>(window) * 4 * sizeof(Vertex);
        const auto at = [offset](std::size_t field) { return reinterpret_cast<const void*>(offset + field); };
        // The pointer is a byte offset into whichever buffer is bound to GL_ARRAY_BUFFER at this
        // call, so draw() must have bound the vertex buffer already.
        glVertexAttribPointer(kPositionLocation, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, x)));
        glVertexAttribPointer(kUvLocation, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, u)));
        // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(kColorLocation, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, rgba)));
        bound_window_ = window;
    }
    if (gl_texture != bound_texture_) {
        glBindTexture(GL_TEXTURE_2D, gl_texture);
        bound_texture_ = gl_texture;
    }
    // Indices count from the window's start: for quad 20000 that is (20000 - 16384) * 6 = 21696.
    const std::size_t first_index = static_cast<std::size_t>(first_quad - window) * 6;
    glDrawElements(GL_TRIANGLES, quad_count * 6, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(first_index * sizeof(std::uint16_t)));
    ++last_draw_calls_;
}

// What is shown was drawn at this size, with these textures, clear colour and view.
bool GlRenderer::view_as_drawn(const DrawList& list, int viewport_w_px, int viewport_h_px) const {
    return drawn_valid_ && viewport_w_px == drawn_w_ && viewport_h_px == drawn_h_ && texture_changes_ == drawn_textures_ &&
           list.clear == drawn_.clear && list.left == drawn_.left && list.right == drawn_.right &&
           list.bottom == drawn_.bottom && list.top == drawn_.top;
}

bool GlRenderer::would_draw_the_same(const DrawList& list, int viewport_w_px, int viewport_h_px) const {
    return view_as_drawn(list, viewport_w_px, viewport_h_px) && list.quads == drawn_.quads;
}

void GlRenderer::draw(const DrawList& list, int viewport_w_px, int viewport_h_px) {
    last_draw_calls_ = 0;
    last_damage_ = Damage(viewport_w_px, viewport_h_px);
    if (!ready() || viewport_w_px <= 0 || viewport_h_px <= 0) return;
    const bool same_view = framebuffer_keeps_pixels_ && view_as_drawn(list, viewport_w_px, viewport_h_px);
    if (same_view) last_damage_ = changed_area(drawn_, list, viewport_w_px, viewport_h_px);
    else last_damage_.add_everything();
    drawn_.clear = list.clear;
    drawn_.left = list.left, drawn_.right = list.right, drawn_.bottom = list.bottom, drawn_.top = list.top;
    drawn_.quads.assign(list.quads.begin(), list.quads.end());
    drawn_w_ = viewport_w_px, drawn_h_ = viewport_h_px;
    drawn_textures_ = texture_changes_;
    drawn_valid_ = true;

    glViewport(0, 0, viewport_w_px, viewport_h_px);
    const float ca = std::clamp(list.clear.a, 0.0f, 1.0f);  // the framebuffer holds premultiplied colour too
    glClearColor(list.clear.r * ca, list.clear.g * ca, list.clear.b * ca, ca);
    const float width = list.right - list.left, height = list.top - list.bottom;
    const bool quads = !list.quads.empty() && width != 0 && height != 0;
    const bool whole = last_damage_.whole();
    if (quads && !last_damage_.empty()) prepare_quads(list);
    // Each quad's pixels, for a draw box by box; a whole draw only makes room, so the vector grows
    // there, not in play.
    if (quads && framebuffer_keeps_pixels_ && whole) quad_boxes_.reserve(list.quads.size());
    if (quads && framebuffer_keeps_pixels_ && !whole) {
        quad_boxes_.resize(list.quads.size());
        for (std::size_t i = 0; i < list.quads.size(); ++i)
            quad_boxes_[i] = quad_pixels(list, list.quads[i], viewport_w_px, viewport_h_px);
    }
    // All of it, or box by box under the scissor: a quad outside a box costs the rasteriser
    // next to nothing.
    if (whole) glDisable(GL_SCISSOR_TEST);
    else glEnable(GL_SCISSOR_TEST);
    for (int b = 0; b < (whole ? 1 : last_damage_.count()); ++b) {
        if (!whole) {
            const PixelRect& r = last_damage_.rect(b);
            glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        if (quads) draw_batches(list, whole ? nullptr : &last_damage_.rect(b));
    }
    glDisable(GL_SCISSOR_TEST);
}

// The frame's vertices into the buffer and the GL state its batches draw with.
void GlRenderer::prepare_quads(const DrawList& list) {
    const std::size_t quad_count = list.quads.size();
    if (vertices_.size() < quad_count * 4) vertices_.resize(quad_count * 4);
    Vertex* v = vertices_.data();
    for (const DrawQuad& q : list.quads) {
        const Color& c = q.tint;
        const float a = std::clamp(c.a, 0.0f, 1.0f);
        const std::uint8_t rgba[4] = {to_byte(c.r * a), to_byte(c.g * a), to_byte(c.b * a), to_byte(a)};
        for (int k = 0; k < 4; ++k, ++v) {
            v->x = q.corners[k].x;
            v->y = q.corners[k].y;
            v->u = q.uv[k].x;
            v->v = q.uv[k].y;
            std::memcpy(v->rgba, rgba, 4);
        }
    }

    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    const std::size_t bytes = quad_count * 4 * sizeof(Vertex);
    if (bytes > vertex_buffer_bytes_) {
        vertex_buffer_bytes_ = std::max(bytes, vertex_buffer_bytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertex_buffer_bytes_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);

    const float width = list.right - list.left, height = list.top - list.bottom;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // mirrored sprites (negative scale) flip the winding
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied "over", where blending is on
    glUseProgram(program_);
    glUniform4f(u_transform_, 2.0f / width, 2.0f / height, -(list.right + list.left) / width,
                -(list.top + list.bottom) / height);
    glUniform1i(u_texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnableVertexAttribArray(kPositionLocation);
    glEnableVertexAttribArray(kUvLocation);
    glEnableVertexAttribArray(kColorLocation);
    bound_window_ = -1;
    bound_texture_ = 0;  // textures may have been bound by uploads since the last frame
    blending_ = -1;
}

// A batch is a run of quads with one texture and one blending state: opaque quads (the
// backdrop above all) skip blending, which on a software renderer halves their cost. Under a
// box only the quads that reach into it are drawn: each draw call costs a software renderer
// its vertices and triangle set-up wherever the scissor lies.
void GlRenderer::draw_batches(const DrawList& list, const PixelRect* box) {
    const int n = static_cast<int>(list.quads.size());
    const auto drawn = [&](int i) { return !box || overlaps(quad_boxes_[static_cast<std::size_t>(i)], *box); };
    int first = 0;
    while (first < n && !drawn(first)) ++first;
    if (first == n) return;
    std::uint32_t batch_texture = gl_texture_for(list.quads[static_cast<std::size_t>(first)].texture);
    bool batch_opaque = list.quads[static_cast<std::size_t>(first)].opaque;
    for (int i = first + 1; i <= n; ++i) {
        const bool in = i < n && drawn(i);
        const DrawQuad* q = in ? &list.quads[static_cast<std::size_t>(i)] : nullptr;
        const std::uint32_t t = q ? gl_texture_for(q->texture) : 0;
        const bool opaque = q && q->opaque;
        if (!q || t != batch_texture || opaque != batch_opaque || i % kMaxBatchQuads == 0) {
            flush(batch_texture, batch_opaque, first, i - first);
            while (i < n && !drawn(i)) ++i;
            if (i == n) return;
            first = i;
            batch_texture = gl_texture_for(list.quads[static_cast<std::size_t>(i)].texture);
            batch_opaque = list.quads[static_cast<std::size_t>(i)].opaque;
        }
    }
}

Image GlRenderer::read_pixels(int w, int h) {
    Image img;
    if (w <= 0 || h <= 0) return img;
    img.width = w;
    img.height = h;
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    img.rgba.resize(row * static_cast<std::size_t>(h));
    // GL must write rows without padding to fit the buffer; an alignment of 8 left set elsewhere
    // would stretch a 3-pixel row from 12 bytes to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL rows start at the bottom; images start at the top.
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from the outside in. With h = 5, rows 0 and 4 and rows 1 and 3 trade places and
    // row 2 stays put.
    for (int y = 0; y < h / 2; ++y) {
        std::uint8_t* a = &img.rgba[static_cast<std::size_t>(y) * row];
        std::uint8_t* b = &img.rgba[static_cast<std::size_t>(h - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return img;
}

void GlRenderer::release() {
    drawn_valid_ = false;
    for (Texture& t : textures_) {
        if (t.gl_name != 0) {
            GLuint name = t.gl_name;
            glDeleteTextures(1, &name);
        }
    }
    textures_.clear();
    if (white_texture_ != 0) glDeleteTextures(1, &white_texture_);
    if (vertex_buffer_ != 0) glDeleteBuffers(1, &vertex_buffer_);
    if (index_buffer_ != 0) glDeleteBuffers(1, &index_buffer_);
    if (program_ != 0) glDeleteProgram(program_);
    white_texture_ = vertex_buffer_ = index_buffer_ = program_ = 0;
    vertex_buffer_bytes_ = 0;
    last_draw_calls_ = 0;
}

}  // namespace eng
