// Counts the C++ heap allocations this thread makes while a HeapCount lives, for tests of
// code that must allocate nothing (a frame in play). Other threads are never counted: a
// worker reading pages ahead does its own work. Linked into the test programs through
// tests/support/heap_count.cpp, which replaces the global operator new.
#pragma once

namespace test_support {

class HeapCount {
public:
    HeapCount();
    ~HeapCount();
    HeapCount(const HeapCount&) = delete;
    HeapCount& operator=(const HeapCount&) = delete;
    long allocations() const;  // since this count began

private:
    long start_;
};

}  // namespace test_support
