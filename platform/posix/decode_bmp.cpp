// The BMP decoder: the library's own, for every variant that GDI+ reads.
// Headers: core (OS/2, 12 bytes), info (40), V4 (108) and V5 (124). Depths
// 1, 4, 8, 16, 24 and 32 bits per pixel; RLE8 and RLE4; bit-field masks for 16
// and 32 bits. The bitmap keeps the file's row order: a bottom-up file is
// stored bottom-up with a negative pitch, as a GDI DIB section holds it.
//
// What each depth becomes: one bit stays one bit with its two palette
// entries in file order (a missing entry is black); 4 and 8 bits, RLE
// included, become 8-bit indexes with the file's palette (indexes past it
// read as black, and pixels an RLE stream leaves unset are entry 0); 16, 24
// and 32 bits become 32-bit pixels, channels narrower than 8 bits widened by
// repeating their high bits. The fourth byte of a 32-bit pixel is not read as
// alpha, masked or not.
//
// Its helpers are named dib_ (the device-independent bitmap a BMP file
// holds), apart from the bmp_ functions of the image code's own bitmap file
// reader.
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/decoders.h"

namespace {

constexpr uint32_t kDibRgb = 0;
constexpr uint32_t kDibRle8 = 1;
constexpr uint32_t kDibRle4 = 2;
constexpr uint32_t kDibBitfields = 3;

constexpr size_t kDibFileHeader = 14;
constexpr uint32_t kDibCoreHeader = 12;
constexpr uint32_t kDibInfoHeader = 40;
constexpr uint32_t kDibV4Header = 108;
constexpr uint32_t kDibV5Header = 124;

uint32_t dib_u16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }
uint32_t dib_u32(const uint8_t* p) { return dib_u16(p) | dib_u16(p + 2) << 16; }

// One channel of a bit-field pixel: its mask's lowest bit and its width.
struct DibChannel {
    uint32_t mask;
    uint32_t shift;
    uint32_t bits;
};

// What the headers say, checked against the file.
struct DibLayout {
    int64_t width;
    int64_t height;
    bool top_down;
    uint32_t bpp;
    uint32_t compression;
    size_t palette_start;
    uint32_t palette_entries;
    uint32_t entry_size;     // 3 for a core header, 4 otherwise
    DibChannel channels[3];  // red, green, blue
    size_t pixels;           // offset of the pixel data
};

// A mask's channel; false for a mask whose bits are not contiguous.
bool dib_channel(uint32_t mask, DibChannel* channel)
{
    channel->mask = mask;
    channel->shift = 0;
    channel->bits = 0;
    if (mask == 0) return true;  // a channel that is always 0
    channel->shift = static_cast<uint32_t>(__builtin_ctz(mask));
    const uint64_t run = mask >> channel->shift;
    if ((run & (run + 1)) != 0) return false;
    channel->bits = static_cast<uint32_t>(__builtin_popcount(mask));
    return true;
}

// A channel's value widened (or narrowed) to 8 bits: narrower values repeat
// their high bits, so 5-bit 31 becomes 255 and 5-bit 16 becomes 132.
uint8_t dib_widen(uint32_t value, uint32_t bits)
{
    if (bits == 0) return 0;
    if (bits >= 8) return static_cast<uint8_t>(value >> (bits - 8));
    uint32_t out = 0;
    uint32_t filled = 0;
    while (filled < 8) {
        out = out << bits | value;
        filled += bits;
    }
    return static_cast<uint8_t>(out >> (filled - 8));
}

uint8_t dib_channel_value(const DibChannel& channel, uint32_t pixel)
{
    return dib_widen((pixel & channel.mask) >> channel.shift, channel.bits);
}

bool dib_depth_ok(uint32_t bpp, bool core)
{
    switch (bpp) {
        case 1:
        case 4:
        case 8:
        case 24:
            return true;
        case 16:
        case 32:
            return !core;
        default:
            return false;
    }
}

bool dib_compression_ok(uint32_t compression, uint32_t bpp, bool top_down)
{
    switch (compression) {
        case kDibRgb:
            return true;
        case kDibRle8:
            return bpp == 8 && !top_down;  // compressed bitmaps are bottom-up
        case kDibRle4:
            return bpp == 4 && !top_down;
        case kDibBitfields:
            return bpp == 16 || bpp == 32;
        default:
            return false;
    }
}

