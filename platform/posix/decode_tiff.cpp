// The TIFF decoder, over libtiff reading from memory, of the first image of
// the file. A bilevel image (one sample of one bit, min-is-white or
// min-is-black, in strips) keeps one bit per pixel with the two palette
// entries in the order its photometric tag gives them (min-is-white: white,
// black); libtiff hands the bits over most significant first whatever the
// file's fill order. Every other image goes through libtiff's RGBA reader
// into 32-bit pixels, alpha composed over white. Both read the rows in the
// order they are stored, as the bilevel path must: the orientation tag is not
// applied. libtiff's error and warning handlers of this file print nothing.
#include <tiffio.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/decoders.h"

namespace {

tmsize_t tiff_read(thandle_t handle, void* out, tmsize_t count)
{
    if (count <= 0) return 0;
    return static_cast<tmsize_t>(
        decode_source_read(static_cast<DecodeSource*>(handle), out, static_cast<size_t>(count)));
}

tmsize_t tiff_write(thandle_t, void*, tmsize_t) { return -1; }

// Offsets past the end of the data are refused; libtiff passes negative ones
// as their two's complement, which the unsigned sum undoes.
toff_t tiff_seek(thandle_t handle, toff_t offset, int whence)
{
    auto* source = static_cast<DecodeSource*>(handle);
    const uint64_t base = whence == SEEK_CUR ? source->offset : whence == SEEK_END ? source->size : 0;
    const uint64_t target = base + offset;
    if (target > source->size) return static_cast<toff_t>(-1);
    source->offset = static_cast<size_t>(target);
    return target;
}

int tiff_close(thandle_t) { return 0; }
toff_t tiff_size(thandle_t handle) { return static_cast<DecodeSource*>(handle)->size; }
int tiff_map(thandle_t, void**, toff_t*) { return 0; }
void tiff_unmap(thandle_t, void*, toff_t) {}

// Returning 1 tells libtiff that the message was handled: it goes nowhere.
int tiff_silent(TIFF*, void*, const char*, const char*, va_list) { return 1; }

uint32_t tiff_bilevel(TIFF* tiff, uint32_t width, uint32_t height, bool min_is_white, PlatformImage** out)
{
    if (TIFFScanlineSize64(tiff) != (width + 7u) / 8) return PLATFORM_ERROR_INVALID_DATA;
    PlatformImage* image = nullptr;
    const uint32_t r = decode_new_image(width, height, 1, false, &image);
    if (r != 0) return r;
    if (min_is_white) {
        decode_set_entry(image, 0, 255, 255, 255);
        decode_set_entry(image, 1, 0, 0, 0);
    }
    for (uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(tiff, decoded_image_row(image, static_cast<int32_t>(y)), y, 0) < 0) {
            platform_image_release(image);
            return PLATFORM_ERROR_INVALID_DATA;
        }
    }
    *out = image;
    return 0;
}

// libtiff's RGBA reader fills the 32-bit bitmap in place, one 32-bit word a
// pixel with red in the low byte and alpha premultiplied; each word then
// becomes blue, green, red over white.
uint32_t tiff_rgba(TIFF* tiff, uint32_t width, uint32_t height, PlatformImage** out)
{
    char message[1024];
    TIFFRGBAImage reader;
    if (TIFFRGBAImageOK(tiff, message) == 0 || TIFFRGBAImageBegin(&reader, tiff, 1, message) == 0) {
        return PLATFORM_ERROR_INVALID_DATA;
    }
    reader.req_orientation = reader.orientation;  // no flip: the rows as stored
    PlatformImage* image = nullptr;
    uint32_t r = reader.width == width && reader.height == height ? 0 : PLATFORM_ERROR_INVALID_DATA;
    if (r == 0) r = decode_new_image(width, height, 32, false, &image);
    if (r == 0 && TIFFRGBAImageGet(&reader, reinterpret_cast<uint32_t*>(image->storage), width, height) == 0) {
        platform_image_release(image);
        r = PLATFORM_ERROR_INVALID_DATA;
    }
    TIFFRGBAImageEnd(&reader);
    if (r != 0) return r;
    uint8_t* p = image->storage;
    for (uint64_t i = 0; i < static_cast<uint64_t>(width) * height; ++i, p += 4) {
        uint32_t word;
        std::memcpy(&word, p, 4);
        const uint32_t paper = 255 - TIFFGetA(word);
        auto over_white = [paper](uint32_t premultiplied) {
            return static_cast<uint8_t>(premultiplied + paper > 255 ? 255 : premultiplied + paper);
        };
        decode_put_pixel(p, over_white(TIFFGetR(word)), over_white(TIFFGetG(word)), over_white(TIFFGetB(word)));
    }
    *out = image;
    return 0;
}

uint32_t tiff_decode(TIFF* tiff, PlatformImage** out)
{
    uint32_t width = 0;
    uint32_t height = 0;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) == 0 || TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) == 0 ||
        !decoded_image_size_ok(width, height)) {
        return PLATFORM_ERROR_INVALID_DATA;
    }
    uint16_t bits = 0;
    uint16_t samples = 0;
    uint16_t photometric = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const bool has_photometric = TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) != 0;
    if (bits == 1 && samples == 1 && has_photometric && TIFFIsTiled(tiff) == 0 &&
        (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK)) {
        return tiff_bilevel(tiff, width, height, photometric == PHOTOMETRIC_MINISWHITE, out);
    }
    return tiff_rgba(tiff, width, height, out);
}

}  // namespace

bool decode_tiff_sniff(const uint8_t* data, size_t size)
{
    return decode_starts_with(data, size, "II*\0", 4) || decode_starts_with(data, size, "MM\0*", 4);
}

uint32_t decode_tiff_load(const uint8_t* data, size_t size, PlatformImage** out)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) return PLATFORM_ERROR_NOT_ENOUGH_MEMORY;
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiff_silent, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiff_silent, nullptr);
    DecodeSource source{data, size, 0};
    // "m": no memory mapping, every read goes through tiff_read.
    TIFF* tiff = TIFFClientOpenExt("image", "rm", &source, tiff_read, tiff_write, tiff_seek, tiff_close, tiff_size,
                                   tiff_map, tiff_unmap, options);
    TIFFOpenOptionsFree(options);
    if (tiff == nullptr) return PLATFORM_ERROR_INVALID_DATA;
    PlatformImage* image = nullptr;
    const uint32_t r = tiff_decode(tiff, &image);
    TIFFClose(tiff);
    if (r == 0) *out = image;
    return r;
}
