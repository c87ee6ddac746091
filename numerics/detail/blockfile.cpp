// The header record of the matrix block file, and its checked opening for reading.
#include "numerics/detail/blockfile.h"

#include "platform/rtl/codepage.h"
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

[[noreturn]] void RaiseReadBeyondEnd() {
  throw EInOutError("Read beyond end of file", 100);
}

}  // namespace

void EncodeBlockHeader(const TBlockHeader& H, Byte* Rec) {
  std::fill(Rec, Rec + BlockRecordSize, Byte{0});
  for (std::size_t k = 0; k < 4; ++k) PutInt32(Rec + 4 * k, H.Sizes[k]);
  // 8-bit text without an escape: a character the code page lacks is refused (the writers
  // write through WriteFileWhole, which then leaves the previous file as it was).
  std::string Text = StringToAnsiChecked(H.DataID, u"data identifier");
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

bool BlockHeaderFits(const TBlockHeader& H, std::size_t Rank, Integer Format) {
  const Integer Layers = H.Sizes[2], TSlots = H.Sizes[3];
  const bool RankFits = Rank == 2   ? (Layers == 0 && TSlots == 0)
                        : Rank == 3 ? (Layers > 0 && TSlots == 0)
                                    : (Layers > 0 && TSlots > 0);
  return RankFits && H.Format == Format;
}

Int64 BlockValueCount(std::span<const Integer> Sizes, Int64 FileSize, Integer Format) {
  const Int64 Width = BlockValueWidth(Format);
  const Int64 Available =
      std::max<Int64>(0, FileSize - static_cast<Int64>(BlockRecordSize)) / Width;
  Int64 Count = 1;
  for (const Integer s : Sizes)
    if (s < 1) return -1;
  for (const Integer s : Sizes) {
    if (Count > Available / s) return -1;
    Count *= s;
  }
  return Count;
}

// ---- TBlockFile ---------------------------------------------------------------------------------

TBlockFile::TBlockFile(const String& FName) {
  try {
    FFile = std::make_unique<TFileStream>(FName, fmOpenRead);
  } catch (const EFOpenError& e) {
    if (!FileExists(FName)) throw EInOutError("File not found", 2);
    throw EInOutError(e.Message(), 5);
  }
  FSize = FFile->Size();
  std::vector<Byte> Rec(BlockRecordSize);
  ReadBytes(0, static_cast<Int64>(BlockRecordSize), Rec.data());
  FHeader = DecodeBlockHeader(Rec.data());
  // The size again after the header: an append by another process writes its values before the
  // header's new count, so the file now holds at least what the header read announces.
  FSize = FFile->Size();
}

Int64 TBlockFile::ValueCount(std::size_t Rank, Integer Format) const {
  return BlockValueCount(std::span<const Integer>(FHeader.Sizes.data(), Rank), FSize, Format);
}

void TBlockFile::ReadValues(Int64 First, Int64 Count, Int64 Width, void* Dest) {
  // Within the file, so that the products cannot overflow.
  if (First < 0 || Count < 0 || First > FSize / Width || Count > FSize / Width)
    RaiseReadBeyondEnd();
  ReadBytes(BlockValueOffset(First, Width), Count * Width, Dest);
}

void TBlockFile::ReadBytes(Int64 At, Int64 Bytes, void* Dest) {
  if (Bytes > FSize - At) RaiseReadBeyondEnd();
  FFile->Seek(At, soBeginning);
  Int64 Got = 0;
  try {
    Got = FFile->Read(Dest, Bytes);
  } catch (const EReadError& e) {
    // A read that the system refused (a failing disk): the file cannot be read, which its
    // readers report as they report one that ends early.
    throw EInOutError(e.Message(), 100);
  }
  if (Got != Bytes) RaiseReadBeyondEnd();
}

bool ReadBlockFileHeader(const String& FName, TBlockHeader& H) {
  if (!FileExists(FName)) return false;
  H = TBlockFile(FName).Header();
  return true;
}

bool ReadClassBlockHeader(const String& FName, std::size_t Rank, Integer OwnFormat,
                          std::initializer_list<Integer*> Sizes, String& DataID, Integer& Format) {
  TBlockHeader H;
  if (!ReadBlockFileHeader(FName, H)) return false;
  std::size_t k = 0;
  for (Integer* s : Sizes) *s = H.Sizes[k++];
  DataID = H.DataID;
  Format = H.Format;
  return BlockHeaderFits(H, Rank, OwnFormat);
}

TBlockLoad OpenBlockFileToLoad(const String& FName, std::size_t Rank, Integer OwnFormat,
                               bool CheckFormat) {
  TBlockLoad L;
  try {
    L.File = std::make_unique<TBlockFile>(FName);
  } catch (const EInOutError& e) {
    L.Code = e.ErrorCode == 100 ? -2 : -1;
    return L;
  }
  const TBlockHeader& H = L.File->Header();
  L.Format = !CheckFormat && H.Format == BlockFormatInteger ? BlockFormatInteger : OwnFormat;
  if (!BlockHeaderFits(H, Rank, CheckFormat ? OwnFormat : H.Format)) {
    L.Code = -3;
  } else if (std::any_of(H.Sizes.begin(), H.Sizes.begin() + static_cast<std::ptrdiff_t>(Rank),
                         [](Integer s) { return s < 1; })) {
    L.Code = -4;
  } else {
    L.Count = L.File->ValueCount(Rank, L.Format);
    L.Code = L.Count < 0 ? -2 : 0;
  }
  if (L.Code != 0) L.File.reset();
  return L;
}

void WriteBlockHeader(TStream& File, const TBlockHeader& H) {
  std::vector<Byte> Rec(BlockRecordSize);
  EncodeBlockHeader(H, Rec.data());
  File.Seek(0, soBeginning);
  File.WriteBuffer(Rec.data(), static_cast<Int64>(BlockRecordSize));
}

void RewriteBlockSize(TStream& File, std::size_t k, Integer Value) {
  Byte Field[4];
  PutInt32(Field, Value);
  File.Seek(static_cast<Int64>(4 * k), soBeginning);
  File.WriteBuffer(Field, 4);
}

}  // namespace kyt::detail
