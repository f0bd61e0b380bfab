// Single-command operations: the operation frame around one encoder each, the
// page-mode flag, the command-set switch and the raw append.
#include <cstring>

#include "encoders/device.h"
#include "encoders/encoder.h"
#include "encoders/position.h"
#include "encoders/print.h"
#include "printer/frame.h"
#include "printer/ops.h"

namespace {

// The printer's mode changes only once the command that changes it is in the
// job buffer: a failed append leaves the flag saying what the printer is in.
int32_t page_mode_after(PrinterHelper* phelper, int32_t result, uint8_t in_page_mode)
{
    // Callers pass the encode call as the `result` argument, so the command has been tried before
    // this line runs. A failed ESC L in standard mode leaves the flag at 0.
    if (result == KAVO_OK) phelper->in_page_mode = in_page_mode;
    return result;
}

// Dual-language models: their command set switches between ESC/POS and labels.
constexpr uint32_t kDualLanguageModels[] = {0x9601, 0x9602};

}  // namespace

// clang-format off

// ---- Print, feed and character commands ------------------------------------------
int32_t phelper_line_feed(PrinterHelper* p) { return phelper_frame_encode(p, encode_line_feed); }
// Unlike phelper_select_standard_mode, this does not look at in_page_mode first: the FF is
// appended in standard mode too, where the flag simply stays 0.
int32_t phelper_print_and_return_standard(PrinterHelper* p) { return page_mode_after(p, phelper_frame_encode(p, encode_print_and_return_standard), 0); }
int32_t phelper_next_label(PrinterHelper* p) { return phelper_frame_encode(p, encode_next_label); }
// The gated frame asks whether the model has page mode, not whether the printer is in it now; this
// line does not look at in_page_mode.
int32_t phelper_print_page_data(PrinterHelper* p) { return phelper_gated_encode(p, encode_print_page_data); }
// n goes to the encoder with its full 32 bits and sign, so whatever limits it has are the
// encoder's to apply, not this function's.
int32_t phelper_feed_dots(PrinterHelper* p, int32_t n) { return phelper_frame_encode(p, encode_feed_dots, n); }
// An int argument has been narrowed before it gets here: 300 arrives as 44 and is taken as 44
// lines, with no error for the lost bits.
int32_t phelper_feed_lines(PrinterHelper* p, uint8_t lines) { return phelper_frame_encode(p, encode_feed_lines, lines); }
int32_t phelper_default_line_spacing(PrinterHelper* p) { return phelper_frame_encode(p, encode_default_line_spacing); }
int32_t phelper_set_line_spacing(PrinterHelper* p, uint8_t linespace) { return phelper_frame_encode(p, encode_line_spacing, linespace); }
// Drops page data without leaving page mode, so in_page_mode is not touched and page_mode_after is
// not used.
int32_t phelper_cancel_page_data(PrinterHelper* p) { return phelper_gated_encode(p, encode_cancel_page_data); }
int32_t phelper_tab(PrinterHelper* p) { return phelper_frame_encode(p, encode_horizontal_tab); }
int32_t phelper_set_char_spacing(PrinterHelper* p, uint8_t n) { return phelper_frame_encode(p, encode_char_spacing, n); }
int32_t phelper_set_print_modes(PrinterHelper* p, uint8_t modes) { return phelper_frame_encode(p, encode_print_modes, modes); }
int32_t phelper_select_user_chars(PrinterHelper* p, uint8_t n) { return phelper_frame_encode(p, encode_select_user_chars, n); }
// The one-byte data_len limits one call to 255 bytes of data; a larger set of characters has to be
// defined in several calls.
int32_t phelper_define_user_chars(PrinterHelper* p, uint8_t c1, uint8_t c2, uint8_t x, const uint8_t* data, uint8_t data_len) { return phelper_frame_encode(p, encode_define_user_chars, c1, c2, x, data, data_len); }
int32_t phelper_set_bold(PrinterHelper* p, uint8_t bold) { return phelper_frame_encode(p, encode_bold, bold); }
int32_t phelper_cancel_user_char(PrinterHelper* p, uint8_t c) { return phelper_frame_encode(p, encode_cancel_user_char, c); }
int32_t phelper_set_double_strike(PrinterHelper* p, uint8_t enable) { return phelper_frame_encode(p, encode_double_strike, enable); }
int32_t phelper_set_font(PrinterHelper* p, uint8_t font) { return phelper_frame_encode(p, encode_font, font); }
int32_t phelper_set_international(PrinterHelper* p, uint8_t n) { return phelper_frame_encode(p, encode_international_charset, n); }
int32_t phelper_set_rotate(PrinterHelper* p, uint8_t enable) { return phelper_frame_encode(p, encode_rotate, enable); }
int32_t phelper_set_upside_down(PrinterHelper* p, uint8_t enable) { return phelper_frame_encode(p, encode_upside_down, enable); }
int32_t phelper_set_text_size(PrinterHelper* p, uint8_t textsize) { return phelper_frame_encode(p, encode_char_size, textsize); }
int32_t phelper_set_reverse(PrinterHelper* p, uint8_t enable) { return phelper_frame_encode(p, encode_reverse_video, enable); }
int32_t phelper_set_code_table(PrinterHelper* p, uint8_t n) { return phelper_frame_encode(p, encode_code_table, n); }
// The mode is not noted in the helper by this call or by its counterpart below, so a caller that
// switches it on has to remember to switch it off.
int32_t phelper_double_byte_mode_on(PrinterHelper* p) { return phelper_frame_encode(p, encode_double_byte_mode_on); }
int32_t phelper_double_byte_mode_off(PrinterHelper* p) { return phelper_frame_encode(p, encode_double_byte_mode_off); }

