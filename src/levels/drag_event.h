// An event without arguments whose subscriber list may be changed from any thread: each
// change swaps in a new list with a compare-and-swap, retried until it wins; raising reads
// the list once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class DragEvent {
public:
    using Callback = std::function<void()>;
    using Token = std::uint64_t;

    Token subscribe(Callback callback);
    void unsubscribe(Token token);
    bool has_subscribers() const;
    void raise() const;

private:
    struct Entry {
        Token token;
        Callback callback;
    };
    using List = std::vector<Entry>;
    template <class Change>
    void replace(Change change);

    std::shared_ptr<const List> list_;
    std::atomic<Token> next_token_{1};
};
