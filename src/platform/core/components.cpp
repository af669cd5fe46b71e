#include "platform/core/components.h"

#include <algorithm>
#include <cmath>

#include "platform/render/assets.h"
#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "platform/base/random.h"
#include "platform/core/world.h"

namespace eng {

// --- sprite ---

bool SpriteRenderer::set_frame(std::string_view name) {
    if (!atlas) return false;
    const int f = atlas->find(name);
    if (f < 0) return false;
    frame = f;
    return true;
}

std::string_view SpriteRenderer::frame_name() const {
    if (!atlas || frame < 0) return {};
    return atlas->frame(frame).name;
}

Vec2 SpriteRenderer::frame_size() const {
    if (!atlas || frame < 0) return {1, 1};
    const AtlasFrame& f = atlas->frame(frame);
    return {f.w / atlas->pixels_per_unit, f.h / atlas->pixels_per_unit};
}

// --- collider ---

bool BoxCollider::contains(const Object& owner, Vec2 world_point) const {
    // The point goes into the owner's local space, where the box is upright, and edges count as
    // inside. With size {2, 1} and offset {0.5, 0}, local point (1.5, 0) becomes (1, 0) and still
    // hits.
    const Vec2 p = owner.to_local(world_point) - offset;
    return std::fabs(p.x) <= size.x * 0.5f && std::fabs(p.y) <= size.y * 0.5f;
}

void BoxCollider::world_bounds(const Object& owner, Vec2& min, Vec2& max) const {
    const Affine m = owner.world_matrix();
    const Vec2 h = size * 0.5f;
    const Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    // Start from a real corner, since starting from zero would stretch the bounds to the world
    // origin. All four corners are needed because rotation can make any of them the extreme one.
    min = max = m.apply(corners[0] + offset);
    for (const Vec2& c : corners) {
        const Vec2 w = m.apply(c + offset);
        min = {std::min(min.x, w.x), std::min(min.y, w.y)};
        max = {std::max(max.x, w.x), std::max(max.y, w.y)};
    }
}

// --- audio source ---

void AudioSource::play(Object& owner) {
    Mixer& mixer = owner.world().audio();
    if (voice) mixer.stop(voice);
    voice = mixer.play(clip, loop, volume);
    owner.world().heard(clip);
}

void AudioSource::stop(Object& owner) {
    if (voice) owner.world().audio().stop(voice);
    voice = 0;
}

bool AudioSource::is_playing(const Object& owner) const {
    return voice != 0 && owner.world().audio().playing(voice);
}

// --- particles ---

void ParticleSystem::reserve_pool() {
    // Clamped while still a float, so a huge rate cannot overflow the conversion to int. The
    // default burst of 24 at rate 0 reserves 4 * 24 + 0 + 1 = 97 places.
    const float lives = std::clamp(rate * lifetime, 0.0f, static_cast<float>(kMaxAlive));
    const int pool =
        std::min(kMaxAlive, kBurstsAtOnce * std::clamp(burst, 0, kMaxAlive) + static_cast<int>(std::ceil(lives)) + 1);
    if (alive.capacity() < static_cast<std::size_t>(pool)) alive.reserve(static_cast<std::size_t>(pool));
}

void ParticleSystem::play(Object& owner) {
    reserve_pool();
    ++times_played;
    emitting = rate > 0;
    emitted_for = 0;
    emit_debt = 0;
    const Vec2 at = owner.position().xy();
    // Particles from earlier plays stay alive, so a new burst gets only the places left: with 1990
    // alive, 10 of 24 are spawned.
    const int room = kMaxAlive - static_cast<int>(alive.size());
    for (int i = 0; i < std::min(burst, room); ++i) spawn(at, owner.world().random());
}

void ParticleSystem::spawn(Vec2 at, Random& random) {
    Particle p;
    // The spread is centred on the direction: direction 90 with spread 60 gives angles from 60 to
    // 120 degrees.
    const float angle = (direction + random.range(-spread * 0.5f, spread * 0.5f)) * kDegToRad;
    const float speed = random.range(speed_min, speed_max);
    p.position = at;
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.life = lifetime * random.range(0.7f, 1.0f);
    p.rotation = random.range(0.0f, 360.0f);
    p.spin = random.range(-spin, spin);
    p.size_scale = random.range(0.6f, 1.0f);
    alive.push_back(p);
}

void ParticleSystem::simulate(Object& owner, float dt, Random& random) {
    for (Particle& p : alive) {
        p.age += dt;
        p.velocity.y += gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Expired particles go before the emission below counts its room, so their places can be
    // reused in the same frame.
    alive.erase(std::remove_if(alive.begin(), alive.end(), [](const Particle& p) { return p.age >= p.life; }),
                alive.end());
    if (!emitting) return;
    emitted_for += dt;
    // Whole particles owed this frame, never more than there is room for: a huge rate
    // must neither loop for ever nor fill the memory.
    emit_debt += std::clamp(rate, 0.0f, kMaxRate) * dt;
    const int room = kMaxAlive - static_cast<int>(alive.size());
    // Fractions carry over between frames. At rate 24 and dt 1/60 the debt grows by 0.4, so the
    // third frame reaches 1.2, spawns one and keeps 0.2.
    const int owed = static_cast<int>(std::min(std::floor(emit_debt), static_cast<float>(std::max(room, 0))));
    // Debt that found no room is mostly dropped, or it would come out as one lump once places free
    // up: 5.5 owed with room for 2 leaves 1, not 3.5.
    emit_debt = std::min(emit_debt - static_cast<float>(owed), 1.0f);
    const Vec2 at = owner.position().xy();
    for (int i = 0; i < owed; ++i) spawn(at, random);
    if (duration > 0 && emitted_for >= duration) emitting = false;
}

// --- animator ---

void SpriteAnimator::play(std::string_view clip) {
    // An empty or unknown name plays the default clip, and of several clips with one name the last
    // wins. If the choice is out of range, whatever was playing goes on untouched.
    int chosen = default_clip;
    if (!clip.empty())
        for (std::size_t i = 0; i < clips.size(); ++i)
            if (clips[i].name == clip) chosen = static_cast<int>(i);
    if (chosen < 0 || chosen >= static_cast<int>(clips.size())) return;
    current_ = chosen;
    time_ = 0;
    playing_ = true;
}

void SpriteAnimator::advance(float dt, SpriteRenderer* sprite) {
    if (!playing_ || current_ < 0) return;
    const Clip& clip = clips[static_cast<std::size_t>(current_)];
    // Written as a negated comparison so that a NaN fps is refused along with zero and negative
    // ones.
    if (clip.frames.empty() || !(clip.fps > 0)) return;
    time_ += dt;
    const int count = static_cast<int>(clip.frames.size());
    const double fps = std::min(static_cast<double>(clip.fps), static_cast<double>(kMaxFps));
    // A looping clip's clock wraps at the clip's length, so hours of play keep it exact and
    // the frame index stays inside the list whatever the fps.
    if (clip.loop) time_ = std::fmod(time_, count / fps);
    const double shown = std::floor(time_ * fps);
    // Compared as a double first, so a very large value never reaches the cast to int. Three
    // frames at 12 fps give index 3 at 0.25 s: a non-looping clip then ends, having held its last
    // frame for a full 1/12 s.
    int index = shown < count ? static_cast<int>(std::max(shown, 0.0)) : count;
    if (clip.loop) {
        index = std::min(index, count - 1);
    } else if (index >= count) {
        index = count - 1;
        playing_ = false;
    }
    if (sprite) sprite->frame = clip.frames[static_cast<std::size_t>(index)];
    // Comes last, after the state is settled, so a callback may call play() to start another clip
    // without its choice being overwritten here.
    if (!playing_ && on_clip_completed) on_clip_completed(clip.name);
}

// --- text ---

std::string Text::shown(const Font& with) const {
    if (!(box.x > 0)) return value;
    std::string out, line;
    const auto end_line = [&] {
        out += line;
        line.clear();
    };
    for (std::size_t start = 0; start <= value.size();) {
        std::size_t stop = value.find_first_of(" \n", start);
        if (stop == std::string::npos) stop = value.size();
        const std::string word = value.substr(start, stop - start);
        // A word that would overrun the box starts the next line (a line of one word stays).
        if (!line.empty() && with.measure(line + " " + word, height) > box.x) {
            end_line();
            out += '\n';
        } else if (!line.empty()) {
            line += ' ';
        }
        line += word;
        if (stop < value.size() && value[stop] == '\n') {
            end_line();
            out += '\n';
        }
        start = stop + 1;
    }
    end_line();
    return out;
}

Vec2 Text::extent(const Font& with) const {
    const std::string s = shown(with);
    const auto lines = static_cast<float>(std::count(s.begin(), s.end(), '\n'));
    return {with.measure(s, height), height + lines * with.line_spacing(height)};
}

const std::vector<GlyphQuad>& Text::glyphs(const Font& with) const {
    Layout& l = laid_out_;
    if (l.font != &with || l.bakes != with.bakes() || l.height != height || l.align != align || l.value != value ||
        l.box_width != box.x) {
        with.layout(shown(with), height, align, l.glyphs);
        l.value = value;  // reuses its buffer: only a longer text allocates
        l.font = &with;
        l.bakes = with.bakes();
        l.height = height;
        l.align = align;
        l.box_width = box.x;
    }
    return l.glyphs;
}

// --- camera ---

Vec2 Camera::half_extent(Vec2 screen) const {
    const float aspect = screen.x > 0 && screen.y > 0 ? screen.x / screen.y : kDesignAspect;
    // At 4:3 the width stays at 3.2 * 16/9 = 5.69 and the half height grows to 5.69 / 1.333 =
    // 4.27. At 21:9 the half height stays 3.2 and the half width becomes 7.47.
    if (aspect >= kDesignAspect) return {half_height * aspect, half_height};
    const float half_width = half_height * kDesignAspect;
    return {half_width, half_width / aspect};
}

ViewRect Camera::view(const Object& owner, Vec2 screen) const {
    const Vec2 c = owner.position().xy(), h = half_extent(screen);
    return {c.x - h.x, c.x + h.x, c.y - h.y, c.y + h.y};
}

Vec2 Camera::screen_to_world(const Object& owner, Vec2 px, Vec2 screen) const {
    if (screen.y <= 0) return owner.position().xy();
    // Multiply before dividing so that pixel-exact points map to exact world points.
    const float height = half_extent(screen).y * 2;
    const Vec2 c = owner.position().xy();
    // Pixel y grows downwards and world y upwards, hence the minus. On 1280x720 with half height
    // 3.2, pixel (1280, 0) lies 5.69 right of and 3.2 above the camera.
    return {c.x + (px.x - screen.x * 0.5f) * height / screen.y, c.y - (px.y - screen.y * 0.5f) * height / screen.y};
}

Vec2 Camera::world_to_screen(const Object& owner, Vec2 world, Vec2 screen) const {
    // One scale serves both axes, 720 / 6.4 = 112.5 pixels per unit in that case, which makes this
    // the inverse of screen_to_world().
    const float px_per_unit = screen.y / (half_extent(screen).y * 2);
    const Vec2 c = owner.position().xy();
    return {screen.x * 0.5f + (world.x - c.x) * px_per_unit, screen.y * 0.5f - (world.y - c.y) * px_per_unit};
}

}  // namespace eng