// Reads and checks the headers: 0, or 13 for a file that is truncated,
// malformed, of a variant GDI+ does not read, or past the size limits.
uint32_t dib_read_layout(const uint8_t* data, size_t size, DibLayout* layout)
{
    constexpr uint32_t kBad = PLATFORM_ERROR_INVALID_DATA;
    if (size < kDibFileHeader + 4) return kBad;
    const uint32_t header = dib_u32(data + kDibFileHeader);
    const uint8_t* info = data + kDibFileHeader;
    const bool core = header == kDibCoreHeader;
    if (!core && header != kDibInfoHeader && header != kDibV4Header && header != kDibV5Header) return kBad;
    if (size < kDibFileHeader + header) return kBad;

    int64_t height;
    uint32_t colours_used = 0;
    if (core) {
        layout->width = dib_u16(info + 4);
        height = dib_u16(info + 6);
        layout->bpp = dib_u16(info + 10);
        layout->compression = kDibRgb;
        layout->entry_size = 3;
    } else {
        layout->width = static_cast<int32_t>(dib_u32(info + 4));
        height = static_cast<int32_t>(dib_u32(info + 8));
        layout->bpp = dib_u16(info + 14);
        layout->compression = dib_u32(info + 16);
        colours_used = dib_u32(info + 32);
        layout->entry_size = 4;
    }
    layout->top_down = height < 0;
    layout->height = height < 0 ? -height : height;
    if (!dib_depth_ok(layout->bpp, core) || !dib_compression_ok(layout->compression, layout->bpp, layout->top_down)) {
        return kBad;
    }
    // INT32_MIN comes out as 2^31, which the size check refuses with the rest.
    if (!decoded_image_size_ok(layout->width, layout->height)) return kBad;

    // Masks: in the V4 and V5 headers themselves, after an info header, or
    // the defaults of the depth (5-5-5 for 16 bits, 8-8-8 for 32).
    size_t after_header = kDibFileHeader + header;
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (layout->bpp == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
    }
    if (layout->compression == kDibBitfields) {
        const uint8_t* from = info + kDibInfoHeader;
        if (header == kDibInfoHeader) {
            if (size < after_header + 12) return kBad;
            after_header += 12;
        }
        for (int i = 0; i < 3; ++i) masks[i] = dib_u32(from + 4 * i);
    }
    for (int i = 0; i < 3; ++i) {
        if (layout->bpp == 16 && masks[i] > 0xFFFF) return kBad;
        if (!dib_channel(masks[i], &layout->channels[i])) return kBad;
    }

    // The palette lies between the headers and the pixel data; a short one
    // (colours used, or less room than that) leaves the rest black.
    const uint32_t offset = dib_u32(data + 10);
    if (offset < after_header || offset >= size) return kBad;
    layout->pixels = offset;
    layout->palette_start = after_header;
    layout->palette_entries = 0;
    if (layout->bpp <= 8) {
        const uint32_t most = 1u << layout->bpp;
        uint32_t entries = colours_used != 0 && colours_used < most ? colours_used : most;
        const size_t room = (offset - after_header) / layout->entry_size;
        if (room < entries) entries = static_cast<uint32_t>(room);
        layout->palette_entries = entries;
    }
    return 0;
}

void dib_copy_palette(const uint8_t* data, const DibLayout& layout, PlatformImage* image)
{
    const uint8_t* entry = data + layout.palette_start;
    for (uint32_t i = 0; i < layout.palette_entries; ++i, entry += layout.entry_size) {
        decode_set_entry(image, i, entry[2], entry[1], entry[0]);
    }
    if (layout.bpp == 1) {
        // Both entries exist in a one-bit image; one the file lacks is black.
        for (uint32_t i = layout.palette_entries; i < 2; ++i) decode_set_entry(image, i, 0, 0, 0);
        image->palette_size = 2;
    } else {
        image->palette_size = layout.palette_entries;
    }
}

