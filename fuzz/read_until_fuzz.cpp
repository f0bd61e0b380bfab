// Feeds a reply, cut into polls, through the read of a reply that ends in a
// marker byte. The handle's port is a fake whose poll_read hands out the
// chunks of the input one a poll and fails where the input says; the output
// buffer is allocated at exactly `end` bytes, so a store past it is caught.
// The target keeps what the fake handed out and checks the read against it:
// the stored bytes are the reply from the byte after the first begin byte (or
// from the first byte) through the first end byte, at most end - begin of
// them, at buffer[begin]; nothing else of the buffer changes; the result is 0
// when the end byte was stored, else the failed poll's code, else the read
// time-out after every poll was made.
//
// Every poll that does not end the read is followed by the read's 20 ms
// pause, so the fields are laid out for short reads: by default (zero bytes,
// also those missing from a short input) the fake frames the reply with the
// begin and end bytes and hands it out in one chunk into a region of 32
// bytes, and after its last chunk the next poll fails. A reply comes in at
// most two chunks, so a read that the fake ends takes at most three polls, and
// most inputs end at the first. Only the failure code -332 (the read time-out), which
// a mutation seldom makes, gives a fake that never fails: its polls bring
// nothing after the last chunk, and the read runs into its own time-out.
//
// Input: flags (1), begin (2), end - begin (2, 0 for 32), begin byte (1), end
// byte (1), failure code (4, 0 for KAVO_E_IO_READ_FAILED), plan (1: bit 0 set
// for two chunks, bits 1-2 the poll that fails, 0 for none), the size of the
// first chunk when there are two (2), then the reply.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "kavo_printer.h"
#include "platform/alloc.h"
#include "printer/handle.h"
#include "printer/port_io.h"

namespace {

constexpr uint32_t kMaxBegin = 1023;
constexpr uint32_t kMaxSpan = 4096;
constexpr uint32_t kDefaultSpan = 32;  // the region of the version and QR size replies
constexpr uint8_t kBackground = 0xC3;
constexpr uint8_t kPad = 0x3C;  // what the fake fills the rest of a poll's buffer with
constexpr uint32_t kUnsetCount = 0xDEADBEEF;

// Flag bits of the input.
constexpr uint8_t kNoFrame = 0x01;        // the reply goes out as given, without begin and end bytes added
constexpr uint8_t kEndBelowBegin = 0x02;  // end = begin - 1 - (the span field % 16)
constexpr uint8_t kNullCount = 0x04;
constexpr uint8_t kNullBuffer = 0x08;
constexpr uint8_t kOverstate = 0x10;    // every poll reports more bytes than its buffer holds
constexpr uint8_t kNoScratch = 0x20;    // the read's scratch allocation fails
constexpr uint8_t kEmptyRegion = 0x40;  // end = begin

struct FakePort {
    IoPort io;  // first, so that the port pointer is the fake's
    std::vector<std::vector<uint8_t>> chunks;
    size_t next = 0;
    uint32_t fail_at = 0;  // the poll (1 = the first) that fails; 0: none before the chunks run out
    int32_t failure = KAVO_E_IO_READ_FAILED;
    bool never_fail = false;  // no poll fails; those after the last chunk bring nothing
    bool overstate = false;
    uint32_t polls = 0;
    bool failed = false;
    std::vector<uint8_t> handed_out;  // every byte that a successful poll reported, in order
};

int32_t KAVO_IO_CALL fake_poll_read(IoPort* port, uint8_t* buffer, uint32_t flags, uint32_t capacity,
                                    uint32_t* received)
{
    FakePort* fake = reinterpret_cast<FakePort*>(port);
    ++fake->polls;
    FUZZ_CHECK(flags == 0 && received != nullptr && buffer != nullptr);
    FUZZ_CHECK(!fake->failed);  // a failed poll ends the read
    const bool out_of_chunks = fake->next >= fake->chunks.size();
    if (!fake->never_fail && (fake->polls == fake->fail_at || out_of_chunks)) {
        fake->failed = true;
        return fake->failure;
    }
    std::vector<uint8_t> chunk;
    if (!out_of_chunks) chunk = fake->chunks[fake->next++];
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(chunk.size()), capacity);
    if (n != 0) std::memcpy(buffer, chunk.data(), n);
    if (fake->overstate) {
        // The whole buffer is filled, so every byte up to the capacity is known, then more is claimed.
        std::memset(buffer + n, kPad, capacity - n);
        fake->handed_out.insert(fake->handed_out.end(), buffer, buffer + capacity);
        *received = capacity + 1 + static_cast<uint32_t>(chunk.size() % 251);
    } else {
        fake->handed_out.insert(fake->handed_out.end(), buffer, buffer + n);
        *received = n;
    }
    return KAVO_OK;
}

// Made once at start-up and kept: every input borrows it with the fake as its port.
PrinterHandle* shared_handle = nullptr;

