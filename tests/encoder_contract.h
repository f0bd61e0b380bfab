// What every command encoder must do, checked once for all of them.
//
// An encoder is called as (printer_class, buf, capacity, length) with its own
// parameters bound (see `with`). The checks run it on a buffer whose first
// kUsed bytes are taken and that goes on for kSlack bytes past the capacity,
// all of them filled with kFill, and compare the whole buffer afterwards: a
// success appends exactly the command behind the used bytes, a failure
// leaves every byte and the length as they were.
//
// The contract: a class without the required bits is KAVO_E_MODEL_TYPE before
// anything else, even with a null buffer; then a null buffer, a null length,
// a length past the capacity or too little room is KAVO_E_BUFFER; only then
// are the parameters tested (KAVO_E_PARAM).
//
// The contract is one parametrised test, EncoderContract.Holds: a suite
// states its table of calls as ContractCase rows and instantiates the test
// over them (INSTANTIATE_TEST_SUITE_P with contract_test_name). Each test
// program includes this header once, from its one source file.
#ifndef KAVO_TESTS_ENCODER_CONTRACT_H
#define KAVO_TESTS_ENCODER_CONTRACT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "bytes.h"
#include "encoders/encoder.h"

namespace encoder_contract {

using test_bytes::Bytes;
using test_bytes::cat;
using test_bytes::hex;
using test_bytes::same_bytes;
using Encoder = std::function<int32_t(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length)>;

constexpr uint8_t kFill = 0xA5;  // what the buffer holds before the call
constexpr uint32_t kUsed = 3;    // bytes already used when the encoder runs
constexpr uint32_t kSlack = 8;   // bytes past the capacity, which must never be written
constexpr uint32_t kAmple = 64;  // free room beyond what a command asks for

// An encoder with its command parameters bound, leaving the class and the
// output buffer open: with(encode_feed_dots, 600).
template <typename F, typename... Args>
Encoder with(F fn, Args... args)
{
    return [=](uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length) -> int32_t {
        return fn(printer_class, args..., buf, capacity, length);
    };
}

// ---- Runner -----------------------------------------------------------------------

struct Outcome {
    int32_t result;
    uint32_t length;
    Bytes buffer;  // all of it, the bytes past the capacity included
};

// Calls `call` on `size` bytes of kFill with the given capacity and length.
inline Outcome call_on(const Encoder& call, uint32_t printer_class, size_t size, uint32_t capacity, uint32_t length)
{
    Outcome out{0, length, Bytes(size, kFill)};
    out.result = call(printer_class, out.buffer.data(), capacity, &out.length);
    return out;
}

// The usual call: kUsed bytes taken, `room` bytes free, kSlack past the capacity.
inline Outcome run(const Encoder& call, uint32_t printer_class, uint32_t room)
{
    return call_on(call, printer_class, kUsed + room + kSlack, kUsed + room, kUsed);
}

// A call that must have failed with `result`, writing nothing and leaving
// the length at `length`.
inline void expect_untouched(const Outcome& r, int32_t result, uint32_t length)
{
    EXPECT_EQ(r.result, result);
    EXPECT_EQ(r.length, length);
    EXPECT_TRUE(same_bytes(r.buffer, Bytes(r.buffer.size(), kFill))) << "a failed call wrote into the buffer";
}

// Runs `call` with `room` bytes free. On success the bytes behind the used
// ones must be `expected`, the length must have advanced by their count and
// nothing else may have changed; on failure nothing may have changed.
inline void expect_encode(const Encoder& call, uint32_t printer_class, uint32_t room, int32_t result,
                          const Bytes& expected)
{
    Outcome r = run(call, printer_class, room);
    if (result != KAVO_OK) {
        expect_untouched(r, result, kUsed);
        return;
    }
    EXPECT_EQ(r.result, KAVO_OK);
    EXPECT_EQ(r.length, kUsed + expected.size());
    Bytes want(r.buffer.size(), kFill);
    if (kUsed + expected.size() > want.size()) {
        ADD_FAILURE() << expected.size() << " expected bytes in a room of " << room;
        return;
    }
    std::copy(expected.begin(), expected.end(), want.begin() + kUsed);
    EXPECT_TRUE(same_bytes(r.buffer, want));
}

// ---- Contract checks --------------------------------------------------------------

// What a call must give: the class it runs with, its result with exactly
// `room` bytes free, the bytes it appends on success, and the class bits
// without which it is refused.
struct Expect {
    uint32_t printer_class;
    int32_t result;
    Bytes bytes;
    uint32_t room;
    uint32_t required = CLASS_ESCPOS;
};

// A call that appends `bytes` and asks for just their room.
inline Expect appends(const Bytes& bytes, uint32_t printer_class = CLASS_ESCPOS, uint32_t required = CLASS_ESCPOS)
{
    return {printer_class, KAVO_OK, bytes, static_cast<uint32_t>(bytes.size()), required};
}

// A call refused for its parameters that asks for `room` bytes.
inline Expect refuses(uint32_t room, uint32_t printer_class = CLASS_ESCPOS)
{
    return {printer_class, KAVO_E_PARAM, {}, room};
}

// The result of a buffer fault: the class is tested first.
inline int32_t buffer_fault_result(const Expect& e)
{
    return e.result == KAVO_E_MODEL_TYPE ? KAVO_E_MODEL_TYPE : KAVO_E_BUFFER;
}

// More room than the command needs changes nothing.
inline void expect_ample_room(const Encoder& call, const Expect& e)
{
    SCOPED_TRACE("ample room");
    expect_encode(call, e.printer_class, e.room + kAmple, e.result, e.bytes);
}

// Exactly the room asked for: when that is the command's size, the length
// ends at the capacity.
inline void expect_exact_room(const Encoder& call, const Expect& e)
{
    SCOPED_TRACE("exact room");
    expect_encode(call, e.printer_class, e.room, e.result, e.bytes);
}

// One byte less is KAVO_E_BUFFER with nothing written, also for a refused
// parameter: the room is checked first.
inline void expect_one_byte_short(const Encoder& call, const Expect& e)
{
    SCOPED_TRACE("one byte short");
    ASSERT_GT(e.room, 0u);
    expect_encode(call, e.printer_class, e.room - 1, buffer_fault_result(e), {});
}

// A class without the required bits is KAVO_E_MODEL_TYPE before the buffer is
// looked at. Tried: no bits, every other bit, the call's own class and its
// model with every flag, all without the required bits, label classes, and
// the caller's `also`.
inline void expect_gate(const Encoder& call, const Expect& e, const std::vector<uint32_t>& also = {})
{
    std::vector<uint32_t> classes = {0u,
                                     ~0u,
                                     e.printer_class,
                                     e.printer_class | 0xFFFFu,
                                     CLASS_LABEL | CLASS_ALT_COMMANDS,
                                     CLASS_LABEL | CLASS_BOARD_COMMANDS};
    classes.insert(classes.end(), also.begin(), also.end());
    for (uint32_t printer_class : classes) {
        printer_class &= ~e.required;
        SCOPED_TRACE(::testing::Message() << "class 0x" << std::hex << printer_class);
        uint32_t length = kUsed;
        EXPECT_EQ(call(printer_class, nullptr, 0, nullptr), KAVO_E_MODEL_TYPE);
        EXPECT_EQ(call(printer_class, nullptr, 0, &length), KAVO_E_MODEL_TYPE);
        EXPECT_EQ(call(printer_class, nullptr, kUsed + e.room, nullptr), KAVO_E_MODEL_TYPE);
        EXPECT_EQ(length, kUsed);
        expect_encode(call, printer_class, e.room, KAVO_E_MODEL_TYPE, {});
    }
}

// A null buffer (even with the largest capacity), a null length, or a length
// already past the capacity is KAVO_E_BUFFER with nothing written, also for a
// refused parameter.
inline void expect_buffer_faults(const Encoder& call, const Expect& e)
{
    SCOPED_TRACE("buffer faults");
    const int32_t fault = buffer_fault_result(e);
    const uint32_t capacity = kUsed + e.room;
    uint32_t length = kUsed;
    EXPECT_EQ(call(e.printer_class, nullptr, UINT32_MAX, &length), fault);
    EXPECT_EQ(call(e.printer_class, nullptr, capacity, &length), fault);
    EXPECT_EQ(length, kUsed);

    Bytes buffer(capacity + kSlack, kFill);
    EXPECT_EQ(call(e.printer_class, buffer.data(), capacity, nullptr), fault);
    EXPECT_TRUE(same_bytes(buffer, Bytes(buffer.size(), kFill)));

    // Such a length must not wrap into a huge free room; the buffer goes on
    // behind it so that a write there shows.
    for (uint32_t cap : {0u, capacity}) {
        SCOPED_TRACE(::testing::Message() << "length " << cap + 1 << " in a capacity of " << cap);
        expect_untouched(call_on(call, e.printer_class, cap + 1 + e.room + kSlack, cap, cap + 1), fault, cap + 1);
    }
}

// The whole contract for one call.
inline void expect_contract(const Encoder& call, const Expect& e, const std::vector<uint32_t>& also = {})
{
    expect_exact_room(call, e);
    expect_ample_room(call, e);
    expect_one_byte_short(call, e);
    expect_gate(call, e, also);
    expect_buffer_faults(call, e);
}

// ---- The contract as a parametrised test -------------------------------------------

// One row of a suite's table: a named call, what it must give, and further
// classes for the gate to try.
struct ContractCase {
    std::string name;
    Encoder call;
    Expect expect;
    std::vector<uint32_t> also;
};

// gtest prints a failing row's parameter with this: its name.
inline void PrintTo(const ContractCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

// The test name of a row: its index, then its name with every character but
// letters and digits as '_' (the index keeps "ESC $" and "ESC !" apart).
inline std::string contract_test_name(const ::testing::TestParamInfo<ContractCase>& info)
{
    std::string name = std::to_string(info.index) + "_";
    for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

// A suite's own rows as contract rows: every row has a name and a call, and
// `expect_of` says what it must give.
template <typename Rows, typename ExpectOf>
std::vector<ContractCase> contract_cases(const Rows& rows, ExpectOf expect_of, const std::vector<uint32_t>& also = {})
{
    std::vector<ContractCase> cases;
    for (const auto& row : rows) cases.push_back({row.name, row.call, expect_of(row), also});
    return cases;
}

// A call refused for its parameters once it has the `room` it asks for.
struct Refusal {
    const char* name;
    Encoder call;
    uint32_t room;
};

inline Expect refusal_expect(const Refusal& r) { return refuses(r.room); }

// A one-byte parameter: each accepted value is written unchanged after the
// command's two bytes, each refused one is KAVO_E_PARAM once the room for
// the three bytes is there.
struct ByteParam {
    const char* name;
    int32_t (*fn)(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
    uint8_t c1, c2;
    Bytes accepted, refused;
};

// One contract row for every accepted and every refused value of `params`.
inline std::vector<ContractCase> byte_param_cases(const std::vector<ByteParam>& params, uint32_t printer_class)
{
    std::vector<ContractCase> cases;
    for (const ByteParam& p : params) {
        auto row = [&](const char* kind, uint8_t n, const Expect& e) {
            cases.push_back({std::string(p.name) + " " + kind + " " + std::to_string(n), with(p.fn, n), e, {}});
        };
        for (uint8_t n : p.accepted) row("accepted", n, appends({p.c1, p.c2, n}, printer_class));
        for (uint8_t n : p.refused) row("refused", n, refuses(3, printer_class));
    }
    return cases;
}

class EncoderContract : public ::testing::TestWithParam<ContractCase> {};

// Every row: exact room, ample room, one byte short, the command-set gate and
// the buffer faults.
TEST_P(EncoderContract, Holds)
{
    const ContractCase& c = GetParam();
    expect_contract(c.call, c.expect, c.also);
}

}  // namespace encoder_contract

#endif  // KAVO_TESTS_ENCODER_CONTRACT_H
