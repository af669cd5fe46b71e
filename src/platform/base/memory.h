// How the process hands memory back to the system.
#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

// Page pixels and textures come and go in blocks of megabytes as scenes change. Left to itself
// glibc raises its mmap threshold to the size of the first such block freed and serves the
// later ones from the heap, whose holes it keeps: a long run's resident size then creeps up
// scene after scene. Pinned, every large block is a mapping of its own, handed back to the
// system as soon as it is freed. Called once, first thing in a program's main.
inline void return_large_blocks_promptly() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

}  // namespace eng
