// The GIF decoder, over giflib: the first frame, drawn at its offset on a
// white screen of the file's logical screen size, as 8-bit indexes with the
// frame's palette (its own or the global one). Transparent pixels and the
// screen around a smaller frame are white: the transparent entry becomes
// white, or else an entry that is white already, or else a white entry is
// added after the last one in use. A 256-entry palette with no room for white
// is the one case that cannot stay indexed; that image becomes 32-bit.
#include <gif_lib.h>

#include <cstring>

#include "platform/alloc.h"
#include "platform/platform.h"
#include "platform/posix/decoders.h"

namespace {

int gif_read_source(GifFileType* gif, GifByteType* out, int count)
{
    if (count <= 0) return 0;
    return static_cast<int>(
        decode_source_read(static_cast<DecodeSource*>(gif->UserData), out, static_cast<size_t>(count)));
}

uint32_t gif_error(int code)
{
    return code == D_GIF_ERR_NOT_ENOUGH_MEM ? PLATFORM_ERROR_NOT_ENOUGH_MEMORY : PLATFORM_ERROR_INVALID_DATA;
}

// Skips the records before the first image descriptor, keeping the
// transparent index of a graphic control extension (-1 for none), and reads
// the descriptor.
uint32_t gif_find_frame(GifFileType* gif, int* transparent)
{
    *transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return gif_error(gif->Error);
        if (type == IMAGE_DESC_RECORD_TYPE) break;
        if (type != EXTENSION_RECORD_TYPE) return PLATFORM_ERROR_INVALID_DATA;  // the file ends without a frame
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return gif_error(gif->Error);
        GraphicsControlBlock control;
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr &&
            DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
            *transparent = control.TransparentColor;
        }
        while (block != nullptr) {
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return gif_error(gif->Error);
        }
    }
    return DGifGetImageDesc(gif) == GIF_ERROR ? gif_error(gif->Error) : 0;
}

// The frame row that the i-th stored row of an interlaced frame is: rows
// 0, 8, 16 ..., then 4, 12 ..., then 2, 6 ..., then 1, 3 ...
int64_t gif_interlaced_row(int64_t i, int64_t height)
{
    static const int kStart[] = {0, 4, 2, 1};
    static const int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        const int64_t rows = height > kStart[pass] ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
        if (i < rows) return kStart[pass] + i * kStep[pass];
        i -= rows;
    }
    return height;  // not reached for i < height
}

// The frame's rows into the screen image at the frame's offset, clipped to
// the screen. *used becomes one past the highest index of a visible pixel.
uint32_t gif_read_frame(GifFileType* gif, PlatformImage* image, uint32_t* used)
{
    const GifImageDesc& frame = gif->Image;
    auto* line = static_cast<GifPixelType*>(kavo_alloc(static_cast<size_t>(frame.Width)));
    if (line == nullptr) return PLATFORM_ERROR_NOT_ENOUGH_MEMORY;
    *used = 0;
    for (int64_t i = 0; i < frame.Height; ++i) {
        if (DGifGetLine(gif, line, frame.Width) == GIF_ERROR) {
            kavo_free(line);
            return gif_error(gif->Error);
        }
        const int64_t y = frame.Top + (frame.Interlace ? gif_interlaced_row(i, frame.Height) : i);
        if (y >= image->height) continue;
        uint8_t* row = decoded_image_row(image, static_cast<int32_t>(y));
        for (int64_t x = 0; x < frame.Width && frame.Left + x < image->width; ++x) {
            row[frame.Left + x] = line[x];
            if (line[x] >= *used) *used = line[x] + 1u;
        }
    }
    kavo_free(line);
    return 0;
}

bool gif_covers_screen(const GifImageDesc& frame, const PlatformImage* image)
{
    return frame.Left == 0 && frame.Top == 0 && frame.Width >= image->width && frame.Height >= image->height;
}

bool gif_inside_frame(const GifImageDesc& frame, int64_t x, int64_t y)
{
    return x >= frame.Left && x < frame.Left + frame.Width && y >= frame.Top && y < frame.Top + frame.Height;
}

