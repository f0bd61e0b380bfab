#include "imaging/ops_graphics.h"

#include <cstring>

#include "encoders/graphics.h"
#include "imaging/packbits.h"
#include "imaging/raster.h"
#include "platform/alloc.h"
#include "printer/frame.h"
#include "printer/text.h"

namespace {

// Free bytes an image command asks for beyond its data.
constexpr uint64_t kImageReserve = PHELPER_FRAME_RESERVE;

// The m of a GS v 0 header that compressed rows follow.
constexpr uint8_t kCompressedRasterMode = 32;

// The job buffer counts its bytes in 32 bits: a size past that is no size an
// image command can have.
bool job_can_count(uint64_t bytes) { return bytes <= UINT32_MAX; }

// The raster an image-file operation builds from its file.
enum class ImageRaster {
    rows,       // a row raster
    columns,    // a column raster
    bit_image,  // a column raster of whole bytes across: (width + 7) / 8 × 8 columns
};

// Bytes across a row and down a column, (n + 7) / 8.
uint64_t image_bytes_of(uint32_t dots) { return (uint64_t{dots} + 7) / 8; }

uint64_t image_raster_size(ImageRaster kind, uint32_t width, uint32_t height)
{
    const uint64_t across = image_bytes_of(width);
    const uint64_t down = image_bytes_of(height);
    switch (kind) {
        case ImageRaster::rows:
            return across * height;
        case ImageRaster::columns:
            return width * down;
        case ImageRaster::bit_image:
            return across * 8 * down;
    }
    return 0;
}

// An image file's size and raster, owned by the operation.
struct ImageBlock {
    uint32_t width;
    uint32_t height;
    uint8_t* data;
    uint32_t size;
};

// The steps of an image-file operation: the size query, the limits, the
// raster block and its loading, then append(image); the block is freed
// whatever happens. `work` is how many bytes a raster byte may take in the
// operation's own buffers (2 for the compressed copy), held against the job
// buffer's 32 bits with the reserve before anything is allocated.
template <typename Append>
int32_t image_file_operation(PrinterHelper* phelper, const kavo_wchar* path, ImageRaster kind, bool raster_print,
                             uint32_t work, Append append)
{
    ImageBlock image{};
    int32_t r = image_get_size(path, &image.width, &image.height);
    if (r != KAVO_OK) return r;
    r = phelper_check_image_size(phelper, image.width, image.height, raster_print);
    if (r != KAVO_OK) return r;
    const uint64_t size = image_raster_size(kind, image.width, image.height);
    if (!job_can_count(size * work + kImageReserve)) return KAVO_E_IMAGE_SIZE;
    image.size = static_cast<uint32_t>(size);
    image.data = static_cast<uint8_t*>(kavo_alloc_zeroed(image.size));
    if (image.data == nullptr) return KAVO_E_NO_MEMORY;
    r = kind == ImageRaster::rows ? image_load_rows(path, image.width, image.height, &image.data)
                                  : image_load_columns(path, image.width, image.height, &image.data);
    if (r == KAVO_OK) r = append(image);
    kavo_free(image.data);
    return r;
}

// Room for the image's command, then the command.
template <typename Encoder, typename... Args>
int32_t image_append(PrinterHelper* phelper, const ImageBlock& image, Encoder encoder, Args... args)
{
    const int32_t r = phelper_reserve(phelper, static_cast<uint32_t>(image.size + kImageReserve));
    return r != KAVO_OK ? r : phelper_encode(phelper, encoder, args...);
}

// The GS ( L define and store commands: two leading bytes (a key code, or
// the scales), the size in dots and the raster.
using GraphicsEncoder = int32_t (*)(uint32_t, uint8_t, uint8_t, int32_t, int32_t, const uint8_t*, uint32_t, uint8_t*,
                                    uint32_t, uint32_t*);

int32_t image_define_graphics(PrinterHelper* phelper, const kavo_wchar* path, ImageRaster kind, GraphicsEncoder encoder,
                              uint8_t first, uint8_t second)
{
    return image_file_operation(phelper, path, kind, false, 1, [&](const ImageBlock& image) {
        return image_append(phelper, image, encoder, first, second, static_cast<int32_t>(image.width),
                            static_cast<int32_t>(image.height), static_cast<const uint8_t*>(image.data), image.size);
    });
}

// The compressed raster print: the GS v 0 header with m 32, then the rows
// compressed, with no length. The header goes back out of the job buffer
// when the rows find no room.
int32_t image_append_compressed(PrinterHelper* phelper, const ImageBlock& image, int32_t x)
{
    auto* packed = static_cast<uint8_t*>(kavo_alloc_zeroed(2 * size_t{image.size}));
    if (packed == nullptr) return KAVO_E_NO_MEMORY;
    uint32_t packed_len = 0;
    const auto rows = static_cast<int32_t>(image.height);
    int32_t r = raster_packbits_compress(image.data, static_cast<uint32_t>(x), rows, packed, &packed_len);
    JobMark mark(phelper);
    if (r == KAVO_OK) r = phelper_encode(phelper, encode_raster_header, kCompressedRasterMode, x, rows);
    if (r == KAVO_OK) {
        const uint64_t need = (image.size > packed_len ? image.size : packed_len) + kImageReserve;
        if (phelper->capacity - phelper->length < need) {
            r = phelper->growable != 0 ? phelper_grow(phelper, static_cast<uint32_t>(need)) : KAVO_E_BUFFER;
        }
        if (r == KAVO_OK) {
            std::memcpy(phelper->data + phelper->length, packed, packed_len);
            phelper->length += packed_len;
        }
    }
    kavo_free(packed);
    return mark.settle(r);
}

}  // namespace

