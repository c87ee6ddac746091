// JPEG reading and writing through libjpeg(-turbo).
//
// libjpeg's default error handler prints and ends the process. Ours records the message and
// longjmps back to the setjmp of the plain function that started the work; those functions
// and the handler own no object with a destructor, so no C++ frame is skipped.
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/graphics/images.h"

namespace kyt {

namespace {

struct JpegContext {
  jpeg_error_mgr Err;
  std::jmp_buf Jump;
  char Error[JMSG_LENGTH_MAX] = "";
  const Byte* Data = nullptr;
  std::size_t Size = 0;
  std::vector<Byte> Pixels;  // read: RGBA; write: RGB or grey rows
  unsigned Width = 0, Height = 0;
  bool SizeRefused = false;
  bool Grey = false;
  int Quality = 90;
  unsigned char* Out = nullptr;
  unsigned long OutSize = 0;
  // Reading: called after each row with the rows done; false stops the decoding (the caller
  // keeps the reason, such as an exception of a progress handler, outside this context).
  bool (*RowsDone)(void* Self, unsigned Rows, unsigned Height) = nullptr;
  void* Self = nullptr;
  bool Stopped = false;
};

extern "C" void JpegErrorExit(j_common_ptr cinfo) {
  auto* ctx = static_cast<JpegContext*>(cinfo->client_data);
  (*cinfo->err->format_message)(cinfo, ctx->Error);
  std::longjmp(ctx->Jump, 1);
}

extern "C" void JpegOutputMessage(j_common_ptr) {}

// Warnings pass, except the two that mean the compressed data ran out: libjpeg would go on and
// fill the rest of the image with grey, so that a few hundred bytes announcing a huge image
// cost seconds of work and a truncated file would load as if it were whole.
extern "C" void JpegEmitMessage(j_common_ptr cinfo, int msg_level) {
  if (msg_level < 0 &&
      (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER))
    JpegErrorExit(cinfo);
}

// Decodes ctx->Data into RGBA; 0 on success, -1 with ctx->Error set.
int DecodeJpeg(JpegContext* ctx) {
  jpeg_decompress_struct cinfo;
  cinfo.err = jpeg_std_error(&ctx->Err);
  cinfo.client_data = ctx;
  ctx->Err.error_exit = JpegErrorExit;
  ctx->Err.output_message = JpegOutputMessage;
  ctx->Err.emit_message = JpegEmitMessage;
  if (setjmp(ctx->Jump)) {
    jpeg_destroy_decompress(&cinfo);
    return -1;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, ctx->Data, static_cast<unsigned long>(ctx->Size));
  jpeg_read_header(&cinfo, TRUE);
  ctx->Width = cinfo.image_width;
  ctx->Height = cinfo.image_height;
  if (!ImageSizeAllowed(cinfo.image_width, cinfo.image_height)) {
    ctx->SizeRefused = true;
    jpeg_destroy_decompress(&cinfo);
    return -1;
  }
  // Huffman-coded data takes at least one bit for each block of a component (its DC code),
  // so a file shorter than that cannot hold the image it announces: refused before the
  // decoder allocates it. Arithmetic-coded data has no such least length.
  if (!cinfo.arith_code) {
    std::uint64_t blocks = 0;
    for (int i = 0; i < cinfo.num_components; ++i) {
      const jpeg_component_info& c = cinfo.comp_info[i];
      const std::uint64_t cw =
          (std::uint64_t{cinfo.image_width} * c.h_samp_factor + cinfo.max_h_samp_factor - 1) /
          cinfo.max_h_samp_factor;
      const std::uint64_t ch =
          (std::uint64_t{cinfo.image_height} * c.v_samp_factor + cinfo.max_v_samp_factor - 1) /
          cinfo.max_v_samp_factor;
      blocks = std::max(blocks, ((cw + 7) / 8) * ((ch + 7) / 8));
    }
    if (std::uint64_t{ctx->Size} * 8 < blocks) {
      std::strncpy(ctx->Error, "the file is too short for the image size it announces",
                   sizeof ctx->Error - 1);
      jpeg_destroy_decompress(&cinfo);
      return -1;
    }
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  const std::size_t w = cinfo.output_width, h = cinfo.output_height;
  ctx->Pixels.resize(w * h * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    Byte* const first =
        ctx->Pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * w * 4;
    JSAMPROW row = first;
    jpeg_read_scanlines(&cinfo, &row, 1);
    // Adobe files store inverted CMYK: each channel times K gives the colour. Converted row by
    // row while the row is in the cache; arithmetic-coded data may legally end long before the
    // image does, so a tiny file can announce the largest image allowed and this loop must
    // stay cheap.
    if (cmyk) {
      for (Byte *p = first, *end = first + w * 4; p != end; p += 4) {
        const unsigned k = p[3];
        p[0] = static_cast<Byte>((p[0] * k + 127) / 255);
        p[1] = static_cast<Byte>((p[1] * k + 127) / 255);
        p[2] = static_cast<Byte>((p[2] * k + 127) / 255);
        p[3] = 255;
      }
    }
    if (ctx->RowsDone != nullptr &&
        !ctx->RowsDone(ctx->Self, cinfo.output_scanline, cinfo.output_height)) {
      ctx->Stopped = true;
      jpeg_destroy_decompress(&cinfo);
      return -1;
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return 0;
}

// Encodes ctx->Pixels (RGB or grey rows) into ctx->Out; 0 on success, -1 with ctx->Error.
int EncodeJpeg(JpegContext* ctx) {
  jpeg_compress_struct cinfo;
  cinfo.err = jpeg_std_error(&ctx->Err);
  cinfo.client_data = ctx;
  ctx->Err.error_exit = JpegErrorExit;
  ctx->Err.output_message = JpegOutputMessage;
  if (setjmp(ctx->Jump)) {
    jpeg_destroy_compress(&cinfo);
    return -1;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &ctx->Out, &ctx->OutSize);
  cinfo.image_width = ctx->Width;
  cinfo.image_height = ctx->Height;
  cinfo.input_components = ctx->Grey ? 1 : 3;
  cinfo.in_color_space = ctx->Grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, ctx->Quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t stride = static_cast<std::size_t>(ctx->Width) * (ctx->Grey ? 1 : 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = ctx->Pixels.data() + static_cast<std::size_t>(cinfo.next_scanline) * stride;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return 0;
}

}  // namespace

namespace {
// Progress reporting while a JPEG decodes: one psRunning per percent of the rows.
struct TJpegProgress {
  TJPEGImage* Image;
  const TProgressEvent* Handler;
  const JpegContext* Ctx;
  int LastPercent = 0;
  std::exception_ptr Error;
};
}  // namespace

void TJPEGImage::LoadFromMemory(std::span<const Byte> Data) {
  JpegContext ctx;
  ctx.Data = Data.data();
  ctx.Size = Data.size();
  Progress(psStarting, 0, {});
  if (Data.size() < 3 || Data[0] != 0xFF || Data[1] != 0xD8) {
    Progress(psEnding, 0, {});
    throw EInvalidGraphic(u"JPEG image is not valid: not a JPEG file");
  }
  TJpegProgress progress{this, &OnProgress, &ctx, 0, nullptr};
  if (OnProgress) {
    ctx.Self = &progress;
    // A plain function: the decoder's frames must not be left by an exception, so the
    // handler's exception is kept and raised once the decoder has cleaned up.
    ctx.RowsDone = [](void* Self, unsigned Rows, unsigned Height) -> bool {
      auto* p = static_cast<TJpegProgress*>(Self);
      const int percent = static_cast<int>(std::uint64_t{Rows} * 100 / Height);
      if (percent == p->LastPercent) return true;
      p->LastPercent = percent;
      try {
        (*p->Handler)(p->Image, psRunning, static_cast<Byte>(percent), false,
                      {0, 0, static_cast<Integer>(p->Ctx->Width), static_cast<Integer>(Rows)},
                      String());
      } catch (...) {
        p->Error = std::current_exception();
        return false;
      }
      return true;
    };
  }
  const int rc = DecodeJpeg(&ctx);
  if (rc != 0) {
    Progress(psEnding, static_cast<Byte>(progress.LastPercent), {});
    if (progress.Error) std::rethrow_exception(progress.Error);
    if (ctx.SizeRefused) CheckImageSize(ctx.Width, ctx.Height);
    throw EInvalidGraphic(u"JPEG image is not valid: " + Utf8ToString(ctx.Error));
  }
  SetPixels(static_cast<Integer>(ctx.Width), static_cast<Integer>(ctx.Height),
            std::move(ctx.Pixels));
  Progress(psEnding, 100, {0, 0, FWidth, FHeight});
}

TBytes TJPEGImage::SaveToBytes() const {
  if (Empty()) throw EInvalidGraphicOperation(u"Cannot save an empty image");
  JpegContext ctx;
  ctx.Width = static_cast<unsigned>(FWidth);
  ctx.Height = static_cast<unsigned>(FHeight);
  ctx.Grey = FGrayscale;
  ctx.Quality = FQuality;
  const std::size_t n = static_cast<std::size_t>(FWidth) * FHeight;
  ctx.Pixels.resize(n * (FGrayscale ? 1 : 3));
  for (std::size_t i = 0; i < n; ++i) {
    const Byte* p = &FPixels[i * 4];
    if (FGrayscale) {
      // ITU-R BT.601 luma weights, as JPEG's own colour conversion uses.
      ctx.Pixels[i] = static_cast<Byte>((299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000);
    } else {
      std::memcpy(&ctx.Pixels[i * 3], p, 3);
    }
  }
  const int rc = EncodeJpeg(&ctx);
  TBytes out;
  if (rc == 0 && ctx.Out != nullptr) out.assign(ctx.Out, ctx.Out + ctx.OutSize);
  std::free(ctx.Out);
  if (rc != 0) throw EInvalidGraphic(u"JPEG image is not valid: " + Utf8ToString(ctx.Error));
  return out;
}

}  // namespace kyt
