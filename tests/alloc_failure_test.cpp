// Out of memory at every allocation of the operations that allocate: each
// such failure gives KAVO_E_NO_MEMORY, leaves what the caller had as it was
// and keeps no block (the hook counts the blocks still held, so a leak fails
// the plain build too). The hooks themselves are exact under many threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kavo_printer.h"
#include "platform/alloc.h"
#include "printer/errors.h"
#include "printer/handle.h"
#include "printer/phelper.h"
#include "printer/port_io.h"
#include "trace_capture.h"

namespace {

// Which allocations a walk makes fail: only the n-th, or the n-th and every
// later one (so that nothing a failure path does may need memory).
enum class Plan { kOneShot, kPersistent };

unsigned set_plan(Plan plan, unsigned n) { return plan == Plan::kOneShot ? alloc_fail_after(n) : alloc_fail_from(n); }

// Runs `op` with its n-th allocation failing (and, persistent, every later
// one), for n = 1, 2, ... until the operation makes fewer than n allocations
// and so succeeds. Every failure must keep no block of its own; `failed`
// checks the rest. Returns the number of allocations the operation makes.
template <typename Op, typename Check>
unsigned walk_allocations(Op op, Check failed, Plan plan = Plan::kOneShot)
{
    for (unsigned n = 1; n < 64; ++n) {
        const long held = alloc_live_blocks();
        set_plan(plan, n);
        const int32_t r = op();
        const bool fired = alloc_fail_after(0) >= n;
        if (!fired) {
            EXPECT_EQ(r, KAVO_OK) << "with no allocation failing";
            return n - 1;
        }
        SCOPED_TRACE("allocation " + std::to_string(n) + (plan == Plan::kOneShot ? " fails" : " and on fail"));
        EXPECT_EQ(alloc_live_blocks(), held) << "blocks kept by a failed operation";
        failed(r);
    }
    ADD_FAILURE() << "the operation kept allocating";
    return 0;
}

// An empty file in a trace directory of the test's own, and the settings of a
// file port on it.
struct FilePort {
    FilePort() { std::ofstream create(path); }
    ~FilePort() { std::remove(path.c_str()); }
    TraceCapture trace;
    const std::string path = trace.dir() + "/port.bin";
    const std::string settings = "file:" + path;
};

// Every test ends holding the blocks it began with, and with no failure plan.
class OutOfMemory : public ::testing::Test {
protected:
    void TearDown() override
    {
        alloc_fail_after(0);
        EXPECT_EQ(alloc_live_blocks(), held_at_start_) << "blocks leaked by the test";
    }
    const long held_at_start_ = alloc_live_blocks();
};

// Persistent too: a failed creation releases what it made and traces its
// failure without needing any memory of its own.
TEST_F(OutOfMemory, CreatingAHandle)
{
    TraceCapture trace;
    for (Plan plan : {Plan::kOneShot, Plan::kPersistent}) {
        SCOPED_TRACE(plan == Plan::kOneShot ? "one allocation fails" : "every allocation from one on fails");
        PrinterHandle* h = nullptr;
        const unsigned made = walk_allocations(
            [&] {
                trace.take();
                error_set_last(KAVO_OK);
                return MolPrinterCreatorA(&h, "Jaxo-1");
            },
            [&](int32_t r) {
                EXPECT_EQ(r, KAVO_E_NO_MEMORY);
                EXPECT_EQ(h, nullptr);
                EXPECT_EQ(error_get_last(), KAVO_E_NO_MEMORY);
                EXPECT_EQ(trace.take(),
                          "*Creator(model:Jaxo-1): KAVO Vortan.\r\n*Creator: KAVO Vortan 1.0.0.Beta [With Tracing]\r\n"
                          "-Creator Fail(-9)!\r\n-Creator FAIL(-9)!\r\n");
            },
            plan);
        EXPECT_EQ(made, 4u);  // the record, the job buffer, the helper and its model record
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(MolPrinterDestroy(h), KAVO_OK);

        EXPECT_EQ(walk_allocations(
                      [&] {
                          error_set_last(KAVO_OK);
                          return (h = MolPrinterCreatorS("Jaxo-1")) ? KAVO_OK : error_get_last();
                      },
                      [&](int32_t r) { EXPECT_EQ(r, KAVO_E_NO_MEMORY); }, plan),
                  made);
        EXPECT_EQ(MolPrinterDestroy(h), KAVO_OK);
    }
}

TEST_F(OutOfMemory, OpeningAPort)
{
    const FilePort port;
    const std::string& settings = port.settings;
    PrinterHandle* h = nullptr;
    ASSERT_EQ(MolPrinterCreatorA(&h, "Jaxo-1"), KAVO_OK);
    EXPECT_GE(walk_allocations([&] { return MolPortOpenA(h, settings.c_str()); },
                     [&](int32_t r) {
                         EXPECT_EQ(r, KAVO_E_NO_MEMORY);
                         EXPECT_EQ(h->port, nullptr);
                         EXPECT_EQ(h->port_open, 0);
                     }),
              1u);
    EXPECT_EQ(h->port_open, 1);
    EXPECT_EQ(MolPrinterDestroy(h), KAVO_OK);
}

TEST_F(OutOfMemory, GrowingTheJobBufferKeepsItsBytes)
{
    PrinterHelper* helper = nullptr;
    ASSERT_EQ(phelper_create(&helper, 0x1001), KAVO_OK);
    std::memcpy(helper->data, "queued", 6);
    helper->length = 6;
    uint8_t* data = helper->data;
    EXPECT_GE(walk_allocations([&] { return phelper_grow(helper, 1000); },
                     [&](int32_t r) {
                         EXPECT_EQ(r, KAVO_E_NO_MEMORY);
                         EXPECT_EQ(helper->data, data);
                         EXPECT_EQ(helper->capacity, 256u);
                         EXPECT_EQ(helper->length, 6u);
                     }),
              1u);
    EXPECT_EQ(helper->capacity, 256u + 1024u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(helper->data), 6), "queued");
    EXPECT_EQ(phelper_destroy(helper), KAVO_OK);
}