int32_t image_path_from_ansi(const char* path, kavo_wchar* out)
{
    const size_t length = std::strlen(path);
    if (length > static_cast<size_t>(INT32_MAX)) return KAVO_E_BUFFER;
    uint32_t converted = 0;
    return text_path_to_wide(out, IMAGE_PATH_CAPACITY - 1, path, static_cast<int32_t>(length), &converted);
}

int32_t phelper_check_image_size(const PrinterHelper* phelper, uint32_t width, uint32_t height, bool raster_print)
{
    const uint32_t max_width =
        phelper->model_info != nullptr ? phelper->model_info->dots_width : GRAPHICS_DEFAULT_MAX_WIDTH;
    if (width < 1 || width > max_width) return KAVO_E_IMAGE_SIZE;
    if (phelper->model_id == GRAPHICS_MODEL_SHORT_IMAGES) {
        return height >= 1 && height <= GRAPHICS_SHORT_MAX_HEIGHT ? KAVO_OK : KAVO_E_IMAGE_SIZE;
    }
    if (height < 1 || (raster_print && height > GRAPHICS_RASTER_MAX_HEIGHT)) return KAVO_E_IMAGE_SIZE;
    return KAVO_OK;
}

// ---- Image-file operations --------------------------------------------------

int32_t phelper_define_nv_graphics(PrinterHelper* phelper, const kavo_wchar* path, uint8_t kc1, uint8_t kc2)
{
    return image_define_graphics(phelper, path, ImageRaster::rows, encode_define_nv_graphics_raster, kc1, kc2);
}

int32_t phelper_define_download_graphics(PrinterHelper* phelper, const kavo_wchar* path, uint8_t kc1, uint8_t kc2)
{
    return image_define_graphics(phelper, path, ImageRaster::rows, encode_define_download_graphics_raster, kc1, kc2);
}

int32_t phelper_define_buffered_graphics(PrinterHelper* phelper, const kavo_wchar* path)
{
    return image_define_graphics(phelper, path, ImageRaster::rows, encode_store_buffered_graphics_raster, 1, 1);
}

int32_t phelper_define_nv_graphics_column(PrinterHelper* phelper, const kavo_wchar* path, uint8_t kc1, uint8_t kc2)
{
    return image_define_graphics(phelper, path, ImageRaster::columns, encode_define_nv_graphics_column, kc1, kc2);
}

