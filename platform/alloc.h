// Heap allocation of the library. Every allocation goes through these
// functions so that one place decides how memory is had, and so that the test
// suite can make chosen allocations fail to walk every out-of-memory path and
// count the blocks still held to see that none leaks.
#ifndef KAVO_PLATFORM_ALLOC_H
#define KAVO_PLATFORM_ALLOC_H

#include <cstddef>

// Not zero-filled; null when the memory cannot be had.
void* kavo_alloc(size_t size);
// Zero-filled; null when the memory cannot be had.
void* kavo_alloc_zeroed(size_t size);
// As realloc: null (and the block unchanged) when the memory cannot be had.
void* kavo_realloc(void* block, size_t size);
void kavo_free(void* block);

// Test hooks. Only the static copy of this layer that the tests link has them
// (KAVO_ALLOC_TEST_HOOKS); the shared libraries carry no hook state at all.
// They may be called from any thread; a failure plan is set while no other
// thread allocates.
#if defined(KAVO_ALLOC_TEST_HOOKS)
// The n-th allocation from now (1 = the next) fails, once; 0 turns every
// failure off. Returns how many allocations were made since the last call of
// this or alloc_fail_from, so a test can learn how many allocations an
// operation makes.
unsigned alloc_fail_after(unsigned n);
// The n-th allocation from now and every one after it fail, until the next
// call of this or alloc_fail_after; 0 turns every failure off. Returns what
// alloc_fail_after returns.
unsigned alloc_fail_from(unsigned n);
// The blocks allocated and not yet freed (a reallocated block counts once).
long alloc_live_blocks();
#endif

#endif  // KAVO_PLATFORM_ALLOC_H
