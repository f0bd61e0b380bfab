// The plain bitmap file reader: uncompressed Windows bitmap files (8 or 24
// bits a pixel) read with ordinary file reads, without the platform's image
// decoder, into the row and column rasters of imaging/raster.h. The
// platform's own BMP decoder (platform/posix/decode_*) is another thing.
#ifndef KAVO_IMAGING_BMP_FILE_H
#define KAVO_IMAGING_BMP_FILE_H

#include <cstdint>

#include "kavo_printer.h"

// The reader's own failures, which have no text in the message catalogue.
constexpr int32_t BMP_E_OPEN = -20;  // a header reader cannot open the file
constexpr int32_t BMP_E_READ = -22;  // a header or the pixel data is short, or the file is one the reader refuses

// The 14-byte file header at offset 0, little-endian on file.
struct BmpFileHeader {
    uint16_t type;  // "BM"
    uint32_t file_size;
    uint16_t reserved1;
    uint16_t reserved2;
    uint32_t pixel_offset;  // of the pixel data from the beginning of the file
};

// The 40-byte information header at offset 14.
struct BmpInfoHeader {
    uint32_t header_size;
    int32_t width;
    int32_t height;  // positive: rows stored from the bottom row up
    uint16_t planes;
    uint16_t bits_per_pixel;
    uint32_t compression;
    uint32_t image_size;
    int32_t x_pixels_per_meter;
    int32_t y_pixels_per_meter;
    uint32_t colors_used;
    uint32_t colors_important;
};

// Reads the file header: KAVO_OK, BMP_E_OPEN, BMP_E_READ when the file is
// shorter than the header (the fields read in full are stored),
// KAVO_E_NO_MEMORY when the path cannot be converted for lack of memory,
// KAVO_E_PARAM for a null argument.
int32_t bmp_read_file_header(const kavo_wchar* path, BmpFileHeader* bmfh);
// Reads the information header, and its width and height into the two
// outputs, each as soon as it is read; results as bmp_read_file_header.
int32_t bmp_read_info_header(const kavo_wchar* path, BmpInfoHeader* bmih, int32_t* width, int32_t* height);

// Fill the caller's zero-filled raster (row or column layout) of a
// width × height image, the size that the caller read from the headers. Both
// headers, the colour table and the pixel data come from one open file. A
// pixel is black when the mean of its red, green and blue in integers is
// below 128; an 8-bit pixel takes its colour from the colour table, an index
// past the table is black.
//
// KAVO_OK; BMP_E_READ when the file cannot be opened, a read comes short, or
// the file has another depth than 8 or 24, a compression other than 0, a
// height below 1 (rows stored from the top included) or a width below 1, a
// side past 1 048 576 or more than 64 million pixels; KAVO_E_IMAGE_SIZE when
// it is another size than the caller's; KAVO_E_NO_MEMORY; KAVO_E_PARAM for
// a null argument. On failure the raster is as it was.
int32_t bmp_load_rows(const kavo_wchar* path, int32_t width, int32_t height, uint8_t** raster);
int32_t bmp_load_columns(const kavo_wchar* path, int32_t width, int32_t height, uint8_t** raster);

#endif  // KAVO_IMAGING_BMP_FILE_H
