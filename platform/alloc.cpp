// The allocation layer over the system heap (platform/heap.h), with the test
// hooks of platform/alloc.h in the copy that is built with them.
#include "platform/alloc.h"

#include "platform/heap.h"

#if defined(KAVO_ALLOC_TEST_HOOKS)

#include <atomic>

namespace {

// Which allocations fail: none (n 0), the n-th since the plan was set, or the
// n-th and every later one. One atomic word, so that an allocation never sees
// half a plan; aligned to its size, so that it needs no lock (nor libatomic).
struct alignas(8) FailurePlan {
    unsigned n;
    bool persistent;
};

std::atomic<FailurePlan> failure_plan{FailurePlan{0, false}};
static_assert(std::atomic<FailurePlan>::is_always_lock_free, "the failure plan is one lock-free word");
std::atomic<unsigned> made_since_plan{0};
std::atomic<long> live_blocks{0};

// Counts the allocation; true when the plan makes it fail.
bool allocation_fails()
{
    const unsigned index = made_since_plan.fetch_add(1, std::memory_order_relaxed) + 1;
    const FailurePlan plan = failure_plan.load(std::memory_order_relaxed);
    if (plan.n == 0) return false;
    return plan.persistent ? index >= plan.n : index == plan.n;
}

// Counts a block made (+1) or freed (-1); a null block is none.
void count_block(const void* block, long change)
{
    if (block != nullptr) live_blocks.fetch_add(change, std::memory_order_relaxed);
}

unsigned set_plan(unsigned n, bool persistent)
{
    failure_plan.store(FailurePlan{0, false}, std::memory_order_relaxed);
    const unsigned made = made_since_plan.exchange(0, std::memory_order_relaxed);
    failure_plan.store(FailurePlan{n, persistent}, std::memory_order_relaxed);
    return made;
}

}  // namespace

unsigned alloc_fail_after(unsigned n) { return set_plan(n, false); }

unsigned alloc_fail_from(unsigned n) { return set_plan(n, true); }

long alloc_live_blocks() { return live_blocks.load(std::memory_order_relaxed); }

#else

namespace {

// Without the test hooks nothing fails on purpose and nothing is counted.
constexpr bool allocation_fails() { return false; }
void count_block(const void*, long) {}

}  // namespace

#endif

void* kavo_alloc(size_t size)
{
    if (allocation_fails()) return nullptr;
    void* block = platform_heap_alloc(size == 0 ? 1 : size);
    count_block(block, 1);
    return block;
}

void* kavo_alloc_zeroed(size_t size)
{
    if (allocation_fails()) return nullptr;
    void* block = platform_heap_alloc_zeroed(size == 0 ? 1 : size);
    count_block(block, 1);
    return block;
}

void* kavo_realloc(void* block, size_t size)
{
    if (allocation_fails()) return nullptr;
    void* moved = platform_heap_realloc(block, size == 0 ? 1 : size);
    if (block == nullptr) count_block(moved, 1);
    return moved;
}

void kavo_free(void* block)
{
    count_block(block, -1);
    platform_heap_free(block);
}
