// In-memory decoded images for the imaging tests: the POSIX image record
// filled directly, so that the conversions run without any decoder.
#ifndef KAVO_TESTS_IMAGE_FIXTURE_H
#define KAVO_TESTS_IMAGE_FIXTURE_H

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/posix/decoded_image.h"
#include "temp_dir.h"
#include "wide_text.h"

struct ImageRelease {
    void operator()(PlatformImage* image) const { platform_image_release(image); }
};
using ImagePtr = std::unique_ptr<PlatformImage, ImageRelease>;

inline ImagePtr make_image(int32_t width, int32_t height, int32_t bits_per_pixel, bool bottom_up = false)
{
    return ImagePtr(decoded_image_create(width, height, bits_per_pixel, bottom_up));
}

// Sets pixel (x, y) of a 32-bit image to the colour 0x00BBGGRR.
inline void set_color(PlatformImage* image, int32_t x, int32_t y, uint32_t color)
{
    uint8_t* p = decoded_image_row(image, y) + 4 * x;
    p[0] = static_cast<uint8_t>(color >> 16);
    p[1] = static_cast<uint8_t>(color >> 8);
    p[2] = static_cast<uint8_t>(color);
    p[3] = 0;
}

inline ImagePtr uniform_image(int32_t width, int32_t height, uint32_t color)
{
    ImagePtr image = make_image(width, height, 32);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) set_color(image.get(), x, y, color);
    }
    return image;
}

// A 32-bit image of seeded random colours.
inline ImagePtr noise_image(int32_t width, int32_t height, uint32_t seed)
{
    std::mt19937 random(seed);
    ImagePtr image = make_image(width, height, 32);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) set_color(image.get(), x, y, random() & 0xFFFFFF);
    }
    return image;
}

// Sets palette entry i to blue, green, red.
inline void set_entry(PlatformImage* image, uint32_t i, uint8_t blue, uint8_t green, uint8_t red)
{
    image->palette[i][0] = blue;
    image->palette[i][1] = green;
    image->palette[i][2] = red;
    image->palette[i][3] = 0;
    if (image->palette_size <= i) image->palette_size = i + 1;
}

// A raster buffer filled with a marker byte, to show what a call wrote.
inline std::vector<uint8_t> marked(size_t size, uint8_t marker = 0xA5) { return std::vector<uint8_t>(size, marker); }

// A fresh temporary folder for the files of one test, removed with them.
class TempFiles {
public:
    TempFiles() : dir_(temp_dir_make("kavo-image")) {}
    ~TempFiles()
    {
        for (const std::string& path : written_) std::remove(path.c_str());
        if (!dir_.empty()) rmdir(dir_.c_str());
    }
    TempFiles(const TempFiles&) = delete;
    TempFiles& operator=(const TempFiles&) = delete;

    // Writes `bytes` to a file of that name in the folder; returns its path.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = dir_ + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file != nullptr) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
            written_.push_back(path);
        }
        return path;
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
    std::vector<std::string> written_;
};

// A picture by its pixels: true where a pixel is black.
using BlackAt = std::function<bool(uint32_t x, uint32_t y)>;

// A bitmap file of the picture: one bit a pixel with the palette black
// (entry 0), white (entry 1), or 24 bits a pixel; rows stored bottom-up.
inline std::vector<uint8_t> bmp_file(uint32_t width, uint32_t height, int bits_per_pixel, const BlackAt& black)
{
    const uint32_t stride = (width * static_cast<uint32_t>(bits_per_pixel) + 31) / 32 * 4;
    const uint32_t palette = bits_per_pixel == 1 ? 8 : 0;
    const uint32_t offset = 14 + 40 + palette;
    std::vector<uint8_t> file(offset + size_t{stride} * height, 0);
    auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, static_cast<uint32_t>(file.size()), 4);
    put(10, offset, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);
    put(28, static_cast<uint32_t>(bits_per_pixel), 2);
    if (bits_per_pixel == 1) put(54 + 4, 0x00FFFFFF, 4);  // entry 0 stays black
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = file.data() + offset + size_t{stride} * (height - 1 - y);
        for (uint32_t x = 0; x < width; ++x) {
            const bool dark = black(x, y);
            if (bits_per_pixel == 1) {
                if (!dark) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else {
                std::memset(row + 3 * x, dark ? 0x00 : 0xFF, 3);
            }
        }
    }
    return file;
}

// An ASCII path as UTF-16.
inline WideString wide(const std::string& text) { return WideString(text.begin(), text.end()); }

#endif  // KAVO_TESTS_IMAGE_FIXTURE_H
