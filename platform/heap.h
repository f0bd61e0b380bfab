// The system heap under the allocation layer (platform/alloc.cpp): one
// implementation per operating system. Sizes are never 0 here; every function
// returns null when the memory cannot be had, and platform_heap_realloc then
// leaves the block as it was. platform_heap_realloc of null allocates, and
// platform_heap_free of null does nothing.
#ifndef KAVO_PLATFORM_HEAP_H
#define KAVO_PLATFORM_HEAP_H

#include <cstddef>

void* platform_heap_alloc(size_t size);
void* platform_heap_alloc_zeroed(size_t size);
void* platform_heap_realloc(void* block, size_t size);
void platform_heap_free(void* block);

#endif  // KAVO_PLATFORM_HEAP_H
