// Scene objects: a named node in the scene tree with a transform, optional components and
// behaviours. Objects are created and destroyed through the World, which owns them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }  // live children only
    int child_count() const { return static_cast<int>(children_.size()); }
    void set_parent(Object* new_parent, bool keep_world_position = true);

    // --- transform: local is stored, world is derived through the parents ---
    Vec3 local_position() const { return local_position_; }
    void set_local_position(Vec3 p) { local_position_ = p; }
    float local_rotation() const { return local_rotation_; }  // degrees about z
    void set_local_rotation(float degrees) { local_rotation_ = degrees; }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s) { local_scale_ = s; }

    Vec3 position() const;  // world
    void set_position(Vec3 world);
    float rotation() const;  // world degrees about z
    void set_rotation(float world_degrees);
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
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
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
    void detach_from_parent();

    World& world_;
    std::string name_;
    std::uint32_t id_;
    bool destroyed_ = false;
    bool survives_loads_ = false;
    bool active_ = true;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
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
