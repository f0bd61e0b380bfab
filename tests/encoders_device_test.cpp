// Device, cutter, drawer, real-time and control-board encoders: one table of
// cases, run through the whole encoder contract (bytes or result, room, gate).
#include <gtest/gtest.h>
#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstring>
#include <string>
#include <vector>

#include "encoder_contract.h"
#include "encoders/device.h"

namespace {

using namespace encoder_contract;

// The model id sits in the upper 16 bits, giving 0x01010000, and leaves the lower half to the
// class bits.
constexpr uint32_t kModel = 0x0101u << 16;
constexpr uint32_t kReceipt = kModel | CLASS_ESCPOS | CLASS_STATUS_EOT1;
// Board commands need both the command set and the board bit. The last two rows of the table take
// away one of them at a time and expect KAVO_E_MODEL_TYPE.
constexpr uint32_t kBoard = kReceipt | CLASS_BOARD_COMMANDS;

// Two data bytes go with a pL of 3, since pL also counts the function byte.
const uint8_t kPair[] = {0x01, 0x00};
// Passed whole with pL 5, and with a count of 3 and pL 4 to show that an odd number of data bytes
// is refused even though pL matches it.
const uint8_t kTwoPairs[] = {0x01, 0x00, 0x02, 0x01};
// Also the content of GuardedData, whose size follows from this array.
const uint8_t kAbcd[] = {0x41, 0x42, 0x43, 0x44};
// 0x20 is the lowest data byte the NV write rows accept; 0x1F is refused.
const uint8_t kSpace[] = {0x20};
// The forbidden byte comes last, so a scan that stops one byte early would let it pass.
const uint8_t kLowLast[] = {0x41, 0x42, 0x43, 0x1F};
// One byte more than the 1024 that a single NV write may carry, so the same buffer serves the
// longest accepted write and the first refused one.
const std::vector<uint8_t> kManyA(1025, 0x41);

// Builds the long hex strings. The unit brings its own leading space, as in " 41", so the result
// can be joined directly to the header bytes.
std::string repeat(const char* unit, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i) s += unit;
    return s;
}

// One row of the table. The last two members depend on the result: an accepted call is described
// by its bytes, a failing one by its room.
struct Case {
    std::string name;
    uint32_t cls;
    Encoder call;
    int32_t result;
    std::string bytes;  // appended bytes in hex when the result is KAVO_OK
    uint32_t room = 0;  // the room a failing call asks for: the command's size
};

// The case as the contract sees it.
Expect expect_of(const Case& c)
{
    Bytes bytes = hex(c.bytes);
    // A successful command needs exactly as much room as it has bytes, so those rows leave the
    // room out. "1D 56 00" gives 3, for example.
    uint32_t room = c.result == KAVO_OK ? static_cast<uint32_t>(bytes.size()) : c.room;
    return {c.cls, c.result, bytes, room};
}

