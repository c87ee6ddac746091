// The header record of the matrix block file.
#include "numerics/detail/blockfile.h"

#include <memory>

#include "platform/rtl/strings.h"
#include "platform/sys/files.h"

namespace kyt::detail {

namespace {

constexpr std::size_t OffDataID = 16;
constexpr std::size_t OffFormat = 272;

void PutInt32(Byte* p, Integer v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<Byte>(u >> (8 * i));
}

Integer GetInt32(const Byte* p) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return static_cast<Integer>(u);
}

}  // namespace

void EncodeBlockHeader(const TBlockHeader& H, Byte* Rec) {
  std::fill(Rec, Rec + BlockRecordSize, Byte{0});
  for (std::size_t k = 0; k < 4; ++k) PutInt32(Rec + 4 * k, H.Sizes[k]);
  std::string Text = StringToAnsi(H.DataID);
  if (Text.size() > 255) Text.resize(255);
  Rec[OffDataID] = static_cast<Byte>(Text.size());
  std::memcpy(Rec + OffDataID + 1, Text.data(), Text.size());
  PutInt32(Rec + OffFormat, H.Format);
}

TBlockHeader DecodeBlockHeader(const Byte* Rec) {
  TBlockHeader H;
  for (std::size_t k = 0; k < 4; ++k) H.Sizes[k] = GetInt32(Rec + 4 * k);
  const std::size_t Len = Rec[OffDataID];
  H.DataID =
      AnsiToString(std::string_view(reinterpret_cast<const char*>(Rec + OffDataID + 1), Len));
  H.Format = GetInt32(Rec + OffFormat);
  return H;
}

bool ReadBlockFileHeader(const String& FName, TBlockHeader& H) {
  if (!FileExists(FName)) return false;
  std::vector<Byte> Rec(BlockRecordSize);
  std::unique_ptr<TFileStream> File;
  try {
    File = std::make_unique<TFileStream>(FName, fmOpenRead);
  } catch (const EFOpenError& e) {
    throw EInOutError(e.Message(), 5);
  }
  if (File->Read(Rec.data(), BlockRecordSize) != static_cast<Int64>(BlockRecordSize))
    throw EInOutError("Read beyond end of file", 100);
  H = DecodeBlockHeader(Rec.data());
  return true;
}

Int64 BlockValueCount(std::span<const Integer> Sizes, Int64 FileSize, Integer Format) {
  const Int64 Available =
      std::max<Int64>(0, FileSize - static_cast<Int64>(BlockRecordSize)) / BlockValueWidth(Format);
  // Built against what the file can hold, so that sizes near 2^31 cannot overflow it.
  Int64 Count = 1;
  for (const Integer s : Sizes)
    if (s <= 0) return s < 0 ? -1 : 0;
  for (const Integer s : Sizes) {
    if (Count > Available / s) return -1;
    Count *= s;
  }
  return Count;
}

}  // namespace kyt::detail
