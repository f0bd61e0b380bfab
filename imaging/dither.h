// Floyd–Steinberg error diffusion of a decoded image into a row raster, and
// the grey value of a colour that it starts from.
#ifndef KAVO_IMAGING_DITHER_H
#define KAVO_IMAGING_DITHER_H

#include <cstdint>

#include "platform/image.h"

// The grey value of a colour 0x00BBGGRR: the integer part of
// 0.29891 R + 0.58661 G + 0.11448 B, computed in double precision and summed
// in the order R, G, B (0 to 255; white gives 254, as the double sum falls
// just below 255).
int32_t image_grey(uint32_t color);
// image_grey of n colours.
void image_grey_row(const uint32_t* colors, uint32_t n, uint8_t* grey);

// Dithers the top `height` rows and left `width` columns of `image` into
// `raster`, a row raster of ((width + 7) / 8) × height bytes (row y at byte
// y × ((width + 7) / 8), the bits past the last pixel of a row 0).
//
// Rows from the top, each from the left; a pixel's value is its grey value
// plus the shares it has received (never clamped). Above 128 it is white and
// its error is the value less 255; otherwise it is black and its error is the
// value. The error e passes on e × k / 16, each share truncated toward zero
// on its own, with k = 7 to the right, 3 below left, 5 below and 1 below
// right, to the neighbours that exist; what the truncations drop is lost.
//
// Only a few rows of work are held (memory in proportion to the width).
// KAVO_OK; KAVO_E_PARAM for a null argument or a size below 0 or past the
// image's; KAVO_E_NO_MEMORY when the work rows cannot be had (also when
// their size does not fit in memory), the raster then left as it was.
int32_t image_dither_rows(uint8_t* raster, const PlatformImage* image, int32_t width, int32_t height);

#endif  // KAVO_IMAGING_DITHER_H
