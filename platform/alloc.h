// Heap allocation of the library. Every allocation goes through these
// functions so that one place decides how memory is had (and a test build can
// make an allocation fail on purpose).
#ifndef KAVO_PLATFORM_ALLOC_H
#define KAVO_PLATFORM_ALLOC_H

#include <cstddef>
#include <cstdlib>

// Not zero-filled; null when the memory cannot be had.
inline void* kavo_alloc(size_t size) { return std::malloc(size == 0 ? 1 : size); }
// Zero-filled; null when the memory cannot be had.
inline void* kavo_alloc_zeroed(size_t size) { return std::calloc(1, size == 0 ? 1 : size); }
// As realloc: null (and the block unchanged) when the memory cannot be had.
inline void* kavo_realloc(void* block, size_t size) { return std::realloc(block, size == 0 ? 1 : size); }
inline void kavo_free(void* block) { std::free(block); }

#endif  // KAVO_PLATFORM_ALLOC_H
