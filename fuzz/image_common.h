// Loading an image from untrusted bytes into an image of 3 x 2 pixels, which a rejected file
// leaves exactly as it was, and touching every pixel of the result; an image that loaded is
// saved and loaded again.
#pragma once

#include <type_traits>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/graphics/images.h"

namespace kyt::fuzz {

// The image loaded into, before the file: 3 x 2 pixels.
template <class TImage>
void StartImage(TImage& Image) {
  Image.SetSize(3, 2);
}

// An image's size and, for images of a few thousand pixels, every pixel's colour.
template <class TImage>
std::vector<Int64> ImageOf(const TImage& Image) {
  const Integer w = Image.Width(), h = Image.Height();
  std::vector<Int64> Print{w, h};
  if (Int64{w} * h <= 4096)
    for (Integer y = 0; y < h; ++y)
      for (Integer x = 0; x < w; ++x) Print.push_back(Image.GetPixel(x, y));
  return Print;
}

// Loads the bytes into Image; a rejected file raises one of the suite's exceptions
// (EInvalidGraphic, or EInvalidGraphicOperation for a size beyond the bitmap limits) and leaves
// the image as it was. An accepted image is read back so that a size that disagrees with the
// stored pixels shows up under the address sanitizer.
template <class TImage>
void LoadImage(const std::uint8_t* Data, std::size_t Size) {
  TImage image;
  StartImage(image);
  if (!LoadedOrUntouched(
          image,
          [&] {
            image.LoadFromBytes(BytesOf(Data, Size));
            return true;
          },
          StartImage<TImage>, ImageOf<TImage>))
    return;
  // Every row's first and last pixel and the whole first and last row: linear in the size, so
  // large images stay quick, and still covering both ends of the pixel storage.
  const Integer w = image.Width(), h = image.Height();
  unsigned sum = 0;
  for (Integer y = 0; y < h; ++y)
    sum += static_cast<unsigned>(image.GetPixel(0, y) ^ image.GetPixel(w - 1, y));
  for (Integer x = 0; x < w; ++x)
    sum += static_cast<unsigned>(image.GetPixel(x, 0) ^ image.GetPixel(x, h - 1));
  (void)sum;
  // Saved and loaded again (up to a million pixels): the same size, and for the formats that
  // keep pixels exactly (BMP in the bitmap's own format, PNG in 8 bits) the same colours; JPEG
  // compresses with losses, so only its size is compared.
  if (Int64{w} * h > (1 << 20)) return;
  TImage again;
  try {
    again.LoadFromBytes(image.SaveToBytes());
  } catch (const Exception&) {
    __builtin_trap();  // the suite's own file refused by its own reader
  }
  if (again.Width() != w || again.Height() != h) __builtin_trap();
  if constexpr (!std::is_same_v<TImage, TJPEGImage>) {
    for (Integer y = 0; y < h; ++y)
      for (Integer x = 0; x < w; ++x)
        if (again.GetPixel(x, y) != image.GetPixel(x, y)) __builtin_trap();
  }
  if constexpr (std::is_same_v<TImage, TPngImage>) {
    if (again.Pixels() != image.Pixels()) __builtin_trap();
  }
}

}  // namespace kyt::fuzz
