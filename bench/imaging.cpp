// The imaging stages: dithering (grey, diffusion and packing together) in
// time per pixel, the one-bit copy, PackBits compression in bytes of raster
// per second on a logo-like raster and on the encoder's worst case, and
// GetIMGData as a whole on a PNG file.
//
// The dithered image is seeded noise, or, when KAVO_BENCH_RGB_DIR names a
// folder holding noise-WxH.rgb (width × height pixels of red, green, blue
// bytes, rows from the top), those pixels: bench/compare-pillow times Pillow
// on the same file.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "imaging/dither.h"
#include "imaging/packbits.h"
#include "imaging/raster.h"
#include "kavo_printer.h"
#include "platform/posix/decoded_image.h"

namespace {

void set_color(PlatformImage* image, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b)
{
    uint8_t* p = decoded_image_row(image, y) + 4 * x;
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

// Reads the pixels of KAVO_BENCH_RGB_DIR/noise-WxH.rgb into the image; false
// when there is no such file or it is short.
bool read_rgb(PlatformImage* image, int32_t w, int32_t h)
{
    const char* dir = std::getenv("KAVO_BENCH_RGB_DIR");
    if (dir == nullptr) return false;
    const std::string path = std::string(dir) + "/noise-" + std::to_string(w) + "x" + std::to_string(h) + ".rgb";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::vector<uint8_t> rgb(3 * static_cast<size_t>(w) * h);
    const bool whole = std::fread(rgb.data(), 1, rgb.size(), file) == rgb.size();
    std::fclose(file);
    if (!whole) return false;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * w + x)];
            set_color(image, x, y, p[0], p[1], p[2]);
        }
    }
    return true;
}

PlatformImage* noise_image(int32_t w, int32_t h)
{
    PlatformImage* image = decoded_image_create(w, h, 32);
    if (image == nullptr || read_rgb(image, w, h)) return image;
    std::mt19937 random(1);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t c = random();
            set_color(image, x, y, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
    }
    return image;
}

// Seconds per pixel, shown as the time of one pixel.
void count_pixels(benchmark::State& state, int64_t pixels)
{
    state.counters["per_pixel"] = benchmark::Counter(
        static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Times `op` (image, width, height) on an image of the benchmark's size made
// by `make`, per pixel.
template <typename Make, typename Op>
void per_pixel(benchmark::State& state, Make make, Op op)
{
    const auto w = static_cast<int32_t>(state.range(0));
    const auto h = static_cast<int32_t>(state.range(1));
    PlatformImage* image = make(w, h);
    for (auto _ : state) {
        op(image, w, h);
        benchmark::ClobberMemory();
    }
    count_pixels(state, int64_t{w} * h);
    platform_image_release(image);
}

std::vector<uint8_t> row_raster(const benchmark::State& state)
{
    return std::vector<uint8_t>((static_cast<size_t>(state.range(0)) + 7) / 8 * static_cast<size_t>(state.range(1)));
}

void BM_Dither(benchmark::State& state)
{
    std::vector<uint8_t> raster = row_raster(state);
    per_pixel(state, noise_image, [&](const PlatformImage* image, int32_t w, int32_t h) {
        if (image_dither_rows(raster.data(), image, w, h) != 0) state.SkipWithError("dithering failed");
        benchmark::DoNotOptimize(raster.data());
    });
}
BENCHMARK(BM_Dither)->Args({576, 2000})->Args({1680, 4000})->Unit(benchmark::kMillisecond);

// The parts of the dithering that can be timed on their own: reading the
// rows' colours from the decoded image, and their grey values.
void BM_RowColors(benchmark::State& state)
{
    std::vector<uint32_t> colors(static_cast<size_t>(state.range(0)));
    per_pixel(state, noise_image, [&](const PlatformImage* image, int32_t, int32_t h) {
        for (int32_t y = 0; y < h; ++y) platform_image_row_colors(image, y, colors.data());
        benchmark::DoNotOptimize(colors.data());
    });
}
BENCHMARK(BM_RowColors)->Args({576, 2000})->Unit(benchmark::kMillisecond);

void BM_GreyRow(benchmark::State& state)
{
    std::vector<uint32_t> colors(static_cast<size_t>(state.range(0)));
    std::mt19937 random(3);
    for (uint32_t& c : colors) c = random() & 0xFFFFFF;
    std::vector<uint8_t> grey(colors.size());
    per_pixel(state, noise_image, [&](const PlatformImage*, int32_t w, int32_t h) {
        for (int32_t y = 0; y < h; ++y) image_grey_row(colors.data(), static_cast<uint32_t>(w), grey.data());
        benchmark::DoNotOptimize(grey.data());
    });
}
BENCHMARK(BM_GreyRow)->Args({576, 2000})->Unit(benchmark::kMillisecond);

PlatformImage* mono_noise_image(int32_t w, int32_t h)
{
    PlatformImage* image = decoded_image_create(w, h, 1, true);
    std::mt19937 random(2);
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = decoded_image_row(image, y);
        for (int32_t k = 0; k < (w + 7) / 8; ++k) row[k] = static_cast<uint8_t>(random());
    }
    return image;
}

void BM_MonoCopy(benchmark::State& state)
{
    std::vector<uint8_t> raster = row_raster(state);
    uint8_t* out = raster.data();
    per_pixel(state, mono_noise_image, [&](const PlatformImage* image, int32_t w, int32_t h) {
        image_copy_mono_rows(image, w, h, &out);
        benchmark::DoNotOptimize(out);
    });
}
BENCHMARK(BM_MonoCopy)->Args({576, 2000})->Args({1680, 4000})->Unit(benchmark::kMicrosecond);

// A receipt logo, 576 dots wide: white margins, a solid black bar, a ring,
// lettering-like blocks and a dithered band, as a printer is mostly sent.
constexpr int32_t kLogoWidth = 576;
constexpr int32_t kLogoHeight = 320;

uint8_t logo_grey(int32_t x, int32_t y)
{
    const int32_t dx = x - 150, dy = y - 160;
    const int32_t d2 = dx * dx + dy * dy;
    uint8_t v = 255;
    if (y >= 20 && y < 44 && x >= 40 && x < 536) v = 0;                                     // bar
    if (d2 < 110 * 110 && d2 > 80 * 80) v = 0;                                              // ring
    if (x >= 300 && x < 540 && y >= 100 && y < 220 && ((x / 12 + y / 20) % 3) == 0) v = 0;  // letters
    if (y >= 260 && y < 300 && x >= 40 && x < 536) v = static_cast<uint8_t>((x - 40) / 2);  // band
    return v;
}

std::vector<uint8_t> logo_raster(uint32_t* bytes_per_row, int32_t* rows)
{
    const int32_t w = kLogoWidth, h = kLogoHeight;
    PlatformImage* image = decoded_image_create(w, h, 32);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t v = logo_grey(x, y);
            set_color(image, x, y, v, v, v);
        }
    }
    std::vector<uint8_t> raster((w + 7) / 8 * h);
    image_dither_rows(raster.data(), image, w, h);
    platform_image_release(image);
    *bytes_per_row = (w + 7) / 8;
    *rows = h;
    return raster;
}

