// platform_image_load on Windows, over the GDI+ flat API. The file is read
// whole through platform_file_open_read, so that a path's failures are the
// system's own codes (2, 3, 5) and the file is closed before anything is
// decoded; GDI+ decodes those bytes from a memory stream, and the result is
// copied into the image record of platform/posix/decoded_image.h, whose
// accessors are plain C++ and serve both systems. A one-bit indexed bitmap is
// locked in its own format and keeps its bits and two palette entries; every
// other bitmap is locked once as 32-bit ARGB and its alpha composed over
// white, and an indexed one keeps its palette beside its colours. The GDI+
// bitmap is disposed before the call returns, so an image holds nothing of
// GDI+.
// clang-format off
// GDI+'s headers need those of Windows and COM before them.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
// clang-format on
#include <io.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstring>

#include "platform/alloc.h"
#include "platform/platform.h"
#include "platform/posix/decoders.h"

namespace {

using Gdiplus::ARGB;
using Gdiplus::BitmapData;
using Gdiplus::ColorPalette;
using Gdiplus::GpBitmap;
using Gdiplus::GpImage;
using Gdiplus::GpRect;
using Gdiplus::GpStatus;
using Gdiplus::PixelFormat;

// The file's bytes are read whole, as on POSIX; a file above this size cannot
// hold an image that the decoder accepts and is refused as undecodable.
constexpr int64_t kMaxFileSize = int64_t{1} << 30;

// A palette of 256 entries, the most an indexed bitmap has.
union PaletteBuffer {
    ColorPalette palette;
    uint8_t bytes[sizeof(ColorPalette) + 255 * sizeof(ARGB)];
};

uint32_t fail(uint32_t code)
{
    platform_set_last_error(code);
    return code;
}

// True when the path holds a surrogate that is not half of a pair. The
// interface refuses such a path with 1113 on both systems: the POSIX layer
// cannot name the file, and a path must give the same code everywhere.
bool unpaired_surrogate(const kavo_wchar* path)
{
    for (; *path != 0; ++path) {
        const uint32_t unit = static_cast<uint16_t>(*path);
        if (unit >= 0xDC00 && unit <= 0xDFFF) return true;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const uint32_t low = static_cast<uint16_t>(path[1]);
            if (low < 0xDC00 || low > 0xDFFF) return true;
            ++path;
        }
    }
    return false;
}

// GDI+ is started on the first load and never shut down: GdiplusShutdown may
// not be called from DllMain, and the library has no other moment at which
// no thread can be decoding. Its background thread is suppressed, since the
// library starts no threads of its own; that thread only serves applications
// that draw to the screen.
INIT_ONCE g_gdiplus_once = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK gdiplus_start(PINIT_ONCE, PVOID, PVOID*)
{
    Gdiplus::GdiplusStartupInput input;
    input.SuppressBackgroundThread = TRUE;
    Gdiplus::GdiplusStartupOutput output;
    ULONG_PTR token = 0;
    return Gdiplus::GdiplusStartup(&token, &input, &output) == Gdiplus::Ok;
}

// True once GDI+ runs; a start that failed is tried again by the next load.
bool gdiplus_ready() { return InitOnceExecuteOnce(&g_gdiplus_once, gdiplus_start, nullptr, nullptr) != FALSE; }

// GDI+ reports what it cannot decode as a generic failure, an invalid
// parameter, an unknown format and the like: all of them are 13. Only its
// want of memory is 8.
uint32_t gdiplus_error(GpStatus status)
{
    return status == Gdiplus::OutOfMemory ? PLATFORM_ERROR_NOT_ENOUGH_MEMORY : PLATFORM_ERROR_INVALID_DATA;
}

// Reads the whole file at `path` into a new block.
uint32_t read_whole_file(const kavo_wchar* path, uint8_t** data, size_t* size)
{
    std::FILE* file = nullptr;
    uint32_t r = platform_file_open_read(path, &file);
    if (r != 0) return r;
    const int64_t length = _filelengthi64(_fileno(file));
    uint8_t* block = nullptr;
    if (length <= 0 || length > kMaxFileSize) {
        r = PLATFORM_ERROR_INVALID_DATA;
    } else {
        block = static_cast<uint8_t*>(kavo_alloc(static_cast<size_t>(length)));
        if (block == nullptr) r = PLATFORM_ERROR_NOT_ENOUGH_MEMORY;
    }
    if (r == 0) {
        // A file that shrank is decoded as far as it goes.
        *size = std::fread(block, 1, static_cast<size_t>(length), file);
        *data = block;
        if (*size == 0) r = PLATFORM_ERROR_INVALID_DATA;
    }
    std::fclose(file);
    return r;
}

