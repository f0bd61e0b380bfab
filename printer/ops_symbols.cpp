/*
 * Composes barcodes, PDF417 and QR symbols as sequences of printer commands in the job buffer.
 * Each print function refuses null data with a length, makes a JobMark, reserves room, then runs
 * its settings, the data and the print command in that order, and gives the result to the mark.
 * Data commands reserve their own room because their size depends on the input. CODE128 text is
 * first cut into pieces and its code set C digits are packed in pairs. The two generic entry
 * points choose the sequence by symbol type.
 */
#include "printer/ops_symbols.h"

#include <cstring>

#include "encoders/barcode.h"
#include "encoders/device.h"
#include "encoders/position.h"
#include "platform/alloc.h"
#include "printer/frame.h"

namespace {

// GS k adds 4 bytes to its data, a GS ( k store function 8.
constexpr uint64_t SYMBOLS_BARCODE_OVERHEAD = 4;
// Both overheads are 64 bits wide so that adding them to a length cannot wrap: 0xFFFFFFFF + 8 is
// 0x100000007, while 32 bits would give 7 and reserve almost nothing.
constexpr uint64_t SYMBOLS_STORE_OVERHEAD = 8;

// Fixed values of the sequences.
constexpr uint8_t SYMBOLS_QR_MODEL_2 = 49;
constexpr uint8_t SYMBOLS_PDF417_EC_LEVEL_MODE = 48;

// ESC a outside page mode; in page mode the print area places the symbol.
int32_t symbols_align(PrinterHelper* phelper, uint8_t alignment)
{
    // In page mode the alignment is not looked at, so a value that the encoder would refuse goes
    // unnoticed there.
    return phelper->in_page_mode ? KAVO_OK : phelper_encode(phelper, encode_justification, alignment);
}

// GS k with its whole length made sure of first.
int32_t symbols_barcode(PrinterHelper* phelper, int32_t bctype, const uint8_t* data, uint32_t len)
{
    // The general reserve made at the start of a sequence does not know the data's length.
    // Thirteen digits ask for 17 bytes here.
    const int32_t r = phelper_reserve_command(phelper, len + SYMBOLS_BARCODE_OVERHEAD);
    return r != KAVO_OK ? r : phelper_encode(phelper, encode_barcode, bctype, data, len);
}

int32_t symbols_store_pdf417(PrinterHelper* phelper, const char* data, uint32_t len)
{
    // Reserves by the true len, before it is cut to the signed range below.
    int32_t r = phelper_reserve_command(phelper, len + SYMBOLS_STORE_OVERHEAD);
    if (r != KAVO_OK) return r;
    // A length past the encoder's signed count is longer than any symbol holds.
    const int32_t count = len > INT32_MAX ? INT32_MAX : static_cast<int32_t>(len);
    return phelper_encode(phelper, encode_pdf417_store_data, reinterpret_cast<const uint8_t*>(data), count);
}

// Compares characters directly, so the result does not depend on the locale, and bytes above 127
// are not digits whether char is signed or not.
bool symbols_is_digit(char c) { return c >= '0' && c <= '9'; }

// Where the CODE128 piece that begins at `start` ends: before the next '{'
// that opens a piece. "{{" is the literal brace and opens none, so the brace
// pair and what follows it stay in the current piece.
uint32_t code128_piece_end(const char* data, uint32_t len, uint32_t start)
{
    // "{B12{C34" from 0 ends at 4, where "{C" opens the next piece. "{BA{{B" stays one piece up to
    // 6, because the brace pair is stepped over.
    uint32_t i = start;
    while (i < len) {
        if (data[i] != '{') {
            ++i;
        } else if (i + 1 < len && data[i + 1] == '{') {
            // Both braces are skipped at once; stepping by one would take the second brace for the
            // start of a new piece.
            i += 2;
        } else if (i > start) {
            return i;
        } else {
            // This is the brace that opens the current piece. Stepping past it makes every piece
            // at least one character long, so the loop in code128_pack always advances.
            ++i;
        }
    }
    return len;
}

// Cuts data into pieces and packs each into out, one behind the other;
// *packed_len is the total. Fails with the first piece that cannot be packed.
int32_t code128_pack(const char* data, uint32_t len, uint8_t* out, uint32_t* packed_len)
{
    uint32_t total = 0;
    for (uint32_t start = 0; start < len;) {
        const uint32_t end = code128_piece_end(data, len, start);
        uint32_t piece_len = 0;
        // A packed piece is never longer than its source, so an out buffer of len bytes is enough.
        // "{B12{C3456" packs to 4 + 4 = 8 bytes from 10 characters.
        const int32_t r = code128_pack_code_c(data + start, static_cast<int32_t>(end - start), out + total, &piece_len);
        if (r != KAVO_OK) return r;
        total += piece_len;
        start = end;
    }
    *packed_len = total;
    return KAVO_OK;
}

// GS w, GS h, GS H and GS k of a one-dimensional barcode; CODE128 data is
// packed into a work buffer first.
int32_t symbols_linear_barcode(PrinterHelper* phelper, int32_t bctype, const char* data, uint32_t len, uint8_t width,
                               uint8_t height, uint8_t HRI_position)
{
    const uint8_t* bars = reinterpret_cast<const uint8_t*>(data);
    uint32_t bars_len = len;
    uint8_t* work = nullptr;
    // Other barcode types, and empty data, go to the encoder straight from the caller's memory
    // without a work buffer.
    if (bctype == BARCODE_CODE128 && len != 0) {
        work = static_cast<uint8_t*>(kavo_alloc(len));
        if (work == nullptr) return KAVO_E_NO_MEMORY;
        const int32_t r = code128_pack(data, len, work, &bars_len);
        if (r != KAVO_OK) {
            // Data that cannot be packed ends the call here, before any of the barcode's commands
            // is encoded.
            kavo_free(work);
            return r;
        }
        bars = work;
    }
    // Width, height and text position must come before GS k, because GS k prints at once with the
    // settings then in force.
    const int32_t r = phelper_run_steps([&] { return phelper_encode(phelper, encode_barcode_width, width); },
                                        [&] { return phelper_encode(phelper, encode_barcode_height, height); },
                                        [&] { return phelper_encode(phelper, encode_hri_position, HRI_position); },
                                        [&] { return symbols_barcode(phelper, bctype, bars, bars_len); });
    // bars may point into work, so it can be freed only when the GS k step has copied the data.
    kavo_free(work);
    return r;
}

}  // namespace

