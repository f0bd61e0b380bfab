#include "platform/alloc.h"

#include <cstdlib>

namespace {

// Allocations left before the one that fails; 0: none fails. Process-wide and
// unguarded, like the rest of the test support: only the suite sets it.
unsigned fail_countdown = 0;
unsigned made_since_reset = 0;

// True when this allocation is the one chosen to fail.
bool allocation_fails()
{
    ++made_since_reset;
    if (fail_countdown == 0) return false;
    return --fail_countdown == 0;
}

}  // namespace

void* kavo_alloc(size_t size) { return allocation_fails() ? nullptr : std::malloc(size == 0 ? 1 : size); }

void* kavo_alloc_zeroed(size_t size) { return allocation_fails() ? nullptr : std::calloc(1, size == 0 ? 1 : size); }

void* kavo_realloc(void* block, size_t size)
{
    return allocation_fails() ? nullptr : std::realloc(block, size == 0 ? 1 : size);
}

void kavo_free(void* block) { std::free(block); }

unsigned alloc_fail_after(unsigned n)
{
    const unsigned made = made_since_reset;
    made_since_reset = 0;
    fail_countdown = n;
    return made;
}