// Sets palette entry `index` of the record to a GDI+ colour composed over white.
void set_entry(PlatformImage* image, uint32_t index, ARGB colour)
{
    const uint32_t alpha = colour >> 24;
    decode_set_entry(image, index, decode_over_white((colour >> 16) & 0xFF, alpha),
                     decode_over_white((colour >> 8) & 0xFF, alpha), decode_over_white(colour & 0xFF, alpha));
}

// Copies the palette of an indexed bitmap into the record. A one-bit image
// keeps two entries, a missing one black, as a DIB's colour table gives it.
uint32_t copy_palette(GpBitmap* bitmap, bool one_bit, PlatformImage* image)
{
    auto* gp_image = reinterpret_cast<GpImage*>(bitmap);
    PaletteBuffer buffer;
    INT size = 0;
    GpStatus status = Gdiplus::DllExports::GdipGetImagePaletteSize(gp_image, &size);
    if (status != Gdiplus::Ok) return gdiplus_error(status);
    if (size < static_cast<INT>(sizeof(ColorPalette)) - static_cast<INT>(sizeof(ARGB)) ||
        size > static_cast<INT>(sizeof buffer)) {
        return PLATFORM_ERROR_INVALID_DATA;
    }
    status = Gdiplus::DllExports::GdipGetImagePalette(gp_image, &buffer.palette, size);
    if (status != Gdiplus::Ok) return gdiplus_error(status);
    const uint32_t count = buffer.palette.Count < 256 ? buffer.palette.Count : 256;
    if (one_bit) {
        for (uint32_t i = 0; i < 2; ++i) set_entry(image, i, i < count ? buffer.palette.Entries[i] : 0xFF000000);
        return 0;
    }
    for (uint32_t i = 0; i < count; ++i) set_entry(image, i, buffer.palette.Entries[i]);
    image->palette_size = count;
    return 0;
}

// Locks the whole bitmap for reading in `format`: into `locked`'s own buffer
// when it names one (Scan0, Stride), else into one of GDI+'s.
GpStatus lock_all(GpBitmap* bitmap, const PlatformImage* image, PixelFormat format, BitmapData* locked)
{
    const GpRect all(0, 0, image->width, image->height);
    UINT mode = Gdiplus::ImageLockModeRead;
    if (locked->Scan0 != nullptr) mode |= Gdiplus::ImageLockModeUserInputBuf;
    locked->Width = static_cast<UINT>(image->width);
    locked->Height = static_cast<UINT>(image->height);
    locked->PixelFormat = format;
    return Gdiplus::DllExports::GdipBitmapLockBits(bitmap, &all, mode, format, locked);
}

// The bits of a one-bit bitmap, row by row into the record. They are locked
// in GDI+'s buffer and copied: Wine fills a caller's buffer of a depth below
// eight bits with the whole bytes of each row only, which loses the last
// pixels of a width that is no multiple of 8.
GpStatus copy_bits(GpBitmap* bitmap, PlatformImage* image)
{
    BitmapData locked = {};
    GpStatus status = lock_all(bitmap, image, PixelFormat1bppIndexed, &locked);
    if (status != Gdiplus::Ok) return status;
    const size_t row_bytes = (static_cast<size_t>(image->width) + 7) / 8;
    const auto* from = static_cast<const uint8_t*>(locked.Scan0);
    for (int32_t y = 0; y < image->height; ++y, from += locked.Stride) {
        std::memcpy(decoded_image_row(image, y), from, row_bytes);
    }
    return Gdiplus::DllExports::GdipBitmapUnlockBits(bitmap, &locked);
}