int32_t phelper_store_qr_data(PrinterHelper* phelper, const char* data, uint32_t len)
{
    // The reserve covers the data plus the command's own bytes: 100 bytes of data ask for 108.
    const int32_t r = phelper_reserve_command(phelper, len + SYMBOLS_STORE_OVERHEAD);
    return r != KAVO_OK ? r
                        : phelper_encode(phelper, encode_qr_store_data, reinterpret_cast<const uint8_t*>(data), len);
}

// Packs one piece. out must have room for n bytes, since a piece that is not in code set C is
// copied unchanged and takes its full length.
int32_t code128_pack_code_c(const char* piece, int32_t n, uint8_t* out, uint32_t* need_len)
{
    if (n < 0 || (piece == nullptr && n != 0) || out == nullptr || need_len == nullptr) return KAVO_E_PARAM;
    const uint32_t count = static_cast<uint32_t>(n);
    // Only an exact "{C" at the front selects packing; with any other start, digits stay
    // characters and doubled braces stay doubled.
    const bool code_c = count >= 2 && piece[0] == '{' && piece[1] == 'C';
    if (!code_c) {
        // A null piece is allowed when n is 0, and memcpy must not be given a null pointer even
        // for no bytes.
        if (count != 0) std::memcpy(out, piece, count);
        *need_len = count;
        return KAVO_OK;
    }
    // Every character after "{C" must be a digit, in pairs: anything else
    // would make the printer print other digits than the data's.
    if ((count - 2) % 2 != 0) return KAVO_E_PARAM;
    // All characters are tested before the first byte goes to out, so a refused piece leaves out
    // and *need_len untouched.
    for (uint32_t i = 2; i < count; ++i) {
        if (!symbols_is_digit(piece[i])) return KAVO_E_PARAM;
    }
    out[0] = '{';
    out[1] = 'C';
    uint32_t packed = 2;
    // The even count makes piece[i + 1] valid for the last pair. "{C1234" becomes '{', 'C', 12, 34
    // with a length of 4; "{C" alone stays 2 bytes.
    for (uint32_t i = 2; i < count; i += 2)
        out[packed++] = static_cast<uint8_t>((piece[i] - '0') * 10 + (piece[i + 1] - '0'));
    *need_len = packed;
    return KAVO_OK;
}

