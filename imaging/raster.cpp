/*
 * Turns decoded images into one-bit rasters where 1 is black. The loaders that take a path share
 * one route: decode, run one conversion, release the image. A conversion compares the decoded size
 * with the caller's before it writes. The plain row conversion copies one-bit images and dithers
 * the rest, while the threshold conversions turn each row of colours into flags and let
 * raster_put_row pack them. A caller first asks for the size, then allocates the raster from the
 * byte-count helpers, then loads.
 */
#include "imaging/raster.h"

#include <cstring>

#include "imaging/dither.h"
#include "platform/alloc.h"
#include "platform/platform.h"

namespace {

// The mask of the pixel at position i (0 = leftmost or topmost) of a byte.
constexpr uint8_t kBitSet[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// A grey or mean value below this is black in the threshold conversions.
constexpr uint32_t kBlackBelow = 128;

// Narrows a 64-bit byte count to size_t. The test matters where size_t has 32 bits; on failure
// *out keeps its old value.
bool fits_size(uint64_t bytes, size_t* out)
{
    if (bytes > SIZE_MAX) return false;
    *out = static_cast<size_t>(bytes);
    return true;
}

// Decodes the file at `path`: KAVO_OK with *image set, or the platform's
// positive code, 13 should the platform leave none.
int32_t image_open(const kavo_wchar* path, PlatformImage** image)
{
    // Cleared first, so that a code left by an earlier call cannot be reported as the reason for
    // this failure.
    platform_set_last_error(0);
    PlatformImage* loaded = nullptr;
    uint32_t code = platform_image_load(path, &loaded);
    // Both conditions are needed: a zero code with no image falls through to the error path, which
    // then has to find a nonzero code.
    if (code == 0 && loaded != nullptr) {
        *image = loaded;
        return KAVO_OK;
    }
    if (code == 0) code = platform_get_last_error();
    if (code == 0) code = PLATFORM_ERROR_INVALID_DATA;
    return static_cast<int32_t>(code);
}

// The frame of a loader: the checks of its arguments, the decode, one
// conversion of the decoded image, the release.
template <typename Convert>
int32_t image_load(const kavo_wchar* path, uint8_t** raster, Convert convert)
{
    if (path == nullptr || raster == nullptr || *raster == nullptr) return KAVO_E_PARAM;
    PlatformImage* image = nullptr;
    int32_t r = image_open(path, &image);
    if (r != KAVO_OK) return r;
    // The result is held until the image is released, so a failed conversion frees it too.
    r = convert(image);
    platform_image_release(image);
    return r;
}

// What every conversion checks before it writes anything.
int32_t image_check(const PlatformImage* image, uint32_t width, uint32_t height, uint8_t** raster)
{
    if (image == nullptr || raster == nullptr || *raster == nullptr) return KAVO_E_PARAM;
    // The caller sized the raster for width × height, so converting an image of other dimensions
    // could write past its end.
    if (static_cast<uint32_t>(platform_image_width(image)) != width ||
        static_cast<uint32_t>(platform_image_height(image)) != height) {
        return KAVO_E_IMAGE_SIZE;
    }
    return KAVO_OK;
}

// A threshold conversion of the whole image: each row's colours become flags
// by `black_of` and go into the raster in `layout`.
template <typename BlackOf>
int32_t image_threshold(const PlatformImage* image, RasterLayout layout, uint8_t* raster, BlackOf black_of)
{
    const auto width = static_cast<uint32_t>(platform_image_width(image));
    const auto height = static_cast<uint32_t>(platform_image_height(image));
    size_t raster_size = 0;
    const bool sized = layout == RasterLayout::rows ? raster_row_bytes(width, height, &raster_size)
                                                    : raster_column_bytes(width, height, &raster_size);
    // A pixel needs 5 work bytes, 4 for its colour and 1 for its flag; the product is tested in 64
    // bits before it is narrowed.
    if (!sized || uint64_t{width} * 5 > SIZE_MAX) return KAVO_E_NO_MEMORY;
    auto* colors = static_cast<uint32_t*>(kavo_alloc(size_t{width} * 5));
    if (colors == nullptr) return KAVO_E_NO_MEMORY;
    // The flags share the block behind the colours, which come first to stay aligned. For width
    // 100 the colours take bytes 0 to 399 and the flags 400 to 499, and one free releases both.
    auto* black = reinterpret_cast<uint8_t*>(colors + width);
    // The column layout only sets bits, so leftovers in the caller's block would show up as black
    // pixels.
    std::memset(raster, 0, raster_size);
    for (uint32_t y = 0; y < height; ++y) {
        platform_image_row_colors(image, static_cast<int32_t>(y), colors);
        black_of(colors, width, black);
        raster_put_row(layout, raster, width, height, y, black);
    }
    kavo_free(colors);
    return KAVO_OK;
}

void black_by_grey(const uint32_t* colors, uint32_t n, uint8_t* black)
{
    image_grey_row(colors, n, black);
    // Works in place: each grey value is overwritten by its own flag, 0 or 1.
    for (uint32_t x = 0; x < n; ++x) black[x] = black[x] < kBlackBelow;
}

}  // namespace

bool raster_row_bytes(uint32_t width, uint32_t height, size_t* bytes)
{
    // Widening before the + 7 keeps a width near the 32-bit limit from wrapping. A 10 × 3 image
    // takes 17 / 8 = 2 bytes a row, 6 in all.
    return fits_size((uint64_t{width} + 7) / 8 * height, bytes);
}

bool raster_column_bytes(uint32_t width, uint32_t height, size_t* bytes)
{
    return fits_size(uint64_t{width} * ((uint64_t{height} + 7) / 8), bytes);
}

void raster_invert(uint8_t* bytes, size_t n)
{
    size_t i = 0;
    // Eight bytes at a time, through memcpy because the pointer need not be aligned. With n = 13
    // one word is inverted here and the loop below does the other 5 bytes.
    for (; n - i >= sizeof(uint64_t); i += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        word = ~word;
        std::memcpy(bytes + i, &word, sizeof word);
    }
    for (; i < n; ++i) bytes[i] = static_cast<uint8_t>(~bytes[i]);
}

void raster_black_by_mean(const uint32_t* colors, uint32_t n, uint8_t* black)
{
    for (uint32_t x = 0; x < n; ++x) {
        const uint32_t c = colors[x];
        // The division truncates, so a sum of 383 gives 127 and is black, while 384 gives 128 and
        // is white. The top byte of the colour is ignored.
        black[x] = ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) / 3 < kBlackBelow;
    }
}

