// Scene objects: a named node in the scene tree with a transform, optional components and
// behaviours. Objects are created and destroyed through the World, which owns them.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/base/math.h"

namespace eng {

class World;
class Behaviour;
struct SpriteRenderer;
struct BoxCollider;
struct AudioSource;
struct ParticleSystem;
struct SpriteAnimator;
struct Button;
struct Text;
struct Camera;

class Object {
public:
    Object(World& world, std::string name, std::uint32_t id);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    World& world() const { return world_; }
    const std::string& name() const { return name_; }
    std::uint32_t id() const { return id_; }  // creation order; never reused
    std::string tag;

    // --- life ---
    bool destroyed() const { return destroyed_; }
    void destroy();  // this object and its children; they leave the name lookup at once
    bool active_self() const { return active_; }
    bool active_in_hierarchy() const;
    void set_active(bool on);

    // --- tree ---
    // Children are linked through their siblings, oldest first, so that reparenting never
    // allocates: for (Object* c = o.first_child(); c; c = c->next_sibling()). Live children only.
    Object* parent() const { return parent_; }
    Object* first_child() const { return first_child_; }
    Object* next_sibling() const { return next_sibling_; }
    int child_count() const { return child_count_; }
    void set_parent(Object* new_parent, bool keep_world_position = true);

    // --- transform: local is stored, world is derived through the parents ---
    Vec3 local_position() const { return local_position_; }
    void set_local_position(Vec3 p) { local_position_ = p; }
    float local_rotation() const { return local_rotation_; }  // degrees about z
    void set_local_rotation(float degrees) { local_rotation_ = degrees; }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s) { local_scale_ = s; }

    // World values. A root object's are its local ones: that common case (a tween's step
    // writes one every frame) is inline, the walk up the parents out of line.
    Vec3 position() const { return parent_ ? position_under_parent() : local_position_; }
    void set_position(Vec3 world) {
        if (parent_) set_position_under_parent(world);
        else local_position_ = world;
    }
    float rotation() const { return parent_ ? rotation_under_parent() : local_rotation_; }  // degrees about z
    void set_rotation(float world_degrees) {
        local_rotation_ = parent_ ? world_degrees - parent_->rotation() : world_degrees;
    }
    Vec2 world_scale() const;
    Affine local_matrix() const;
    Affine world_matrix() const;
    Vec2 to_world(Vec2 local_point) const { return world_matrix().apply(local_point); }
    Vec2 to_local(Vec2 world_point) const { return world_matrix().inverse().apply(world_point); }

    // --- components (nullptr when absent or removed) ---
    SpriteRenderer* sprite() const { return sprite_.get(); }
    BoxCollider* collider() const { return collider_.get(); }
    AudioSource* audio() const { return audio_.get(); }
    ParticleSystem* particles() const { return particles_.get(); }
    SpriteAnimator* animator() const { return animator_.get(); }
    Button* button() const { return button_.get(); }
    Text* text() const { return text_.get(); }
    Camera* camera() const { return camera_.get(); }
    SpriteRenderer& add_sprite();
    BoxCollider& add_collider();
    AudioSource& add_audio();
    ParticleSystem& add_particles();
    SpriteAnimator& add_animator();
    Button& add_button();
    Text& add_text();
    Camera& add_camera();
    // Stops all calls to the collider at once (pointer, overlaps); memory goes at frame end.
    void remove_collider();

    // --- behaviours ---
    // A behaviour of a type the world keeps spares of (World::keep_room_for) is built in the
    // place of a spare; any other is allocated.
    template <class T, class... Args>
    T& add(Args&&... args) {
        void* place = take_spare(typeid(T));
        T* made = place ? ::new (place) T(std::forward<Args>(args)...) : new T(std::forward<Args>(args)...);
        attach(std::unique_ptr<Behaviour>(made));
        return *made;
    }
    template <class T>
    T* get() const {
        for (auto& b : behaviours_)
            if (!behaviour_removed(*b))
                if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    template <class T>
    void remove() {
        if (T* t = get<T>()) remove(*t);
    }
    void remove(Behaviour& b);
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }
    void attach(std::unique_ptr<Behaviour> b);

    // Calls the named method on every behaviour of this object that lists it; an unknown
    // name calls nothing. Returns whether anything was called.
    bool send(std::string_view method, Object* argument = nullptr);

private:
    friend class World;
    static bool behaviour_removed(const Behaviour& b);
    // The place of a spare of that type, its old behaviour ended; nullptr when none waits.
    void* take_spare(const std::type_info& type);
    void attach_to_parent();
    void detach_from_parent();
    Object* last_live_child() const;  // the newest child not being destroyed
    Vec3 position_under_parent() const;
    void set_position_under_parent(Vec3 world);
    float rotation_under_parent() const;

    World& world_;
    std::string name_;
    std::uint32_t id_;
    bool destroyed_ = false;
    bool survives_loads_ = false;
    bool active_ = true;
    Object* parent_ = nullptr;
    Object* first_child_ = nullptr;
    Object* last_child_ = nullptr;
    Object* prev_sibling_ = nullptr;
    Object* next_sibling_ = nullptr;
    int child_count_ = 0;
    Vec3 local_position_{};
    float local_rotation_ = 0;
    Vec3 local_scale_{1, 1, 1};

    std::unique_ptr<SpriteRenderer> sprite_;
    std::unique_ptr<BoxCollider> collider_;
    std::unique_ptr<AudioSource> audio_;
    std::unique_ptr<ParticleSystem> particles_;
    std::unique_ptr<SpriteAnimator> animator_;
    std::unique_ptr<Button> button_;
    std::unique_ptr<Text> text_;
    std::unique_ptr<Camera> camera_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

}  // namespace eng
