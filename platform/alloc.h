// Heap allocation of the library. Every allocation goes through these
// functions so that one place decides how memory is had, and so that the test
// suite can make a chosen allocation fail (alloc_fail_after) to walk every
// out-of-memory path. Nothing outside the tests sets that countdown.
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

// Test support: the n-th allocation from now (1 = the next) fails, once; 0
// turns the failure off. Returns how many allocations were made since the last
// call, so a test can learn how many allocations an operation makes.
unsigned alloc_fail_after(unsigned n);

#endif  // KAVO_PLATFORM_ALLOC_H