void raster_put_row(RasterLayout layout, uint8_t* raster, uint32_t width, uint32_t height, uint32_t y,
                    const uint8_t* black)
{
    if (layout == RasterLayout::columns) {
        const uint64_t column_bytes = (uint64_t{height} + 7) / 8;
        // Row y lands in the same byte and bit of every column. With height 20 a column has 3
        // bytes; row 10 is byte 1, mask 0x20, so column 5 is reached at offset 3 × 5 + 1 = 16.
        uint8_t* at = raster + y / 8;
        const uint8_t mask = kBitSet[y & 7];
        for (uint32_t x = 0; x < width; ++x) {
            if (black[x]) at[column_bytes * x] |= mask;
        }
        return;
    }
    uint8_t* row = raster + (uint64_t{width} + 7) / 8 * y;
    for (uint32_t x = 0; x < width; x += 8) {
        uint8_t byte = 0;
        // The second condition stops at the row's end and leaves the spare bits 0: at width 10 the
        // second byte can only have bits 7 and 6 set.
        for (uint32_t i = 0; i < 8 && x + i < width; ++i) {
            if (black[x + i]) byte |= kBitSet[i];
        }
        row[x / 8] = byte;
    }
}

int32_t image_get_size(const kavo_wchar* path, uint32_t* width, uint32_t* height)
{
    if (path == nullptr || width == nullptr || height == nullptr) return KAVO_E_PARAM;
    PlatformImage* image = nullptr;
    const int32_t r = image_open(path, &image);
    if (r != KAVO_OK) return r;
    *width = static_cast<uint32_t>(platform_image_width(image));
    *height = static_cast<uint32_t>(platform_image_height(image));
    platform_image_release(image);
    return KAVO_OK;
}