// Failing rows state the full size of the command even when an argument is wrong, because a caller
// with too little room gets the buffer error first. Where data follows, the size comes from the
// data count and not from the length parameter: command enable takes 6 + k bytes, so pL 3 with 4
// bytes asks for 10, and an NV write takes 10 + k, so n 5 with 4 bytes asks for 14. A negative
// count adds nothing and leaves 10. Null data does not lower the size: a count of 4 still gives
// 14.
const std::vector<Case>& cases()
{
    // Some encoders change their arguments, and the rows pin that down. Feed and cut turns 0 and 1
    // into 65 and 66, which may also be given directly. A pulse whose off time is shorter than its
    // on time gets the on time for both, so 50 and 20 are written as 32 32. A realtime pulse takes
    // 1 to 8 as it is and divides 101 to 899 by 100, dropping the rest: 199 gives 1 and 250 gives
    // 2. The values 9, 100 and 900 are refused, although 100 / 100 would be 1.
    static const std::vector<Case> table = {
        {"initialize", kReceipt, with(encode_initialize), KAVO_OK, "1B 40"},
        {"partial cut one", kReceipt, with(encode_partial_cut_one), KAVO_OK, "1B 69"},
        {"partial cut three", kReceipt, with(encode_partial_cut_three), KAVO_OK, "1B 6D"},

        {"cut 0", kReceipt, with(encode_cut, 0), KAVO_OK, "1D 56 00"},
        {"cut 1", kReceipt, with(encode_cut, 1), KAVO_OK, "1D 56 01"},
        {"cut 48", kReceipt, with(encode_cut, 48), KAVO_OK, "1D 56 30"},
        {"cut 49", kReceipt, with(encode_cut, 49), KAVO_OK, "1D 56 31"},
        {"cut 2", kReceipt, with(encode_cut, 2), KAVO_E_PARAM, "", 3},
        {"cut 50", kReceipt, with(encode_cut, 50), KAVO_E_PARAM, "", 3},
        {"cut 65", kReceipt, with(encode_cut, 65), KAVO_E_PARAM, "", 3},

        {"feed and cut 0 10", kReceipt, with(encode_feed_and_cut, 0, 10), KAVO_OK, "1D 56 41 0A"},
        {"feed and cut 1 10", kReceipt, with(encode_feed_and_cut, 1, 10), KAVO_OK, "1D 56 42 0A"},
        {"feed and cut 65 0", kReceipt, with(encode_feed_and_cut, 65, 0), KAVO_OK, "1D 56 41 00"},
        {"feed and cut 66 255", kReceipt, with(encode_feed_and_cut, 66, 255), KAVO_OK, "1D 56 42 FF"},
        {"feed and cut 2", kReceipt, with(encode_feed_and_cut, 2, 10), KAVO_E_PARAM, "", 4},
        {"feed and cut 48", kReceipt, with(encode_feed_and_cut, 48, 10), KAVO_E_PARAM, "", 4},
        {"feed and cut 64", kReceipt, with(encode_feed_and_cut, 64, 10), KAVO_E_PARAM, "", 4},
        {"feed and cut 67", kReceipt, with(encode_feed_and_cut, 67, 10), KAVO_E_PARAM, "", 4},

        {"pulse off raised to on", kReceipt, with(encode_generate_pulse, 0, 50, 20), KAVO_OK, "1B 70 00 32 32"},
        {"pulse off kept", kReceipt, with(encode_generate_pulse, 0, 20, 50), KAVO_OK, "1B 70 00 14 32"},
        {"pulse equal times", kReceipt, with(encode_generate_pulse, 48, 5, 5), KAVO_OK, "1B 70 30 05 05"},
        {"pulse pin 49 off 0", kReceipt, with(encode_generate_pulse, 49, 255, 0), KAVO_OK, "1B 70 31 FF FF"},
        {"pulse pin 1", kReceipt, with(encode_generate_pulse, 1, 0, 0), KAVO_OK, "1B 70 01 00 00"},
        {"pulse pin 2", kReceipt, with(encode_generate_pulse, 2, 50, 20), KAVO_E_PARAM, "", 5},
        {"pulse pin 50", kReceipt, with(encode_generate_pulse, 50, 50, 20), KAVO_E_PARAM, "", 5},

        {"realtime pulse t 1", kReceipt, with(encode_realtime_pulse, 0, 1), KAVO_OK, "10 14 01 00 01"},
        {"realtime pulse t 8", kReceipt, with(encode_realtime_pulse, 1, 8), KAVO_OK, "10 14 01 01 08"},
        {"realtime pulse t 101 ms", kReceipt, with(encode_realtime_pulse, 0, 101), KAVO_OK, "10 14 01 00 01"},
        {"realtime pulse t 199 ms", kReceipt, with(encode_realtime_pulse, 0, 199), KAVO_OK, "10 14 01 00 01"},
        {"realtime pulse t 250 ms", kReceipt, with(encode_realtime_pulse, 0, 250), KAVO_OK, "10 14 01 00 02"},
        {"realtime pulse t 899 ms", kReceipt, with(encode_realtime_pulse, 0, 899), KAVO_OK, "10 14 01 00 08"},
        {"realtime pulse pin written as given", kReceipt, with(encode_realtime_pulse, 0xFF, 5), KAVO_OK,
         "10 14 01 FF 05"},
        {"realtime pulse t 0", kReceipt, with(encode_realtime_pulse, 0, 0), KAVO_E_PARAM, "", 5},
        {"realtime pulse t 9", kReceipt, with(encode_realtime_pulse, 0, 9), KAVO_E_PARAM, "", 5},
        {"realtime pulse t 100", kReceipt, with(encode_realtime_pulse, 0, 100), KAVO_E_PARAM, "", 5},
        {"realtime pulse t 900", kReceipt, with(encode_realtime_pulse, 0, 900), KAVO_E_PARAM, "", 5},
        {"realtime pulse t -1", kReceipt, with(encode_realtime_pulse, 0, -1), KAVO_E_PARAM, "", 5},
        {"realtime pulse t min", kReceipt, with(encode_realtime_pulse, 0, INT32_MIN), KAVO_E_PARAM, "", 5},
        {"realtime pulse t max", kReceipt, with(encode_realtime_pulse, 0, INT32_MAX), KAVO_E_PARAM, "", 5},

        {"power off", kReceipt, with(encode_power_off), KAVO_OK, "10 14 02 01 08"},
        {"specified status 1", kReceipt, with(encode_request_specified_status, 1), KAVO_OK, "10 14 07 01"},
        {"specified status 5", kReceipt, with(encode_request_specified_status, 5), KAVO_OK, "10 14 07 05"},
        {"specified status 0", kReceipt, with(encode_request_specified_status, 0), KAVO_E_PARAM, "", 4},
        {"specified status 2", kReceipt, with(encode_request_specified_status, 2), KAVO_E_PARAM, "", 4},
        {"specified status 6", kReceipt, with(encode_request_specified_status, 6), KAVO_E_PARAM, "", 4},
        {"clear buffers", kReceipt, with(encode_realtime_clear_buffers), KAVO_OK, "10 14 08 01 03 14 01 06 02 08"},
        {"realtime request 1", kReceipt, with(encode_realtime_request, 1), KAVO_OK, "10 05 01"},
        {"realtime request 2", kReceipt, with(encode_realtime_request, 2), KAVO_OK, "10 05 02"},
        {"realtime request 0", kReceipt, with(encode_realtime_request, 0), KAVO_E_PARAM, "", 3},
        {"realtime request 3", kReceipt, with(encode_realtime_request, 3), KAVO_E_PARAM, "", 3},

        {"beep 0", kReceipt, with(encode_beep, 0, 1, 2), KAVO_OK, "1B 28 41 05 00 61 64 00 01 02"},
        {"beep 63", kReceipt, with(encode_beep, 63, 255, 255), KAVO_OK, "1B 28 41 05 00 61 64 3F FF FF"},
        {"beep 64", kReceipt, with(encode_beep, 64, 1, 2), KAVO_E_PARAM, "", 10},
        {"beep 255", kReceipt, with(encode_beep, 255, 1, 2), KAVO_E_PARAM, "", 10},
        {"peripheral 1", kReceipt, with(encode_select_peripheral, 1), KAVO_OK, "1B 3D 01"},
        {"peripheral 3", kReceipt, with(encode_select_peripheral, 3), KAVO_OK, "1B 3D 03"},
        {"peripheral 0", kReceipt, with(encode_select_peripheral, 0), KAVO_E_PARAM, "", 3},
        {"peripheral 4", kReceipt, with(encode_select_peripheral, 4), KAVO_E_PARAM, "", 3},

        {"test print 0 1", kReceipt, with(encode_test_print, 0, 1), KAVO_OK, "1D 28 41 02 00 00 01"},
        {"test print 2 3", kReceipt, with(encode_test_print, 2, 3), KAVO_OK, "1D 28 41 02 00 02 03"},
        {"test print 48 49", kReceipt, with(encode_test_print, 48, 49), KAVO_OK, "1D 28 41 02 00 30 31"},
        {"test print 50 51", kReceipt, with(encode_test_print, 50, 51), KAVO_OK, "1D 28 41 02 00 32 33"},
        {"test print n 3", kReceipt, with(encode_test_print, 3, 1), KAVO_E_PARAM, "", 7},
        {"test print n 47", kReceipt, with(encode_test_print, 47, 1), KAVO_E_PARAM, "", 7},
        {"test print n 51", kReceipt, with(encode_test_print, 51, 1), KAVO_E_PARAM, "", 7},
        {"test print m 0", kReceipt, with(encode_test_print, 0, 0), KAVO_E_PARAM, "", 7},
        {"test print m 4", kReceipt, with(encode_test_print, 0, 4), KAVO_E_PARAM, "", 7},
        {"test print m 48", kReceipt, with(encode_test_print, 0, 48), KAVO_E_PARAM, "", 7},
        {"test print m 52", kReceipt, with(encode_test_print, 0, 52), KAVO_E_PARAM, "", 7},

        // pL counts the function byte and the data: the data count must be pL - 1.
        {"command enable pL 3", kReceipt, with(encode_realtime_command_enable, 3, kPair, 2), KAVO_OK,
         "1D 28 44 03 00 14 01 00"},
        {"command enable pL 5", kReceipt, with(encode_realtime_command_enable, 5, kTwoPairs, 4), KAVO_OK,
         "1D 28 44 05 00 14 01 00 02 01"},
        {"command enable pL 4", kReceipt, with(encode_realtime_command_enable, 4, kTwoPairs, 3), KAVO_E_PARAM, "", 9},
        {"command enable pL 1", kReceipt, with(encode_realtime_command_enable, 1, kPair, 0), KAVO_E_PARAM, "", 6},
        {"command enable pL 3 with 4 bytes", kReceipt, with(encode_realtime_command_enable, 3, kTwoPairs, 4),
         KAVO_E_PARAM, "", 10},
        {"command enable pL 5 with 2 bytes", kReceipt, with(encode_realtime_command_enable, 5, kPair, 2), KAVO_E_PARAM,
         "", 8},
        {"command enable pL 3 with no bytes", kReceipt, with(encode_realtime_command_enable, 3, kPair, 0), KAVO_E_PARAM,
         "", 6},
        {"command enable null data", kReceipt, with(encode_realtime_command_enable, 3, nullptr, 2), KAVO_E_PARAM, "",
         8},

        {"control mode 0", kReceipt, with(encode_print_control_mode, 0), KAVO_OK, "1D 28 4B 02 00 30 00"},
        {"control mode 4", kReceipt, with(encode_print_control_mode, 4), KAVO_OK, "1D 28 4B 02 00 30 04"},
        {"control mode 48", kReceipt, with(encode_print_control_mode, 48), KAVO_OK, "1D 28 4B 02 00 30 30"},
        {"control mode 52", kReceipt, with(encode_print_control_mode, 52), KAVO_OK, "1D 28 4B 02 00 30 34"},
        {"control mode 5", kReceipt, with(encode_print_control_mode, 5), KAVO_E_PARAM, "", 7},
        {"control mode 47", kReceipt, with(encode_print_control_mode, 47), KAVO_E_PARAM, "", 7},
        {"control mode 53", kReceipt, with(encode_print_control_mode, 53), KAVO_E_PARAM, "", 7},
        {"density 0", kReceipt, with(encode_print_density, 0), KAVO_OK, "1D 28 4B 02 00 31 00"},
        {"density 255", kReceipt, with(encode_print_density, 255), KAVO_OK, "1D 28 4B 02 00 31 FF"},
        {"head division 0", kReceipt, with(encode_head_division, 0), KAVO_OK, "1D 28 4B 02 00 61 00"},
        {"head division 4", kReceipt, with(encode_head_division, 4), KAVO_OK, "1D 28 4B 02 00 61 04"},
        {"head division 48", kReceipt, with(encode_head_division, 48), KAVO_OK, "1D 28 4B 02 00 61 30"},
        {"head division 52", kReceipt, with(encode_head_division, 52), KAVO_OK, "1D 28 4B 02 00 61 34"},
        {"head division 128", kReceipt, with(encode_head_division, 128), KAVO_OK, "1D 28 4B 02 00 61 80"},
        {"head division 5", kReceipt, with(encode_head_division, 5), KAVO_E_PARAM, "", 7},
        {"head division 47", kReceipt, with(encode_head_division, 47), KAVO_E_PARAM, "", 7},
        {"head division 53", kReceipt, with(encode_head_division, 53), KAVO_E_PARAM, "", 7},
        {"head division 127", kReceipt, with(encode_head_division, 127), KAVO_E_PARAM, "", 7},
        {"head division 129", kReceipt, with(encode_head_division, 129), KAVO_E_PARAM, "", 7},

        {"speed 0", kReceipt, with(encode_print_speed, 0), KAVO_OK, "1D 45 00"},
        {"speed 255", kReceipt, with(encode_print_speed, 255), KAVO_OK, "1D 45 FF"},
        {"motion units", kReceipt, with(encode_motion_units, 180, 90), KAVO_OK, "1D 50 B4 5A"},
        {"unidirectional", kReceipt, with(encode_unidirectional, 1), KAVO_OK, "1B 55 01"},
        {"return home", kReceipt, with(encode_return_home), KAVO_OK, "1B 3C"},
        {"macro define", kReceipt, with(encode_macro_define), KAVO_OK, "1D 3A"},
        {"macro execute 1 0 0", kReceipt, with(encode_macro_execute, 1, 0, 0), KAVO_OK, "1D 5E 01 00 00"},
        {"macro execute 255 255 1", kReceipt, with(encode_macro_execute, 255, 255, 1), KAVO_OK, "1D 5E FF FF 01"},
        {"macro execute r 0", kReceipt, with(encode_macro_execute, 0, 0, 0), KAVO_E_PARAM, "", 5},
        {"macro execute m 2", kReceipt, with(encode_macro_execute, 1, 0, 2), KAVO_E_PARAM, "", 5},
        {"printer id 1", kReceipt, with(encode_request_printer_id, 1), KAVO_OK, "1D 49 01"},
        {"printer id 3", kReceipt, with(encode_request_printer_id, 3), KAVO_OK, "1D 49 03"},
        {"printer id 49", kReceipt, with(encode_request_printer_id, 49), KAVO_OK, "1D 49 31"},
        {"printer id 51", kReceipt, with(encode_request_printer_id, 51), KAVO_OK, "1D 49 33"},
        {"printer id 0", kReceipt, with(encode_request_printer_id, 0), KAVO_E_PARAM, "", 3},
        {"printer id 4", kReceipt, with(encode_request_printer_id, 4), KAVO_E_PARAM, "", 3},
        {"printer id 48", kReceipt, with(encode_request_printer_id, 48), KAVO_E_PARAM, "", 3},
        {"printer id 52", kReceipt, with(encode_request_printer_id, 52), KAVO_E_PARAM, "", 3},

        {"nv write abcd at 258", kReceipt, with(encode_write_nv_user_memory, 258, 4, kAbcd, 4), KAVO_OK,
         "1C 67 31 00 02 01 00 00 04 00 41 42 43 44"},
        {"nv write address unlimited", kReceipt, with(encode_write_nv_user_memory, -1, 1, kSpace, 1), KAVO_OK,
         "1C 67 31 00 FF FF FF FF 01 00 20"},
        {"nv write four address bytes", kReceipt, with(encode_write_nv_user_memory, 0x12345678, 1, kSpace, 1), KAVO_OK,
         "1C 67 31 00 78 56 34 12 01 00 20"},
        {"nv write 1024 bytes", kReceipt, with(encode_write_nv_user_memory, 0, 1024, kManyA.data(), 1024), KAVO_OK,
         "1C 67 31 00 00 00 00 00 00 04" + repeat(" 41", 1024)},
        {"nv write 1025 bytes", kReceipt, with(encode_write_nv_user_memory, 0, 1025, kManyA.data(), 1025), KAVO_E_PARAM,
         "", 1035},
        {"nv write byte 1F", kReceipt, with(encode_write_nv_user_memory, 258, 4, kLowLast, 4), KAVO_E_PARAM, "", 14},
        {"nv write n 5 with 4 bytes", kReceipt, with(encode_write_nv_user_memory, 258, 5, kAbcd, 4), KAVO_E_PARAM, "",
         14},
        {"nv write n 3 with 4 bytes", kReceipt, with(encode_write_nv_user_memory, 258, 3, kAbcd, 4), KAVO_E_PARAM, "",
         14},
        {"nv write n 0", kReceipt, with(encode_write_nv_user_memory, 258, 0, kAbcd, 0), KAVO_E_PARAM, "", 10},
        {"nv write count -1", kReceipt, with(encode_write_nv_user_memory, 258, 4, kAbcd, -1), KAVO_E_PARAM, "", 10},
        {"nv write n and count -5", kReceipt, with(encode_write_nv_user_memory, 258, -5, kAbcd, -5), KAVO_E_PARAM, "",
         10},
        {"nv write n and count -10", kReceipt, with(encode_write_nv_user_memory, 258, -10, kAbcd, -10), KAVO_E_PARAM,
         "", 10},
        {"nv write count min", kReceipt, with(encode_write_nv_user_memory, 258, 4, kAbcd, INT32_MIN), KAVO_E_PARAM, "",
         10},
        {"nv write null data", kReceipt, with(encode_write_nv_user_memory, 258, 4, nullptr, 4), KAVO_E_PARAM, "", 14},

        {"nv read 1023 80", kReceipt, with(encode_read_nv_user_memory, 1023, 80), KAVO_OK,
         "1C 67 32 00 FF 03 00 00 50 00"},
        {"nv read 0 1", kReceipt, with(encode_read_nv_user_memory, 0, 1), KAVO_OK, "1C 67 32 00 00 00 00 00 01 00"},
        {"nv read address 1024", kReceipt, with(encode_read_nv_user_memory, 1024, 80), KAVO_E_PARAM, "", 10},
        {"nv read address -1", kReceipt, with(encode_read_nv_user_memory, -1, 80), KAVO_E_PARAM, "", 10},
        {"nv read n 81", kReceipt, with(encode_read_nv_user_memory, 1023, 81), KAVO_E_PARAM, "", 10},
        {"nv read n 0", kReceipt, with(encode_read_nv_user_memory, 0, 0), KAVO_E_PARAM, "", 10},

        {"board 1", kBoard, with(encode_board_command, 1), KAVO_OK, "1E 1E 1E"},
        {"board 2", kBoard, with(encode_board_command, 2), KAVO_OK, "1E 04 10"},
        {"board 0", kBoard, with(encode_board_command, 0), KAVO_E_PARAM, "", 3},
        {"board 3", kBoard, with(encode_board_command, 3), KAVO_E_PARAM, "", 3},
        {"board -1", kBoard, with(encode_board_command, -1), KAVO_E_PARAM, "", 3},
        {"board without board bit", kReceipt, with(encode_board_command, 1), KAVO_E_MODEL_TYPE, "", 3},
        {"board bit without command set", kModel | CLASS_BOARD_COMMANDS, with(encode_board_command, 1),
         KAVO_E_MODEL_TYPE, "", 3},
    };
    // The rows hold raw pointers to the byte arrays above, so those must stay at namespace scope.
    // The table itself is static: it is built on the first call, and the returned reference stays
    // valid after that.
    return table;
}