// One stored row of an uncompressed bitmap into the image's row.
void dib_convert_row(const DibLayout& layout, const uint8_t* from, uint8_t* to)
{
    const int64_t width = layout.width;
    switch (layout.bpp) {
        case 1:
            std::memcpy(to, from, static_cast<size_t>((width + 7) / 8));
            break;
        case 4:
            for (int64_t x = 0; x < width; ++x) to[x] = (from[x / 2] >> ((x & 1) != 0 ? 0 : 4)) & 0x0F;
            break;
        case 8:
            std::memcpy(to, from, static_cast<size_t>(width));
            break;
        case 24:
            for (int64_t x = 0; x < width; ++x, from += 3, to += 4) decode_put_pixel(to, from[2], from[1], from[0]);
            break;
        default:  // 16 and 32 bits, through the masks
            for (int64_t x = 0; x < width; ++x, to += 4) {
                const uint32_t pixel = layout.bpp == 16 ? dib_u16(from + 2 * x) : dib_u32(from + 4 * x);
                decode_put_pixel(to, dib_channel_value(layout.channels[0], pixel),
                                 dib_channel_value(layout.channels[1], pixel),
                                 dib_channel_value(layout.channels[2], pixel));
            }
            break;
    }
}

// The RLE8 or RLE4 stream into an 8-bit image stored bottom-up (row 0 of the
// storage is the bottom row, where the stream begins). Pixels past a row's
// end are dropped; the stream ends with its end-of-bitmap escape or when the
// rows are used up. Data that runs out before either is a truncated file.
bool dib_decode_rle(const DibLayout& layout, const uint8_t* data, size_t size, PlatformImage* image)
{
    const bool four = layout.compression == kDibRle4;
    const int64_t width = layout.width;
    const int64_t stride = -static_cast<int64_t>(image->pitch);
    size_t at = layout.pixels;
    int64_t x = 0;
    int64_t y = 0;
    // Places `count` pixels from x on; pixel k is value(k).
    auto put = [&](uint32_t count, auto value) {
        uint8_t* row = image->storage + y * stride;
        for (uint32_t k = 0; k < count && x + k < width; ++k) row[x + k] = value(k);
        x += count;
    };
    while (y < layout.height) {
        if (size - at < 2) return false;
        const uint32_t count = data[at];
        const uint8_t code = data[at + 1];
        at += 2;
        if (count != 0) {
            // An encoded run: one index, or in RLE4 two that alternate.
            put(count, [&](uint32_t k) -> uint8_t { return four ? ((k & 1) != 0 ? code & 0x0F : code >> 4) : code; });
        } else if (code == 0) {  // end of line
            x = 0;
            ++y;
        } else if (code == 1) {  // end of bitmap
            break;
        } else if (code == 2) {  // delta: right and up
            if (size - at < 2) return false;
            x += data[at];
            y += data[at + 1];
            at += 2;
        } else {  // an absolute run of `code` pixels, padded to a 16-bit boundary
            const size_t bytes = four ? (code + 1u) / 2 : code;
            if (size - at < bytes) return false;
            const uint8_t* run = data + at;
            put(code, [&](uint32_t k) -> uint8_t {
                return four ? ((k & 1) != 0 ? run[k / 2] & 0x0F : run[k / 2] >> 4) : run[k];
            });
            at += bytes + (bytes & 1);
            if (at > size) at = size;
        }
    }
    return true;
}

}  // namespace

bool decode_bmp_sniff(const uint8_t* data, size_t size) { return decode_starts_with(data, size, "BM", 2); }

uint32_t decode_bmp_load(const uint8_t* data, size_t size, PlatformImage** out)
{
    DibLayout layout;
    uint32_t r = dib_read_layout(data, size, &layout);
    if (r != 0) return r;
    const bool rle = layout.compression == kDibRle8 || layout.compression == kDibRle4;
    // Every stored row must be there before anything is allocated.
    const int64_t stride = (layout.width * layout.bpp + 31) / 32 * 4;
    if (!rle && stride * layout.height > static_cast<int64_t>(size - layout.pixels)) {
        return PLATFORM_ERROR_INVALID_DATA;
    }
    const int32_t depth = layout.bpp == 1 ? 1 : layout.bpp <= 8 ? 8 : 32;
    PlatformImage* image = nullptr;
    r = decode_new_image(layout.width, layout.height, depth, !layout.top_down, &image);
    if (r != 0) return r;
    dib_copy_palette(data, layout, image);
    if (rle) {
        if (!dib_decode_rle(layout, data, size, image)) {
            platform_image_release(image);
            return PLATFORM_ERROR_INVALID_DATA;
        }
    } else {
        // Stored rows and image rows are in the same order, the file's.
        const int64_t image_stride = image->pitch < 0 ? -static_cast<int64_t>(image->pitch) : image->pitch;
        for (int64_t i = 0; i < layout.height; ++i) {
            dib_convert_row(layout, data + layout.pixels + i * stride, image->storage + i * image_stride);
        }
    }
    *out = image;
    return 0;
}