// What the read must have stored, from what the fake handed out.
struct Expected {
    std::vector<uint8_t> stored;
    bool found = false;
};

Expected expect(const std::vector<uint8_t>& out, uint32_t span, uint8_t begin_byte, uint8_t end_byte)
{
    Expected e;
    size_t i = 0;
    if (begin_byte != 0) {
        while (i < out.size() && out[i] != begin_byte) ++i;
        if (i == out.size()) return e;
        ++i;  // the begin byte itself is not stored
    }
    for (; i < out.size() && e.stored.size() < span && !e.found; ++i) {
        e.stored.push_back(out[i]);
        e.found = out[i] == end_byte;
    }
    return e;
}

bool all_background(const uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != kBackground) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FUZZ_CHECK(MolPrinterCreatorA(&shared_handle, "Jaxo-1") == KAVO_OK && shared_handle != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    const uint8_t flags = in.take_u8();
    uint32_t begin = in.take_u16() % (kMaxBegin + 1);
    const uint32_t span_field = in.take_u16();
    const uint8_t begin_byte = in.take_u8();
    const uint8_t end_byte = in.take_u8();
    const int32_t failure = in.take_i32();
    const uint8_t plan = in.take_u8();
    const bool two_chunks = (plan & 1) != 0;

    uint32_t end;
    if (flags & kEndBelowBegin) {
        begin = std::max<uint32_t>(begin, 16);
        end = begin - 1 - span_field % 16;
    } else if (flags & kEmptyRegion) {
        end = begin;
    } else {
        const uint32_t span_asked = span_field % (kMaxSpan + 1);
        end = begin + (span_asked != 0 ? span_asked : kDefaultSpan);
    }
    const uint32_t span = end >= begin ? end - begin : 0;

    FakePort fake{};
    fake.io.poll_read = fake_poll_read;
    fake.fail_at = (plan >> 1) & 3;
    fake.never_fail = failure == KAVO_E_IO_READ_TIMEOUT;
    fake.failure = failure != KAVO_OK ? failure : KAVO_E_IO_READ_FAILED;
    fake.overstate = (flags & kOverstate) != 0;
    const size_t first_cut = two_chunks ? in.take_u16() % (kMaxSpan + 1) : SIZE_MAX;

    std::vector<uint8_t> reply;
    if (!(flags & kNoFrame) && begin_byte != 0) reply.push_back(begin_byte);
    reply.insert(reply.end(), in.data, in.data + in.size);
    if (!(flags & kNoFrame)) reply.push_back(end_byte);
    const size_t cut = std::min(first_cut, reply.size());
    fake.chunks.emplace_back(reply.begin(), reply.begin() + cut);
    if (two_chunks) fake.chunks.emplace_back(reply.begin() + cut, reply.end());

    PrinterHandle* handle = shared_handle;
    handle->port = &fake.io;
    handle->port_open = 1;

    uint8_t* buffer = new uint8_t[end];
    std::memset(buffer, kBackground, end);
    uint32_t count = kUnsetCount;
    uint8_t* const buffer_arg = (flags & kNullBuffer) ? nullptr : buffer;
    uint32_t* const count_arg = (flags & kNullCount) ? nullptr : &count;
    if (flags & kNoScratch) alloc_fail_after(1);
    const int32_t r = port_read_until(handle, buffer_arg, begin, end, begin_byte, end_byte, count_arg);
    alloc_fail_after(0);
    handle->port = nullptr;  // the fake is not the port library's to destroy

    const bool bad_args = count_arg == nullptr || end < begin || (buffer_arg == nullptr && end != begin);
    if (bad_args || (flags & kNoScratch)) {
        FUZZ_CHECK(r == (bad_args ? KAVO_E_PARAM : KAVO_E_NO_MEMORY));
        FUZZ_CHECK(fake.polls == 0 && count == kUnsetCount && all_background(buffer, end));
        delete[] buffer;
        return 0;
    }

    const Expected e = expect(fake.handed_out, span, begin_byte, end_byte);
    FUZZ_CHECK(r == KAVO_OK || r == KAVO_E_IO_READ_TIMEOUT || r == fake.failure);
    FUZZ_CHECK(count <= span && count == e.stored.size());
    FUZZ_CHECK(all_background(buffer, begin));
    FUZZ_CHECK(count == 0 || std::memcmp(buffer + begin, e.stored.data(), count) == 0);
    FUZZ_CHECK(all_background(buffer + begin + count, span - count));
    FUZZ_CHECK(fake.polls >= 1 && fake.polls <= PORT_READ_POLLS);
    if (e.found) {
        FUZZ_CHECK(r == KAVO_OK && buffer[begin + count - 1] == end_byte && !fake.failed);
    } else if (fake.failed) {
        FUZZ_CHECK(r == fake.failure);
    } else {
        FUZZ_CHECK(r == KAVO_E_IO_READ_TIMEOUT && fake.polls == PORT_READ_POLLS);
    }

    delete[] buffer;
    return 0;
}
