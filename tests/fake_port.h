// A port of the test's own behind the IoPort record, for tests that need to
// see every write a handle makes or to script what its reads and polls hand
// out, without a socket: its polls and reads hand out scripted chunks, one
// per call, its writes are recorded one by one, and either can be made to
// fail.
//
//   FakePort fake;
//   handle->port = &fake.io; handle->port_open = 1;   // put it in place
//   ... the code under test writes and reads ...
//   handle->port = nullptr;                           // not the port library's to destroy
#ifndef KAVO_TESTS_FAKE_PORT_H
#define KAVO_TESTS_FAKE_PORT_H

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kavo_io.h"
#include "kavo_printer.h"

struct FakePort {
    IoPort io{};  // first, so that the record's address is the fake's
    std::vector<std::string> chunks;  // what the reads and polls hand out, one chunk per call
    size_t next = 0;
    int32_t poll_failure = 0;  // returned by the poll after the last chunk, when set
    int32_t read_result = KAVO_OK;
    int polls = 0;
    std::vector<std::string> writes;  // every successful write, in order
    int32_t write_result = KAVO_OK;   // returned by every write while it is not KAVO_OK

    FakePort()
    {
        io.write = [](IoPort* p, const uint8_t* data, uint32_t, uint32_t n, uint32_t* written) -> int32_t {
            auto* self = reinterpret_cast<FakePort*>(p);
            if (self->write_result != KAVO_OK) return self->write_result;
            self->writes.emplace_back(reinterpret_cast<const char*>(data), n);
            *written = n;
            return KAVO_OK;
        };
        io.read = [](IoPort* p, uint8_t* buffer, uint32_t, uint32_t cap, uint32_t* received) -> int32_t {
            auto* self = reinterpret_cast<FakePort*>(p);
            if (self->read_result != KAVO_OK) return self->read_result;
            return self->hand_out(buffer, cap, received);
        };
        io.poll_read = [](IoPort* p, uint8_t* buffer, uint32_t, uint32_t cap, uint32_t* received) -> int32_t {
            auto* self = reinterpret_cast<FakePort*>(p);
            ++self->polls;
            if (self->next >= self->chunks.size() && self->poll_failure != 0) return self->poll_failure;
            return self->hand_out(buffer, cap, received);
        };
    }
    FakePort(const FakePort&) = delete;
    FakePort& operator=(const FakePort&) = delete;

    int32_t hand_out(uint8_t* buffer, uint32_t cap, uint32_t* received)
    {
        *received = 0;
        if (next >= chunks.size()) return KAVO_OK;
        const std::string& c = chunks[next++];
        *received = static_cast<uint32_t>(std::min<size_t>(c.size(), cap));
        std::memcpy(buffer, c.data(), *received);
        return KAVO_OK;
    }
    // Everything written so far, in one string.
    std::string all_written() const
    {
        std::string all;
        for (const std::string& w : writes) all += w;
        return all;
    }
};

#endif  // KAVO_TESTS_FAKE_PORT_H