// Rows are written in the shorter Case form, and expect_of supplies what the contract has to
// compare. A new encoder therefore needs only new rows, not a new test.
INSTANTIATE_TEST_SUITE_P(DeviceEncoders, EncoderContract, ::testing::ValuesIn(contract_cases(cases(), expect_of)),
                         contract_test_name);

// Four data bytes that end where an unreadable page begins, so that reading one byte more faults.
class GuardedData {
  public:
#if defined(_WIN32)
    // Maps two neighbouring pages, closes the second and puts the bytes at the very end of the
    // first. If any step fails, data_ stays null, and the test stops there instead of running
    // without its guard.
    GuardedData()
    {
        SYSTEM_INFO system;
        // Protection applies to whole pages, so the end of the data must fall on a page boundary,
        // and the page size has to be asked for.
        GetSystemInfo(&system);
        page_ = system.dwPageSize;
        // Both pages come from one allocation, which guarantees that the second directly follows
        // the first.
        void* p = VirtualAlloc(nullptr, 2 * page_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (p == nullptr) return;
        base_ = static_cast<uint8_t*>(p);
        // VirtualProtect fails without a place to store the old protection, so this is needed
        // although it is not read afterwards.
        DWORD previous;
        // base_ is already set here, so the destructor still frees the pages after this early
        // return.
        if (!VirtualProtect(base_ + page_, page_, PAGE_NOACCESS, &previous)) return;
        // With pages of 4096 bytes the data fills offsets 4092 to 4095, and data()[4] would be
        // offset 4096, the first byte that cannot be read.
        std::memcpy(base_ + page_ - sizeof kAbcd, kAbcd, sizeof kAbcd);
        // Set last, so a pointer that is not null means that both the guard page and the data are
        // in place.
        data_ = base_ + page_ - sizeof kAbcd;
    }
    ~GuardedData()
    {
        // MEM_RELEASE frees the whole allocation and requires a size of 0 and the address that
        // VirtualAlloc returned, so base_ is used here and not data_.
        if (base_ != nullptr) VirtualFree(base_, 0, MEM_RELEASE);
    }
#else
    // Takes the same steps as the Windows constructor and has the same outcome on failure: a null
    // data_.
    GuardedData()
    {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // An anonymous mapping has no file behind it, hence the descriptor of -1 and the offset of
        // 0.
        void* p = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // mmap reports failure with MAP_FAILED, which is not a null pointer. Returning before
        // base_ is set keeps the destructor from unmapping that value.
        if (p == MAP_FAILED) return;
        base_ = static_cast<uint8_t*>(p);
        // The mapping already belongs to base_, so it is released even when the guard cannot be
        // set up.
        if (mprotect(base_ + page_, page_, PROT_NONE) != 0) return;
        std::memcpy(base_ + page_ - sizeof kAbcd, kAbcd, sizeof kAbcd);
        data_ = base_ + page_ - sizeof kAbcd;
    }
    ~GuardedData()
    {
        // munmap needs the length as well as the address, so page_ has to keep its value for the
        // life of the object.
        if (base_ != nullptr) munmap(base_, 2 * page_);
    }
#endif
    // Null unless the constructor finished, so check it before use. The four bytes belong to this
    // object and go away with it.
    const uint8_t* data() const { return data_; }

  private:
    size_t page_ = 0;
    // Start of both pages, and what the destructor releases. It stays null when nothing was
    // mapped.
    uint8_t* base_ = nullptr;
    const uint8_t* data_ = nullptr;
};

// A count that does not describe the caller's data must be refused before the data is scanned: the room
// here is large enough for the claimed count while the data holds four bytes, so a scan would fault.
TEST(DeviceEncoders, NvWriteRefusesAMisdescribedCountWithoutReadingTheData)
{
    GuardedData guarded;
    // Without the guard page an overread could go unnoticed, so the test must not go on.
    ASSERT_NE(guarded.data(), nullptr);
    // n is the length written into the command, and k is the number of bytes the caller claims to
    // pass. A valid call has both equal and between 1 and 1024.
    struct Count {
        const char* name;
        int32_t n;
        int32_t k;
    };
    // No single check catches all four rows. Where n and k are equal, only the limit of 1024 can
    // refuse them; with 4 and 1024 the count is within the limit, so only the comparison of the
    // two can.
    const Count counts[] = {
        {"count above n", 4, INT32_MAX},
        {"count and n above 1024", INT32_MAX, INT32_MAX},
        {"count above n in range", 4, 1024},
        {"n and count equal but above 1024", 2000, 2000},
    };
    for (const Count& c : counts) {
        SCOPED_TRACE(c.name);
        // Much smaller than the capacity claimed below, which does no harm as long as the call is
        // refused before it writes.
        uint8_t buf[16];
        std::memset(buf, kFill, sizeof buf);
        uint32_t length = 0;
        // UINT32_MAX as the capacity lets even the largest row through the room check: 10 +
        // 2147483647 = 2147483657 is still below 4294967295. The refusal must therefore come from
        // the checks on n and k, and it has to come before the scan for bytes below 0x20, which
        // would run into the closed page.
        EXPECT_EQ(encode_write_nv_user_memory(kReceipt, 0, c.n, guarded.data(), c.k, buf, UINT32_MAX, &length),
                  KAVO_E_PARAM);
        EXPECT_EQ(length, 0u);
        // A header written before the refusal would show up here, even with the length still at 0.
        for (uint8_t b : buf) EXPECT_EQ(b, kFill);
    }
}

// Sizes come from 32-bit counts without wrapping: a huge count is short of room, not a small command.
TEST(DeviceEncoders, NvWriteSizeOfAHugeCountIsNotWrapped)
{
    uint8_t buf[64];
    uint32_t length = 0;
    // n and k agree, so what fails first is the room: 2147483657 bytes are needed and 64 are
    // there. In signed 32-bit arithmetic that sum would overflow. KAVO_E_BUFFER, not KAVO_E_PARAM,
    // also shows that the room is checked before the limit of 1024.
    EXPECT_EQ(encode_write_nv_user_memory(kReceipt, 0, INT32_MAX, kManyA.data(), INT32_MAX, buf, sizeof buf, &length),
              KAVO_E_BUFFER);
    // A failed call must leave the length alone, so the caller can go on appending at the same
    // place.
    EXPECT_EQ(length, 0u);
}

}  // namespace
