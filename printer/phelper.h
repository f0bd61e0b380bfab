// The PrinterHelper: the printer object of a handle, which knows the model it
// drives and holds the job buffer in which one request's commands are composed
// before they go to the port in one write.
#ifndef KAVO_PRINTER_PHELPER_H
#define KAVO_PRINTER_PHELPER_H

#include <cstdint>

#include "printer/catalogue.h"

constexpr uint32_t PHELPER_NAME_SIZE = 256;
constexpr uint32_t PHELPER_INITIAL_CAPACITY = 256;
// Growth of the job buffer comes in whole multiples of this many bytes.
constexpr uint32_t PHELPER_GROWTH_STEP = 128;

struct PrinterHelper {
    uint32_t model_id;
    // Model column of the first catalogue row with model_id, or "DEMO".
    char model_name[PHELPER_NAME_SIZE];
    // model_id << 16 | the row's class flags; 0 for a model not in the catalogue.
    uint32_t printer_class;
    // The job buffer: data[0..length) composed and not yet sent, length <= capacity.
    uint8_t* data;
    uint32_t capacity;
    uint32_t length;
    uint8_t growable;  // 1: data is ours and may grow; 0: a caller's buffer of fixed size
    uint8_t in_page_mode;
    ModelInfo* model_info;  // owned; null when the model is not in the catalogue
};

// A new object with a 256-byte zero-filled job buffer for the model. *out is
// written only on success. KAVO_E_NO_MEMORY, KAVO_E_PARAM (out null).
int32_t phelper_create(PrinterHelper** out, uint32_t model_id);
// Frees the ModelInfo, the job buffer when it is ours, and the object.
// KAVO_E_PARAM for null.
int32_t phelper_destroy(PrinterHelper* object);
// Name, printer_class and ModelInfo from the first catalogue row with the id.
// An id not in the catalogue gives "DEMO", class 0, no ModelInfo and KAVO_OK.
int32_t phelper_set_model(PrinterHelper* object, uint32_t model_id);
// Clears the page-mode state.
void phelper_reset_modes(PrinterHelper* object);
// Makes `need` bytes of free room in a growable job buffer (a caller's buffer
// is left as it is).
int32_t phelper_reserve(PrinterHelper* object, uint32_t need);
// Enlarges the job buffer by need raised to a multiple of 128, whatever the
// free room; the new bytes are 0. On failure the buffer is unchanged:
// KAVO_E_BAD_HANDLE, KAVO_E_NO_MEMORY (also for a size past 32 bits),
// KAVO_E_BUFFER (a caller's buffer cannot grow).
int32_t phelper_grow(PrinterHelper* object, uint32_t need);
// An object over a caller's buffer, which it never grows or frees; null when
// the object cannot be had or buffer is null.
PrinterHelper* phelper_create_on_buffer(uint32_t model_id, uint8_t* buffer, uint32_t capacity);
// Replaces the command-language bits (the four low bits) of printer_class.
int32_t phelper_set_command_language(PrinterHelper* object, int8_t language);
uint32_t phelper_job_length(const PrinterHelper* object);
// Empties the job buffer; returns the new length, 0.
uint32_t phelper_job_reset(PrinterHelper* object);
// Empties the job buffer and zeroes all of its bytes.
int32_t phelper_job_clear(PrinterHelper* object);

#endif  // KAVO_PRINTER_PHELPER_H
