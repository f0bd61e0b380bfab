// Status and version requests, and the decoders of the printer's replies to them.
#ifndef KAVO_ENCODERS_STATUS_H
#define KAVO_ENCODERS_STATUS_H

#include <cstdint>

// Decoded printer status. Each flag is 0 or 1; a decoder writes only the flags
// that its reply carries and leaves the others as they were.
struct StatusFlags {
    uint8_t offline;
    uint8_t cover_open;
    uint8_t paper_near_end;
    uint8_t paper_end;
};

// ---- Requests -------------------------------------------------------------

// The version request of the model's command set: GS I A for ESC/POS, else
// ESC # * LF NUL for the alternative commands, else "ZZZGETVERSION" for the
// label language.
int32_t encode_request_version(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// DLE EOT n, n one of 1, 2, 3, 4, 7.
int32_t encode_request_realtime_status(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                                       uint32_t* length);
// ESC u 0: the command takes a parameter byte, which is always written.
int32_t encode_request_peripheral_status(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// ESC v.
int32_t encode_request_paper_status(uint32_t printer_class, uint8_t* buf, uint32_t capacity, uint32_t* length);
// GS a n: which status changes the printer reports on its own.
int32_t encode_auto_status_back(uint32_t printer_class, uint8_t n, uint8_t* buf, uint32_t capacity,
                                uint32_t* length);
// GS r n, n one of 1, 2, 49, 50.
int32_t encode_request_status(uint32_t printer_class, int32_t n, uint8_t* buf, uint32_t capacity,
                              uint32_t* length);

// ---- Reply decoders ---------------------------------------------------------
// Without CLASS_ESCPOS the status decoders return KAVO_E_PARAM.

// The NUL-ended version reply into out[0..min(count, 3)). ESC/POS form
// "_a.b.c " (at most 64 characters; the separators found are overwritten with
// NUL); label form: one unsigned byte a number, up to the terminating 0. A
// malformed reply is KAVO_E_BAD_REPLY and leaves reply and out untouched.
int32_t parse_version_reply(uint32_t printer_class, char* reply, uint32_t* out, int32_t count);
// One reply byte to DLE EOT n (n 1 to 4). A null flags pointer only validates the reply.
int32_t parse_realtime_status(uint32_t printer_class, uint8_t n, uint8_t reply, StatusFlags* flags);
// One status byte of kind n (1 or 2) by the rule of GS r n.
int32_t parse_transmit_status(uint32_t printer_class, uint8_t n, uint8_t reply, StatusFlags* flags);
// The four bytes of an automatic status back. A null flags pointer only validates the reply.
int32_t parse_auto_status(uint32_t printer_class, const uint8_t reply[4], StatusFlags* flags);
// One status byte into six flags, each zero or non-zero.
int32_t parse_status_bits(uint32_t printer_class, uint8_t reply, uint8_t flags[6]);

#endif  // KAVO_ENCODERS_STATUS_H
