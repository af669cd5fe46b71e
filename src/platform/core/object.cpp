#include "platform/core/object.h"

#include "platform/core/behaviour.h"
#include "platform/core/components.h"
#include "platform/core/world.h"

namespace eng {

Object::Object(World& world, std::string name, std::uint32_t id)
    : world_(world), name_(std::move(name)), id_(id) {}

// Defined here because the unique_ptr members need the complete component and behaviour types to
// delete them.
Object::~Object() = default;

void Object::destroy() { world_.destroy(*this); }

bool Object::active_in_hierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return !destroyed_;
}

void Object::set_active(bool on) {
    if (on == active_) return;
    // The world hears only of a change in the effective state. Under an inactive parent both
    // readings are false, so just the flag changes.
    const bool was = active_in_hierarchy();
    active_ = on;
    const bool now = active_in_hierarchy();
    if (was != now) world_.activation_changed(*this, now);
}

// Appends at the tail, which keeps siblings oldest first. Needs parent_ set already and this
// object out of any other child list.
void Object::attach_to_parent() {
    prev_sibling_ = parent_->last_child_;
    next_sibling_ = nullptr;
    (prev_sibling_ ? prev_sibling_->next_sibling_ : parent_->first_child_) = this;
    parent_->last_child_ = this;
    ++parent_->child_count_;
}

void Object::detach_from_parent() {
    if (!parent_) return;
    (prev_sibling_ ? prev_sibling_->next_sibling_ : parent_->first_child_) = next_sibling_;
    (next_sibling_ ? next_sibling_->prev_sibling_ : parent_->last_child_) = prev_sibling_;
    prev_sibling_ = next_sibling_ = nullptr;
    --parent_->child_count_;
    parent_ = nullptr;
}

Object* Object::last_live_child() const {
    Object* c = last_child_;
    while (c && c->destroyed_) c = c->prev_sibling_;
    return c;
}

void Object::set_parent(Object* new_parent, bool keep_world_position) {
    if (new_parent == parent_ || new_parent == this) return;
    for (Object* p = new_parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before detaching, because these values depend on the old parent; the setters below then
    // solve for the new one.
    const Vec3 world_pos = position();
    const float world_rot = rotation();
    const Vec2 world_scl = world_scale();
    detach_from_parent();
    parent_ = new_parent;
    if (parent_) attach_to_parent();
    if (!keep_world_position) return;
    set_position(world_pos);
    set_rotation(world_rot);
    if (parent_) {
        const Vec2 ps = parent_->world_scale();
        // World scale 2 under a parent of 0.5 stores 4. A parent scale of 0 cannot be divided out,
        // so the world value is stored as it is.
        local_scale_.x = ps.x != 0 ? world_scl.x / ps.x : world_scl.x;
        local_scale_.y = ps.y != 0 ? world_scl.y / ps.y : world_scl.y;
    } else {
        local_scale_.x = world_scl.x;
        local_scale_.y = world_scl.y;
    }
}

Affine Object::local_matrix() const {
    return Affine::trs(local_position_.xy(), local_rotation_, {local_scale_.x, local_scale_.y});
}

Affine Object::world_matrix() const {
    Affine m = local_matrix();
    // Each parent multiplies from the left, so a point passes through its own transform first and
    // the root's last.
    for (const Object* p = parent_; p; p = p->parent_) m = p->local_matrix() * m;
    return m;
}

Vec3 Object::position_under_parent() const {
    const Vec2 xy = parent_->world_matrix().apply(local_position_.xy());
    return {xy.x, xy.y, parent_->position().z + local_position_.z};
}

void Object::set_position_under_parent(Vec3 world) {
    const Vec2 xy = parent_->world_matrix().inverse().apply(world.xy());
    local_position_ = {xy.x, xy.y, world.z - parent_->position().z};
}

float Object::rotation_under_parent() const {
    float r = local_rotation_;
    for (const Object* p = parent_; p; p = p->parent_) r += p->local_rotation_;
    return r;
}

Vec2 Object::world_scale() const {
    Vec2 s{local_scale_.x, local_scale_.y};
    // Multiplied axis by axis, without regard to rotation between the levels.
    for (const Object* p = parent_; p; p = p->parent_) s = {s.x * p->local_scale_.x, s.y * p->local_scale_.y};
    return s;
}

// Adding a component that is already there destroys the old one at once, so earlier references and
// pointers to it dangle. The same holds for the other add_ methods.
SpriteRenderer& Object::add_sprite() { return *(sprite_ = std::make_unique<SpriteRenderer>()); }
BoxCollider& Object::add_collider() { return *(collider_ = std::make_unique<BoxCollider>()); }
AudioSource& Object::add_audio() { return *(audio_ = std::make_unique<AudioSource>()); }
ParticleSystem& Object::add_particles() { return *(particles_ = std::make_unique<ParticleSystem>()); }
SpriteAnimator& Object::add_animator() { return *(animator_ = std::make_unique<SpriteAnimator>()); }
Button& Object::add_button() { return *(button_ = std::make_unique<Button>()); }
Text& Object::add_text() { return *(text_ = std::make_unique<Text>()); }
Camera& Object::add_camera() { return *(camera_ = std::make_unique<Camera>()); }

void Object::remove_collider() {
    if (collider_) world_.retire(std::move(collider_));
}

// Lets the get() template in the header ask this while Behaviour is only declared there.
bool Object::behaviour_removed(const Behaviour& b) { return b.removed(); }

void* Object::take_spare(const std::type_info& type) {
    Behaviour* spare = world_.take_spare(type);
    if (!spare) return nullptr;
    void* place = dynamic_cast<void*>(spare);  // where the whole object of that type starts
    // Ends the old behaviour without freeing its memory, which add() then builds the new one in.
    // The address must be taken before this, as dynamic_cast needs a living object.
    spare->~Behaviour();
    return place;
}

void Object::attach(std::unique_ptr<Behaviour> b) { world_.attach(*this, std::move(b)); }

void Object::remove(Behaviour& b) { world_.remove(b); }

bool Object::send(std::string_view method, Object* argument) {
    bool called = false;
    // Index loop: a called method may attach behaviours to this object.
    for (std::size_t i = 0; i < behaviours_.size() && !destroyed_; ++i) {
        // Refers to the behaviour itself, not to the vector's slot, so it stays valid if the
        // vector grows during the call. Only the first matching entry of each behaviour is called.
        Behaviour& b = *behaviours_[i];
        if (b.removed()) continue;
        for (const Method& m : b.methods())
            if (m.name == method) {
                m.call(b, argument);
                called = true;
                break;
            }
    }
    return called;
}

}  // namespace eng
