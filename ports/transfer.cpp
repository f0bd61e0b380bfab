// The time-out rules that every transport follows, written once over each transport's single steps: a
// write goes on while bytes move and times out after the time-out without progress; a read waits up to the
// time-out for its first bytes, a poll not at all.
#include "port.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <time.h>
#endif

#include <cstring>

// Counts from an arbitrary start, so only differences mean something. Setting the wall clock does
// not move it.
int64_t port_now_ms()
{
#if defined(_WIN32)
    return static_cast<int64_t>(GetTickCount64());
#else
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
#endif
}

// Cuts a wait to one minute, so callers must loop: with 90000 left it gives 60000, then the rest.
// 0 means the deadline has passed.
int port_wait_ms(int64_t deadline)
{
    const int64_t left = deadline - port_now_ms();
    if (left <= 0) return 0;
    return left > 60000 ? 60000 : static_cast<int>(left);
}

// `*written` is set on failure too, and a length of 0 succeeds without a step.
int32_t port_write_all(PortState* st, const uint8_t* data, uint32_t length, uint32_t* written, PortSendStep step)
{
    uint32_t sent = 0;
    int64_t deadline = port_now_ms() + st->settings.timeout_ms;
    int32_t result = KAVO_IO_OK;
    while (sent < length) {
        if (deadline - port_now_ms() <= 0) {
            result = KAVO_IO_E_WRITE_TIMEOUT;
            break;
        }
        uint32_t moved = 0;
        result = step(st, data + sent, length - sent, deadline, &moved);
        // Counted before the result is checked, because a step can move bytes and still fail.
        if (moved > 0) {
            sent += moved;
            deadline = port_now_ms() + st->settings.timeout_ms;
        }
        if (result != KAVO_IO_OK) break;
    }
    *written = sent;
    return result;
}

int32_t port_read_some(PortState* st, uint8_t* buffer, uint32_t capacity, uint32_t* received, bool wait,
                       PortReceiveStep step)
{
    *received = 0;
    // A poll's deadline is due at once, but the loop checks it after the step, so a poll still
    // gets one try.
    const int64_t deadline = port_now_ms() + (wait ? st->settings.timeout_ms : 0);
    const int32_t nothing = wait ? KAVO_IO_E_READ_TIMEOUT : KAVO_IO_OK;
    for (;;) {
        uint32_t got = 0;
        const int32_t r = step(st, buffer, capacity, deadline, &got);
        // Ends the wait early, since the step has nothing further to give.
        if (r == PORT_NOTHING_MORE) return nothing;
        if (r != KAVO_IO_OK) return r;
        if (got > 0) {
            *received = got;
            return KAVO_IO_OK;
        }
        if (deadline - port_now_ms() <= 0) return nothing;
    }
}

// Takes from the front: 100 pending and a capacity of 64 give 64 bytes and leave start 64, length
// 36.
uint32_t port_pending_take(PortPending* pending, uint8_t* buffer, uint32_t capacity)
{
    const uint32_t n = pending->length < capacity ? pending->length : capacity;
    std::memcpy(buffer, pending->bytes + pending->start, n);
    pending->start += n;
    pending->length -= n;
    return n;
}

int32_t port_read_pending_first(PortState* st, PortPending* pending, uint8_t* buffer, uint32_t capacity,
                                uint32_t* received, bool wait, PortReceiveStep step)
{
    *received = 0;
    // Must come before any step: usb_receive refills this buffer from its start and would
    // overwrite unread bytes.
    if (pending->length > 0) {
        *received = port_pending_take(pending, buffer, capacity);
        return KAVO_IO_OK;
    }
    return port_read_some(st, buffer, capacity, received, wait, step);
}