TEST_F(OutOfMemory, ReadingUntilAnEndByte)
{
    // A port that answers every poll with one complete reply.
    struct OneReply {
        IoPort io{};
    } port;
    port.io.poll_read = [](IoPort*, uint8_t* buffer, uint32_t, uint32_t cap, uint32_t* received) -> int32_t {
        *received = cap < 3 ? cap : 3;
        std::memcpy(buffer, "ok\0", *received);
        return KAVO_OK;
    };
    PrinterHandle* h = nullptr;
    ASSERT_EQ(MolPrinterCreatorA(&h, "Jaxo-1"), KAVO_OK);
    h->port = &port.io;
    h->port_open = 1;
    uint8_t buffer[32];
    std::memset(buffer, 0xEE, sizeof buffer);
    uint32_t count = 99;
    EXPECT_GE(walk_allocations([&] { return MolReadDataEOF(h, buffer, 0, 32, 0, 0, &count); },
                     [&](int32_t r) {
                         EXPECT_EQ(r, KAVO_E_NO_MEMORY);
                         EXPECT_EQ(count, 99u);
                         EXPECT_EQ(buffer[0], 0xEE);
                     }),
              1u);
    EXPECT_EQ(count, 3u);
    h->port = nullptr;
    EXPECT_EQ(MolPrinterDestroy(h), KAVO_OK);
}

