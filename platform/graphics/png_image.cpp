// PNG reading and writing through libpng.
//
// libpng reports errors by longjmp to the setjmp of the calling frame. The setjmp sits in
// plain functions below that own no object with a destructor, and the callbacks that libpng
// calls are plain functions too, so a longjmp never skips a C++ destructor. Everything that
// needs destruction lives in the caller's frame (the context struct).
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "platform/graphics/images.h"

namespace kyt {

namespace {

struct PngContext {
  const Byte* Data = nullptr;
  std::size_t Size = 0;
  std::size_t Pos = 0;
  char Error[200] = "";
  // Read: decoded pixels. Write: pixels to encode and the output.
  std::vector<Byte> Pixels;
  std::vector<png_bytep> Rows;
  std::vector<Byte> Out;
  png_uint_32 Width = 0, Height = 0;
  bool SizeRefused = false;
  bool Alpha = false;
  int Level = 6;
};

extern "C" void PngError(png_structp png, png_const_charp msg) {
  auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
  std::strncpy(ctx->Error, msg != nullptr ? msg : "unknown error", sizeof ctx->Error - 1);
  png_longjmp(png, 1);
}

extern "C" void PngWarning(png_structp, png_const_charp) {}

extern "C" void PngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
  if (n > ctx->Size - ctx->Pos) png_error(png, "unexpected end of data");
  std::memcpy(out, ctx->Data + ctx->Pos, n);
  ctx->Pos += n;
}

extern "C" void PngWrite(png_structp png, png_bytep in, png_size_t n) {
  auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
  ctx->Out.insert(ctx->Out.end(), in, in + n);
}

extern "C" void PngFlush(png_structp) {}

// Decodes ctx->Data into 8-bit RGBA rows; 0 on success, -1 with ctx->Error set.
int DecodePng(PngContext* ctx) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, ctx, PngError, PngWarning);
  if (png == nullptr) return -1;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return -1;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return -1;
  }
  png_set_read_fn(png, ctx, PngRead);
  png_set_user_limits(png, detail::kMaxImageSide, detail::kMaxImageSide);
  // The chunks of texts, colour profiles, suggested palettes and Exif data are not used: libpng
  // passes over them in small steps instead of first allocating the length they announce (a
  // damaged file may announce gigabytes in a few bytes).
  static constexpr png_byte kUnused[] = {'t', 'E', 'X', 't', 'z', 'T', 'X', 't',
                                         'i', 'T', 'X', 't', 'i', 'C', 'C', 'P',
                                         's', 'P', 'L', 'T', 'e', 'X', 'I', 'f'};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnused, sizeof kUnused / 4);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (!ImageSizeAllowed(w, h)) {
    ctx->Width = w;
    ctx->Height = h;
    ctx->SizeRefused = true;
    png_destroy_read_struct(&png, &info, nullptr);
    return -1;
  }
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  ctx->Width = w;
  ctx->Height = h;
  ctx->Pixels.resize(static_cast<std::size_t>(w) * h * 4);
  ctx->Rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y)
    ctx->Rows[y] = ctx->Pixels.data() + static_cast<std::size_t>(y) * w * 4;
  png_read_image(png, ctx->Rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return 0;
}

// Encodes ctx->Rows (RGB or RGBA) into ctx->Out; 0 on success, -1 with ctx->Error set.
int EncodePng(PngContext* ctx) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, ctx, PngError, PngWarning);
  if (png == nullptr) return -1;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return -1;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return -1;
  }
  png_set_write_fn(png, ctx, PngWrite, PngFlush);
  png_set_compression_level(png, ctx->Level);
  png_set_IHDR(png, info, ctx->Width, ctx->Height, 8,
               ctx->Alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, ctx->Rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return 0;
}

}  // namespace

