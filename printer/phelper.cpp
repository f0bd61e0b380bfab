// The PrinterHelper record and its job buffer.
#include "printer/phelper.h"

#include <cstring>

#include "platform/alloc.h"

namespace {

// The four low bits of printer_class name the command language.
constexpr uint32_t COMMAND_LANGUAGE_BITS = 0xF;

const char kNoModelName[] = "DEMO";

// Copies a model name with room for at most PHELPER_NAME_SIZE - 1 bytes,
// terminator included.
void copy_model_name(char* target, const char* name)
{
    size_t n = 0;
    // The bound n + 2 < 256 stops the copy at n = 254, so a 300-character name keeps its first 254
    // characters in target[0..253], with the terminator at index 254.
    while (name[n] != '\0' && n + 2 < PHELPER_NAME_SIZE) {
        target[n] = name[n];
        ++n;
    }
    target[n] = '\0';
}

// Nulling the pointer makes a second release harmless. phelper_set_model releases on every call,
// the first one on a new object included, so the field must be null or an owned ModelInfo at all
// times.
void release_model_info(PrinterHelper* object)
{
    if (object->model_info != nullptr) model_info_free(object->model_info);
    object->model_info = nullptr;
}

}  // namespace

int32_t phelper_create(PrinterHelper** out, uint32_t model_id)
{
    if (out == nullptr) return KAVO_E_PARAM;
    uint8_t* data = static_cast<uint8_t*>(kavo_alloc_zeroed(PHELPER_INITIAL_CAPACITY));
    if (data == nullptr) return KAVO_E_NO_MEMORY;
    PrinterHelper* object = static_cast<PrinterHelper*>(kavo_alloc_zeroed(sizeof(PrinterHelper)));
    // Buffer and object are separate allocations. When the second fails, the first has to be freed
    // here, since there is no object yet through which phelper_destroy could reach it.
    if (object == nullptr) {
        kavo_free(data);
        return KAVO_E_NO_MEMORY;
    }
    object->growable = 1;
    object->data = data;
    object->capacity = PHELPER_INITIAL_CAPACITY;
    object->length = 0;
    object->model_info = nullptr;
    phelper_reset_modes(object);
    int32_t r = phelper_set_model(object, model_id);
    if (r != KAVO_OK) {
        release_model_info(object);
        kavo_free(data);
        kavo_free(object);
        return r;
    }
    *out = object;
    return KAVO_OK;
}

int32_t phelper_destroy(PrinterHelper* object)
{
    if (object == nullptr) return KAVO_E_PARAM;
    release_model_info(object);
    if (object->growable == 1 && object->data != nullptr) kavo_free(object->data);
    kavo_free(object);
    return KAVO_OK;
}

int32_t phelper_set_model(PrinterHelper* object, uint32_t model_id)
{
    if (object == nullptr) return KAVO_E_BAD_HANDLE;
    object->model_id = model_id;
    // The old ModelInfo goes before the lookup, so a model without a catalogue row cannot keep the
    // data of the previous one. If model_info_create fails further down, the new id, name and
    // class already stand.
    release_model_info(object);
    const ModelEntry* row = model_find_by_id(model_id);
    if (row == nullptr) {
        copy_model_name(object->model_name, kNoModelName);
        object->printer_class = 0;
        return KAVO_OK;
    }
    copy_model_name(object->model_name, row->model);
    // Model 0x1562 with class flags 0x0003 gives 0x15620003. The assignment replaces the whole
    // word, so a language chosen with phelper_set_command_language is lost when the model is set
    // again.
    object->printer_class = (model_id << 16) | row->class_flags;
    return model_info_create(model_id, &object->model_info);
}

void phelper_reset_modes(PrinterHelper* object)
{
    if (object != nullptr) object->in_page_mode = 0;
}

int32_t phelper_reserve(PrinterHelper* object, uint32_t need)
{
    if (object == nullptr) return KAVO_E_BAD_HANDLE;
    // The subtraction cannot wrap while length <= capacity holds. A fixed buffer gets KAVO_OK
    // whatever its free room, so code that appends must still check the room itself, as text_copy
    // does.
    if (object->growable == 0 || object->capacity - object->length >= need) return KAVO_OK;
    return phelper_grow(object, need);
}

int32_t phelper_grow(PrinterHelper* object, uint32_t need)
{
    if (object == nullptr) return KAVO_E_BAD_HANDLE;
    if (need == 0) return KAVO_OK;
    // A caller's buffer is not ours to reallocate.
    if (object->growable == 0) return KAVO_E_BUFFER;
    // 64-bit arithmetic: a need near 4 GiB must not round or add to a small size.
    uint64_t add = (static_cast<uint64_t>(need) + PHELPER_GROWTH_STEP - 1) & ~uint64_t{PHELPER_GROWTH_STEP - 1};
    // The step is added to capacity, not to length: with capacity 256, a need of 1 gives 384 and a
    // need of 200 gives 512.
    uint64_t grown = object->capacity + add;
    if (grown > UINT32_MAX) return KAVO_E_NO_MEMORY;
    // The result goes into a local first, so that object->data still points to the old buffer when
    // the reallocation fails.
    uint8_t* data = static_cast<uint8_t*>(kavo_realloc(object->data, static_cast<size_t>(grown)));
    if (data == nullptr) return KAVO_E_NO_MEMORY;
    std::memset(data + object->capacity, 0, static_cast<size_t>(add));
    object->data = data;
    object->capacity = static_cast<uint32_t>(grown);
    return KAVO_OK;
}

// The object keeps the caller's pointer, so the buffer must outlive it. With growable 0,
// phelper_destroy frees the object but leaves the buffer alone, and the bytes already in it are
// not cleared here.
PrinterHelper* phelper_create_on_buffer(uint32_t model_id, uint8_t* buffer, uint32_t capacity)
{
    if (buffer == nullptr) return nullptr;
    PrinterHelper* object = static_cast<PrinterHelper*>(kavo_alloc_zeroed(sizeof(PrinterHelper)));
    if (object == nullptr) return nullptr;
    object->data = buffer;
    object->capacity = capacity;
    object->length = 0;
    object->growable = 0;
    object->model_info = nullptr;
    phelper_reset_modes(object);
    // An object whose ModelInfo cannot be made is still usable without one.
    (void)phelper_set_model(object, model_id);
    return object;
}

int32_t phelper_set_command_language(PrinterHelper* object, int8_t language)
{
    if (object == nullptr) return KAVO_E_BAD_HANDLE;
    // Only the language bits change, also for a value with higher bits set.
    uint32_t bits = static_cast<uint8_t>(language) & COMMAND_LANGUAGE_BITS;
    // Class 0x15620003 with language 2 becomes 0x15620002; language -1 is taken as 0xFF and sets
    // the bits to 0xF.
    object->printer_class = (object->printer_class & ~COMMAND_LANGUAGE_BITS) | bits;
    return KAVO_OK;
}

uint32_t phelper_job_length(const PrinterHelper* object) { return object != nullptr ? object->length : 0; }

// Only the length changes: the old bytes stay in the buffer until overwritten, and the page-mode
// state is kept.
uint32_t phelper_job_reset(PrinterHelper* object)
{
    if (object != nullptr) object->length = 0;
    return 0;
}

int32_t phelper_job_clear(PrinterHelper* object)
{
    if (object == nullptr) return KAVO_E_BAD_HANDLE;
    object->length = 0;
    // The whole capacity is zeroed, not just the used part, because bytes of earlier, longer jobs
    // can lie beyond the current length.
    if (object->data != nullptr) std::memset(object->data, 0, object->capacity);
    return KAVO_OK;
}
