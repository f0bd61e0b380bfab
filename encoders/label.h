// Label feeds, short fixed sequences, smart-card commands, framed commands,
// and the search for a raster command's header in a block of bytes.
#ifndef KAVO_ENCODERS_LABEL_H
#define KAVO_ENCODERS_LABEL_H

#include <cstdint>

// ---- Label feeds: FS ( L, m 48 or 49 (48 to 50 for the print position) ----

// Feed to the label peeling position.
int32_t encode_label_feed_peel(uint32_t printer_class, uint8_t m, uint8_t* buf, uint32_t capacity, uint32_t* length);
// Feed to the cutting position.
int32_t encode_label_feed_cut(uint32_t printer_class, uint8_t m, uint8_t* buf, uint32_t capacity, uint32_t* length);
// Feed to the position where printing begins.
int32_t encode_label_feed_to_print(uint32_t printer_class, uint8_t m, uint8_t* buf, uint32_t capacity,
                                   uint32_t* length);

// ---- Fixed sequences ---------------------------------------------------------

int32_t encode_esc_m_c(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);  // 1B 4D 43
int32_t encode_esc_m_d(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);  // 1B 4D 44
int32_t encode_esc_m_e(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);  // 1B 4D 45
int32_t encode_esc_m_f(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);  // 1B 4D 46
int32_t encode_esc_m_g(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);  // 1B 4D 47
int32_t encode_eot(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);      // 04
int32_t encode_esc_n(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);    // 1B 4E
int32_t encode_esc_n_byte(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                          uint32_t* length);  // 1B 4E n
int32_t encode_tilde_eot(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);  // 7E 04 7E

// ---- Smart-card commands: 1B 4E t 00 00 L, then a command APDU of L bytes ----

// GET CHALLENGE of 8 bytes.
int32_t encode_card_get_challenge(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// SELECT by name. The one-byte length fields hold at most 249 data bytes;
// more is KAVO_E_PARAM.
int32_t encode_card_select(uint32_t printer_class, const uint8_t* data, uint32_t data_len, uint8_t* buf,
                           uint32_t capacity, uint32_t* length);
// GET RESPONSE of n bytes.
int32_t encode_card_get_response(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                                 uint32_t* length);
// READ RECORD: P1 a, P2 b, expected length c.
int32_t encode_card_read_record(uint32_t printer_class, uint8_t a, uint8_t b, uint8_t c, uint8_t* buf,
                                uint32_t capacity, uint32_t* length);

// ---- Framed commands: 1B 4D 53 00 L 02 payload 03 C ---------------------------

int32_t encode_framed_8(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);    // 38
int32_t encode_framed_s18(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);  // 53 18
// 53 58 01 v, v 48 or 49.
int32_t encode_framed_sx(uint32_t printer_class, uint8_t v, uint8_t* buf, uint32_t capacity, uint32_t* length);
int32_t encode_framed_rt(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);  // 52 74
// 53 1A 01 v, v 48 or 49.
int32_t encode_framed_s1a(uint32_t printer_class, uint8_t v, uint8_t* buf, uint32_t capacity, uint32_t* length);
int32_t encode_framed_s85(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);  // 53 85 01 31
int32_t encode_framed_s84(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);  // 53 84 01 0F
// 53 4C 01 v, v 48, 49 or 50.
int32_t encode_framed_sl(uint32_t printer_class, uint8_t v, uint8_t* buf, uint32_t capacity, uint32_t* length);
// The frame 53 74 08 d1..d8 written twice; data_len must be 8.
int32_t encode_framed_st_twice(uint32_t printer_class, const uint8_t* data, uint8_t data_len, uint8_t* buf,
                               uint32_t capacity, uint32_t* length);

// ---- Raster header -------------------------------------------------------------

// Finds the header 1D 76 30 m xL xH yL yH of a raster command at the first 1D
// of data, with at least one byte behind it. Every output is set to 0 first;
// a missing or malformed header is KAVO_OK with the outputs 0. On a find,
// size = x * y + 8 (the header and its row data) and offset is the header's
// index. Null outputs, or null data with a count, are KAVO_E_PARAM.
int32_t parse_find_raster_header(uint32_t printer_class, const uint8_t* data, uint32_t data_len, uint8_t* m,
                                 uint32_t* x, uint32_t* y, uint32_t* x_again, uint32_t* offset, uint32_t* size);

#endif  // KAVO_ENCODERS_LABEL_H
