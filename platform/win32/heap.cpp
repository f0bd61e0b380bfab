// The system heap on Windows: the process heap, which serialises its callers,
// so every thread may allocate. HeapReAlloc and HeapFree take no null block,
// so null is dealt with here as realloc and free deal with it.
#include "platform/heap.h"

#include <windows.h>

void* platform_heap_alloc(size_t size) { return HeapAlloc(GetProcessHeap(), 0, size); }

void* platform_heap_alloc_zeroed(size_t size) { return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size); }

void* platform_heap_realloc(void* block, size_t size)
{
    if (block == nullptr) return platform_heap_alloc(size);
    return HeapReAlloc(GetProcessHeap(), 0, block, size);
}

void platform_heap_free(void* block)
{
    if (block != nullptr) HeapFree(GetProcessHeap(), 0, block);
}
