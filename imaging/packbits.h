// Row compression of a row raster for the printers that take compressed
// raster images: every row on its own becomes PackBits packets (the packet
// rules of TIFF compression 32773), rows one after another with nothing
// between them. The printer learns a row's length from the raster command's
// header, so every row expands to exactly its bytes and no packet spans two
// rows.
#ifndef KAVO_IMAGING_PACKBITS_H
#define KAVO_IMAGING_PACKBITS_H

#include <cstdint>

// Compresses `rows` rows of `bytes_per_row` bytes each from `raster` into
// `out` and sets *out_len to the bytes written. A row of n bytes takes at
// most 4n/3 bytes, raised to a whole number (2 for a single byte), so `out`
// needs 2 × bytes_per_row bytes a row at the most. Rows of 0 bytes or a row
// count of 0 or less write nothing (*out_len 0). KAVO_E_PARAM for a null
// argument, or when 2 × bytes_per_row × rows would not fit *out_len; nothing
// is written then.
int32_t raster_packbits_compress(const uint8_t* raster, uint32_t bytes_per_row, int32_t rows, uint8_t* out,
                                 uint32_t* out_len);

#endif  // KAVO_IMAGING_PACKBITS_H
