#include "levels/drag_event.h"

// The shared_ptr atomic free functions are deprecated in C++20 for std::atomic<shared_ptr>,
// which one of our standard libraries lacks; they do the same job.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

template <class Change>
void DragEvent::replace(Change change) {
    auto current = std::atomic_load(&list_);
    for (;;) {
        auto next = std::make_shared<List>(current ? *current : List{});
        change(*next);
        std::shared_ptr<const List> desired = std::move(next);
        if (std::atomic_compare_exchange_weak(&list_, &current, desired)) return;
    }
}

DragEvent::Token DragEvent::subscribe(Callback callback) {
    const Token token = next_token_++;
    replace([&](List& l) { l.push_back({token, callback}); });
    return token;
}

void DragEvent::unsubscribe(Token token) {
    replace([&](List& l) { std::erase_if(l, [&](const Entry& e) { return e.token == token; }); });
}

bool DragEvent::has_subscribers() const {
    auto l = std::atomic_load(&list_);
    return l && !l->empty();
}

void DragEvent::raise() const {
    auto l = std::atomic_load(&list_);
    if (!l || l->empty()) return;
    for (const Entry& e : *l) e.callback();
}

#pragma GCC diagnostic pop