// ---- Position and page-mode commands ---------------------------------------------
int32_t phelper_set_text_position(PrinterHelper* p, int32_t position) { return phelper_frame_encode(p, encode_absolute_position, position); }
// Shares encode_absolute_position with phelper_set_text_position, so a change to that encoder
// alters both operations.
int32_t phelper_set_absolute_position(PrinterHelper* p, int32_t position) { return phelper_frame_encode(p, encode_absolute_position, position); }
int32_t phelper_set_tab_positions(PrinterHelper* p, const uint8_t* stops, uint8_t count) { return phelper_frame_encode(p, encode_tab_positions, stops, count); }
int32_t phelper_select_page_direction(PrinterHelper* p, uint8_t direction) { return phelper_gated_encode(p, encode_page_direction, direction); }
// All four values travel in one command and have the same type, so the compiler will not notice a
// swap: keep the order horizontal, vertical, width, height here and in callers.
int32_t phelper_set_page_area(PrinterHelper* p, int32_t horizontal, int32_t vertical, int32_t width, int32_t height) { return phelper_gated_encode(p, encode_page_area, horizontal, vertical, width, height); }
int32_t phelper_relative_position(PrinterHelper* p, int32_t n) { return phelper_frame_encode(p, encode_relative_position, n); }
int32_t phelper_set_align(PrinterHelper* p, uint8_t align) { return phelper_frame_encode(p, encode_justification, align); }
// Gated, while its horizontal counterpart phelper_set_absolute_position uses the plain frame and
// so works for models without page mode.
int32_t phelper_set_vertical_position(PrinterHelper* p, int32_t position) { return phelper_gated_encode(p, encode_absolute_vertical_position, position); }
int32_t phelper_set_left_margin(PrinterHelper* p, int32_t n) { return phelper_frame_encode(p, encode_left_margin, n); }
int32_t phelper_line_begin(PrinterHelper* p, uint8_t n) { return phelper_frame_encode(p, encode_line_begin, n); }
int32_t phelper_set_area_width(PrinterHelper* p, int32_t n) { return phelper_frame_encode(p, encode_area_width, n); }
// n is signed and is passed on with its sign, as in phelper_relative_position; that one is not
// gated.
int32_t phelper_relative_vertical_position(PrinterHelper* p, int32_t n) { return phelper_gated_encode(p, encode_relative_vertical_position, n); }
// Goes through the plain frame rather than the gated one, so the flag becomes 1 whenever the
// append succeeds.
int32_t phelper_select_page_mode(PrinterHelper* p) { return page_mode_after(p, phelper_frame_encode(p, encode_select_page_mode), 1); }
// The flag is read before the frame is entered, so p must already be valid here. A second call in
// a row finds the flag at 0 and returns KAVO_OK without adding another ESC S.
int32_t phelper_select_standard_mode(PrinterHelper* p) { return p->in_page_mode == 0 ? KAVO_OK : page_mode_after(p, phelper_frame_encode(p, encode_select_standard_mode), 0); }
int32_t phelper_draw_line(PrinterHelper* p, const uint8_t* data, uint8_t data_len) { return phelper_frame_encode(p, encode_draw_line, data, data_len); }
int32_t phelper_draw_rectangle(PrinterHelper* p, const uint8_t* data, uint8_t data_len) { return phelper_frame_encode(p, encode_draw_rectangle, data, data_len); }

