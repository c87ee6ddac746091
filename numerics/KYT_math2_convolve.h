// Kernel convolution and image comparison of KYT_math2 (included by numerics/KYT_math2.h).
//
// Two-dimensional data (typically an image converted to Doubles) are TDouble2DArrays indexed
// Data[x][y]: NX = Data.size() columns of NY = Data[0].size() values each. A kernel is a
// K x K TDouble2DArray, K odd and at least 3, h = K div 2, applied in correlation form (not
// mirrored):
//
//     Result[x][y] = sum over a = 0 .. K-1, then b = 0 .. K-1, of
//                    Data[x + a - h][y + b - h] * Kernel[a][b]
//
// each sum taken term by term in that order. Indices outside the data are clamped to the
// nearest edge (the edge values are repeated), so Result has the size of Data.
#pragma once

#include <cstdint>

#include "core/KYT_kytbase.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/types.h"

namespace kyt {

// Convolves Data with Kernel (see above) into Result. The checks run in this order, each
// failing one replacing the status of the ones before: a kernel row whose length differs from
// the number of rows K (-1), K even (-2), K < 3 (-3), Data without a column or with columns of
// different lengths (-4). On a non-zero status Result is left untouched; on 0 it holds NX
// columns of NY values. Result may be Data.
//
// Progress: OnPercentDone (may be empty) is called with Sender nullptr while the interior
// elements (h <= x < NX - h, h <= y < NY - h) are computed, counted c = 1, 2, ... in the order
// x outer, y inner: whenever c is a multiple of step = max((NX - K) (NY - K) div 100, 1), with
// c / step. Not for the border elements. Data and Kernel must not change while the call runs.
// An exception from the handler leaves Result untouched and passes on.
Integer KernelConvolve(const TDouble2DArray& Kernel, const TDouble2DArray& Data,
                       TDouble2DArray& Result, const TOnPercentDoneEvent& OnPercentDone = {});

// KernelConvolve with one of eight fixed 3 x 3 edge-detection kernels, Dir 0 .. 7 selecting
// the direction (the compass kernels: 1 and -1 around a centre of -2; Kirsch's: 5 and -3
// around a centre of 0; every kernel's elements sum to 0). -1, Result untouched, when Dir is
// outside 0 .. 7; else the status of KernelConvolve.
Integer ApplyCompassKernel(Integer Dir, const TDouble2DArray& Data, TDouble2DArray& Result,
                           const TOnPercentDoneEvent& OnPercentDone = {});
Integer ApplyKirschKernel(Integer Dir, const TDouble2DArray& Data, TDouble2DArray& Result,
                          const TOnPercentDoneEvent& OnPercentDone = {});

// The value CalcImgCorrelation compares.
enum TImgCompareMode : std::uint8_t {
  icmRed,
  icmBlue,
  icmGreen,
  icmHue,
  icmLightness,
  icmSaturation,
  icmGrayValues
};

// Pearson correlation of two areas of two bitmaps (Img1 and Img2 may be the same), pixel by
// pixel: the pixel (x, y) of Area1 pairs with (x + dx, y + dy) of Img2, dx = Area2.Left -
// Area1.Left and dy = Area2.Top - Area1.Top. Both areas include their Right column and Bottom
// row. Pixels are read through the bitmaps' canvases (their clip rectangles and origins apply);
// a pixel outside a bitmap reads as the canvas's outside value CLR_INVALID, whose channels are
// all 255 (white). Per pixel the mode's value is compared: a channel of the colour (0 .. 255),
// the hue (degrees, -1 for a grey), intensity or saturation of RGBtoHSI, or RGBtoGray.
// 0 when fewer than three pixels are compared or either side does not vary (also for a Mode
// outside the enumeration). EKYTMath2Error "image ranges to compare are not of equal size"
// when the areas differ in width (Right - Left) or height (Bottom - Top). The work and
// memory grow with the area: (width + 1) (height + 1) pixels, two Doubles each.
Double CalcImgCorrelation(TBitmap& Img1, TBitmap& Img2, const TRect& Area1, const TRect& Area2,
                          TImgCompareMode Mode);

}  // namespace kyt
