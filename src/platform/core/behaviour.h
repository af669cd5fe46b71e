// The base of every game behaviour. The engine calls the on_ hooks in the frame order that
// World::frame writes down; methods that tweens, buttons and send() may reach by name are
// listed in a small table per class (see EXPOSE below).
#pragma once

#include <span>
#include <string_view>
#include <type_traits>

#include "platform/core/object.h"

namespace eng {

class Behaviour;

struct Method {
    std::string_view name;
    void (*call)(Behaviour&, Object* argument);
};

namespace detail {
template <class>
struct member_class;
template <class C>
struct member_class<void (C::*)()> { using type = C; };
template <class C>
struct member_class<void (C::*)(Object*)> { using type = C; };
}  // namespace detail

// method<&T::go_back>("go_back") makes a table entry for a method without arguments or with
// the optional object argument of a tween completion.
template <auto M>
constexpr Method method(std::string_view name) {
    using C = typename detail::member_class<decltype(M)>::type;
    return {name, [](Behaviour& b, Object* arg) {
                C& self = static_cast<C&>(b);
                if constexpr (std::is_invocable_v<decltype(M), C&, Object*>)
                    (self.*M)(arg);
                else
                    (void)arg, (self.*M)();
            }};
}

class Behaviour {
public:
    virtual ~Behaviour() = default;

    Object& object() const { return *object_; }
    World& world() const { return object_->world(); }
    bool removed() const { return removed_; }
    bool started() const { return started_; }
    // Live: attached, not removed, object not destroyed.
    bool live() const { return !removed_ && !object_->destroyed(); }

    // --- engine calls ---
    virtual void on_created() {}       // at once when attached (after a scene file's fields are set)
    virtual void on_first_frame() {}   // at the start of the next frame
    virtual void on_every_frame() {}
    virtual void on_enabled() {}
    virtual void on_disabled() {}
    virtual void on_destroyed() {}     // object destroyed or behaviour removed
    virtual void on_pointer_down() {}
    virtual void on_pointer_drag() {}
    virtual void on_pointer_up() {}
    virtual void on_overlap_began(Object& /*other*/) {}

    // Methods reachable by name.
    virtual std::span<const Method> methods() const { return {}; }

    // The lookups every behaviour makes, and the shared helpers make for it (so that what a
    // behaviour looks up is still seen as its own).
    Object* find(std::string_view name) const;

private:
    friend class Object;
    friend class World;
    Object* object_ = nullptr;
    bool removed_ = false;
    bool created_ = false;
    bool started_ = false;
};

}  // namespace eng