// ---- Device, cutter, drawer, real-time, control and status commands --------------
int32_t phelper_initialize(PrinterHelper* p) { return page_mode_after(p, phelper_frame_encode(p, encode_initialize), 0); }
int32_t phelper_macro_define(PrinterHelper* p) { return phelper_frame_encode(p, encode_macro_define); }
// r, t and m are all single bytes and are handed over by position, so a mixed-up order compiles
// without a word.
int32_t phelper_macro_execute(PrinterHelper* p, uint8_t r, uint8_t t, uint8_t m) { return phelper_frame_encode(p, encode_macro_execute, r, t, m); }
int32_t phelper_return_home(PrinterHelper* p) { return phelper_frame_encode(p, encode_return_home); }
int32_t phelper_set_unidirectional(PrinterHelper* p, uint8_t n) { return phelper_frame_encode(p, encode_unidirectional, n); }
int32_t phelper_partial_cut_one(PrinterHelper* p) { return phelper_frame_encode(p, encode_partial_cut_one); }
int32_t phelper_partial_cut_three(PrinterHelper* p) { return phelper_frame_encode(p, encode_partial_cut_three); }
int32_t phelper_cut(PrinterHelper* p, uint8_t m) { return phelper_frame_encode(p, encode_cut, m); }
int32_t phelper_feed_and_cut(PrinterHelper* p, uint8_t cut_mode, uint8_t distance) { return phelper_frame_encode(p, encode_feed_and_cut, cut_mode, distance); }
int32_t phelper_realtime_request(PrinterHelper* p, uint8_t n) { return phelper_frame_encode(p, encode_realtime_request, n); }
// on_time is a signed 32-bit value here but a single byte in phelper_generate_pulse; the two are
// not interchangeable for values above 255.
int32_t phelper_realtime_pulse(PrinterHelper* p, uint8_t pin_mode, int32_t on_time) { return phelper_frame_encode(p, encode_realtime_pulse, pin_mode, on_time); }
int32_t phelper_power_off(PrinterHelper* p) { return phelper_frame_encode(p, encode_power_off); }
// Appends the request and nothing more. The answer can come only after the job buffer has been
// sent, and reading it is the caller's business.
int32_t phelper_transmit_status_realtime(PrinterHelper* p, uint8_t m) { return phelper_frame_encode(p, encode_request_specified_status, m); }
// This does not empty the helper's job buffer: the command is appended behind the bytes already
// waiting there and takes effect when the printer receives it.
int32_t phelper_realtime_clear_buffers(PrinterHelper* p) { return phelper_frame_encode(p, encode_realtime_clear_buffers); }
int32_t phelper_beep(PrinterHelper* p, uint8_t n, uint8_t c, uint8_t t) { return phelper_frame_encode(p, encode_beep, n, c, t); }
int32_t phelper_select_peripheral(PrinterHelper* p, uint8_t n) { return phelper_frame_encode(p, encode_select_peripheral, n); }
int32_t phelper_test_print(PrinterHelper* p, uint8_t n, uint8_t m) { return phelper_frame_encode(p, encode_test_print, n, m); }
int32_t phelper_generate_pulse(PrinterHelper* p, uint8_t pin_mode, uint8_t on_time, uint8_t off_time) { return phelper_frame_encode(p, encode_generate_pulse, pin_mode, on_time, off_time); }
// pL and data_len are separate arguments: pL is passed to the encoder as a value of its own, while
// data_len goes with the data pointer. They are not compared here.
int32_t phelper_realtime_command_enable(PrinterHelper* p, uint8_t pL, const uint8_t* data, uint8_t data_len) { return phelper_frame_encode(p, encode_realtime_command_enable, pL, data, data_len); }
int32_t phelper_select_print_control(PrinterHelper* p, uint8_t n) { return phelper_frame_encode(p, encode_print_control_mode, n); }
int32_t phelper_select_print_density(PrinterHelper* p, uint8_t n) { return phelper_frame_encode(p, encode_print_density, n); }
int32_t phelper_set_speed(PrinterHelper* p, uint8_t speed) { return phelper_frame_encode(p, encode_print_speed, speed); }
int32_t phelper_select_head_division(PrinterHelper* p, uint8_t n) { return phelper_frame_encode(p, encode_head_division, n); }
// As with the status request, this only queues the question; the reply has to be read after a
// flush.
int32_t phelper_transmit_printer_id(PrinterHelper* p, uint8_t n) { return phelper_frame_encode(p, encode_request_printer_id, n); }
int32_t phelper_set_motion_units(PrinterHelper* p, uint8_t x, uint8_t y) { return phelper_frame_encode(p, encode_motion_units, x, y); }
// Both board commands come from one encoder and differ in the number passed, so a further one
// needs a new number that encode_board_command knows.
int32_t phelper_board_command_1(PrinterHelper* p) { return phelper_frame_encode(p, encode_board_command, 1); }
int32_t phelper_board_command_2(PrinterHelper* p) { return phelper_frame_encode(p, encode_board_command, 2); }