int32_t phelper_print_barcode(PrinterHelper* phelper, int32_t bctype, const char* data, uint32_t len, uint8_t width,
                              uint8_t height, uint8_t alignment, uint8_t HRI_position)
{
    if (data == nullptr && len != 0) return KAVO_E_PARAM;
    // Made before the first append, and settled with the result of the whole sequence; a new step
    // belongs between the two.
    JobMark mark(phelper);
    return mark.settle(phelper_run_steps(
        [&] { return phelper_frame_reserve(phelper); }, [&] { return symbols_align(phelper, alignment); },
        [&] {
            // From BARCODE_PDF417 upward width and height set the symbol's modules, and
            // HRI_position is not used. A value in that range that names no known symbol is
            // refused by phelper_print_2d_barcode.
            if (bctype >= BARCODE_PDF417) return phelper_print_2d_barcode(phelper, bctype, data, len, width, height);
            return symbols_linear_barcode(phelper, bctype, data, len, width, height, HRI_position);
        }));
}

int32_t phelper_print_2d_barcode(PrinterHelper* phelper, int32_t bctype, const char* data, uint32_t len, uint8_t width,
                                 uint8_t height)
{
    if (data == nullptr && len != 0) return KAVO_E_PARAM;
    JobMark mark(phelper);
    int32_t r = phelper_frame_reserve(phelper);
    // No command has been encoded at this point, so there is nothing to take back.
    if (r != KAVO_OK) return r;
    // Columns, rows and error level are not sent on this path, so they stay as the printer has
    // them; phelper_print_pdf417 sets them all.
    if (bctype == BARCODE_PDF417 || bctype == BARCODE_PDF417 + 1) {
        r = phelper_run_steps([&] { return phelper_encode(phelper, encode_pdf417_options, uint8_t{0}); },
                              [&] { return phelper_encode(phelper, encode_pdf417_module_width, width); },
                              [&] { return phelper_encode(phelper, encode_pdf417_row_height, height); },
                              [&] { return symbols_store_pdf417(phelper, data, len); },
                              [&] { return phelper_encode(phelper, encode_pdf417_print); });
    } else if (bctype == BARCODE_QR || bctype == BARCODE_LAST_2D) {
        // One model is not sent the QR model command; its sequence starts with the module size.
        // For either QR type, height is unused and no error level is sent.
        const bool model = phelper->model_id != SYMBOLS_MODEL_NO_QR_MODEL;
        r = phelper_run_steps(
            [&] { return model ? phelper_encode(phelper, encode_qr_model, SYMBOLS_QR_MODEL_2) : KAVO_OK; },
            [&] { return phelper_encode(phelper, encode_qr_module_size, width); },
            [&] { return phelper_store_qr_data(phelper, data, len); },
            [&] { return phelper_encode(phelper, encode_qr_print); });
    } else {
        r = KAVO_E_PARAM;
    }
    return mark.settle(r);
}

