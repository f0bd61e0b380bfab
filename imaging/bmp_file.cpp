#include "imaging/bmp_file.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "imaging/raster.h"
#include "platform/alloc.h"
#include "platform/image.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kTableEntries = 256;

// An open file, closed when it goes out of scope.
class BmpFile {
public:
    explicit BmpFile(const kavo_wchar* path) : error_(platform_file_open_read(path, &file_))
    {
        if (error_ != 0) file_ = nullptr;
    }
    ~BmpFile()
    {
        if (file_ != nullptr) std::fclose(file_);
    }
    BmpFile(const BmpFile&) = delete;
    BmpFile& operator=(const BmpFile&) = delete;

    bool open() const { return file_ != nullptr; }
    // The result of a failed open: no memory, or `otherwise`.
    int32_t open_failure(int32_t otherwise) const
    {
        return error_ == PLATFORM_ERROR_NOT_ENOUGH_MEMORY ? KAVO_E_NO_MEMORY : otherwise;
    }
    // Reads n bytes at `offset`; how many came.
    size_t read_at(uint64_t offset, void* to, size_t n)
    {
        if (offset > static_cast<uint64_t>(LONG_MAX) || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
            return 0;
        }
        return std::fread(to, 1, n, file_);
    }
    bool read_all_at(uint64_t offset, void* to, size_t n) { return read_at(offset, to, n) == n; }
    // True when the file holds n bytes from `offset` on, so that a file too
    // short for what its header says is refused before anything is allocated.
    bool holds(uint64_t offset, uint64_t n)
    {
        if (std::fseek(file_, 0, SEEK_END) != 0) return false;
        const long size = std::ftell(file_);
        return size >= 0 && offset <= static_cast<uint64_t>(size) && n <= static_cast<uint64_t>(size) - offset;
    }

private:
    std::FILE* file_ = nullptr;
    uint32_t error_;
};

// Little-endian fields one after another from the bytes that were read; a
// field is stored only when all its bytes are there.
class BmpFields {
public:
    BmpFields(const uint8_t* bytes, size_t size) : at_(bytes), left_(size) {}

    template <typename T>
    bool take(T* field)
    {
        if (left_ < sizeof(T)) return false;
        uint32_t value = 0;
        for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<uint32_t>(at_[i]) << (8 * i);
        *field = static_cast<T>(value);
        at_ += sizeof(T);
        left_ -= sizeof(T);
        return true;
    }

private:
    const uint8_t* at_;
    size_t left_;
};

int32_t read_file_header(BmpFile& file, BmpFileHeader* h)
{
    uint8_t bytes[kFileHeaderSize];
    BmpFields in(bytes, file.read_at(0, bytes, sizeof bytes));
    const bool whole = in.take(&h->type) && in.take(&h->file_size) && in.take(&h->reserved1) &&
                       in.take(&h->reserved2) && in.take(&h->pixel_offset);
    return whole ? KAVO_OK : BMP_E_READ;
}

int32_t read_info_header(BmpFile& file, BmpInfoHeader* h, int32_t* width, int32_t* height)
{
    uint8_t bytes[kInfoHeaderSize];
    BmpFields in(bytes, file.read_at(kFileHeaderSize, bytes, sizeof bytes));
    if (!in.take(&h->header_size) || !in.take(&h->width)) return BMP_E_READ;
    *width = h->width;
    if (!in.take(&h->height)) return BMP_E_READ;
    *height = h->height;
    const bool whole = in.take(&h->planes) && in.take(&h->bits_per_pixel) && in.take(&h->compression) &&
                       in.take(&h->image_size) && in.take(&h->x_pixels_per_meter) && in.take(&h->y_pixels_per_meter) &&
                       in.take(&h->colors_used) && in.take(&h->colors_important);
    return whole ? KAVO_OK : BMP_E_READ;
}

// A file the loaders take: 8 or 24 bits, uncompressed, stored bottom-up,
// within the size caps.
bool bmp_supported(const BmpInfoHeader& h)
{
    return (h.bits_per_pixel == 8 || h.bits_per_pixel == 24) && h.compression == 0 && h.width >= 1 && h.height >= 1 &&
           h.width <= PLATFORM_IMAGE_MAX_SIDE && h.height <= PLATFORM_IMAGE_MAX_SIDE &&
           int64_t{h.width} * h.height <= PLATFORM_IMAGE_MAX_PIXELS;
}

// The colours 0x00BBGGRR of stored row `row` (width pixels of 8 or 24 bits).
void bmp_row_colors(const BmpInfoHeader& h, const uint8_t* row, const uint32_t* table, uint32_t entries,
                    uint32_t* colors)
{
    const auto width = static_cast<uint32_t>(h.width);
    if (h.bits_per_pixel == 8) {
        for (uint32_t x = 0; x < width; ++x) colors[x] = row[x] < entries ? table[row[x]] : 0;
        return;
    }
    for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* p = row + 3 * x;  // blue, green, red
        colors[x] = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    }
}