// clang-format on

// ---- Outside the frame -------------------------------------------------------------

int32_t phelper_select_command_set(PrinterHelper* phelper, uint8_t label)
{
    bool dual = false;
    // Gathers the matches over the whole table, so supporting another dual-language model takes
    // just one more entry in kDualLanguageModels.
    for (uint32_t model : kDualLanguageModels) dual = dual || phelper->model_id == model;
    // Returns before printer_class is written, which keeps the class of any other model unchanged.
    if (!dual) return KAVO_E_MODEL_TYPE;
    const uint32_t chosen = label != 0 ? CLASS_LABEL : CLASS_ESCPOS;
    // Both language bits are cleared before one is set, so the two are never on together after a
    // switch, and the other class bits survive. Merely OR-ing in the chosen bit would leave the
    // previous language on as well.
    phelper->printer_class = (phelper->printer_class & ~(CLASS_ESCPOS | CLASS_LABEL)) | chosen;
    return KAVO_OK;
}

int32_t phelper_append_bytes(PrinterHelper* phelper, const uint8_t* base, uint32_t offset, uint32_t len)
{
    // Comes before the null test, so an empty append succeeds with a null base and on a full
    // buffer.
    if (len == 0) return KAVO_OK;
    if (base == nullptr) return KAVO_E_PARAM;
    // Unsigned arithmetic that relies on length never exceeding capacity; otherwise the difference
    // would wrap to a huge room and the copy would overrun the buffer.
    const uint32_t room = phelper->capacity - phelper->length;
    if (room < len) {
        if (phelper->growable == 0) return KAVO_E_BUFFER;
        // Asks for the shortfall alone: with capacity 128, length 120 and len 20 the room is 8, so
        // the buffer must grow by 12.
        const int32_t r = phelper_grow(phelper, len - room);
        if (r != KAVO_OK) return r;
    }
    // phelper->data is read after the growth, so the copy goes to the current storage even if the
    // growth moved it. The source must not overlap the free space written here.
    std::memcpy(phelper->data + phelper->length, base + offset, len);
    // The length moves last, so a refused or failed append leaves it as it was.
    phelper->length += len;
    return KAVO_OK;
}