// The index that white takes, -1 when the palette has no room for it.
int gif_white_index(PlatformImage* image, int transparent, uint32_t used)
{
    if (transparent >= 0) return transparent;
    for (uint32_t i = 0; i < image->palette_size; ++i) {
        const uint8_t* e = image->palette[i];
        if (e[0] == 255 && e[1] == 255 && e[2] == 255) return static_cast<int>(i);
    }
    const uint32_t slot = used > image->palette_size ? used : image->palette_size;
    if (slot > 255) return -1;
    decode_set_entry(image, slot, 255, 255, 255);
    image->palette_size = slot + 1;
    return static_cast<int>(slot);
}

// The indexed screen as 32-bit pixels, white around the frame.
uint32_t gif_to_rgb(const GifImageDesc& frame, PlatformImage* indexed, PlatformImage** out)
{
    PlatformImage* image = nullptr;
    const uint32_t r = decode_new_image(indexed->width, indexed->height, 32, false, &image);
    if (r != 0) return r;
    for (int32_t y = 0; y < image->height; ++y) {
        uint8_t* p = decoded_image_row(image, y);
        for (int32_t x = 0; x < image->width; ++x, p += 4) {
            const uint32_t c = gif_inside_frame(frame, x, y) ? platform_image_pixel(indexed, x, y) : 0xFFFFFF;
            decode_put_pixel(p, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
    }
    *out = image;
    return 0;
}

uint32_t gif_decode(GifFileType* gif, PlatformImage** out)
{
    int transparent = NO_TRANSPARENT_COLOR;
    uint32_t r = gif_find_frame(gif, &transparent);
    if (r != 0) return r;
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (map == nullptr || !decoded_image_size_ok(gif->SWidth, gif->SHeight) ||
        !decoded_image_size_ok(frame.Width, frame.Height) || frame.Left < 0 || frame.Top < 0) {
        return PLATFORM_ERROR_INVALID_DATA;
    }
    PlatformImage* image = nullptr;
    r = decode_new_image(gif->SWidth, gif->SHeight, 8, false, &image);
    if (r != 0) return r;
    const int colours = map->ColorCount < 256 ? map->ColorCount : 256;
    for (int i = 0; i < colours; ++i) {
        const GifColorType& c = map->Colors[i];
        decode_set_entry(image, static_cast<uint32_t>(i), c.Red, c.Green, c.Blue);
    }
    image->palette_size = colours > 0 ? static_cast<uint32_t>(colours) : 0;
    uint32_t used = 0;
    r = gif_read_frame(gif, image, &used);
    if (r != 0) {
        platform_image_release(image);
        return r;
    }
    // Transparent pixels show the white paper; entries between the palette's
    // end and the transparent one stay black, as indexes past it read.
    if (transparent >= 0 && transparent < 256) {
        decode_set_entry(image, static_cast<uint32_t>(transparent), 255, 255, 255);
        if (static_cast<uint32_t>(transparent) >= image->palette_size) image->palette_size = transparent + 1u;
    } else {
        transparent = NO_TRANSPARENT_COLOR;
    }
    if (!gif_covers_screen(frame, image)) {
        const int white = gif_white_index(image, transparent, used);
        if (white < 0) {
            PlatformImage* rgb = nullptr;
            r = gif_to_rgb(frame, image, &rgb);
            platform_image_release(image);
            if (r != 0) return r;
            image = rgb;
        } else {
            for (int32_t y = 0; y < image->height; ++y) {
                uint8_t* row = decoded_image_row(image, y);
                for (int32_t x = 0; x < image->width; ++x) {
                    if (!gif_inside_frame(frame, x, y)) row[x] = static_cast<uint8_t>(white);
                }
            }
        }
    }
    *out = image;
    return 0;
}

}  // namespace

bool decode_gif_sniff(const uint8_t* data, size_t size)
{
    return decode_starts_with(data, size, "GIF87a", 6) || decode_starts_with(data, size, "GIF89a", 6);
}

uint32_t decode_gif_load(const uint8_t* data, size_t size, PlatformImage** out)
{
    DecodeSource source{data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, gif_read_source, &error);
    if (gif == nullptr) return gif_error(error);
    PlatformImage* image = nullptr;
    const uint32_t r = gif_decode(gif, &image);
    DGifCloseFile(gif, &error);
    if (r == 0) *out = image;
    return r;
}