int32_t phelper_define_buffered_graphics_column(PrinterHelper* phelper, const kavo_wchar* path)
{
    return image_define_graphics(phelper, path, ImageRaster::columns, encode_store_buffered_graphics_column, 1, 1);
}

int32_t phelper_define_downloaded_bit_image(PrinterHelper* phelper, const kavo_wchar* path)
{
    return image_file_operation(phelper, path, ImageRaster::bit_image, false, 1, [&](const ImageBlock& image) {
        // Only the low 8 bits of each reach the command, which then refuses
        // a data length that no longer matches.
        const auto x = static_cast<uint8_t>(image_bytes_of(image.width));
        const auto y = static_cast<uint8_t>(image_bytes_of(image.height));
        return image_append(phelper, image, encode_define_downloaded_bit_image, x, y,
                            static_cast<const uint8_t*>(image.data), image.size);
    });
}

int32_t phelper_print_bit_image(PrinterHelper* phelper, const kavo_wchar* path, uint8_t m)
{
    return image_file_operation(phelper, path, ImageRaster::columns, false, 1, [&](const ImageBlock& image) {
        return image_append(phelper, image, encode_bit_image, m, static_cast<int32_t>(image.width),
                            static_cast<const uint8_t*>(image.data), image.size);
    });
}

int32_t phelper_print_raster_image(PrinterHelper* phelper, const kavo_wchar* path, int32_t m)
{
    const bool compressed = phelper->model_info != nullptr && phelper->model_info->compressed_raster != 0;
    return image_file_operation(
        phelper, path, ImageRaster::rows, true, compressed ? 2 : 1, [&](const ImageBlock& image) {
            const auto x = static_cast<int32_t>(image_bytes_of(image.width));
            if (compressed) return image_append_compressed(phelper, image, x);
            return image_append(phelper, image, encode_raster_image, m, x, static_cast<int32_t>(image.height),
                                static_cast<const uint8_t*>(image.data), image.size);
        });
}

int32_t phelper_define_nv_bit_images(PrinterHelper* phelper, const kavo_wchar* const* paths, int32_t count)
{
    if (paths == nullptr || count < 1 || count > GRAPHICS_MAX_NV_BIT_IMAGES) return KAVO_E_PARAM;
    for (int32_t i = 0; i < count; ++i) {
        if (paths[i] == nullptr) return KAVO_E_PARAM;
    }

    // Every size first: nothing is allocated until all of them pass.
    struct EachImageInfo {
        uint32_t width;
        uint32_t height;
        uint32_t x;  // bytes across, (width + 7) / 8
        uint32_t y;  // bytes down, (height + 7) / 8
        uint64_t size;
    } images[GRAPHICS_MAX_NV_BIT_IMAGES] = {};
    uint64_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        EachImageInfo& image = images[i];
        int32_t r = image_get_size(paths[i], &image.width, &image.height);
        if (r != KAVO_OK) return r;
        r = phelper_check_image_size(phelper, image.width, image.height, false);
        if (r != KAVO_OK) return r;
        // Each is written in two bytes.
        if (image_bytes_of(image.width) > 0xFFFF || image_bytes_of(image.height) > 0xFFFF) return KAVO_E_IMAGE_SIZE;
        image.x = static_cast<uint32_t>(image_bytes_of(image.width));
        image.y = static_cast<uint32_t>(image_bytes_of(image.height));
        image.size = image_raster_size(ImageRaster::bit_image, image.width, image.height);
        total += image.size + 4;
    }
    if (!job_can_count(total + kImageReserve)) return KAVO_E_IMAGE_SIZE;

    auto* block = static_cast<uint8_t*>(kavo_alloc_zeroed(static_cast<size_t>(total)));
    if (block == nullptr) return KAVO_E_NO_MEMORY;
    uint8_t* image_data_buf = block;
    int32_t r = KAVO_OK;
    for (int32_t i = 0; i < count && r == KAVO_OK; ++i) {
        const EachImageInfo& image = images[i];
        const uint8_t head[4] = {static_cast<uint8_t>(image.x), static_cast<uint8_t>(image.x >> 8),
                                 static_cast<uint8_t>(image.y), static_cast<uint8_t>(image.y >> 8)};
        std::memcpy(image_data_buf, head, sizeof head);
        uint8_t* columns = image_data_buf + sizeof head;
        r = image_load_columns(paths[i], image.width, image.height, &columns);
        image_data_buf = columns + image.size;
    }
    if (r == KAVO_OK) r = phelper_reserve(phelper, static_cast<uint32_t>(total + kImageReserve));
    if (r == KAVO_OK) {
        r = phelper_encode(phelper, encode_define_nv_bit_images, static_cast<uint8_t>(count),
                           static_cast<const uint8_t*>(block), static_cast<uint32_t>(total));
    }
    kavo_free(block);
    return r;
}