// Single bytes and pairs taking turns (A BB C DD ...): 4 bytes out for 3.
std::vector<uint8_t> worst_raster(uint32_t* bytes_per_row, int32_t* rows)
{
    *bytes_per_row = 72;
    *rows = 2000;
    std::vector<uint8_t> raster(size_t{*bytes_per_row} * *rows);
    uint8_t next = 0;
    for (size_t i = 0; i < raster.size(); i += 3) {
        raster[i] = next++;
        if (i + 1 < raster.size()) raster[i + 1] = next;
        if (i + 2 < raster.size()) raster[i + 2] = next++;
    }
    return raster;
}

void packbits(benchmark::State& state, std::vector<uint8_t> (*make)(uint32_t*, int32_t*))
{
    uint32_t bytes_per_row = 0;
    int32_t rows = 0;
    const std::vector<uint8_t> raster = make(&bytes_per_row, &rows);
    std::vector<uint8_t> out(2 * raster.size());
    uint32_t out_len = 0;
    for (auto _ : state) {
        raster_packbits_compress(raster.data(), bytes_per_row, rows, out.data(), &out_len);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(raster.size()));
    state.counters["ratio"] = static_cast<double>(out_len) / static_cast<double>(raster.size());
}

void BM_PackBitsLogo(benchmark::State& state) { packbits(state, logo_raster); }
void BM_PackBitsWorst(benchmark::State& state) { packbits(state, worst_raster); }
BENCHMARK(BM_PackBitsLogo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackBitsWorst)->Unit(benchmark::kMicrosecond);

// GetIMGData as a whole on a PNG file: both decodes (the size, then the
// pixels), the dithering and the block, per pixel of the image. The logo as
// an RGB PNG, and 576 x 2000 of noise.
struct PngFile {
    PngFile(int32_t w, int32_t h, bool noise)
    {
        char pattern[] = "/tmp/kavo-bench-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0) return;
        close(fd);
        path = pattern;
        std::FILE* file = std::fopen(pattern, "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (file == nullptr || png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
            path.clear();
        } else {
            png_init_io(png, file);
            png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
                         PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            std::mt19937 random(4);
            std::vector<uint8_t> row(3 * static_cast<size_t>(w));
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x) {
                    const uint32_t c = noise ? random() : logo_grey(x, y) * 0x010101u;
                    for (int k = 0; k < 3; ++k)
                        row[3 * static_cast<size_t>(x) + k] = static_cast<uint8_t>(c >> (8 * k));
                }
                png_write_row(png, row.data());
            }
            png_write_end(png, info);
        }
        png_destroy_write_struct(&png, &info);
        if (file != nullptr) std::fclose(file);
    }
    ~PngFile()
    {
        if (!path.empty()) std::remove(path.c_str());
    }
    std::string path;
};

void get_img_data(benchmark::State& state, bool noise)
{
    const auto w = static_cast<int32_t>(state.range(0));
    const auto h = static_cast<int32_t>(state.range(1));
    const PngFile png(w, h, noise);
    PrinterHandle* handle = nullptr;
    if (png.path.empty() || MolPrinterCreatorA(&handle, "Jaxo-1") != 0) {
        state.SkipWithError("no PNG file or no handle");
        return;
    }
    for (auto _ : state) {
        uint32_t bytes_per_row = 0, rows = 0;
        uint8_t* data = nullptr;
        if (GetIMGData(handle, png.path.c_str(), 0, &bytes_per_row, &rows, &data) != 0) state.SkipWithError("failed");
        benchmark::DoNotOptimize(data);
        FreeIMGData(data);
    }
    count_pixels(state, int64_t{w} * h);
    MolPrinterDestroy(handle);
}

void BM_GetIMGDataPngLogo(benchmark::State& state) { get_img_data(state, false); }
void BM_GetIMGDataPngNoise(benchmark::State& state) { get_img_data(state, true); }
BENCHMARK(BM_GetIMGDataPngLogo)->Args({kLogoWidth, kLogoHeight})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetIMGDataPngNoise)->Args({576, 2000})->Unit(benchmark::kMillisecond);

}  // namespace
