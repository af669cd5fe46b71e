#include "support/heap_count.h"

#include <cstdlib>
#include <new>

namespace {
thread_local int t_counting = 0;  // HeapCounts alive on this thread
thread_local long t_allocations = 0;

void* counted(std::size_t size) {
    if (t_counting) ++t_allocations;
    return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace test_support {

HeapCount::HeapCount() : start_(t_allocations) { ++t_counting; }
HeapCount::~HeapCount() { --t_counting; }
long HeapCount::allocations() const { return t_allocations - start_; }

}  // namespace test_support