// ---- Single commands --------------------------------------------------------

// clang-format off
int32_t phelper_print_nv_bit_image(PrinterHelper* p, uint8_t n, uint8_t m) { return phelper_encode(p, encode_print_nv_bit_image, n, m); }
int32_t phelper_delete_all_nv_graphics(PrinterHelper* p) { return phelper_encode(p, encode_delete_all_nv_graphics); }
int32_t phelper_print_nv_graphics(PrinterHelper* p, uint8_t kc1, uint8_t kc2, uint8_t x, uint8_t y) { return phelper_encode(p, encode_print_nv_graphics, kc1, kc2, x, y); }
int32_t phelper_print_download_graphics(PrinterHelper* p, uint8_t kc1, uint8_t kc2, uint8_t x, uint8_t y) { return phelper_encode(p, encode_print_download_graphics, kc1, kc2, x, y); }
int32_t phelper_print_buffered_graphics(PrinterHelper* p) { return phelper_encode(p, encode_print_buffered_graphics); }
int32_t phelper_set_graphics_dot_density(PrinterHelper* p, uint8_t x) { return phelper_encode(p, encode_graphics_dot_density, x); }
int32_t phelper_request_nv_graphics_capacity(PrinterHelper* p) { return phelper_encode(p, encode_request_nv_graphics_capacity); }
int32_t phelper_request_nv_graphics_remaining(PrinterHelper* p) { return phelper_encode(p, encode_request_nv_graphics_remaining); }
int32_t phelper_request_nv_graphics_key_codes(PrinterHelper* p) { return phelper_encode(p, encode_request_nv_graphics_key_codes); }
int32_t phelper_delete_nv_graphics(PrinterHelper* p, uint8_t kc1, uint8_t kc2) { return phelper_encode(p, encode_delete_nv_graphics, kc1, kc2); }
int32_t phelper_request_download_graphics_remaining(PrinterHelper* p) { return phelper_encode(p, encode_request_download_graphics_remaining); }
int32_t phelper_request_download_graphics_key_codes(PrinterHelper* p) { return phelper_encode(p, encode_request_download_graphics_key_codes); }
int32_t phelper_delete_all_download_graphics(PrinterHelper* p) { return phelper_encode(p, encode_delete_all_download_graphics); }
int32_t phelper_delete_download_graphics(PrinterHelper* p, uint8_t kc1, uint8_t kc2) { return phelper_encode(p, encode_delete_download_graphics, kc1, kc2); }
int32_t phelper_print_downloaded_bit_image(PrinterHelper* p, uint8_t m) { return phelper_frame_encode(p, encode_print_downloaded_bit_image, m); }
// clang-format on

int32_t phelper_print_raster_data(PrinterHelper* phelper, int32_t m, int32_t x, int32_t y, const uint8_t* raster)
{
    // The raster is x × y bytes; a product outside 32 bits describes none,
    // and the command refuses it by its room or its parameters.
    const int64_t k = static_cast<int64_t>(x) * y;
    const uint32_t data_len = k > 0 && k <= INT64_C(0xFFFFFFFF) ? static_cast<uint32_t>(k) : 0;
    return phelper_encode(phelper, encode_raster_image, m, x, y, raster, data_len);
}
