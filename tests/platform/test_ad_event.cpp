// An advert's event while its handlers change it from inside a raise: the manager
// unsubscribes from an advert in its own "closed" handler and subscribes to the next one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/services/ads_sdk.h"

namespace {

using Event = eng::AdEvent<const std::string&>;

// Owners A and B subscribe in that order; `during` runs inside A's handler on the first raise.
struct Case {
    const char* what;
    std::function<void(Event&, std::string& calls)> during;
    const char* first;   // handlers called by the first raise
    const char* second;  // and by the next one
    std::size_t size_after;
};

const char kA = 'A', kB = 'B', kC = 'C';  // owners: only their addresses count

TEST(AdEvent, handlers_may_change_the_event_while_it_is_raised) {
    const auto handler = [](std::string& calls, char name) {
        return [&calls, name](const std::string&) { calls += name; };
    };
    const Case cases[] = {
        {"nothing changes", [](Event&, std::string&) {}, "AB", "AB", 2},
        {"A takes itself off", [](Event& e, std::string&) { e.remove(&kA); }, "AB", "B", 1},
        {"A takes B off before B is called", [](Event& e, std::string&) { e.remove(&kB); }, "A", "A", 1},
        {"A adds C: C waits for the next raise",
         [&](Event& e, std::string& calls) { e.add(&kC, handler(calls, 'C')); }, "AB", "ABC", 3},
        {"A adds C and takes it off again",
         [&](Event& e, std::string& calls) {
             e.add(&kC, handler(calls, 'C'));
             e.remove(&kC);
         },
         "AB", "AB", 2},
        {"A takes itself off and subscribes anew",
         [&](Event& e, std::string& calls) {
             e.remove(&kA);
             e.add(&kA, handler(calls, 'a'));
         },
         "AB", "Ba", 2},
        {"A raises the event again: every handler once more, inside",
         [](Event& e, std::string&) { e.raise("inner"); }, "AABB", "AB", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Event event;
        std::string calls;
        bool changed = false;  // `during` runs once, on the first raise's outer call of A
        event.add(&kA, [&](const std::string&) {
            calls += 'A';
            if (!changed) changed = true, c.during(event, calls);
        });
        event.add(&kB, handler(calls, 'B'));
        event.raise("first");
        EXPECT_EQ(calls, c.first);
        calls.clear();
        event.raise("second");
        EXPECT_EQ(calls, c.second);
        EXPECT_EQ(event.size(), c.size_after);
    }
}

}  // namespace