void TPngImage::LoadFromMemory(std::span<const Byte> Data) {
  PngContext ctx;
  ctx.Data = Data.data();
  ctx.Size = Data.size();
  if (Data.size() < 8 || png_sig_cmp(Data.data(), 0, 8) != 0)
    throw EInvalidGraphic(u"PNG image is not valid: not a PNG file");
  // The header chunk comes first: refuse absurd sizes before libpng reads further.
  if (Data.size() >= 24 && std::memcmp(&Data[12], "IHDR", 4) == 0) {
    auto be32 = [&](std::size_t at) {
      return (Int64{Data[at]} << 24) | (Int64{Data[at + 1]} << 16) | (Int64{Data[at + 2]} << 8) |
             Int64{Data[at + 3]};
    };
    CheckImageSize(be32(16), be32(20));
    // Deflate expands at most 1032-fold (a 258-byte match in two bits), so image data shorter
    // than the announced pixels' bytes / 1032 cannot hold them: refused before the image is
    // allocated. The IDAT chunks' lengths are summed as far as the file holds them.
    // Bits per pixel from the bit depth and colour type (0 grey, 2 RGB, 3 palette, 4 grey and
    // alpha, 6 RGBA; others are refused by libpng, counted as one channel here).
    static constexpr int kChannels[7] = {1, 1, 3, 1, 2, 1, 4};
    const int colorType = Data.size() > 25 && Data[25] <= 6 ? Data[25] : 0;
    const Int64 bits = (Data.size() > 24 ? Data[24] : 1) * Int64{kChannels[colorType]};
    std::size_t idat = 0;
    for (std::size_t at = 8; at + 8 <= Data.size();) {
      const auto len = static_cast<std::size_t>(be32(at));
      const std::size_t avail = std::min(len, Data.size() - at - 8);
      if (std::memcmp(&Data[at + 4], "IDAT", 4) == 0) idat += avail;
      if (avail < len) break;
      at += 8 + len + 4;
    }
    const Int64 pixelBytes = (be32(16) * be32(20) * bits) / 8;
    if (pixelBytes / 1032 > static_cast<Int64>(idat) + 1)
      throw EInvalidGraphic(
          u"PNG image is not valid: the image data is too short for the image size it announces");
  }
  if (DecodePng(&ctx) != 0) {
    if (ctx.SizeRefused) CheckImageSize(ctx.Width, ctx.Height);
    throw EInvalidGraphic(u"PNG image is not valid: " + Utf8ToString(ctx.Error));
  }
  SetPixels(static_cast<Integer>(ctx.Width), static_cast<Integer>(ctx.Height),
            std::move(ctx.Pixels));
}

TBytes TPngImage::SaveToBytes() const {
  if (Empty()) throw EInvalidGraphicOperation(u"Cannot save an empty image");
  PngContext ctx;
  ctx.Width = static_cast<png_uint_32>(FWidth);
  ctx.Height = static_cast<png_uint_32>(FHeight);
  ctx.Level = FCompressionLevel;
  for (std::size_t i = 3; i < FPixels.size(); i += 4)
    if (FPixels[i] != 255) ctx.Alpha = true;
  const std::size_t ch = ctx.Alpha ? 4 : 3;
  ctx.Pixels.resize(static_cast<std::size_t>(FWidth) * FHeight * ch);
  for (std::size_t i = 0, k = 0; i < FPixels.size(); i += 4)
    for (std::size_t c = 0; c < ch; ++c) ctx.Pixels[k++] = FPixels[i + c];
  ctx.Rows.resize(static_cast<std::size_t>(FHeight));
  for (Integer y = 0; y < FHeight; ++y)
    ctx.Rows[y] = ctx.Pixels.data() + static_cast<std::size_t>(y) * FWidth * ch;
  if (EncodePng(&ctx) != 0)
    throw EInvalidGraphic(u"PNG image is not valid: " + Utf8ToString(ctx.Error));
  return std::move(ctx.Out);
}

}  // namespace kyt
