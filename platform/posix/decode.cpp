// platform_image_load on POSIX: the UTF-16 path becomes UTF-8 for open, the
// whole file is read into memory, and the decoder that recognises its first
// bytes decodes it. Errors are Windows error numbers, as GDI+ would leave
// them, and go to the thread's last-error word as well.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/alloc.h"
#include "platform/platform.h"
#include "platform/posix/decoders.h"
#include "platform/posix/open_error.h"

namespace {

// Every decoder, in the order they are tried; the entry without a name ends
// the table. No two formats begin alike, so the order only decides which
// check runs first.
constexpr ImageDecoder kDecoders[] = {
    {"BMP", decode_bmp_sniff, decode_bmp_load},     // "BM"
    {"PNG", decode_png_sniff, decode_png_load},     // the 8-byte PNG signature
    {"JPEG", decode_jpeg_sniff, decode_jpeg_load},  // FF D8 FF
    {"GIF", decode_gif_sniff, decode_gif_load},     // "GIF87a", "GIF89a"
    {"TIFF", decode_tiff_sniff, decode_tiff_load},  // "II*\0", "MM\0*"
    {nullptr, nullptr, nullptr},
};

// The file's bytes are read whole; a file above this size cannot hold an
// image that the decoders accept and is refused as undecodable.
constexpr off_t kMaxFileSize = off_t{1} << 30;

uint32_t unpaired(char* text)
{
    kavo_free(text);
    return PLATFORM_ERROR_NO_UNICODE_TRANSLATION;
}

// Strict UTF-16 to UTF-8 into a new block (three bytes at most for each
// unit, a terminator after them): an unpaired surrogate fails with 1113
// rather than becoming a replacement character, which would name another
// file.
uint32_t path_to_utf8(const kavo_wchar* path, char** out)
{
    size_t units = 0;
    while (path[units] != 0) ++units;
    auto* text = static_cast<char*>(kavo_alloc(3 * units + 1));
    if (text == nullptr) return PLATFORM_ERROR_NOT_ENOUGH_MEMORY;
    char* p = text;
    for (size_t i = 0; i < units; ++i) {
        uint32_t c = path[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            const uint32_t low = path[i + 1];
            if (low < 0xDC00 || low > 0xDFFF) return unpaired(text);
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return unpaired(text);
        }
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *p++ = static_cast<char>(0xF0 | (c >> 18));
            *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    *p = '\0';
    *out = text;
    return 0;
}

uint32_t fail(uint32_t code)
{
    platform_set_last_error(code);
    return code;
}

// Reads the whole file of an open descriptor into a new block.
uint32_t read_whole_file(int fd, uint8_t** data, size_t* size)
{
    struct stat info;
    if (fstat(fd, &info) != 0) return platform_open_error(errno);
    if (S_ISDIR(info.st_mode)) return PLATFORM_ERROR_ACCESS_DENIED;
    if (!S_ISREG(info.st_mode) || info.st_size > kMaxFileSize) return PLATFORM_ERROR_INVALID_DATA;
    const size_t length = static_cast<size_t>(info.st_size);
    auto* block = static_cast<uint8_t*>(kavo_alloc(length));
    if (block == nullptr) return PLATFORM_ERROR_NOT_ENOUGH_MEMORY;
    size_t got = 0;
    while (got < length) {
        const ssize_t n = read(fd, block + got, length - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // a file that shrank is decoded as far as it goes
        got += static_cast<size_t>(n);
    }
    *data = block;
    *size = got;
    return 0;
}

}  // namespace

uint32_t platform_open_error(int error)
{
    switch (error) {
        case ENOENT: return PLATFORM_ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return PLATFORM_ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR: return PLATFORM_ERROR_ACCESS_DENIED;
        case ENOMEM: return PLATFORM_ERROR_NOT_ENOUGH_MEMORY;
        default: return PLATFORM_ERROR_INVALID_DATA;
    }
}

bool decode_starts_with(const uint8_t* data, size_t size, const char* magic, size_t count)
{
    return size >= count && std::memcmp(data, magic, count) == 0;
}

size_t decode_source_read(DecodeSource* source, void* out, size_t count)
{
    const size_t left = source->size - source->offset;
    const size_t n = count < left ? count : left;
    if (n != 0) std::memcpy(out, source->data + source->offset, n);
    source->offset += n;
    return n;
}

uint32_t decode_new_image(int64_t width, int64_t height, int32_t bits_per_pixel, bool bottom_up, PlatformImage** out)
{
    if (!decoded_image_size_ok(width, height)) return PLATFORM_ERROR_INVALID_DATA;
    PlatformImage* image =
        decoded_image_create(static_cast<int32_t>(width), static_cast<int32_t>(height), bits_per_pixel, bottom_up);
    if (image == nullptr) return PLATFORM_ERROR_NOT_ENOUGH_MEMORY;
    *out = image;
    return 0;
}

uint32_t decoded_image_from_memory(const uint8_t* data, size_t size, PlatformImage** out)
{
    for (const ImageDecoder* decoder = kDecoders; decoder->name != nullptr; ++decoder) {
        if (decoder->sniff(data, size)) return decoder->load(data, size, out);
    }
    return PLATFORM_ERROR_INVALID_DATA;
}

uint32_t platform_image_load(const kavo_wchar* path, PlatformImage** out)
{
    if (path == nullptr || out == nullptr) return fail(PLATFORM_ERROR_INVALID_PARAMETER);
    char* utf8 = nullptr;
    uint32_t r = path_to_utf8(path, &utf8);
    if (r != 0) return fail(r);
    const int fd = utf8[0] != '\0' ? open(utf8, O_RDONLY | O_CLOEXEC) : -1;
    const int open_errno = utf8[0] != '\0' ? errno : ENOENT;
    kavo_free(utf8);
    if (fd < 0) return fail(platform_open_error(open_errno));
    uint8_t* data = nullptr;
    size_t size = 0;
    r = read_whole_file(fd, &data, &size);
    close(fd);
    if (r != 0) return fail(r);
    PlatformImage* image = nullptr;
    r = decoded_image_from_memory(data, size, &image);
    kavo_free(data);
    if (r != 0) return fail(r);
    *out = image;
    return 0;
}