int32_t phelper_print_symbol(PrinterHelper* phelper, uint32_t type, const char* data, uint32_t len, uint32_t err_level,
                             uint32_t width, uint32_t height, uint8_t alignment)
{
    if (data == nullptr && len != 0) return KAVO_E_PARAM;
    // The operations take the low byte of each value.
    const auto low = [](uint32_t v) { return static_cast<uint8_t>(v & 0xFF); };
    JobMark mark(phelper);
    return mark.settle(phelper_run_steps(
        [&] { return phelper_frame_reserve(phelper); }, [&] { return symbols_align(phelper, alignment); },
        [&] {
            switch (type) {
                case BARCODE_PDF417:
                case BARCODE_PDF417 + 1:
                    // Alignment has been sent by the step above because phelper_print_pdf417 has
                    // no such parameter. Columns, rows and options are fixed at 0, and a width of
                    // 0x103 arrives as 3.
                    return phelper_print_pdf417(phelper, 0, 0, low(width), low(height), SYMBOLS_PDF417_EC_LEVEL_MODE,
                                                low(err_level), 0, data, len);
                case BARCODE_QR:
                case BARCODE_LAST_2D:
                    // phelper_print_qr_code aligns by itself, so it needs the same alignment
                    // again; height has no use for a QR code.
                    return phelper_print_qr_code(phelper, SYMBOLS_QR_MODEL_2, low(width), low(err_level), alignment,
                                                 data, len);
                default:
                    // An unknown type is noticed after the alignment step, so the error has to
                    // pass through settle. The cast keeps one return type for the lambda, which
                    // declares none.
                    return static_cast<int32_t>(KAVO_E_PARAM);
            }
        }));
}

int32_t phelper_print_pdf417(PrinterHelper* phelper, uint8_t columns, uint8_t rows, uint8_t module_width,
                             uint8_t row_height, uint8_t ec_mode, uint8_t ec_level, uint8_t options, const char* data,
                             uint32_t len)
{
    if (data == nullptr && len != 0) return KAVO_E_PARAM;
    JobMark mark(phelper);
    // The settings precede the store, and the print command comes last because it prints the
    // stored data. Alignment is left to the caller.
    return mark.settle(
        phelper_run_steps([&] { return phelper_frame_reserve(phelper); },
                          [&] { return phelper_encode(phelper, encode_pdf417_columns, columns); },
                          [&] { return phelper_encode(phelper, encode_pdf417_rows, rows); },
                          [&] { return phelper_encode(phelper, encode_pdf417_module_width, module_width); },
                          [&] { return phelper_encode(phelper, encode_pdf417_row_height, row_height); },
                          [&] { return phelper_encode(phelper, encode_pdf417_error_level, ec_mode, ec_level); },
                          [&] { return phelper_encode(phelper, encode_pdf417_options, options); },
                          [&] { return symbols_store_pdf417(phelper, data, len); },
                          [&] { return phelper_encode(phelper, encode_pdf417_print); }));
}

int32_t phelper_print_qr_code(PrinterHelper* phelper, uint8_t model, uint8_t size, uint8_t err_level, uint8_t alignment,
                              const char* data, uint32_t len)
{
    if (data == nullptr && len != 0) return KAVO_E_PARAM;
    JobMark mark(phelper);
    // Unlike the QR branch of phelper_print_2d_barcode, this sequence also aligns the symbol and
    // sends an error level.
    return mark.settle(phelper_run_steps([&] { return phelper_frame_reserve(phelper); },
                                         [&] { return symbols_align(phelper, alignment); },
                                         [&] { return phelper_encode(phelper, encode_qr_model, model); },
                                         [&] { return phelper_encode(phelper, encode_qr_module_size, size); },
                                         [&] { return phelper_encode(phelper, encode_qr_error_level, err_level); },
                                         [&] { return phelper_store_qr_data(phelper, data, len); },
                                         [&] { return phelper_encode(phelper, encode_qr_print); }));
}

int32_t phelper_set_hri_position(PrinterHelper* phelper, uint8_t n)
{
    // phelper_print_barcode sends its own HRI_position with each one-dimensional barcode, which
    // replaces the value set here.
    return phelper_frame_encode(phelper, encode_hri_position, n);
}

int32_t phelper_write_nv_user_memory(PrinterHelper* phelper, uint32_t address, int32_t n, const uint8_t* data,
                                     int32_t len)
{
    // The encoder takes a signed address, so one above INT32_MAX reaches it as a negative number.
    // n and len are passed on without being compared here.
    return phelper_frame_encode(phelper, encode_write_nv_user_memory, static_cast<int32_t>(address), n, data, len);
}

int32_t phelper_read_nv_user_memory(PrinterHelper* phelper, uint32_t address, int32_t count)
{
    // Queues the read request only; the memory's content can arrive once the job buffer has been
    // sent.
    return phelper_frame_encode(phelper, encode_read_nv_user_memory, static_cast<int32_t>(address), count);
}
