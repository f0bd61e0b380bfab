// Out of memory at every allocation of the operations that allocate: each
// such failure gives KAVO_E_NO_MEMORY and leaves what the caller had as it
// was (the sanitizer build also checks that nothing leaks).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "kavo_printer.h"
#include "platform/alloc.h"
#include "printer/errors.h"
#include "printer/handle.h"
#include "printer/phelper.h"
#include "printer/port_io.h"
#include "trace_capture.h"

namespace {

// Runs `op` with its n-th allocation failing, for n = 1, 2, ... until the
// operation makes fewer than n allocations and so succeeds. `failed` checks
// each failure; returns the number of allocations the operation makes.
template <typename Op, typename Check>
unsigned walk_allocations(Op op, Check failed)
{
    for (unsigned n = 1; n < 64; ++n) {
        alloc_fail_after(n);
        const int32_t r = op();
        const bool fired = alloc_fail_after(0) >= n;
        if (!fired) {
            EXPECT_EQ(r, KAVO_OK) << "with no allocation failing";
            return n - 1;
        }
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        failed(r);
    }
    ADD_FAILURE() << "the operation kept allocating";
    return 0;
}

TEST(OutOfMemory, CreatingAHandle)
{
    TraceCapture trace;
    PrinterHandle* h = nullptr;
    const unsigned made = walk_allocations(
        [&] {
            trace.take();
            return MolPrinterCreatorA(&h, "Jaxo-1");
        },
        [&](int32_t r) {
            EXPECT_EQ(r, KAVO_E_NO_MEMORY);
            EXPECT_EQ(h, nullptr);
            EXPECT_EQ(error_get_last(), KAVO_E_NO_MEMORY);
            EXPECT_EQ(trace.take(),
                      "*Creator(model:Jaxo-1): KAVO Vortan.\r\n*Creator: KAVO Vortan 1.0.0.Beta [With Tracing]\r\n"
                      "-Creator Fail(-9)!\r\n-Creator FAIL(-9)!\r\n");
        });
    EXPECT_GE(made, 3u);  // the record, the job buffer, the helper and its model record
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(MolPrinterDestroy(h), KAVO_OK);

    EXPECT_EQ(walk_allocations([&] { return (h = MolPrinterCreatorS("Jaxo-1")) ? KAVO_OK : error_get_last(); },
                               [&](int32_t r) { EXPECT_EQ(r, KAVO_E_NO_MEMORY); }),
              made);
    EXPECT_EQ(MolPrinterDestroy(h), KAVO_OK);
}

TEST(OutOfMemory, OpeningAPort)
{
    TraceCapture trace;
    const std::string path = trace.dir() + "/port.bin";
    { std::ofstream create(path); }
    const std::string settings = "file:" + path;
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
    std::remove(path.c_str());
}

TEST(OutOfMemory, GrowingTheJobBufferKeepsItsBytes)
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

TEST(OutOfMemory, ReadingUntilAnEndByte)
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

}  // namespace