// Memory that runs out and stays out: every call that needs some fails
// cleanly, every call that needs none still works, releasing needs none, and
// all works again once memory is back. One failing allocation cannot show
// this: the calls after it would find memory again.
TEST_F(OutOfMemory, MemoryThatStaysShortFailsOnlyTheCallsThatNeedSome)
{
    const FilePort port;
    const std::string& settings = port.settings;
    PrinterHandle* h = nullptr;
    ASSERT_EQ(MolPrinterCreatorA(&h, "Jaxo-1"), KAVO_OK);
    ASSERT_EQ(MolPortOpenA(h, settings.c_str()), KAVO_OK);
    const long held = alloc_live_blocks();

    alloc_fail_from(1);
    uint8_t buffer[16];
    std::memset(buffer, 0xEE, sizeof buffer);
    uint32_t count = 99;
    EXPECT_EQ(MolReadDataEOF(h, buffer, 0, sizeof buffer, 0, 0, &count), KAVO_E_NO_MEMORY);
    EXPECT_EQ(count, 99u);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_EQ(MolWriteData(h, reinterpret_cast<const uint8_t*>("ab"), 2), KAVO_OK);
    PrinterHandle* other = nullptr;
    EXPECT_EQ(MolPrinterCreatorA(&other, "Jaxo-1"), KAVO_E_NO_MEMORY);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(alloc_live_blocks(), held);
    // Opening releases the port there first, as it always does; the new one
    // cannot be made.
    EXPECT_EQ(MolPortOpenA(h, settings.c_str()), KAVO_E_NO_MEMORY);
    EXPECT_EQ(h->port, nullptr);
    EXPECT_EQ(h->port_open, 0);
    EXPECT_LT(alloc_live_blocks(), held);
    EXPECT_EQ(MolPrinterDestroy(h), KAVO_OK);
    EXPECT_GE(alloc_fail_after(0), 3u);  // the three calls that needed memory each tried

    ASSERT_EQ(MolPrinterCreatorA(&h, "Jaxo-1"), KAVO_OK);
    ASSERT_EQ(MolPortOpenA(h, settings.c_str()), KAVO_OK);
    EXPECT_EQ(MolWriteData(h, reinterpret_cast<const uint8_t*>("cd"), 2), KAVO_OK);
    EXPECT_EQ(MolPrinterDestroy(h), KAVO_OK);
    std::ifstream written(port.path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "abcd");
}

// The hooks: which allocations each plan fails, and the count of blocks held.
TEST(AllocationHooks, PlansFailTheChosenAllocationsAndBlocksAreCounted)
{
    struct Case {
        Plan plan;
        unsigned n;
        const char* fails;  // of six allocations in a row: x fails, . succeeds
    };
    const Case cases[] = {
        {Plan::kOneShot, 0, "......"},
        {Plan::kOneShot, 3, "..x..."},
        {Plan::kPersistent, 3, "..xxxx"},
        {Plan::kPersistent, 1, "xxxxxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fails);
        const long held = alloc_live_blocks();
        set_plan(c.plan, c.n);
        std::string seen;
        std::vector<void*> blocks;
        for (int i = 0; i < 6; ++i) {
            void* block = i % 3 == 0 ? kavo_alloc(8) : i % 3 == 1 ? kavo_alloc_zeroed(8) : kavo_realloc(nullptr, 8);
            seen += block == nullptr ? 'x' : '.';
            if (block != nullptr) blocks.push_back(block);
        }
        EXPECT_EQ(alloc_fail_after(0), 6u);
        EXPECT_EQ(seen, c.fails);
        EXPECT_EQ(alloc_live_blocks(), held + static_cast<long>(blocks.size()));
        for (void* block : blocks) kavo_free(block);
        EXPECT_EQ(alloc_live_blocks(), held);
    }

    // A reallocated block is still one block, also when the reallocation fails.
    const long held = alloc_live_blocks();
    void* block = kavo_alloc(4);
    ASSERT_NE(block, nullptr);
    block = kavo_realloc(block, 4096);
    ASSERT_NE(block, nullptr);
    alloc_fail_after(1);
    EXPECT_EQ(kavo_realloc(block, 8192), nullptr);
    alloc_fail_after(0);
    EXPECT_EQ(alloc_live_blocks(), held + 1);
    kavo_free(block);
    kavo_free(nullptr);
    EXPECT_EQ(alloc_live_blocks(), held);
}

// Many threads allocating at once: every allocation is counted, the one-shot
// failure hits exactly one of them, and the blocks held come back to where
// they were (a count that lost updates, or raced, would show here and under
// ThreadSanitizer).
TEST(AllocationHooks, ExactUnderManyThreads)
{
    constexpr unsigned kThreads = 8;
    constexpr unsigned kEach = 20000;
    const long held = alloc_live_blocks();
    alloc_fail_after(kThreads * kEach / 2);
    std::atomic<unsigned> failures{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t) {
        threads.emplace_back([&failures] {
            for (unsigned i = 0; i < kEach; ++i) {
                void* block = kavo_alloc(16);
                if (block == nullptr) {
                    failures.fetch_add(1);
                } else {
                    kavo_free(block);
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(alloc_fail_after(0), kThreads * kEach);
    EXPECT_EQ(failures.load(), 1u);
    EXPECT_EQ(alloc_live_blocks(), held);
}

}  // namespace