// The colours of any other bitmap, converted by GDI+ to 32-bit ARGB straight
// into the record's rows, then composed over white with the unused byte 0.
GpStatus copy_colours(GpBitmap* bitmap, PlatformImage* image)
{
    BitmapData locked = {};
    locked.Stride = image->pitch;
    locked.Scan0 = image->top_row;
    GpStatus status = lock_all(bitmap, image, PixelFormat32bppARGB, &locked);
    if (status == Gdiplus::Ok) status = Gdiplus::DllExports::GdipBitmapUnlockBits(bitmap, &locked);
    if (status != Gdiplus::Ok) return status;
    for (int32_t y = 0; y < image->height; ++y) {
        uint8_t* pixel = decoded_image_row(image, y);
        for (int32_t x = 0; x < image->width; ++x, pixel += 4) {
            const uint32_t alpha = pixel[3];
            decode_put_pixel(pixel, decode_over_white(pixel[2], alpha), decode_over_white(pixel[1], alpha),
                             decode_over_white(pixel[0], alpha));
        }
    }
    return Gdiplus::Ok;
}

// Copies a decoded bitmap into a new record: the size limits first, before
// anything is allocated or converted, then the palette of an indexed bitmap
// and the pixels.
uint32_t copy_bitmap(GpBitmap* bitmap, PlatformImage** out)
{
    auto* gp_image = reinterpret_cast<GpImage*>(bitmap);
    UINT width = 0, height = 0;
    PixelFormat format = 0;
    GpStatus status = Gdiplus::DllExports::GdipGetImageWidth(gp_image, &width);
    if (status == Gdiplus::Ok) status = Gdiplus::DllExports::GdipGetImageHeight(gp_image, &height);
    if (status == Gdiplus::Ok) status = Gdiplus::DllExports::GdipGetImagePixelFormat(gp_image, &format);
    if (status != Gdiplus::Ok) return gdiplus_error(status);
    if (!decoded_image_size_ok(width, height)) return PLATFORM_ERROR_INVALID_DATA;

    const bool one_bit = format == PixelFormat1bppIndexed;
    PlatformImage* image =
        decoded_image_create(static_cast<int32_t>(width), static_cast<int32_t>(height), one_bit ? 1 : 32);
    if (image == nullptr) return PLATFORM_ERROR_NOT_ENOUGH_MEMORY;
    uint32_t r = (format & PixelFormatIndexed) != 0 ? copy_palette(bitmap, one_bit, image) : 0;
    if (r == 0) {
        status = one_bit ? copy_bits(bitmap, image) : copy_colours(bitmap, image);
        if (status != Gdiplus::Ok) r = gdiplus_error(status);
    }
    if (r != 0) {
        platform_image_release(image);
        return r;
    }
    *out = image;
    return 0;
}

// Decodes the image in a stream.
uint32_t decode_stream(IStream* stream, PlatformImage** out)
{
    if (!gdiplus_ready()) return PLATFORM_ERROR_INVALID_DATA;
    GpBitmap* bitmap = nullptr;
    const GpStatus status = Gdiplus::DllExports::GdipCreateBitmapFromStream(stream, &bitmap);
    if (status != Gdiplus::Ok) return gdiplus_error(status);
    const uint32_t r = copy_bitmap(bitmap, out);
    Gdiplus::DllExports::GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
    return r;
}

}  // namespace

uint32_t platform_image_load(const kavo_wchar* path, PlatformImage** out)
{
    if (path == nullptr || out == nullptr) return fail(PLATFORM_ERROR_INVALID_PARAMETER);
    if (unpaired_surrogate(path)) return fail(PLATFORM_ERROR_NO_UNICODE_TRANSLATION);
    uint8_t* data = nullptr;
    size_t size = 0;
    uint32_t r = read_whole_file(path, &data, &size);
    // The stream holds a copy of the bytes; ours go before the decoding.
    IStream* stream = r == 0 ? SHCreateMemStream(data, static_cast<UINT>(size)) : nullptr;
    kavo_free(data);
    if (r == 0 && stream == nullptr) r = PLATFORM_ERROR_NOT_ENOUGH_MEMORY;
    if (r != 0) return fail(r);
    PlatformImage* image = nullptr;
    r = decode_stream(stream, &image);
    stream->Release();
    if (r != 0) return fail(r);
    *out = image;
    return 0;
}
