// The PNG decoder, over libpng. One-bit grey and palette images keep one bit
// per pixel and their two palette entries (grey: black, white); every other
// image becomes 32-bit pixels. 16-bit channels keep their high byte; no gamma
// or colour profile is applied; alpha, and the transparency of a tRNS chunk,
// are composed over white. A bad CRC in any chunk, a truncated file and every
// other error libpng finds are a decode failure, reported through a jump out
// of libpng's error callback; neither callback prints anything.
#include <png.h>

#include <csetjmp>

#include "platform/platform.h"
#include "platform/posix/decoders.h"

namespace {

void png_silent_warning(png_structp, png_const_charp) {}

// libpng's error callback may not return: back to the setjmp of png_decode.
[[noreturn]] void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void png_read_source(png_structp png, png_bytep out, size_t count)
{
    auto* source = static_cast<DecodeSource*>(png_get_io_ptr(png));
    if (decode_source_read(source, out, count) != count) png_error(png, "truncated");
}

// The two entries of a one-bit image: its palette (a missing entry black)
// or black and white for grey, each composed over white with the
// transparency the file gives it.
void png_one_bit_palette(png_structp png, png_infop info, bool grey, PlatformImage* image)
{
    png_bytep alphas = nullptr;
    int alpha_count = 0;
    png_color_16p transparent = nullptr;
    const bool has_transparency = png_get_tRNS(png, info, &alphas, &alpha_count, &transparent) != 0;
    if (grey) {  // decoded_image_create's entries: black, white
        if (has_transparency && transparent != nullptr) decode_set_entry(image, transparent->gray & 1, 255, 255, 255);
        return;
    }
    png_colorp colours = nullptr;
    int colour_count = 0;
    png_get_PLTE(png, info, &colours, &colour_count);
    for (int i = 0; i < 2; ++i) {
        const png_color colour = i < colour_count ? colours[i] : png_color{0, 0, 0};
        const uint32_t alpha = has_transparency && alphas != nullptr && i < alpha_count ? alphas[i] : 255;
        decode_set_entry(image, static_cast<uint32_t>(i), decode_over_white(colour.red, alpha),
                         decode_over_white(colour.green, alpha), decode_over_white(colour.blue, alpha));
    }
}

// Reads the image with libpng; on any libpng error control returns to the
// setjmp below, *image (if made) is released and the result is 13.
uint32_t png_decode(png_structp png, png_infop info, DecodeSource* source, PlatformImage** image)
{
    if (setjmp(png_jmpbuf(png)) != 0) {
        platform_image_release(*image);
        *image = nullptr;
        return PLATFORM_ERROR_INVALID_DATA;
    }
    png_set_read_fn(png, source, png_read_source);
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    // The library's own size limits decide, not libpng's default ones.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour_type = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour_type, nullptr, nullptr, nullptr);
    if (!decoded_image_size_ok(width, height)) return PLATFORM_ERROR_INVALID_DATA;
    const bool grey = colour_type == PNG_COLOR_TYPE_GRAY;
    const bool one_bit = depth == 1 && (grey || colour_type == PNG_COLOR_TYPE_PALETTE);
    const bool alpha = (colour_type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (!one_bit) {
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t row_bytes = one_bit ? (width + 7) / 8 : 4 * static_cast<size_t>(width);
    if (png_get_rowbytes(png, info) != row_bytes) return PLATFORM_ERROR_INVALID_DATA;

    const uint32_t r = decode_new_image(width, height, one_bit ? 1 : 32, false, image);
    if (r != 0) return r;
    if (one_bit) png_one_bit_palette(png, info, grey, *image);
    // Interlaced images: every pass over the same rows, which libpng fills in.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, decoded_image_row(*image, y), nullptr);
    }
    png_read_end(png, nullptr);
    if (!one_bit && alpha) {
        for (png_uint_32 y = 0; y < height; ++y) {
            uint8_t* p = decoded_image_row(*image, y);
            for (png_uint_32 x = 0; x < width; ++x, p += 4) {
                decode_put_pixel(p, decode_over_white(p[2], p[3]), decode_over_white(p[1], p[3]),
                                 decode_over_white(p[0], p[3]));
            }
        }
    }
    return 0;
}

}  // namespace

bool decode_png_sniff(const uint8_t* data, size_t size)
{
    return decode_starts_with(data, size, "\x89PNG\r\n\x1a\n", 8);
}

uint32_t decode_png_load(const uint8_t* data, size_t size, PlatformImage** out)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_silent_warning);
    if (png == nullptr) return PLATFORM_ERROR_NOT_ENOUGH_MEMORY;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return PLATFORM_ERROR_NOT_ENOUGH_MEMORY;
    }
    DecodeSource source{data, size, 0};
    PlatformImage* image = nullptr;
    const uint32_t r = png_decode(png, info, &source, &image);
    png_destroy_read_struct(&png, &info, nullptr);
    if (r == 0) *out = image;
    return r;
}
