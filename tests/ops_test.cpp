// PrinterHelper operations: the operation frame (reserve, gate, one encoder),
// every single-command operation, the page-mode flag, the command-set switch,
// the raw append, print text, print raw and the character sets.
#include "printer/ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bytes.h"
#include "encoders/encoder.h"
#include "printer/frame.h"
#include "printer/phelper.h"

namespace {

using test_bytes::Bytes;
using test_bytes::cat;
using test_bytes::hex;
using test_bytes::same_bytes;

constexpr uint32_t kJaxo = 0x1001;     // page mode
constexpr uint32_t kBexo = 0x1011;     // no page mode
constexpr uint32_t kWendo = 0x1102;    // page mode, line feed after page-mode text
constexpr uint32_t kKorvi = 0x1541;    // control board
constexpr uint32_t kGurin = 0x3102;    // label language only
constexpr uint32_t kUnknown = 0x7777;  // not in the catalogue: no ModelInfo

// A growable PrinterHelper of a model, as a handle has.
struct Helper {
    // A constructor cannot use the fatal ASSERT macros. The member initializer has already set p
    // to null, so after a failed creation the destructor has nothing to release.
    explicit Helper(uint32_t model_id) { EXPECT_EQ(phelper_create(&p, model_id), KAVO_OK); }
    ~Helper()
    {
        if (p != nullptr) phelper_destroy(p);
    }
    // Copying is ruled out because two objects would destroy the same PrinterHelper.
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    // Returns the bytes from an offset up to the length, so a test can pass the earlier length and
    // see just what an operation appended.
    Bytes job(uint32_t from = 0) const { return Bytes(p->data + from, p->data + p->length); }
    // Fills the buffer with queued bytes up to `free` bytes before its end.
    void leave_free(uint32_t free)
    {
        // free must not be larger than the capacity, since the subtraction is unsigned. With a
        // capacity of 256 and 31 free, 225 bytes are filled. The filler is non-zero, so it differs
        // from cleared memory.
        std::memset(p->data, 0x5A, p->capacity - free);
        p->length = p->capacity - free;
    }
    PrinterHelper* p = nullptr;
};

// A PrinterHelper over a caller's zeroed buffer of `room` free bytes behind
// kQueued queued ones.
constexpr uint32_t kQueued = 3;
struct Fixed {
    // The helper is told of kQueued + room bytes, but the vector holds 8 more. They stay zero and
    // are part of the comparison in expect_untouched, so a write past the capacity shows up.
    Fixed(uint32_t model_id, uint32_t room) : buffer(kQueued + room + 8, 0)
    {
        p = phelper_create_on_buffer(model_id, buffer.data(), kQueued + room);
        EXPECT_NE(p, nullptr);
        std::memset(buffer.data(), 0x5A, kQueued);
        p->length = kQueued;
        // The snapshot comes last, after the queued bytes are in place, so it is the state an
        // operation starts from. Later changes to flags or the class live in the helper and do not
        // affect it.
        before = buffer;
    }
    ~Fixed()
    {
        // Runs before the members are destroyed, so the buffer still exists while its helper is
        // released.
        if (p != nullptr) phelper_destroy(p);
    }
    Fixed(const Fixed&) = delete;
    Fixed& operator=(const Fixed&) = delete;
    // Leaves out the queued bytes, which stand for an earlier request that is still waiting.
    Bytes job() const { return Bytes(buffer.begin() + kQueued, buffer.begin() + p->length); }
    // A failure must leave every byte and the length as they were.
    void expect_untouched() const
    {
        // Both checks are needed: the length alone would miss bytes written behind it, and the
        // bytes alone would miss a length that was moved.
        EXPECT_EQ(p->length, kQueued);
        EXPECT_TRUE(same_bytes(buffer, before));
    }
    Bytes buffer;
    Bytes before;
    PrinterHelper* p = nullptr;
};

// Sets the flag alone and appends no command, so the length and bytes a test measures are those of
// its operation. It is also used as the prepare step of a table row.
void in_page_mode(PrinterHelper* p) { p->in_page_mode = 1; }

// ---- Single-command operations ----------------------------------------------------

struct Single {
    const char* name;
    std::function<int32_t(PrinterHelper*)> op;
    const char* command;
    bool gated = false;
    uint32_t model = kBexo;  // a model without page mode: only the gated ones need it
    // Runs on the new helper before the operation. Leaving page mode needs it, because outside
    // page mode that operation succeeds without sending anything.
    std::function<void(PrinterHelper*)> prepare = nullptr;
};

// Six bytes because the definition in the table covers one character, 3 bytes high and 2 columns
// wide.
const uint8_t kUserChars[6] = {1, 2, 3, 4, 5, 6};
// The line takes the first 11 bytes and the rectangle the first 13. The length in their commands
// is one more, 0C and 0E, as it counts the function byte 30 or 31 too.
const uint8_t kShape[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
const uint8_t kStops[2] = {8, 16};
const uint8_t kEnable[2] = {1, 2};

// Several rows pick arguments that show a conversion. A feed of 600 dots exceeds one byte and is
// split into 255 + 255 + 90, three ESC J commands. A position of 300 is hex 012C and goes out low
// byte first as 2C 01. Negative distances use two's complement, so -1 is FF FF and -32768 is 00
// 80. The pulse time 899 becomes 08, which drops the part below 100.
std::vector<Single> single_commands()
{
    // clang-format off
    return {
        {"line_feed", [](PrinterHelper* p) { return phelper_line_feed(p); }, "0A"},
        {"print_and_return_standard", [](PrinterHelper* p) { return phelper_print_and_return_standard(p); }, "0C"},
        {"next_label", [](PrinterHelper* p) { return phelper_next_label(p); }, "1D 0C"},
        {"print_page_data", [](PrinterHelper* p) { return phelper_print_page_data(p); }, "1B 0C", true, kJaxo},
        {"feed_dots(600)", [](PrinterHelper* p) { return phelper_feed_dots(p, 600); }, "1B 4A FF 1B 4A FF 1B 4A 5A"},
        {"feed_lines(3)", [](PrinterHelper* p) { return phelper_feed_lines(p, 3); }, "1B 64 03"},
        {"default_line_spacing", [](PrinterHelper* p) { return phelper_default_line_spacing(p); }, "1B 32"},
        {"set_line_spacing(30)", [](PrinterHelper* p) { return phelper_set_line_spacing(p, 30); }, "1B 33 1E"},
        {"cancel_page_data", [](PrinterHelper* p) { return phelper_cancel_page_data(p); }, "18", true, kJaxo},
        {"tab", [](PrinterHelper* p) { return phelper_tab(p); }, "09"},
        {"set_char_spacing(2)", [](PrinterHelper* p) { return phelper_set_char_spacing(p, 2); }, "1B 20 02"},
        {"set_print_modes(0x38)", [](PrinterHelper* p) { return phelper_set_print_modes(p, 0x38); }, "1B 21 38"},
        {"select_user_chars(1)", [](PrinterHelper* p) { return phelper_select_user_chars(p, 1); }, "1B 25 01"},
        {"define_user_chars(A, A, 2)", [](PrinterHelper* p) { return phelper_define_user_chars(p, 65, 65, 2, kUserChars, 6); }, "1B 26 03 41 41 02 01 02 03 04 05 06"},
        {"set_bold(1)", [](PrinterHelper* p) { return phelper_set_bold(p, 1); }, "1B 45 01"},
        {"cancel_user_char(A)", [](PrinterHelper* p) { return phelper_cancel_user_char(p, 65); }, "1B 3F 41"},
        {"set_double_strike(1)", [](PrinterHelper* p) { return phelper_set_double_strike(p, 1); }, "1B 47 01"},
        {"set_font(1)", [](PrinterHelper* p) { return phelper_set_font(p, 1); }, "1B 4D 01"},
        {"set_international(3)", [](PrinterHelper* p) { return phelper_set_international(p, 3); }, "1B 52 03"},
        {"set_rotate(1)", [](PrinterHelper* p) { return phelper_set_rotate(p, 1); }, "1B 56 01"},
        {"set_upside_down(1)", [](PrinterHelper* p) { return phelper_set_upside_down(p, 1); }, "1B 7B 01"},
        {"set_text_size(0x11)", [](PrinterHelper* p) { return phelper_set_text_size(p, 0x11); }, "1D 21 11"},
        {"set_reverse(1)", [](PrinterHelper* p) { return phelper_set_reverse(p, 1); }, "1D 42 01"},
        {"set_code_table(16)", [](PrinterHelper* p) { return phelper_set_code_table(p, 16); }, "1B 74 10"},
        {"double_byte_mode_on", [](PrinterHelper* p) { return phelper_double_byte_mode_on(p); }, "1C 26"},
        {"double_byte_mode_off", [](PrinterHelper* p) { return phelper_double_byte_mode_off(p); }, "1C 2E"},

        {"set_text_position(300)", [](PrinterHelper* p) { return phelper_set_text_position(p, 300); }, "1B 24 2C 01"},
        {"set_absolute_position(300)", [](PrinterHelper* p) { return phelper_set_absolute_position(p, 300); }, "1B 24 2C 01"},
        {"set_tab_positions(8, 16)", [](PrinterHelper* p) { return phelper_set_tab_positions(p, kStops, 2); }, "1B 44 08 10 00"},
        {"select_page_direction(1)", [](PrinterHelper* p) { return phelper_select_page_direction(p, 1); }, "1B 54 01", true, kJaxo},
        {"set_page_area(0, 0, 384, 200)", [](PrinterHelper* p) { return phelper_set_page_area(p, 0, 0, 384, 200); }, "1B 57 00 00 00 00 80 01 C8 00", true, kJaxo},
        {"relative_position(-1)", [](PrinterHelper* p) { return phelper_relative_position(p, -1); }, "1B 5C FF FF"},
        {"set_align(2)", [](PrinterHelper* p) { return phelper_set_align(p, 2); }, "1B 61 02"},
        {"set_vertical_position(300)", [](PrinterHelper* p) { return phelper_set_vertical_position(p, 300); }, "1D 24 2C 01", true, kJaxo},
        {"set_left_margin(10)", [](PrinterHelper* p) { return phelper_set_left_margin(p, 10); }, "1D 4C 0A 00"},
        {"line_begin(1)", [](PrinterHelper* p) { return phelper_line_begin(p, 1); }, "1D 54 01"},
        {"set_area_width(384)", [](PrinterHelper* p) { return phelper_set_area_width(p, 384); }, "1D 57 80 01"},
        {"relative_vertical_position(-32768)", [](PrinterHelper* p) { return phelper_relative_vertical_position(p, -32768); }, "1D 5C 00 80", true, kJaxo},
        {"select_page_mode", [](PrinterHelper* p) { return phelper_select_page_mode(p); }, "1B 4C"},
        {"select_standard_mode in page mode", [](PrinterHelper* p) { return phelper_select_standard_mode(p); }, "1B 53", false, kBexo, in_page_mode},
        {"draw_line", [](PrinterHelper* p) { return phelper_draw_line(p, kShape, 11); }, "1D 28 51 0C 00 30 01 02 03 04 05 06 07 08 09 0A 0B"},
        {"draw_rectangle", [](PrinterHelper* p) { return phelper_draw_rectangle(p, kShape, 13); }, "1D 28 51 0E 00 31 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D"},

        {"initialize", [](PrinterHelper* p) { return phelper_initialize(p); }, "1B 40"},
        {"macro_define", [](PrinterHelper* p) { return phelper_macro_define(p); }, "1D 3A"},
        {"macro_execute(2, 10, 1)", [](PrinterHelper* p) { return phelper_macro_execute(p, 2, 10, 1); }, "1D 5E 02 0A 01"},
        {"return_home", [](PrinterHelper* p) { return phelper_return_home(p); }, "1B 3C"},
        {"set_unidirectional(1)", [](PrinterHelper* p) { return phelper_set_unidirectional(p, 1); }, "1B 55 01"},
        {"partial_cut_one", [](PrinterHelper* p) { return phelper_partial_cut_one(p); }, "1B 69"},
        {"partial_cut_three", [](PrinterHelper* p) { return phelper_partial_cut_three(p); }, "1B 6D"},
        {"cut(1)", [](PrinterHelper* p) { return phelper_cut(p, 1); }, "1D 56 01"},
        {"feed_and_cut(0, 10)", [](PrinterHelper* p) { return phelper_feed_and_cut(p, 0, 10); }, "1D 56 41 0A"},
        {"realtime_request(1)", [](PrinterHelper* p) { return phelper_realtime_request(p, 1); }, "10 05 01"},
        {"realtime_pulse(1, 899)", [](PrinterHelper* p) { return phelper_realtime_pulse(p, 1, 899); }, "10 14 01 01 08"},
        {"power_off", [](PrinterHelper* p) { return phelper_power_off(p); }, "10 14 02 01 08"},
        {"transmit_status_realtime(5)", [](PrinterHelper* p) { return phelper_transmit_status_realtime(p, 5); }, "10 14 07 05"},
        {"realtime_clear_buffers", [](PrinterHelper* p) { return phelper_realtime_clear_buffers(p); }, "10 14 08 01 03 14 01 06 02 08"},
        {"beep(3, 1, 2)", [](PrinterHelper* p) { return phelper_beep(p, 3, 1, 2); }, "1B 28 41 05 00 61 64 03 01 02"},
        {"select_peripheral(1)", [](PrinterHelper* p) { return phelper_select_peripheral(p, 1); }, "1B 3D 01"},
        {"test_print(2, 3)", [](PrinterHelper* p) { return phelper_test_print(p, 2, 3); }, "1D 28 41 02 00 02 03"},
        {"generate_pulse(1, 20, 50)", [](PrinterHelper* p) { return phelper_generate_pulse(p, 1, 20, 50); }, "1B 70 01 14 32"},
        {"realtime_command_enable(3)", [](PrinterHelper* p) { return phelper_realtime_command_enable(p, 3, kEnable, 2); }, "1D 28 44 03 00 14 01 02"},
        {"select_print_control(1)", [](PrinterHelper* p) { return phelper_select_print_control(p, 1); }, "1D 28 4B 02 00 30 01"},
        {"select_print_density(5)", [](PrinterHelper* p) { return phelper_select_print_density(p, 5); }, "1D 28 4B 02 00 31 05"},
        {"set_speed(3)", [](PrinterHelper* p) { return phelper_set_speed(p, 3); }, "1D 45 03"},
        {"select_head_division(128)", [](PrinterHelper* p) { return phelper_select_head_division(p, 128); }, "1D 28 4B 02 00 61 80"},
        {"transmit_printer_id(1)", [](PrinterHelper* p) { return phelper_transmit_printer_id(p, 1); }, "1D 49 01"},
        {"set_motion_units(180, 180)", [](PrinterHelper* p) { return phelper_set_motion_units(p, 180, 180); }, "1D 50 B4 B4"},
        {"board_command_1", [](PrinterHelper* p) { return phelper_board_command_1(p); }, "1E 1E 1E", false, kKorvi},
        {"board_command_2", [](PrinterHelper* p) { return phelper_board_command_2(p); }, "1E 04 10", false, kKorvi},
    };
    // clang-format on
}

// Each operation with 31 bytes free grows the job buffer by 128 bytes and
// appends its command; with 32 free it does not grow.
TEST(SingleCommandOperations, ReserveThirtyTwoBytesThenAppendTheirCommand)
{
    const std::vector<Single> rows = single_commands();
    // A row that is dropped from the table would otherwise go unnoticed, as the loops would simply
    // test less.
    EXPECT_EQ(rows.size(), 69u);  // the drawer status request is the queries'
    for (const Single& row : rows) {
        SCOPED_TRACE(row.name);
        // These two values lie on either side of the 32-byte reserve. With 31 free the buffer must
        // grow even though the command itself would fit.
        for (uint32_t free : {31u, 32u}) {
            Helper h(row.model);
            // Done before the buffer is filled and measured, so the preparation does not disturb
            // the free space.
            if (row.prepare) row.prepare(h.p);
            h.leave_free(free);
            // Taken before the call; the comparison below then starts where the new command must
            // begin.
            const uint32_t used = h.p->length;
            EXPECT_EQ(row.op(h.p), KAVO_OK);
            EXPECT_EQ(h.p->capacity, free < 32 ? 256u + 128u : 256u) << free << " bytes free";
            EXPECT_TRUE(same_bytes(h.job(used), hex(row.command)));
        }
    }
}

// A caller's buffer never grows: one byte short of the command is
// KAVO_E_BUFFER with the buffer as it was; a class without ESC/POS is
// KAVO_E_MODEL_TYPE with nothing appended.
TEST(SingleCommandOperations, FailuresLeaveTheJobBufferAsItWas)
{
    for (const Single& row : single_commands()) {
        SCOPED_TRACE(row.name);
        {
            // The table's own bytes give the size, so a one-byte command such as the line feed is
            // tried with no room at all. The reserve of 32 bytes is not demanded of a buffer that
            // cannot grow.
            Fixed f(row.model, static_cast<uint32_t>(hex(row.command).size()) - 1);
            if (row.prepare) row.prepare(f.p);
            EXPECT_EQ(row.op(f.p), KAVO_E_BUFFER);
            f.expect_untouched();
        }
        // 64 bytes are more than the longest command in the table needs, so a refusal here cannot
        // come from a lack of space.
        Fixed f(row.model, 64);
        if (row.prepare) row.prepare(f.p);
        // Clears the one bit and keeps the rest of the class, on a model that passes the page-mode
        // gate where the row needs it. The class test is therefore what refuses.
        f.p->printer_class &= ~CLASS_ESCPOS;
        EXPECT_EQ(row.op(f.p), KAVO_E_MODEL_TYPE);
        f.expect_untouched();
    }
}

// The six page-mode commands are refused on a model without page mode (and
// on one without a ModelInfo) before anything grows, whatever the flag says.
TEST(SingleCommandOperations, PageModeGateRefusesBeforeAnyGrowth)
{
    int gated = 0;
    for (const Single& row : single_commands()) {
        if (!row.gated) continue;
        ++gated;
        SCOPED_TRACE(row.name);
        // One model is known to lack page mode, the other has no ModelInfo to ask. Both must give
        // the same answer.
        for (uint32_t model : {kBexo, kUnknown}) {
            // The gate goes by the model, so a flag that already says page mode does not open it.
            for (uint8_t flag : {0, 1}) {
                Helper h(model);
                h.p->printer_class |= CLASS_ESCPOS;  // the gate comes before the encoder's class test
                h.p->in_page_mode = flag;
                // With 31 free a reserve would enlarge the buffer, so the unchanged capacity below
                // proves that the gate is tested first.
                h.leave_free(31);
                EXPECT_EQ(row.op(h.p), KAVO_E_NOT_SUPPORTED) << std::hex << model;
                EXPECT_EQ(h.p->capacity, 256u);
                EXPECT_EQ(h.p->length, 256u - 31u);
            }
        }
    }
    // Keeps the test from passing with nothing tested, should the gated marks disappear from the
    // table.
    EXPECT_EQ(gated, 6);
}

// The command takes 2 + 32 + 1 = 35 bytes, more than the fixed reserve of 32. With 32 to 34 bytes
// free the reserve is met and nothing grows, so the encoder finds too little room even though the
// buffer could have grown.
TEST(SingleCommandOperations, TabStopsLongerThanTheReserveDoNotFit)
{
    uint8_t stops[32];
    for (uint8_t i = 0; i < 32; ++i) stops[i] = static_cast<uint8_t>(8 * (i + 1));
    for (uint32_t free : {32u, 33u, 34u}) {
        Helper h(kJaxo);
        h.leave_free(free);
        EXPECT_EQ(phelper_set_tab_positions(h.p, stops, 32), KAVO_E_BUFFER) << free;
        EXPECT_EQ(h.p->capacity, 256u);
        EXPECT_EQ(h.p->length, 256u - free);
    }
    Helper h(kJaxo);
    // An exact fit: 221 bytes queued plus 35 fill the buffer to its 256 bytes.
    h.leave_free(35);
    EXPECT_EQ(phelper_set_tab_positions(h.p, stops, 32), KAVO_OK);
    EXPECT_EQ(h.p->length, 256u);
}

// ---- Page-mode flag ------------------------------------------------------------------

TEST(PageModeFlag, ChangesOnlyOnceItsCommandIsInTheJobBuffer)
{
    Helper h(kJaxo);
    PrinterHelper* p = h.p;
    EXPECT_EQ(phelper_select_standard_mode(p), KAVO_OK);  // not in page mode: nothing to send
    EXPECT_EQ(p->length, 0u);
    EXPECT_EQ(phelper_select_page_mode(p), KAVO_OK);
    EXPECT_EQ(p->in_page_mode, 1);
    EXPECT_EQ(phelper_select_standard_mode(p), KAVO_OK);
    EXPECT_EQ(p->in_page_mode, 0);
    EXPECT_EQ(phelper_select_page_mode(p), KAVO_OK);
    // This command both prints and leaves page mode, so the flag has to be cleared without an ESC
    // S being sent.
    EXPECT_EQ(phelper_print_and_return_standard(p), KAVO_OK);
    EXPECT_EQ(p->in_page_mode, 0);
    EXPECT_EQ(phelper_select_page_mode(p), KAVO_OK);
    EXPECT_EQ(phelper_initialize(p), KAVO_OK);  // ESC @ returns the printer to standard mode
    EXPECT_EQ(p->in_page_mode, 0);
    // The first call for standard mode left no bytes, so the stream opens with 1B 4C. Each later
    // pair enters page mode and leaves it in a different way: ESC S, 0C and ESC @.
    EXPECT_TRUE(same_bytes(h.job(), hex("1B 4C 1B 53 1B 4C 0C 1B 4C 1B 40")));
}

// A command that did not reach the job buffer leaves the flag saying what the
// printer is in.
TEST(PageModeFlag, FailedCommandsLeaveItAsItWas)
{
    {
        // ESC L takes two bytes and there is room for one.
        Fixed f(kJaxo, 1);
        EXPECT_EQ(phelper_select_page_mode(f.p), KAVO_E_BUFFER);
        EXPECT_EQ(f.p->in_page_mode, 0);
        EXPECT_EQ(phelper_select_standard_mode(f.p), KAVO_OK);  // so no ESC S follows
        f.expect_untouched();
    }
    struct Case {
        const char* name;
        int32_t (*op)(PrinterHelper*);
        // One byte less than the command: none for the single byte 0C, one for the two-byte
        // commands.
        uint32_t room;
    } cases[] = {
        {"print_and_return_standard", phelper_print_and_return_standard, 0},
        {"select_standard_mode", phelper_select_standard_mode, 1},
        {"initialize", phelper_initialize, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixed f(kJaxo, c.room);
        // Set directly, since queuing ESC L first would use up the room and change the buffer that
        // is compared.
        f.p->in_page_mode = 1;
        EXPECT_EQ(c.op(f.p), KAVO_E_BUFFER);
        // Had the flag been cleared, later operations would encode for standard mode while the
        // printer is still in page mode.
        EXPECT_EQ(f.p->in_page_mode, 1);
        f.expect_untouched();
    }
}

// ---- Command set and raw append ------------------------------------------------------

TEST(CommandSet, SwitchesOnlyTheDualLanguageModels)
{
    for (uint32_t model : {0x9601u, 0x9602u}) {
        SCOPED_TRACE(model);
        Helper h(model);
        // Saved before the first switch, because the class is rewritten in place.
        const uint32_t high = h.p->printer_class & 0xFFFF0000u;
        EXPECT_EQ(phelper_select_command_set(h.p, 1), KAVO_OK);
        EXPECT_EQ(h.p->printer_class & 0x3u, CLASS_LABEL);
        EXPECT_EQ(h.p->printer_class & 0xFFFF0000u, high);
        EXPECT_EQ(phelper_line_feed(h.p), KAVO_E_MODEL_TYPE);  // no ESC/POS until switched back
        EXPECT_EQ(phelper_select_command_set(h.p, 0), KAVO_OK);
        EXPECT_EQ(h.p->printer_class & 0x3u, CLASS_ESCPOS);
        EXPECT_EQ(phelper_line_feed(h.p), KAVO_OK);
        // A single byte is queued: neither the two switches nor the refused line feed left
        // anything in the buffer.
        EXPECT_EQ(h.p->length, 1u);
    }
    Helper other(kJaxo);
    const uint32_t before = other.p->printer_class;
    // A model with one language is refused even though the request names a valid set, and its
    // class stays as it was.
    EXPECT_EQ(phelper_select_command_set(other.p, 1), KAVO_E_MODEL_TYPE);
    EXPECT_EQ(other.p->printer_class, before);
}

// The raw append uses its room to the last byte, unlike the text and raw prints below, which keep
// one byte free.
TEST(AppendBytes, TakesExactlyItsRoomAndGrowsByTheShortfall)
{
    // The two dots in front are not to be copied. They make an ignored offset visible, as the
    // result would then start with them.
    const uint8_t source[] = "..ABCDEFGHIJ";
    {
        Fixed f(kJaxo, 10);
        EXPECT_EQ(phelper_append_bytes(f.p, source, 2, 10), KAVO_OK);  // an exact fit
        EXPECT_TRUE(same_bytes(f.job(), Bytes(source + 2, source + 12)));
        EXPECT_EQ(f.p->capacity, kQueued + 10);
    }
    {
        Fixed f(kJaxo, 9);
        EXPECT_EQ(phelper_append_bytes(f.p, source, 2, 10), KAVO_E_BUFFER);
        f.expect_untouched();
        EXPECT_EQ(phelper_append_bytes(f.p, nullptr, 0, 0), KAVO_OK);  // nothing to read
        // A null source is accepted together with a length of 0 and refused once there is a byte
        // to read.
        EXPECT_EQ(phelper_append_bytes(f.p, nullptr, 0, 1), KAVO_E_PARAM);
        f.expect_untouched();
    }
    Helper h(kJaxo);
    h.leave_free(6);
    // 10 bytes go into 6 free ones. The growth must keep the 250 queued bytes, and the new ones
    // start at offset 250.
    EXPECT_EQ(phelper_append_bytes(h.p, source, 2, 10), KAVO_OK);
    EXPECT_EQ(h.p->capacity, 256u + 128u);  // the 4 bytes short, in a step of 128
    EXPECT_TRUE(same_bytes(h.job(250), Bytes(source + 2, source + 12)));
}

// ---- Print text ------------------------------------------------------------------------

struct TextCase {
    uint32_t attribute;
    const char* commands;  // after ESC a, before GS !
};

// Attribute 0 takes a short form of two commands. With a non-zero value there are four, in a fixed
// order, each switching something on or off. Bit 0x01 puts 1B 4D 01 in the first place instead of
// the bold command and wins over 0x02, as the row 0x03 shows. 0x20 matches no switch, but since it
// is not 0 it still gets the long form with the four commands set to off.
const TextCase kAttributes[] = {
    {0x00, "1B 21 00 1D 42 00"},
    {0x01, "1B 4D 01 1B 2D 00 1D 42 00 1B 47 00"},
    {0x02, "1B 45 01 1B 2D 00 1D 42 00 1B 47 00"},
    {0x03, "1B 4D 01 1B 2D 00 1D 42 00 1B 47 00"},
    {0x04, "1B 45 00 1B 2D 01 1D 42 00 1B 47 00"},
    {0x08, "1B 45 00 1B 2D 00 1D 42 01 1B 47 00"},
    {0x10, "1B 45 00 1B 2D 00 1D 42 00 1B 47 01"},
    {0x20, "1B 45 00 1B 2D 00 1D 42 00 1B 47 00"},
    {0x1E, "1B 45 01 1B 2D 01 1D 42 01 1B 47 01"},
    {0xFFFFFFFF, "1B 4D 01 1B 2D 01 1D 42 01 1B 47 01"},
};

TEST(PrintText, EveryAttributeInAndOutOfPageMode)
{
    for (const TextCase& c : kAttributes) {
        for (uint8_t page : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "attribute 0x" << std::hex << c.attribute << ", page mode " << +page);
            Helper h(kJaxo);
            // The attributes are the same in both modes. The mode decides whether ESC a leads the
            // stream.
            h.p->in_page_mode = page;
            EXPECT_EQ(phelper_print_text(h.p, "AB", 2, 1, c.attribute, 0), KAVO_OK);
            const Bytes justification = page == 0 ? hex("1B 61 01") : Bytes{};
            // The order matters to the printer: alignment, attributes and size must come before
            // the text they apply to.
            EXPECT_TRUE(same_bytes(h.job(), cat({justification, hex(c.commands), hex("1D 21 00 41 42")})));
        }
    }
}

// GS ! takes the size unless bit 0x08 or 0x80 is set; a refused size leaves
// the job buffer as it was.
TEST(PrintText, EverySize)
{
    // The counter is wider than the size it stands for. A uint8_t would go from 255 back to 0 and
    // the loop would not end.
    for (unsigned size = 0; size < 256; ++size) {
        SCOPED_TRACE(size);
        Fixed f(kJaxo, 64);
        const int32_t r = phelper_print_text(f.p, "A", 1, 0, 0, static_cast<uint8_t>(size));
        // The mask joins the two refused bits. 0x77 passes with both factors at their largest
        // value, while 0x08 and 0x80 are the lowest sizes refused for each bit.
        if ((size & 0x88) != 0) {
            EXPECT_EQ(r, KAVO_E_PARAM);
            // The size is the last command before the text, so the commands ahead of it must have
            // been taken back.
            f.expect_untouched();
            continue;
        }
        EXPECT_EQ(r, KAVO_OK);
        EXPECT_TRUE(same_bytes(f.job(),
                               cat({hex("1B 61 00 1B 21 00 1D 42 00 1D 21"), Bytes{static_cast<uint8_t>(size), 'A'}})));
    }
}

// Page mode sends no ESC a, so a value that would be refused in standard mode has no effect there.
TEST(PrintText, AlignmentIsTestedOnlyOutsidePageMode)
{
    for (uint8_t alignment : {0, 1, 2, 48, 49, 50}) {
        Helper h(kJaxo);
        EXPECT_EQ(phelper_print_text(h.p, "A", 1, alignment, 0, 0), KAVO_OK) << +alignment;
        // The third byte is the parameter of ESC a. The values 48 to 50 arrive as given and are
        // not turned into 0 to 2.
        EXPECT_EQ(h.p->data[2], alignment);
    }
    // These are the neighbours of the two accepted ranges, 0 to 2 and 48 to 50, plus the largest
    // byte.
    for (uint8_t alignment : {3, 47, 51, 255}) {
        Fixed f(kJaxo, 64);
        EXPECT_EQ(phelper_print_text(f.p, "A", 1, alignment, 0, 0), KAVO_E_PARAM) << +alignment;
        f.expect_untouched();
        // The same buffer can be used again because the refusal left it untouched. Only the mode
        // changes between the two calls.
        f.p->in_page_mode = 1;
        EXPECT_EQ(phelper_print_text(f.p, "A", 1, alignment, 0, 0), KAVO_OK) << +alignment;
    }
}

// Model 0x1102 in page mode ends a text that lacks one with LF.
TEST(PrintText, LineFeedAfterPageModeTextOfModel0x1102)
{
    // The rows change one condition at a time: the text already ends in LF, the printer is in
    // standard mode, the model is another one. In each of these nothing is added.
    struct Case {
        uint32_t model;
        uint8_t page;
        const char* text;
        const char* tail;
    } cases[] = {
        {kWendo, 1, "AB", "41 42 0A"},
        {kWendo, 1, "AB\n", "41 42 0A"},
        {kWendo, 0, "AB", "41 42"},
        {kJaxo, 1, "AB", "41 42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.model << " page " << +c.page << " " << c.text);
        Helper h(c.model);
        h.p->in_page_mode = c.page;
        const uint32_t len = static_cast<uint32_t>(std::strlen(c.text));
        EXPECT_EQ(phelper_print_text(h.p, c.text, len, 0, 0, 0), KAVO_OK);
        const Bytes justification = c.page == 0 ? hex("1B 61 00") : Bytes{};
        EXPECT_TRUE(same_bytes(h.job(), cat({justification, hex("1B 21 00 1D 42 00 1D 21 00"), hex(c.tail)})));
    }
}

// The model and mode are those that would add a line feed, so this shows that an empty text does
// not count as one that lacks it.
TEST(PrintText, EmptyTextLeavesItsCommands)
{
    Helper h(kWendo);
    h.p->in_page_mode = 1;  // and no line feed either
    EXPECT_EQ(phelper_print_text(h.p, "", 0, 0, 0, 0), KAVO_OK);
    EXPECT_TRUE(same_bytes(h.job(), hex("1B 21 00 1D 42 00 1D 21 00")));
}

// A caller's buffer one byte short at each step: every command, the text and
// the byte it keeps free. The rollback leaves the buffer as it was.
TEST(PrintText, OneByteShortAtEveryStepRollsBack)
{
    // With the bold attribute the four commands of the long form take 12 bytes. Standard mode thus
    // needs 3 + 12 + 3 + 2 + 1 = 21 bytes, and page mode needs 18, having no ESC a.
    struct Case {
        const char* name;
        uint32_t model;
        uint8_t page;
        uint32_t room;  // what the request needs
    } cases[] = {
        {"outside page mode", kJaxo, 0, 3 + 12 + 3 + 2 + 1},  // ESC a, four attributes, GS !, text, a free byte
        {"page mode of 0x1102", kWendo, 1, 12 + 3 + 2 + 1},   // the free byte takes the LF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Running through each smaller room makes the request fail at a different place, from the
        // first command to the spare byte at the end.
        for (uint32_t room = 0; room < c.room; ++room) {
            SCOPED_TRACE(room);
            Fixed f(c.model, room);
            f.p->in_page_mode = c.page;
            EXPECT_EQ(phelper_print_text(f.p, "AB", 2, 0, PHELPER_TEXT_BOLD, 0), KAVO_E_BUFFER);
            f.expect_untouched();
        }
        Fixed f(c.model, c.room);
        f.p->in_page_mode = c.page;
        EXPECT_EQ(phelper_print_text(f.p, "AB", 2, 0, PHELPER_TEXT_BOLD, 0), KAVO_OK);
        // In standard mode the last byte of the room stays free, so 20 of the 21 bytes are used.
        // Model 0x1102 in page mode fills its 18 with the line feed.
        EXPECT_EQ(f.p->length, kQueued + c.room - (c.page == 0 ? 1 : 0));
    }
}

// The room is ample, so the result comes from the model's class, which has the label language and
// no ESC/POS.
TEST(PrintText, RefusedWithoutEscPos)
{
    Fixed f(kGurin, 64);
    EXPECT_EQ(phelper_print_text(f.p, "AB", 2, 0, 0, 0), KAVO_E_MODEL_TYPE);
    f.expect_untouched();
}

// Room for the whole text and its commands is reserved at once: one growth.
TEST(PrintText, GrowsOnceForTheWholeRequest)
{
    const std::string text(300, 'x');
    Helper h(kJaxo);
    EXPECT_EQ(phelper_print_text(h.p, text.c_str(), 300, 0, 0, 0), KAVO_OK);
    // The whole reserve of 364 bytes is rounded up to 384 and added, not just the 108 bytes that
    // are short of it, which would have given a step of 128.
    EXPECT_EQ(h.p->capacity, 256u + 384u);  // 300 + 64 bytes in steps of 128
    // The 12 bytes are ESC a, ESC !, GS B and GS !, three each.
    EXPECT_EQ(h.p->length, 12u + 300u);
}

// ---- Print raw -----------------------------------------------------------------------

TEST(PrintRaw, AppendsTheBytesAndKeepsOneFree)
{
    const uint8_t abc[] = {'A', 'B', 'C'};
    {
        Helper h(kWendo);
        // The model and mode in which a text would get a line feed, so the three bare bytes below
        // prove that raw data does not.
        h.p->in_page_mode = 1;  // no command and no line feed, whatever the mode
        EXPECT_EQ(phelper_print_raw(h.p, abc, 3), KAVO_OK);
        EXPECT_TRUE(same_bytes(h.job(), hex("41 42 43")));
        // A null pointer is fine for an empty request. It succeeds and leaves the length at 3.
        EXPECT_EQ(phelper_print_raw(h.p, nullptr, 0), KAVO_OK);
        EXPECT_EQ(h.p->length, 3u);
    }
    {
        // Three bytes of room for three bytes of data is one too few because of the byte kept
        // free. The helper with four below is the smallest that works.
        Fixed f(kJaxo, 3);
        EXPECT_EQ(phelper_print_raw(f.p, abc, 3), KAVO_E_BUFFER);
        f.expect_untouched();
    }
    Fixed f(kJaxo, 4);
    EXPECT_EQ(phelper_print_raw(f.p, abc, 3), KAVO_OK);
    EXPECT_TRUE(same_bytes(f.job(), hex("41 42 43")));
}

// A length whose reserve would pass 32 bits is memory that cannot be had,
// refused before a byte is read.
TEST(PrintRaw, ReserveBeyondThirtyTwoBitsIsNoMemory)
{
    // The array is far shorter than the length that is claimed, so the call must give up before it
    // copies.
    const uint8_t few[4] = {};
    Helper h(kJaxo);
    // The length is 4294967232. With the 64 bytes of reserve added the sum is exactly 2 to the
    // power of 32, which would wrap to 0 and look like a request that fits.
    EXPECT_EQ(phelper_print_raw(h.p, few, UINT32_MAX - 63), KAVO_E_NO_MEMORY);
    EXPECT_EQ(h.p->capacity, 256u);
    EXPECT_EQ(h.p->length, 0u);
}

// ---- Character sets ------------------------------------------------------------------

TEST(CharacterSet, EveryRowOfTheTable)
{
    struct Case {
        int32_t code_page;
        const char* commands;
    } cases[] = {
        {437, "1C 2E 1B 74 00 1B 52 00"},  {850, "1C 26 1B 74 02 1B 52 00"},  {852, "1C 2E 1B 74 12 1B 52 00"},
        {858, "1C 2E 1B 74 13 1B 52 00"},  {860, "1C 2E 1B 74 03 1B 52 00"},  {863, "1C 2E 1B 74 04 1B 52 00"},
        {865, "1C 2E 1B 74 05 1B 52 00"},  {866, "1C 2E 1B 74 11 1B 52 00"},  {874, "1C 2E 1B 74 15 1B 52 00"},
        {1252, "1C 2E 1B 74 10 1B 52 00"}, {936, "1C 26 1B 74 02 1B 52 00"},  {0, "1C 26 1B 74 02 1B 52 00"},
        {-437, "1C 26 1B 74 02 1B 52 00"}, {1251, "1C 26 1B 74 02 1B 52 00"}, {65001, "1C 26 1B 74 02 1B 52 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code_page);
        // A new helper for each page, so the eight bytes are compared from the start of the
        // buffer.
        Helper h(kJaxo);
        EXPECT_EQ(phelper_set_character_set(h.p, c.code_page), KAVO_OK);
        EXPECT_TRUE(same_bytes(h.job(), hex(c.commands)));
    }
}

// A failing command takes the ones before it back out: no FS . or FS &
// without the rest goes out with the next request.
TEST(CharacterSet, FailureRollsBackWhatWasAppended)
{
    // The three commands take 2 + 3 + 3 = 8 bytes. The rooms cut the sequence inside the first
    // command, right after it, inside the second, right after that, and one byte before the end.
    for (uint32_t room : {1u, 2u, 4u, 5u, 7u}) {
        SCOPED_TRACE(room);
        Fixed f(kJaxo, room);
        EXPECT_EQ(phelper_set_character_set(f.p, 1252), KAVO_E_BUFFER);
        f.expect_untouched();
    }
    // The label model refuses for its class, with enough room for the eight bytes.
    Fixed f(kGurin, 64);
    EXPECT_EQ(phelper_set_character_set(f.p, 437), KAVO_E_MODEL_TYPE);
    f.expect_untouched();

    Helper h(kJaxo);
    h.leave_free(31);  // the operation frame's reserve, once
    EXPECT_EQ(phelper_set_character_set(h.p, 437), KAVO_OK);
    // One step of 128 for the three commands together. The sequence then starts at offset 225,
    // behind the bytes that were already queued.
    EXPECT_EQ(h.p->capacity, 256u + 128u);
    EXPECT_TRUE(same_bytes(h.job(225), hex("1C 2E 1B 74 00 1B 52 00")));
}

}  // namespace
