// The JPEG decoder, over libjpeg-turbo: grey, YCbCr and RGB files become
// 32-bit pixels as libjpeg converts them; CMYK and YCCK files are read as
// CMYK and converted to RGB here. libjpeg's fatal errors jump back to
// jpeg_decode instead of exiting, its messages print nothing, and its
// warning that the data ended early is a failure too: libjpeg would
// otherwise make up the missing rows.
#include <csetjmp>
// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

#include "platform/platform.h"
#include "platform/posix/decoders.h"

namespace {

struct JpegErrors {
    jpeg_error_mgr manager;  // first: libjpeg hands back a pointer to it
    jmp_buf jump;
};

[[noreturn]] void jpeg_fail(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1); }

void jpeg_silent_message(j_common_ptr) {}

// Warnings (level -1) and trace messages print nothing; the end of the data
// before the end of the image is a truncated file.
void jpeg_warning(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) jpeg_fail(cinfo);
}

uint8_t jpeg_mul(uint32_t a, uint32_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// CMYK pixels into blue, green, red in place. An Adobe file stores the
// channels inverted (255 is no ink), as Adobe's applications write them;
// others store the amount of ink.
void jpeg_cmyk_to_rgb(PlatformImage* image, bool inverted)
{
    for (int32_t y = 0; y < image->height; ++y) {
        uint8_t* p = decoded_image_row(image, y);
        for (int32_t x = 0; x < image->width; ++x, p += 4) {
            uint32_t c = p[0], m = p[1], yellow = p[2], k = p[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                yellow = 255 - yellow;
                k = 255 - k;
            }
            decode_put_pixel(p, jpeg_mul(c, k), jpeg_mul(m, k), jpeg_mul(yellow, k));
        }
    }
}

// Decodes with libjpeg; a fatal error or an early end of the data comes back
// to the setjmp below, which releases what was made: 8 when libjpeg ran out
// of memory, 13 for everything else.
uint32_t jpeg_decode(jpeg_decompress_struct* cinfo, JpegErrors* errors, const uint8_t* data, size_t size,
                     PlatformImage** image)
{
    if (setjmp(errors->jump) != 0) {
        const bool memory = errors->manager.msg_code == JERR_OUT_OF_MEMORY;
        platform_image_release(*image);
        *image = nullptr;
        jpeg_destroy_decompress(cinfo);
        return memory ? PLATFORM_ERROR_NOT_ENOUGH_MEMORY : PLATFORM_ERROR_INVALID_DATA;
    }
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    if (!decoded_image_size_ok(cinfo->image_width, cinfo->image_height)) {
        jpeg_destroy_decompress(cinfo);
        return PLATFORM_ERROR_INVALID_DATA;
    }
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_start_decompress(cinfo);
    uint32_t r = cinfo->output_components == 4 ? 0 : PLATFORM_ERROR_INVALID_DATA;
    if (r == 0) r = decode_new_image(cinfo->output_width, cinfo->output_height, 32, false, image);
    if (r != 0) {
        jpeg_destroy_decompress(cinfo);
        return r;
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = decoded_image_row(*image, static_cast<int32_t>(cinfo->output_scanline));
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) jpeg_fail(reinterpret_cast<j_common_ptr>(cinfo));
    }
    if (cmyk) jpeg_cmyk_to_rgb(*image, cinfo->saw_Adobe_marker != 0);
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return 0;
}

}  // namespace

bool decode_jpeg_sniff(const uint8_t* data, size_t size) { return decode_starts_with(data, size, "\xFF\xD8\xFF", 3); }

uint32_t decode_jpeg_load(const uint8_t* data, size_t size, PlatformImage** out)
{
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpeg_fail;
    errors.manager.output_message = jpeg_silent_message;
    errors.manager.emit_message = jpeg_warning;
    PlatformImage* image = nullptr;
    const uint32_t r = jpeg_decode(&cinfo, &errors, data, size, &image);
    if (r == 0) *out = image;
    return r;
}
