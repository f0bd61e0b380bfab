// Encoders of the commands that act on the printer as a device: initialisation,
// cutting, drawer pulses, real-time commands, the beeper, the test print,
// print-control settings, motion units, macros, the peripheral selection, the
// printer-ID request, the non-volatile user memory and the control-board
// commands. Every encoder follows the contract of encoder.h.
#ifndef KAVO_ENCODERS_DEVICE_H
#define KAVO_ENCODERS_DEVICE_H

#include <cstdint>

// ESC @
int32_t encode_initialize(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC i: partial cut leaving one point uncut.
int32_t encode_partial_cut_one(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC m: partial cut leaving three points uncut.
int32_t encode_partial_cut_three(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS V m, m 0, 1, 48 or 49.
int32_t encode_cut(uint32_t printer_class, uint8_t m, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS V m n: feed n and cut; m 0 is written as 65 and m 1 as 66, and only 65 or 66 is written.
int32_t encode_feed_and_cut(uint32_t printer_class, uint8_t m, uint8_t n, uint8_t* buf, uint32_t capacity,
                            uint32_t* length);
// ESC p m t1 t2: drawer pulse on pin m (0, 1, 48, 49); the off time written is at least the on time.
int32_t encode_generate_pulse(uint32_t printer_class, uint8_t m, uint8_t t1, uint8_t t2, uint8_t* buf,
                              uint32_t capacity, uint32_t* length);
// DLE DC4 1 m t: real-time drawer pulse; t in units of 100 ms (1 to 8) or in milliseconds (101 to 899).
int32_t encode_realtime_pulse(uint32_t printer_class, uint8_t m, int32_t t, uint8_t* buf, uint32_t capacity,
                              uint32_t* length);
// DLE DC4 2 1 8
int32_t encode_power_off(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// DLE DC4 7 m, m 1 or 5.
int32_t encode_request_specified_status(uint32_t printer_class, uint8_t m, uint8_t* buf, uint32_t capacity,
                                        uint32_t* length);
// DLE DC4 8 1 3 20 1 6 2 8
int32_t encode_realtime_clear_buffers(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// DLE ENQ n, n 1 or 2.
int32_t encode_realtime_request(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC ( A function 97: beep n times (0 to 63) with the sound pattern c and time t.
int32_t encode_beep(uint32_t printer_class, uint8_t n, uint8_t c, uint8_t t, uint8_t* buf, uint32_t capacity,
                    uint32_t* length);
// ESC = n, n 1 to 3.
int32_t encode_select_peripheral(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS ( A n m: n 0, 1, 2, 48, 49, 50; m 1, 2, 3, 49, 50, 51.
int32_t encode_test_print(uint32_t printer_class, uint8_t n, uint8_t m, uint8_t* buf, uint32_t capacity,
                          uint32_t* length);
// GS ( D function 20: pL 3 or 5, followed by exactly pL - 1 data bytes (count k).
int32_t encode_realtime_command_enable(uint32_t printer_class, uint8_t pL, const uint8_t* data, uint8_t k, uint8_t* buf,
                                       uint32_t capacity, uint32_t* length);
// GS ( K function 48, n 0 to 4 or 48 to 52.
int32_t encode_print_control_mode(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS ( K function 49
int32_t encode_print_density(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS ( K function 97, n 0 to 4, 48 to 52 or 128.
int32_t encode_head_division(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS E n
int32_t encode_print_speed(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS P x y
int32_t encode_motion_units(uint32_t printer_class, uint8_t x, uint8_t y, uint8_t* buf, uint32_t capacity,
                            uint32_t* length);
// ESC U n
int32_t encode_unidirectional(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC <
int32_t encode_return_home(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS : (starts or ends a macro definition)
int32_t encode_macro_define(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS ^ r t m: run the macro r times (1 to 255), waiting t; m 0 or 1.
int32_t encode_macro_execute(uint32_t printer_class, uint8_t r, uint8_t t, uint8_t m, uint8_t* buf, uint32_t capacity,
                             uint32_t* length);
// GS I n, n 1, 2, 3, 49, 50 or 51.
int32_t encode_request_printer_id(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);
// FS g 1: write the k bytes of data (each 32 or more) at address a; n is the count, 1 to 1024, and must equal k.
int32_t encode_write_nv_user_memory(uint32_t printer_class, int32_t a, int32_t n, const uint8_t* data, int32_t k,
                                    uint8_t* buf, uint32_t capacity, uint32_t* length);
// FS g 2: read n bytes (1 to 80) at address a (0 to 1023).
int32_t encode_read_nv_user_memory(uint32_t printer_class, int32_t a, int32_t n, uint8_t* buf, uint32_t capacity,
                                   uint32_t* length);
// Control-board command n: 1 is RS RS RS, 2 is RS EOT DLE. Needs CLASS_BOARD_COMMANDS as well as CLASS_ESCPOS.
int32_t encode_board_command(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity, uint32_t* length);

#endif  // KAVO_ENCODERS_DEVICE_H