int32_t image_load_rows(const kavo_wchar* path, uint32_t width, uint32_t height, uint8_t** raster)
{
    return image_load(path, raster,
                      [&](const PlatformImage* image) { return image_convert_rows(image, width, height, raster); });
}

int32_t image_load_columns(const kavo_wchar* path, uint32_t width, uint32_t height, uint8_t** raster)
{
    return image_load(path, raster,
                      [&](const PlatformImage* image) { return image_convert_columns(image, width, height, raster); });
}

int32_t image_load_rows_mean(const kavo_wchar* path, uint32_t width, uint32_t height, uint8_t** raster)
{
    return image_load(path, raster, [&](const PlatformImage* image) {
        return image_convert_rows_mean(image, width, height, raster);
    });
}

int32_t image_convert_rows(const PlatformImage* image, uint32_t width, uint32_t height, uint8_t** raster)
{
    const int32_t r = image_check(image, width, height, raster);
    if (r != KAVO_OK) return r;
    // The size check has passed, so the casts below give back the image's own signed dimensions.
    if (platform_image_bits_per_pixel(image) == 1) {
        image_copy_mono_rows(image, static_cast<int32_t>(width), static_cast<int32_t>(height), raster);
        return KAVO_OK;
    }
    return image_dither_rows(*raster, image, static_cast<int32_t>(width), static_cast<int32_t>(height));
}

int32_t image_convert_columns(const PlatformImage* image, uint32_t width, uint32_t height, uint8_t** raster)
{
    const int32_t r = image_check(image, width, height, raster);
    return r != KAVO_OK ? r : image_threshold(image, RasterLayout::columns, *raster, raster_black_by_mean);
}

int32_t image_convert_rows_mean(const PlatformImage* image, uint32_t width, uint32_t height, uint8_t** raster)
{
    const int32_t r = image_check(image, width, height, raster);
    return r != KAVO_OK ? r : image_threshold(image, RasterLayout::rows, *raster, raster_black_by_mean);
}

int32_t image_pack_rows_weighted(const PlatformImage* image, uint8_t** raster)
{
    if (image == nullptr || raster == nullptr || *raster == nullptr) return KAVO_E_PARAM;
    // No size is passed in or compared here: *raster must already hold raster_row_bytes of the
    // image's own width and height.
    return image_threshold(image, RasterLayout::rows, *raster, black_by_grey);
}

void image_copy_mono_rows(const PlatformImage* image, int32_t width, int32_t height, uint8_t** raster)
{
    if (image == nullptr || raster == nullptr || *raster == nullptr || width <= 0 || height <= 0) return;
    if (width > platform_image_width(image) || height > platform_image_height(image)) return;
    const uint32_t n = (static_cast<uint32_t>(width) + 7) / 8;
    const uint32_t pad = 8 * n - static_cast<uint32_t>(width);
    // Entry 1 decides alone; one that the palette lacks reads as black.
    uint8_t entry[4] = {0, 0, 0, 0};
    platform_image_palette(image, 1, 1, entry);
    const bool invert = entry[0] == 255;
    // Keeps the used bits of a row's last byte. Width 10 gives n = 2, pad = 6 and mask 0xC0; a
    // multiple of 8 gives pad 0 and mask 0xFF.
    const uint8_t last_mask = static_cast<uint8_t>(0xFF << pad);
    const uint8_t* top = platform_image_bits(image);
    const int64_t pitch = platform_image_pitch(image);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* from = top + pitch * y;
        uint8_t* to = *raster + uint64_t{n} * static_cast<uint32_t>(y);
        // Copies n bytes rather than the pitch, since source rows may be spaced wider than the
        // raster's.
        std::memcpy(to, from, n);
        if (invert) raster_invert(to, n);
        // Must follow the inversion, which would turn zero padding bits into black ones.
        to[n - 1] &= last_mask;
    }
}
