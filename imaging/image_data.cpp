// The two exports that hand an application the row raster of an image file:
// GetIMGData decodes the file (twice: once for its size, once for the
// raster) into a block that the application owns until FreeIMGData.
#include "imaging/ops_graphics.h"
#include "imaging/raster.h"
#include "kavo_printer.h"
#include "platform/alloc.h"

extern "C" {

KAVO_API int32_t KAVO_CALL GetIMGData(PrinterHandle* handle, const char* path, int32_t invert, uint32_t* bytes_per_row,
                                      uint32_t* height, uint8_t** data)
{
    kavo_wchar filename[IMAGE_PATH_CAPACITY] = {};
    uint32_t image_width = 0;
    uint32_t image_height = 0;
    if (handle == nullptr) return KAVO_E_BAD_HANDLE;
    if (path == nullptr || bytes_per_row == nullptr || height == nullptr || data == nullptr) return KAVO_E_PARAM;

    int32_t r = image_path_from_ansi(path, filename);
    if (r != KAVO_OK) return r;

    r = image_get_size(filename, &image_width, &image_height);
    if (r != KAVO_OK) return r;
    *bytes_per_row = static_cast<uint32_t>((uint64_t{image_width} + 7) / 8);
    *height = image_height;
    size_t size = 0;
    uint8_t* block =
        raster_row_bytes(image_width, image_height, &size) ? static_cast<uint8_t*>(kavo_alloc_zeroed(size)) : nullptr;
    *data = block;
    if (block == nullptr) return KAVO_E_NO_MEMORY;

    // From here on the block is the caller's, whatever the result.
    r = image_load_rows(filename, image_width, image_height, data);
    if (r == KAVO_OK && invert == 1) raster_invert(block, size);
    return r;
}

KAVO_API void KAVO_CALL FreeIMGData(uint8_t* data) { kavo_free(data); }

}  // extern "C"