// Reads the colour table of an 8-bit file: the entries that the header
// names (256 when it names 0 or more than an index reaches), each blue,
// green, red and a reserved byte, right after the information header.
bool bmp_read_table(BmpFile& file, const BmpInfoHeader& h, uint32_t* table, uint32_t* entries)
{
    *entries = h.colors_used == 0 || h.colors_used > kTableEntries ? kTableEntries : h.colors_used;
    uint8_t bytes[4 * kTableEntries];
    if (!file.read_all_at(uint64_t{kFileHeaderSize} + h.header_size, bytes, 4 * size_t{*entries})) return false;
    for (uint32_t i = 0; i < *entries; ++i) {
        const uint8_t* e = bytes + 4 * i;
        table[i] = static_cast<uint32_t>(e[0]) << 16 | static_cast<uint32_t>(e[1]) << 8 | e[2];
    }
    return true;
}

int32_t bmp_load(const kavo_wchar* path, int32_t width, int32_t height, uint8_t** raster, RasterLayout layout)
{
    if (path == nullptr || raster == nullptr || *raster == nullptr) return KAVO_E_PARAM;
    BmpFile file(path);
    if (!file.open()) return file.open_failure(BMP_E_READ);
    BmpFileHeader fh;
    BmpInfoHeader ih;
    int32_t w = 0;
    int32_t h = 0;
    if (read_file_header(file, &fh) != KAVO_OK || read_info_header(file, &ih, &w, &h) != KAVO_OK) return BMP_E_READ;
    if (!bmp_supported(ih)) return BMP_E_READ;
    if (w != width || h != height) return KAVO_E_IMAGE_SIZE;

    uint32_t table[kTableEntries];
    uint32_t entries = 0;
    if (ih.bits_per_pixel == 8 && !bmp_read_table(file, ih, table, &entries)) return BMP_E_READ;

    const auto uw = static_cast<uint32_t>(w);
    const auto uh = static_cast<uint32_t>(h);
    const uint64_t stride = (uint64_t{uw} * ih.bits_per_pixel / 8 + 3) / 4 * 4;
    const uint64_t pixels_size = stride * uh;
    // The pixel data, then the colours and flags of one row.
    const uint64_t work_size = pixels_size + 5 * uint64_t{uw};
    size_t raster_size = 0;
    const bool sized = layout == RasterLayout::rows ? raster_row_bytes(uw, uh, &raster_size)
                                                    : raster_column_bytes(uw, uh, &raster_size);
    if (!file.holds(fh.pixel_offset, pixels_size)) return BMP_E_READ;
    if (!sized || work_size > SIZE_MAX) return KAVO_E_NO_MEMORY;
    auto* work = static_cast<uint8_t*>(kavo_alloc(static_cast<size_t>(work_size)));
    if (work == nullptr) return KAVO_E_NO_MEMORY;
    if (!file.read_all_at(fh.pixel_offset, work, static_cast<size_t>(pixels_size))) {
        kavo_free(work);
        return BMP_E_READ;
    }
    uint32_t* colors = reinterpret_cast<uint32_t*>(work + pixels_size);  // pixels_size is a multiple of 4
    uint8_t* black = reinterpret_cast<uint8_t*>(colors + uw);
    std::memset(*raster, 0, raster_size);
    for (uint32_t y = 0; y < uh; ++y) {
        bmp_row_colors(ih, work + stride * (uh - 1 - y), table, entries, colors);
        raster_black_by_mean(colors, uw, black);
        raster_put_row(layout, *raster, uw, uh, y, black);
    }
    kavo_free(work);
    return KAVO_OK;
}

}  // namespace

int32_t bmp_read_file_header(const kavo_wchar* path, BmpFileHeader* bmfh)
{
    if (path == nullptr || bmfh == nullptr) return KAVO_E_PARAM;
    BmpFile file(path);
    return file.open() ? read_file_header(file, bmfh) : file.open_failure(BMP_E_OPEN);
}

int32_t bmp_read_info_header(const kavo_wchar* path, BmpInfoHeader* bmih, int32_t* width, int32_t* height)
{
    if (path == nullptr || bmih == nullptr || width == nullptr || height == nullptr) return KAVO_E_PARAM;
    BmpFile file(path);
    return file.open() ? read_info_header(file, bmih, width, height) : file.open_failure(BMP_E_OPEN);
}

int32_t bmp_load_rows(const kavo_wchar* path, int32_t width, int32_t height, uint8_t** raster)
{
    return bmp_load(path, width, height, raster, RasterLayout::rows);
}

int32_t bmp_load_columns(const kavo_wchar* path, int32_t width, int32_t height, uint8_t** raster)
{
    return bmp_load(path, width, height, raster, RasterLayout::columns);
}
