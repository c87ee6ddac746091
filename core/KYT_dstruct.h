// Data structures of the foundation: string table, bit field, byte matrix, run-length encoder,
// feature matrix, stacks, FIFO, string accumulator, associative array,
// checksums and digests, Base64 and ASCII85 stream coding, combinations, permutations and
// nearest values.
//
// Every block below is self-contained; the unit's error class EKYTDStructError (declared with
// the shared types) is raised only where a block says so.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/KYT_kytbase.h"
#include "platform/classes/classes.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"

namespace kyt {

class TStream;
class TextFile;

namespace detail {
// Raises EKYTDStructError with "Component "<name>": not enough memory on heap" for a component
// whose storage could not be obtained.
[[noreturn]] void RaiseDStructHeapError(const TComponent* C);
// Reads a number written with the point as decimal separator (as StrToFloat reads it with
// FormatSettings.DecimalSeparator), whatever the process-wide separator is; false for a text
// that is not such a number as a whole.
bool TryPointTextToDouble(StringView s, Double& Value);
}  // namespace detail

// ================================================================================================
// Bitwise combination shared by TBitFld and TByteMatrix.
// ================================================================================================

// The operation of CombineWith: the first operand is this object's byte a, the second the other
// object's byte b; the "Not" forms combine a with the complement of b.
enum TLogicOp : std::uint8_t { loAND, loOR, loXOR, loANDNot, loORNot, loXORNot };

// Texts of TLogicOp, indexed by the operation.
inline constexpr std::array<StringView, 6> IDS_LOGICOP = {u"AND",    u"OR",    u"XOR",
                                                          u"ANDNOT", u"ORNOT", u"XORNOT"};

// ================================================================================================
// Checksums and digests: CRC-16, CRC-32 and SHA-1.
// ================================================================================================

// Start value of a CRC-16 run: 0 for crcZModem (CRC-16/XMODEM), 0xFFFF for crcCCITT
// (CRC-16/IBM-3740). Both use the polynomial 0x1021, most significant bit first, no final xor.
enum TCRC16Mode : std::uint8_t { crcZModem, crcCCITT };

// SHA-1 digest in FIPS 180-4 byte order (byte 0 is the most significant byte of the first state
// word).
using TSHACode = std::array<Byte, 20>;

// One table step of CRC-16: table[(CRC shr 8) xor InByte] xor (CRC shl 8), kept to 16 bits.
Word CalcNextCRC16(Byte InByte, Word CRC);
// CRC-16 of bytes 0..NumBytes-1 of Buffer, started with the mode's start value. A count below 1
// gives the start value; a count beyond the buffer's length is cut to it.
Word CRC16ofBuffer(const TBytes& Buffer, Integer NumBytes, TCRC16Mode Mode);

// One table step of the reflected CRC-32 (polynomial 0xEDB88320). The caller supplies the start
// value and any final inversion; the register is a 32-bit pattern held in an Integer.
Integer CalcNextCRC32(Byte InByte, Integer CRC);
// CRC-32/ISO-HDLC (the CRC of IEEE 802.3, zlib's crc32) of bytes 0..NumBytes-1 of Buffer,
// returned as the signed Integer with the same 32 bits. A count beyond the length is cut to it.
Integer CRC32ofBuffer(const TBytes& Buffer, Integer NumBytes);
// The same CRC-32 over a whole file, opened read-only and read in blocks of 4096 bytes. A file
// that cannot be opened or read gives 0 (the value of an empty file); nothing is raised.
Integer CalcCRC32ofFile(const String& FileName);

// SHA-1 (FIPS 180-4) of the UTF-16 code units of S, two bytes per unit, low byte first.
TSHACode SHA1FromString(StringView S);
// SHA-1 of the bytes of the 8-bit text S.
TSHACode SHA1FromString(std::string_view S);
// SHA-1 of the first Length(S) bytes of the UTF-16 image of S (low byte first), that is of the
// first half of the bytes that SHA1FromString(StringView) digests. Kept for digests stored
// by earlier versions; differs from SHA1FromString for every non-empty text.
TSHACode SHA1FromStringOLd(StringView S);
// SHA-1 of all bytes the stream yields from its current position (read in chunks of 1024 bytes
// until a read returns none). The stream is left at its end; read errors pass.
TSHACode SHA1FromStream(TStream& Stream);
// SHA-1 of a whole file, read through a read-only TFileStream; EFOpenError when the file cannot
// be opened, EReadError when a read of it fails.
TSHACode SHA1FromFile(const String& FileName);
// 40 upper-case hexadecimal digits, byte 0 first, high nibble first.
String SHA1DigestToHex(const TSHACode& Digest);

// ================================================================================================
// Bit field TBitFld.
// ================================================================================================

// A resizable field of the bits 0..Size (Size + 1 bits), stored least significant bit first in
// Size div 8 + 2 bytes. Bits beyond Size in byte Size div 8 are storage only: queries ignore
// them, the bytewise operations (Invert, CombineWith, RandomFill) change them and Hash includes
// them. Out-of-range indices are ignored by the writers and read as false. The random
// operations draw from the shared generator (Random, RandSeed) without reseeding it.
class TBitFld : public TComponent {
 public:
  KYT_CLASSNAME(TBitFld)
  // Size 1000, all bits clear. EKYTDStructError "Component "<name>": not enough memory on heap"
  // when the storage cannot be obtained.
  explicit TBitFld(TComponent* AOwner = nullptr);

  Integer Size() const { return FSize; }
  // Ignores negative values; bytes that remain keep their contents, added bytes are zero.
  void SetSize(Integer Value);

  Boolean GetBit(Integer ix) const;
  void SetBit(Integer ix, Boolean Value);
  void ToggleBit(Integer ix);
  // Clears all storage bytes.
  void Clear();
  // Complements the bytes 0..Size div 8.
  void Invert();
  Integer CountTrueBits() const;
  // Lowest index whose bit is set, -1 when none is.
  Integer FirstTrueBit() const;
  // Ascending indices of the bits equal to State.
  void MakeListOfBits(TIntArray& BitList, Boolean State) const;
  // An index drawn with equal chance among the bits equal to PreCondition; -1 when none is.
  Integer SelectRandomBit(Boolean PreCondition);
  // Sets Round(P * 0.01 * Size) random bits (P = Percent clamped to 0..100) and clears the rest.
  void RandomFill(Double Percent);
  // Sets min(max(NBits, 0), Size + 1) random bits and clears the rest.
  void RandomFill(Integer NBits);
  // Combines bytes 0..Size div 8 with those of SecondBArray; nothing happens when it is null or
  // its Size differs.
  void CombineWith(const TBitFld* SecondBArray, TLogicOp Operation);
  // Takes Source's Size and all its storage bytes; nothing when Source is null.
  void Clone(const TBitFld* Source);
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;
  // SHA-1 of the storage bytes 0..Size div 8.
  TSHACode Hash() const;

 private:
  void SetRandBitsIntern(Integer n);
  Integer FSize = 1000;
  TBytes FBitArray;
};

// ================================================================================================
// Byte matrix TByteMatrix.
// ================================================================================================

// A resizable matrix of bytes, columns and rows numbered from 1, each byte also usable as eight
// flags (bit 0 = value 1 .. bit 7 = value 128). Reads outside the matrix give DefaultValue,
// writes outside it are ignored. Changes fire OnChange (CombineWith and Assign do not).
class TByteMatrix : public TComponent {
 public:
  KYT_CLASSNAME(TByteMatrix)
  // A 1 x 1 matrix holding 0. EKYTDStructError "Component "<name>": not enough memory on heap"
  // when the storage cannot be obtained (so also from Resize).
  explicit TByteMatrix(TComponent* AOwner = nullptr);

  Integer NrOfColumns() const { return FNrCols; }
  void SetNrCols(Integer n);
  Integer NrOfRows() const { return FNrRows; }
  void SetNrRows(Integer n);
  kyt::Byte DefaultValue() const { return FDefaultVal; }
  void SetDefaultValue(kyt::Byte Value) { FDefaultVal = Value; }

  // False with nothing changed when the dimensions equal the current ones or either is below 1;
  // otherwise keeps the bytes that remain, zeroes new ones, fires OnChange and returns true.
  Boolean Resize(Integer NrColumns, Integer NrRows);

  kyt::Byte GetByte(Integer ix, Integer iy) const;
  void SetByte(Integer ix, Integer iy, kyt::Byte Value);
  // Bit ixBit (0..7) of GetByte(ix, iy); false for ixBit outside 0..7.
  Boolean GetBit(Integer ix, Integer iy, Integer ixBit) const;
  void SetBit(Integer ix, Integer iy, Integer ixBit, Boolean Value);
  void ToggleBit(Integer col, Integer row, Integer ixBit);
  // The indexed properties Byte[ix, iy] and Bit[ix, iy, ixBit].
  kyt::Byte Byte(Integer ix, Integer iy) const { return GetByte(ix, iy); }
  Boolean Bit(Integer ix, Integer iy, Integer ixBit) const { return GetBit(ix, iy, ixBit); }

  void Fill(kyt::Byte Value);
  void MirrorColumns();
  void MirrorRows();
  // Combines every byte with the byte at the same place of SecondByteMatrix; nothing happens
  // when it is null or its dimensions differ. Fires nothing.
  void CombineWith(const TByteMatrix* SecondByteMatrix, TLogicOp Operation);
  void Changed();
  // From a TByteMatrix: dimensions, DefaultValue, bytes and the OnChange handler; fires nothing.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;

  TNotifyEvent OnChange;

 private:
  bool Inside(Integer ix, Integer iy) const {
    return ix >= 1 && ix <= FNrCols && iy >= 1 && iy <= FNrRows;
  }
  Integer FNrCols = 1;
  Integer FNrRows = 1;
  std::vector<TBytes> FByteMat;  // [column][row], 0-based
  kyt::Byte FDefaultVal = 0;
};

// ================================================================================================
// Run-length encoder TRLEncoder.
// ================================================================================================

// State of the decoder.
enum TDecodeSt : std::uint8_t { rlData, rlLeadin, rlCnt };

// Run-length coding with the lead-in byte 0xA5. The encoded stream holds literal bytes and
// triples (0xA5, n, b) standing for n copies of b: runs of 3 or more, and every run of 0xA5,
// become triples (runs over 255 are split at 255); runs of 1 or 2 other bytes stay literal;
// Finish always closes with a triple for the pending run (count 0 when none is pending).
//
// Protocol: feed bytes with Encode (at most BufLeng per call) or Decode; whenever they return
// true, collect a block of BufLeng bytes with GetResult; at the end call Finish until it
// returns less than BufLeng, and Reset before the next stream. The output buffer never
// overflows: it grows when more waits than it holds, which happens when a caller feeds more
// without collecting and also within the protocol, when decoded runs are longer than BufLeng
// (each adds up to 255 bytes while one block is collected). Taking a block costs the block's
// length only, so encoding and decoding take time linear in their input.
class TRLEncoder : public TComponent {
 public:
  KYT_CLASSNAME(TRLEncoder)
  // BufLeng 256, nothing waiting, decoder state rlData. EKYTDStructError "Component "<name>":
  // not enough memory on heap" when the buffer cannot be obtained (so also from SetBufLeng).
  explicit TRLEncoder(TComponent* AOwner = nullptr);

  Integer BufLeng() const { return FBufLeng; }
  // Sets the block length; values below 1 are refused (ignored). Bytes already waiting are kept.
  void SetBufLeng(Integer n);

  // Encodes the first NumBytes bytes of InBuf (cut to its length); true when at least BufLeng
  // bytes are waiting.
  Boolean Encode(const TBytes& InBuf, Integer NumBytes);
  // Decodes one byte of an encoded stream; true when at least BufLeng bytes are waiting.
  Boolean Decode(kyt::Byte InByte);
  // When at least BufLeng bytes wait, moves the first BufLeng of them to OutBuf (enlarged to
  // BufLeng bytes when shorter); otherwise does nothing.
  void GetResult(TBytes& OutBuf);
  // Appends the closing triple (lead-in byte, pending count, pending byte) and hands out up to
  // BufLeng waiting bytes (OutBuf is enlarged to hold them when shorter); returns their number.
  // The triple is appended once per stream: a further Finish without Encode in between, and a
  // Finish after Decode, only hand out waiting bytes, so that repeated calls drain the buffer
  // for every BufLeng and decoded data stays unchanged.
  Integer Finish(TBytes& OutBuf);
  // Empties the buffer, clears the pending run and sets the decoder state to rlData.
  void Reset();

 private:
  void MakeRoom(std::size_t n);  // room for n more bytes after the waiting ones
  void Put(kyt::Byte b);
  void PutRun(std::size_t Count, kyt::Byte Value);
  void PutTriple(kyt::Byte Count, kyt::Byte Value);
  void EncodeByte(kyt::Byte a);
  void TakeBlock(TBytes& OutBuf, Integer n);
  void ReserveBuffer(std::size_t n);
  std::size_t Waiting() const { return FBufPoi - FBufStart; }
  Integer FBufLeng = 256;
  TBytes FBuffer;           // the waiting bytes are FBuffer[FBufStart .. FBufPoi - 1]
  std::size_t FBufPoi = 0;  // end of the waiting bytes
  std::size_t FBufStart = 0;
  kyt::Byte FLeadInByte = 0xA5;
  TDecodeSt FDecodeSt = rlData;
  kyt::Byte FCount = 0;
  kyt::Byte FLastB = 0;
  bool FClosePending = true;  // Finish still owes the stream its closing triple
};

// ================================================================================================
// ASCII85 and Base64 stream coding. Each routine reads InStream from its current position to
// its end and writes at OutStream's position; neither stream is rewound, resized or freed.
// Stream errors pass.
// ================================================================================================

// Base-85 text: digits "!".."u", "z" for a group of four zero bytes, a short last group written
// unpadded (n bytes as n + 1 digits), "~>" at the end. With BreakLines, CR LF after every 12
// groups written in digits.
void EncodeASCII85(TStream& InStream, TStream& OutStream, Boolean BreakLines);
// Decodes base-85 text up to "~>" or the end of the input, skipping CR and LF. Returns 0 when
// every character was valid; -1 for a character outside "!".."u" or a group whose value does not
// fit in 32 bits, -2 for a "z" inside a group (the code of the last fault met). Decoding goes on
// past invalid characters.
Integer DecodeASCII85(TStream& InStream, TStream& OutStream);
// Base64 text of RFC 4648 with "=" padding, 60 characters per 45 input bytes; with BreakLines
// every line, the last one too, ends with CR LF. Empty input writes nothing.
void EncodeBase64(TStream& InStream, TStream& OutStream, Boolean BreakLines);
// Decodes Base64 text, ignoring CR and LF wherever they stand, in blocks of 88 characters.
// Returns 0, or -1 at the first group holding a character outside the alphabet ("=" is taken
// only as the last character of a group or the last two; that block's bytes are not written).
// A last group of 2 or 3 characters gives 1 or 2 bytes; a last group of 1 character (a cut
// text) is refused the same way: -1, that block's bytes not written.
Integer DecodeBase64(TStream& InStream, TStream& OutStream);

// ================================================================================================
// Combinations, permutations and nearest values.
// ================================================================================================

// Element 0 holds the count (k of a combination, n of a permutation), elements 1..count the
// current combination or permutation.
using TCombination = std::array<Byte, 256>;

// Steps the k-combination of 1..MaxNum in Comb (k = Comb[0], increasing elements) to the next in
// lexicographic order and returns true; false with Comb unchanged after the last one, and for
// k = 0, k > MaxNum or MaxNum > 255 (values are bytes).
Boolean NextCombination(TCombination& Comb, Integer MaxNum);
// Steps the permutation of 1..n in Perm (n = Perm[0]) to the next one and returns true; starting
// from the identity it visits all n! permutations. False with Perm unchanged after the last one,
// for n < 2, and when Perm does not hold a permutation of 1..n.
Boolean NextPermutation(TCombination& Perm);
// 0-based index of the element nearest to Value (the first of several ties); -1 for an empty
// array. Elements at a distance of uc_MaxDouble or more, or NaN, are never chosen. The Integer
// form takes the difference exactly (in 64 bits) before comparing it as a Double.
Integer IndexOfNearestArrayValue(Double Value, std::span<const Double> Arr);
Integer IndexOfNearestArrayValue(Integer Value, std::span<const Integer> Arr);

// ================================================================================================
// String table TStringArray.
// ================================================================================================

// A cell text of TStringArray: at most 255 8-bit characters of the system code page (Windows-1252);
// longer text is cut on assignment.
using TStrArrayText = ShortString<255>;

// Turns the text of a cell (InString) into the key that TStringArray::Sort compares (OutString,
// which enters holding InString).
using TBeforeSortExchgEvent =
    std::function<void(TObject* Sender, const String& InString, String& OutString)>;

class TStringArray;
namespace detail {
struct TStringArrayTestAccess;
// Cell address of TStringArray: page (1..65535) in the high 16 bits, 1-based offset of the slot
// in the page in the low 16 bits, formed and taken apart in unsigned 32-bit arithmetic.
constexpr Cardinal StrArrayCellAddress(Cardinal Page, Cardinal Offset) {
  return (Page << 16) | (Offset & 0xFFFFu);
}
constexpr Cardinal StrArrayAddressPage(Cardinal Address) {
  return Address >> 16;
}
constexpr Cardinal StrArrayAddressOffset(Cardinal Address) {
  return Address & 0xFFFFu;
}

// Entries of T numbered from 0, each 0 until written. Entries live in chunks of ChunkLen, a chunk
// allocated on the first non-zero write into it; the chunk pointers live in pages of PageLen,
// allocated likewise, and the list of pages grows to the last page written. A missing chunk reads
// as zeros, so that entries never written cost nothing beyond their page's share of the list.
template <class T>
class TSparseArray {
 public:
  static constexpr std::size_t ChunkBits = 9, PageBits = 6;
  static constexpr std::size_t ChunkLen = std::size_t{1} << ChunkBits;
  static constexpr std::size_t PageLen = std::size_t{1} << PageBits;
  static constexpr std::size_t PageSpan = ChunkLen * PageLen;  // entries under one page
  using TChunk = std::array<T, ChunkLen>;

  TSparseArray() = default;
  TSparseArray(TSparseArray&&) noexcept = default;
  TSparseArray& operator=(TSparseArray&&) noexcept = default;
  TSparseArray(const TSparseArray& Src) {
    FPages.resize(Src.FPages.size());
    for (std::size_t p = 0; p < FPages.size(); ++p) {
      if (!Src.FPages[p]) continue;
      FPages[p] = std::make_unique<TPage>();
      for (std::size_t k = 0; k < PageLen; ++k)
        if (const auto& ch = (*Src.FPages[p])[k]) (*FPages[p])[k] = std::make_unique<TChunk>(*ch);
    }
  }
  TSparseArray& operator=(const TSparseArray& Src) {
    if (this != &Src) *this = TSparseArray(Src);
    return *this;
  }

  // The entry, nullptr when its chunk is missing (the entry is 0 then).
  const T* Find(std::size_t i) const {
    const TChunk* ch = ChunkOf(i >> ChunkBits);
    return ch ? &(*ch)[i & (ChunkLen - 1)] : nullptr;
  }
  T* Find(std::size_t i) { return const_cast<T*>(std::as_const(*this).Find(i)); }
  T Get(std::size_t i) const {
    const T* p = Find(i);
    return p ? *p : T{};
  }
  // The entry, its chunk allocated when missing (std::bad_alloc or std::length_error when it
  // cannot be, nothing changed).
  T& Ref(std::size_t i) { return Chunk(i >> ChunkBits)[i & (ChunkLen - 1)]; }
  // Writes V; a zero written where no chunk is allocates nothing.
  void Set(std::size_t i, T V) {
    if (T* p = Find(i))
      *p = V;
    else if (V != T{})
      Ref(i) = V;
  }
  // Every entry 0, the storage released.
  void Clear() { std::vector<std::unique_ptr<TPage>>().swap(FPages); }

  // Entries [First, Last) become 0; chunks that lie wholly within are released.
  void Zero(std::size_t First, std::size_t Last) {
    for (std::size_t i = First; i < Last;) {
      const std::size_t p = i / PageSpan;
      if (p >= FPages.size()) return;
      if (!FPages[p]) {
        i = (p + 1) * PageSpan;
        continue;
      }
      const std::size_t k = i >> ChunkBits, lo = k << ChunkBits, hi = lo + ChunkLen;
      auto& ch = (*FPages[p])[k & (PageLen - 1)];
      if (ch) {
        if (i == lo && Last >= hi)
          ch.reset();
        else
          std::fill(ch->begin() + (i - lo), ch->begin() + (std::min(Last, hi) - lo), T{});
      }
      i = hi;
    }
  }

  // Allocates what Shift(First, Last, Step) needs, so that the shift itself cannot fail: the
  // chunks that receive a non-zero entry across a chunk border.
  void ReserveShift(std::size_t First, std::size_t Last, int Step) {
    if (First >= Last) return;
    // The borders b (multiples of ChunkLen) that an entry crosses: b - 1 -> b going back,
    // b -> b - 1 going to the front.
    const std::size_t Lo = Step > 0 ? First + 1 : std::max<std::size_t>(First, 1);
    const std::size_t Hi = Step > 0 ? Last : Last - 1;
    for (std::size_t b = (Lo + ChunkLen - 1) >> ChunkBits << ChunkBits; b <= Hi && b >= Lo;
         b += ChunkLen) {
      const std::size_t From = Step > 0 ? b - 1 : b, To = Step > 0 ? b : b - 1;
      if (ChunkOf(To >> ChunkBits) != nullptr) continue;  // a dense table stops here
      const TChunk* src = ChunkOf(From >> ChunkBits);
      if (src != nullptr && (*src)[From & (ChunkLen - 1)] != T{}) (void)Chunk(To >> ChunkBits);
    }
  }
  // Moves entries [First, Last) one place toward the front (Step -1) or the back (+1); the entry
  // left behind keeps its value. ReserveShift must have been called for the same arguments.
  void Shift(std::size_t First, std::size_t Last, int Step) noexcept {
    if (First >= Last) return;
    const std::size_t k0 = First >> ChunkBits, k1 = (Last - 1) >> ChunkBits;
    if (Step > 0) {
      // From the last chunk to the first; Next is the chunk after the one at hand.
      TChunk* Next = ((Last & (ChunkLen - 1)) == 0) ? ChunkOf(k1 + 1) : nullptr;
      for (std::size_t k = k1 + 1; k-- > k0;) {
        const std::size_t b = k << ChunkBits, end = b + ChunkLen;
        const std::size_t lo = std::max(First, b), hi = std::min(Last, end);
        TChunk* ch = ChunkOf(k);
        if (hi == end) {  // the last entry crosses into the next chunk
          const T v = ch ? (*ch)[ChunkLen - 1] : T{};
          if (Next) (*Next)[0] = v;
        }
        const std::size_t top = hi == end ? hi - 1 : hi;
        if (ch && top > lo)
          std::move_backward(ch->begin() + (lo - b), ch->begin() + (top - b),
                             ch->begin() + (top - b + 1));
        Next = ch;
      }
    } else {
      // From the first chunk to the last; Prev is the chunk before the one at hand.
      TChunk* Prev = ((First & (ChunkLen - 1)) == 0) ? ChunkOf(k0 - 1) : nullptr;
      for (std::size_t k = k0; k <= k1; ++k) {
        const std::size_t b = k << ChunkBits;
        const std::size_t lo = std::max(First, b), hi = std::min(Last, b + ChunkLen);
        TChunk* ch = ChunkOf(k);
        if (lo == b) {  // the first entry crosses into the chunk before
          const T v = ch ? (*ch)[0] : T{};
          if (Prev) (*Prev)[ChunkLen - 1] = v;
        }
        const std::size_t from = lo == b ? lo + 1 : lo;
        if (ch && hi > from)
          std::move(ch->begin() + (from - b), ch->begin() + (hi - b), ch->begin() + (from - b - 1));
        Prev = ch;
      }
    }
  }

  // Allocates the chunks at Offset (a multiple of ChunkLen, either sign) from the chunks that
  // exist in [First, Last), so that copying those entries by Offset cannot fail.
  void ReserveCopy(std::size_t First, std::size_t Last, std::ptrdiff_t Offset) {
    for (std::size_t k = First >> ChunkBits; (k << ChunkBits) < Last; ++k)
      if (ChunkOf(k) != nullptr)
        (void)Chunk(
            static_cast<std::size_t>(static_cast<std::ptrdiff_t>(k << ChunkBits) + Offset) >>
            ChunkBits);
  }

  // Runs of Len entries: run c starts at c * Stride + Base here and at c * NewStride + NewBase
  // in the layout that MoveRuns makes. The strides and NewBase - Base are multiples of ChunkLen.
  // Plan allocates the pages of that layout (it may fail, nothing changed); MoveRuns then moves
  // the chunks of the runs into it without allocating, zeroes what the moved chunks hold beyond
  // each run, and takes it as its own. Entries outside the runs are expected to be 0.
  TSparseArray PlanRuns(std::size_t Runs, std::size_t Stride, std::size_t Base,
                        std::size_t NewStride, std::size_t NewBase, std::size_t Len) const {
    TSparseArray New;
    ForEachRunChunk(Runs, Stride, Base, NewStride, NewBase, Len,
                    [&](std::size_t, std::size_t To) { (void)New.PageOf(To); });
    return New;
  }
  void MoveRuns(TSparseArray& New, std::size_t Runs, std::size_t Stride, std::size_t Base,
                std::size_t NewStride, std::size_t NewBase, std::size_t Len) noexcept {
    ForEachRunChunk(Runs, Stride, Base, NewStride, NewBase, Len,
                    [&](std::size_t From, std::size_t To) {
                      (*FPages[From / PageLen])[From & (PageLen - 1)].swap(
                          (*New.FPages[To / PageLen])[To & (PageLen - 1)]);
                    });
    for (std::size_t c = 0; c < Runs; ++c) {
      const std::size_t End = c * NewStride + NewBase + Len;
      New.Zero(End, ((End + ChunkLen - 1) >> ChunkBits) << ChunkBits);
    }
    *this = std::move(New);
  }

 private:
  using TPage = std::array<std::unique_ptr<TChunk>, PageLen>;

  TChunk* ChunkOf(std::size_t k) const {
    const std::size_t p = k >> PageBits;
    if (p >= FPages.size() || !FPages[p]) return nullptr;
    return (*FPages[p])[k & (PageLen - 1)].get();
  }
  TPage& PageOf(std::size_t k) {
    const std::size_t p = k >> PageBits;
    if (p >= FPages.size()) FPages.resize(p + 1);
    if (!FPages[p]) FPages[p] = std::make_unique<TPage>();
    return *FPages[p];
  }
  TChunk& Chunk(std::size_t k) {
    auto& ch = PageOf(k)[k & (PageLen - 1)];
    if (!ch) ch = std::make_unique<TChunk>();  // value-initialized: zeros
    return *ch;
  }
  // Calls Visit(from chunk, to chunk) for every existing chunk of the runs.
  template <class F>
  void ForEachRunChunk(std::size_t Runs, std::size_t Stride, std::size_t Base,
                       std::size_t NewStride, std::size_t NewBase, std::size_t Len,
                       F&& Visit) const {
    for (std::size_t c = 0; c < Runs; ++c) {
      const std::size_t First = c * Stride + Base, Last = First + Len;
      const std::size_t Shift = ((c * NewStride + NewBase) - First) >> ChunkBits;
      for (std::size_t k = First >> ChunkBits; (k << ChunkBits) < Last;) {
        const std::size_t p = k >> PageBits;
        if (p >= FPages.size()) break;
        if (!FPages[p]) {
          k = (p + 1) << PageBits;
          continue;
        }
        if ((*FPages[p])[k & (PageLen - 1)]) Visit(k, k + Shift);
        ++k;
      }
    }
  }

  std::vector<std::unique_ptr<TPage>> FPages;
};
}  // namespace detail

// A two-dimensional table of short 8-bit texts (columns 0..NrOfColumns, rows 1..NrOfRows) with an
// attribute byte per row and per column 1..NrOfColumns, and a sort order held apart from the
// stored rows.
//
// Storage: texts live in pages of 32768 bytes, each text as a length byte and its characters (its
// slot); a cell refers to its slot by address (page, offset), address 0 meaning "no slot" (reads
// as the empty text). Overwriting with a text that is not longer reuses the slot, otherwise a new
// slot is appended in the first page with room (the last byte of a page is never used) or in a
// new page; abandoned slots come back only through GarbageCollection or Clear. The pool holds at
// most 65535 pages: a text that would need more raises EOutOfMemory and changes nothing.
//
// Row numbers are positions 1..NrOfRows in the shown order; the sort index maps each to its
// stored row, to which the texts and the row attribute belong. Column numbers are not mapped.
// Resize (and everything built on it), Clear, UnSort and CommitSorting make the sort index the
// identity; InsertRow, RemoveRow and CopyRow keep the order of the other rows.
//
// Out-of-range arguments are no errors: reads give the empty text, 0 or -1, writes are ignored.
// OnChange fires through Changed for every cell and attribute written, once for the rows an
// InsertRow or RemoveRow moves, for a Resize that changes the dimensions and once per Sort and
// UnSort; Create, Clear, Assign, SetSortOrder,
// GarbageCollection and CommitSorting fire nothing.
class TStringArray : public TComponent {
 public:
  KYT_CLASSNAME(TStringArray)
  static constexpr Integer PageSize = 32768;
  static constexpr Integer MaxPages = 65535;
  using TStringPool = std::array<kyt::Byte, PageSize>;

  // 1 column (plus column 0) and 1 row, AllocRowsBy 10, one empty page. EKYTDStructError
  // "Class TStringArray: failed to initialize (out of memory)" when storage cannot be obtained.
  explicit TStringArray(TComponent* AOwner = nullptr);

  Integer NrOfColumns() const { return FNCol; }
  void SetNrCols(Integer Nc) { (void)Resize(Nc, FNRow); }
  Integer NrOfRows() const { return FNRow; }
  void SetNrRows(Integer Nr) { (void)Resize(FNCol, Nr); }
  Integer AllocRowsBy() const { return FAllocRowsBy; }
  // Row storage grows in steps of this many rows from the next reallocation on; a value below 1
  // is stored as 1.
  void SetAllocRowsBy(Integer Value) { FAllocRowsBy = Value < 1 ? 1 : Value; }
  // Number of pages in the text pool (at least 1).
  Integer NumBuffers() const { return static_cast<Integer>(FStgPool.size()); }

  // Cells (the property Elem[c, r]): 0 <= c <= NrOfColumns, 1 <= r <= NrOfRows.
  TStrArrayText GetString(Integer c, Integer r) const;
  // The same text as a view of the table's own storage, without a copy: valid until the table
  // changes.
  std::string_view CellView(Integer c, Integer r) const;
  void SetString(Integer c, Integer r, const TStrArrayText& s);
  TStrArrayText Elem(Integer c, Integer r) const { return GetString(c, r); }
  void SetElem(Integer c, Integer r, const TStrArrayText& s) { SetString(c, r, s); }
  // The cell read as a number: blanks around it removed, commas read as points; the empty text is
  // 0. EKYTDStructError "Class TStringArray: invalid numeric string: [c,r]: text" otherwise.
  Double GetAsNumber(Integer c, Integer r) const;
  Double AsNumber(Integer c, Integer r) const { return GetAsNumber(c, r); }
  // GetAsNumber rounded to the nearest Integer (halves to even), limited to +-2147483647.
  Integer GetAsInteger(Integer c, Integer r) const;
  Integer AsInteger(Integer c, Integer r) const { return GetAsInteger(c, r); }

  kyt::Byte GetRowAttrib(Integer r) const;
  void SetRowAttrib(Integer r, kyt::Byte b);
  kyt::Byte RowAttrib(Integer r) const { return GetRowAttrib(r); }
  // Columns 1..NrOfColumns; column 0 has no attribute.
  kyt::Byte GetColAttrib(Integer c) const;
  void SetColAttrib(Integer c, kyt::Byte b);
  kyt::Byte ColAttrib(Integer c) const { return GetColAttrib(c); }
  // The stored row shown at position ix, -1 outside 1..NrOfRows.
  Integer GetSortOrder(Integer ix) const;
  // Shows stored row Position at position ix when both lie in 1..NrOfRows. Neither checks that
  // the index stays a permutation nor fires OnChange.
  void SetSortOrder(Integer ix, Integer Position);
  Integer SortOrder(Integer ix) const { return GetSortOrder(ix); }

  // Nc columns and Nr rows (both at least 1, else false with nothing changed). The same
  // dimensions return true and change nothing. Otherwise the cells and attributes inside both
  // shapes are kept, new ones start empty with attribute 0, the sort order is dropped and
  // OnChange fires; false (still firing OnChange) when storage cannot be obtained, with the
  // table as it was.
  Boolean Resize(Integer Nc, Integer Nr);
  // Appends an empty row; returns NrOfRows.
  Integer AddRow();
  // Empties every cell, attribute and the sort order, keeps the dimensions and cuts the pool to
  // one empty page. Fires nothing.
  void Clear();
  // SetString(c, r, s) for every cell, column by column; Clear for the empty text.
  void Fill(const TStrArrayText& s);
  void Changed();
  // Compacts the pool page by page: the live slots of each page are packed to its front, in
  // column-then-stored-row order. Every cell keeps its text; pages are not released.
  void GarbageCollection();
  // From a TStringArray: dimensions, allocation, pool, cells, sort order, attributes and the
  // three event handlers; fires nothing.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;

  // ---- sorting ----
  // Sorts the row positions by the keys of column PrimCol and, among equal keys, of column SecCol
  // when SecCol >= 1. Keys come from BeforeSortExchange and compare after folding A-Z to a-z, by
  // character code. Each cell's key is fetched once; the sort index is sorted stably (rows of
  // equal keys keep their order), in n log n time. OnPercentDone gets 0, the progress while the
  // keys are fetched, 90 and 100; OnChange fires once when there are two rows or more.
  void Sort(Integer PrimCol, Integer SecCol, Boolean AscendPrim, Boolean AscendSec);
  void Sort(Integer PrimCol, Integer SecCol, Boolean Ascending) {
    Sort(PrimCol, SecCol, Ascending, true);
  }
  // OutString := InString, then the OnBeforeSortExchange handler when assigned.
  void BeforeSortExchange(const String& InString, String& OutString);
  // Shows the rows in stored order again and fires OnChange.
  void UnSort();
  // Stores the rows in the shown order and makes the sort index the identity; fires nothing.
  void CommitSorting();

  // ---- searching (in the shown order) ----
  // First cell, rows RowLow..RowHigh then columns ColLow..ColHigh, whose text contains FindStr
  // (FindCell; an empty FindStr never matches) or equals it (FindCellExact). MatchCase false
  // folds A-Z. A ColLow or ColHigh of -1 means all columns 0..NrOfColumns, RowLow and RowHigh
  // both -1 all rows; other bounds are clamped and put in order. Col and Row are written only
  // when a cell is found.
  Boolean FindCell(const String& FindStr, Boolean MatchCase, Integer ColLow, Integer ColHigh,
                   Integer RowLow, Integer RowHigh, Integer& Col, Integer& Row) const;
  Boolean FindCellExact(const String& FindStr, Boolean MatchCase, Integer ColLow, Integer ColHigh,
                        Integer RowLow, Integer RowHigh, Integer& Col, Integer& Row) const;
  // Binary search of FindStr in column ColIx, whose rows RowLow..RowHigh (both -1: all) are
  // sorted ascending or descending. When found, Row is the first of a run of equal cells (the
  // walk up may leave the range); otherwise Row is the last row compared.
  Boolean FindCellInSortedColumn(const String& FindStr, Boolean MatchCase, Integer ColIx,
                                 Integer RowLow, Integer RowHigh, Boolean ColIsAscending,
                                 Integer& Row) const;
  // True when every cell of column ACol (rows 1..NrOfRows) or of row ARow (columns
  // 1..NrOfColumns) is empty or blanks only; true outside the table.
  Boolean ColumnEmpty(Integer ACol) const;
  Boolean RowEmpty(Integer ARow) const;

  // ---- rows and columns ----
  // Inserts an empty row (attribute 0) shown at position r (1..NrOfRows); the rows shown at r and
  // below move down one position, the order of all other rows stays. Both cost what the stored
  // rows on the shorter side of r cost (one row at either end), plus the sort order when the
  // table is sorted.
  void InsertRow(Integer r);
  // Removes the row shown at r; the rows below move up. The only row of a one-row table is
  // emptied instead (cells set to the empty text, attribute 0).
  void RemoveRow(Integer r);
  // Removes the rows shown at the positions Rows lists (in any order; repeats and positions
  // outside 1..NrOfRows are ignored) in one pass over the table: the result and the sort order
  // of the rows left are those of RemoveRow for each, from the last position to the first
  // (when every row goes, the table keeps one emptied row). Each cell and attribute moved
  // notifies once. Returns the number of positions removed (an emptied last row counts).
  Integer RemoveRows(std::vector<Integer> Rows);
  // Copies the texts and the attribute of the row shown at Source to the row shown at Target.
  void CopyRow(Integer Source, Integer Target);
  // Inserts an empty column c (1..NrOfColumns, attribute 0) in front of column c; drops the sort
  // order.
  void InsertColumn(Integer c);
  // Removes column c (1..NrOfColumns) and drops the sort order; the only column of a one-column
  // table is emptied instead (the sort order stays).
  void RemoveColumn(Integer c);

  // ---- XML ----
  // The table as one strarray element of the suite's XML convention, in a text file the caller
  // has opened for writing (with the file header first when CreateHeader is true):
  //   <strarray sig="KYTLibSet" vers="1.0" id="DataID">
  //     <numcols>2</numcols>
  //     <numrows>3</numrows>
  //     <cell c="1" r="2">text</cell>     (one per non-empty cell, in the shown row order)
  //   </strarray>
  // Texts are escaped (& < > "); attributes and the sort order are not stored. A table its
  // reader would refuse (beyond MaxXMLColumns columns or MaxXMLCells cells, see below) raises
  // EKYTDStructError "Class TStringArray: the sizes C x R exceed what the readers of the file
  // take (...)" before anything is written. A cell or DataID holding a character XML 1.0 does
  // not have (a control character but TAB, LF and CR, a lone surrogate half, U+FFFE, U+FFFF)
  // raises EConvertError naming it (U+XXXX) before anything is written, SaveAsXMLFile keeps
  // the previous file.
  void WriteToOpenXMLFile(TextFile& F, Boolean CreateHeader, const String& DataID);
  // Creates FName and writes the element with the header. File errors pass; a size as above
  // raises before the file is touched.
  void SaveAsXMLFile(const String& FName, const String& DataID);
  // Reads up to the next strarray element with the suite's signature and the identifier DataID
  // and takes the table from it: the dimensions from numcols and numrows, the texts from the
  // cell elements; when a dimension is given, cells the element does not mention (and cells
  // before the last dimension) are empty. True when the element was read up to its end tag and
  // the table took it; false otherwise, with the table as it was. Dimensions below 1, beyond
  // MaxXMLColumns columns or beyond MaxXMLCells cells ((columns + 1) times rows), a cell
  // text longer than a cell holds (TStrArrayText) and a NUL byte in a tag give false. A cell text
  // holding a character the code page cannot hold raises EConvertError naming it and the cell, the
  // table as it was.
  //
  // What an announced size costs: while the element is read, memory grows only with the cells
  // that arrive (about 40 bytes each, plus their texts beyond 15 characters), so an element
  // that ends early costs no more than its input. The table takes the announced dimensions at
  // the end tag; empty cells take no storage (the table keeps its cells in chunks allocated on
  // the first text written into them), so that an element claiming the largest sizes with few
  // cells costs less than a megabyte beyond its cells.
  static constexpr Integer MaxXMLColumns = 1 << 20;
  static constexpr Int64 MaxXMLCells = Int64{1} << 28;
  // Whether a table of Cols columns and Rows rows lies within those limits (a count below 1
  // counts as 1), as every reader of the element checks it.
  static bool XMLSizeAllowed(Int64 Cols, Int64 Rows) {
    return Cols <= MaxXMLColumns && Rows <= INT32_MAX &&
           (std::max<Int64>(Cols, 1) + 1) * std::max<Int64>(Rows, 1) <= MaxXMLCells;
  }
  Boolean ReadFromOpenXMLFile(TextFile& F, const String& DataID);
  // Opens FName, reads as ReadFromOpenXMLFile does and closes it. File errors pass.
  Boolean LoadFromXMLFile(const String& FName, const String& DataID);

  TNotifyEvent OnChange;
  TBeforeSortExchgEvent OnBeforeSortExchange;
  TOnPercentDoneEvent OnPercentDone;

 private:
  friend struct detail::TStringArrayTestAccess;
  Integer StoredRow(Integer r) const {
    return FSortIdentity ? r : FSortIx[static_cast<std::size_t>(r - 1)];
  }
  // Index of stored row StoredR in FRowAttrib, and in each column's run of FCells.
  std::size_t At(Integer StoredR) const { return static_cast<std::size_t>(FRowBase + StoredR - 1); }
  std::size_t Index(Integer c, Integer StoredR) const {
    return static_cast<std::size_t>(c) * FStride + At(StoredR);
  }
  Cardinal Cell(Integer c, Integer StoredR) const { return FCells.Get(Index(c, StoredR)); }
  // The entry of a cell address, its storage obtained when missing; EOutOfMemory when it
  // cannot be (nothing changed).
  Cardinal& CellRef(Integer c, Integer StoredR);
  std::string_view SlotText(Cardinal Address) const;
  String CellString(Integer c, Integer r) const;
  Cardinal NewSlot(Integer L);
  Boolean ResizeIntern(Integer Nc, Integer Nr, Boolean KeepSortOrder);
  Boolean GrowRowBase();
  // Moves entries [First, Last) of every column and of the row attributes one place toward the
  // front (Step -1) or the back (+1); std::bad_alloc before anything moved.
  void ShiftRows(std::size_t First, std::size_t Last, int Step);
  // Shows the rows in stored order: the sort index becomes the identity and is released.
  void DropSortOrder();
  // Makes the sort index explicit (it is implicit while it is the identity).
  void MaterializeSortOrder();
  Boolean FindCellIntern(const String& FindStr, Boolean MatchCase, Integer ColLow, Integer ColHigh,
                         Integer RowLow, Integer RowHigh, Integer& Col, Integer& Row,
                         Boolean Exact) const;
  String SortKey(Integer c, Integer r);

  Integer FNCol = 1;
  Integer FNRow = 1;
  Integer FAllocRowsBy = 10;
  Integer FRAllocated = 0;  // rows counted as allocated from FRowBase on
  // Free entries in front of stored row 1 in every column and in FRowAttrib: rows inserted or
  // removed near the front move the rows before them, not the rows after them.
  Integer FRowBase = 0;
  Integer FMaxPages = MaxPages;     // lowered only by tests
  std::vector<Integer> FFirstFree;  // per page, 1-based first free offset
  // Cell addresses, column c at [c * FStride, (c + 1) * FStride), stored row sr at its
  // At(sr). The stride (a multiple of the chunk length, so that columns never share a chunk)
  // holds FRowBase + NrOfRows. Empty cells cost no storage: tables of a large announced size
  // but few texts stay small.
  detail::TSparseArray<Cardinal> FCells;
  std::size_t FStride = detail::TSparseArray<Cardinal>::ChunkLen;
  std::vector<Integer> FSortIx;  // [position - 1] = stored row; empty while FSortIdentity
  bool FSortIdentity = true;     // the sort index is the identity on the rows
  std::vector<std::unique_ptr<TStringPool>> FStgPool;
  detail::TSparseArray<kyt::Byte> FRowAttrib;  // [At(stored row)]
  TBytes FColAttrib;  // [column - 1]; empty while every column attribute is 0
};

// ================================================================================================
// Stacks of arrays and texts, byte FIFO and string accumulator.
// ================================================================================================

// A bounded stack of named 2-D arrays of Double. Entries are numbered 1 (bottom, first pushed)
// to NumEntries (top); each holds its own copy of an array and a name. Nothing raises except
// std::bad_alloc from the growing operations.
class TD2DArrayStack : public TComponent {
 public:
  KYT_CLASSNAME(TD2DArrayStack)
  // Capacity 20, empty.
  explicit TD2DArrayStack(TComponent* AOwner = nullptr);

  Integer MaxSize() const { return FStackSize; }
  // Accepts 1..999 (other values are ignored); sets the capacity and empties the stack, also
  // when the capacity stays the same.
  void SetStackSize(Integer n);
  void SetMaxSize(Integer n) { SetStackSize(n); }
  Integer NumEntries() const { return FStackPoi; }
  Integer GetNumEntries() const { return FStackPoi; }

  // -1 when full; otherwise stores a copy of Arr (every column with its own length) named Name
  // as the new top and returns the new number of entries.
  Integer Push(const TDouble2DArray& Arr, const String& Name);
  Integer Push(const TDouble2DArray& Arr) { return Push(Arr, String()); }
  // -1 with Arr and Name emptied on an empty stack; otherwise a copy of the top entry, which is
  // removed, and 0.
  Integer Pop(TDouble2DArray& Arr, String& Name);
  Integer Pop(TDouble2DArray& Arr);
  // A copy of entry ix and 0 for 1 <= ix <= NumEntries; otherwise an empty Arr and -1.
  Integer CloneArray(Integer ix, TDouble2DArray& Arr) const;
  // Number of the first entry from the bottom whose name equals Name with A-Z folded; 0 when
  // none does.
  Integer FindByName(const String& Name) const;
  // Name of entry idx; "" outside 1..NumEntries. SetArrayName ignores positions outside it.
  String GetArrayName(Integer idx) const;
  void SetArrayName(Integer idx, const String& Value);
  String ArrayName(Integer idx) const { return GetArrayName(idx); }
  // No entries (the slots are reused by later pushes).
  void Clear() { FStackPoi = 0; }

 private:
  Integer FStackSize = 20;
  std::vector<TDouble2DArray> FData;
  TStrArray FNames;
  Integer FStackPoi = 0;
};

// A bounded stack of texts, numbered like TD2DArrayStack.
class TStringStack : public TComponent {
 public:
  KYT_CLASSNAME(TStringStack)
  // Capacity 20, empty.
  explicit TStringStack(TComponent* AOwner = nullptr);

  Integer MaxSize() const { return FStackSize; }
  // Accepts 1..999 (other values are ignored) and empties the stack.
  void SetStackSize(Integer n);
  void SetMaxSize(Integer n) { SetStackSize(n); }
  Integer NumEntries() const { return FStackPoi; }
  Integer GetNumEntries() const { return FStackPoi; }

  // -1 when full; otherwise the new number of entries.
  Integer Push(const String& Str);
  // -1 and "" on an empty stack; otherwise the top entry, which is removed, and 0.
  Integer Pop(String& Str);
  // Entry ix and 0 for 1 <= ix <= NumEntries; otherwise "" and -1.
  Integer CloneString(Integer ix, String& Str) const;
  // Number of the first entry from the bottom that equals Str (SubString false) or contains it
  // (SubString true; an empty Str never matches), with A-Z folded when IgnoreCase; 0 when none.
  Integer FindString(const String& Str, Boolean SubString, Boolean IgnoreCase) const;
  void Clear() { FStackPoi = 0; }

 private:
  Integer FStackSize = 20;
  TStrArray FStrings;
  Integer FStackPoi = 0;
};

// A ring buffer of bytes holding at most Size - 1 bytes (one place stays free to tell a full
// FIFO from an empty one).
class TFifo : public TComponent {
 public:
  KYT_CLASSNAME(TFifo)
  // Size 256, zeroed, empty. EKYTDStructError "Component "<name>": FIFO structure too large"
  // when the buffer cannot be obtained (so also from SetSize).
  explicit TFifo(TComponent* AOwner = nullptr);

  Integer Size() const { return FLength; }
  // For n > 0 different from Size resizes the buffer; other values are ignored. Bytes held at
  // that moment are kept in order, oldest first, as far as they fit (n - 1 of them); the newest
  // ones beyond that are dropped.
  void SetSize(Integer n);

  // False when full; otherwise appends the byte and returns true.
  Boolean PutByte(kyt::Byte InByte);
  // Appends the byte, first discarding the oldest one when full; true when one was discarded.
  Boolean ForceByte(kyt::Byte InByte);
  // False when empty; otherwise removes the oldest byte into OutByte and returns true.
  Boolean GetByte(kyt::Byte& OutByte);
  // The byte ix places from the output end (0: the next GetByte) without removing it; false
  // for ix < 0 or ix >= CountBytes.
  Boolean SenseByte(Integer ix, kyt::Byte& OutByte) const;
  // Puts a byte in front of the output end, so that GetByte returns it next; false (nothing
  // changed) when full.
  Boolean LoadBack(kyt::Byte InByte);
  Integer CountBytes() const;
  void Clear() { FInPoi = FOutPoi = 0; }

 private:
  Integer FInPoi = 0;
  Integer FOutPoi = 0;
  Integer FLength = 256;
  TBytes FData;
};

// Counts how often each distinct text was added. Texts are numbered 1..Size in the order in
// which they were first added; comparison is exact (case-sensitive).
class TStringAccu : public TComponent {
 public:
  KYT_CLASSNAME(TStringAccu)
  // Empty. EKYTDStructError "Component "<name>": not enough memory on heap" when storage cannot
  // be obtained (so also from Add).
  explicit TStringAccu(TComponent* AOwner = nullptr);

  Integer Size() const { return FSize; }
  void Add(const String& AString);
  // The ix-th distinct text, "" outside 1..Size; its count, 0 outside the range.
  String GetString(Integer ix) const;
  Integer GetCount(Integer ix) const;
  String Elem(Integer ix) const { return GetString(ix); }
  Integer Count(Integer ix) const { return GetCount(ix); }
  void Clear();

 private:
  Integer FSize = 0;
  TStrArray FStrArray;
  std::vector<Integer> FCntArray;
};

// ================================================================================================
// Feature matrix TFeatureMatrix.
// ================================================================================================

// Kind of a feature; FEATKINDIDS holds the display texts, the file uses the member names.
enum TFeatKind : std::uint8_t { fkUndefined, fkInteger, fkDouble, fkString, fkTriState };
inline constexpr std::array<StringView, 5> FEATKINDIDS = {u"undefined", u"integer", u"double",
                                                          u"string", u"tristate"};

// Properties of one feature. The cleared state: FeatNum 0, FeatName "undefined", FeatKind
// fkUndefined, Comment and PresetValues empty, Sorted false, GUIElem null. Name, comment and
// presets are single lines: a text holding CR or LF raises EKYTDStructError
// "Component "<name>": text must not contain a line break".
class TFeatMatProps : public TComponent {
 public:
  KYT_CLASSNAME(TFeatMatProps)
  // The owner is ignored (the object is owned by its creator or by a feature matrix).
  explicit TFeatMatProps(TComponent* AOwner = nullptr);

  Integer FeatNum() const { return FFeatNum; }
  void SetFeatNum(Integer v) { FFeatNum = v; }
  const String& FeatName() const { return FFeatName; }
  void SetFeatName(const String& v);
  TFeatKind FeatKind() const { return FFeatKind; }
  void SetFeatKind(TFeatKind v) { FFeatKind = v; }
  const String& Comment() const { return FComment; }
  void SetComment(const String& v);
  const String& PresetValues() const { return FPresetValues; }
  void SetPresetValues(const String& v);
  Boolean Sorted() const { return FSorted; }
  void SetSorted(Boolean v) { FSorted = v; }
  // A reference an application may attach; never owned, never written to a file.
  void* GUIElem() const { return FGUIElem; }
  void SetGUIElem(void* v) { FGUIElem = v; }

  void Clear();
  // From a TFeatMatProps: all seven fields.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;

 private:
  Integer FFeatNum = 0;
  String FFeatName = u"undefined";
  TFeatKind FFeatKind = fkUndefined;
  String FComment;
  String FPresetValues;
  Boolean FSorted = false;
  void* FGUIElem = nullptr;
};

// A table of objects (rows) described by typed features (columns), both numbered from 1. Every
// value is held as text and checked against its feature's kind when set through the accessors:
// fkInteger takes "" or a decimal integer (IsValidDecInt), fkDouble "" or a number with
// exponent and point (IsValidDouble), fkTriState "", "true" or "false" (A-Z folded), fkString
// any single-line text; fkUndefined takes nothing. Doubles are stored as FloatToStr with up to
// 15 significant digits and always a point; tri-states as "true", "false" or "".
// Positions outside the matrix are not errors: readers give neutral values, writers do
// nothing. Errors raise EKYTDStructError with "Component "<name>"" and the problem (see the
// accessors). Texts holding CR or LF are refused with ": text must not contain a line break",
// so that the text file keeps one value per line. Changes fire OnChange as each routine says.
//
// The matrix owns its TFeatMatProps objects (one per feature).
class TFeatureMatrix : public TComponent {
 public:
  KYT_CLASSNAME(TFeatureMatrix)
  explicit TFeatureMatrix(TComponent* AOwner = nullptr);
  ~TFeatureMatrix() override;

  Integer NFeatures() const { return FNFeats; }
  Integer GetNFeats() const { return FNFeats; }
  // New features get cleared properties and empty values; values of remaining cells stay.
  // Negative counts count as 0. Fires OnChange.
  void SetNFeats(Integer n);
  void SetNFeatures(Integer n) { SetNFeats(n); }
  Integer NObjects() const { return FNObjs; }
  Integer GetNObjs() const { return FNObjs; }
  // New objects get empty values; negative counts count as 0. Fires OnChange.
  void SetNObjs(Integer n);
  void SetNObjects(Integer n) { SetNObjs(n); }
  // SetNObjs(NObjs), SetNFeats(NFeats), one more OnChange; false when memory runs out.
  Boolean Resize(Integer NFeats, Integer NObjs);
  // No features, no objects; fires OnChange.
  void Clear();

  // The property object of feature fix (owned by the matrix). Outside 1..NFeatures a cleared
  // object that the matrix also owns and clears again on every such call; handing that object
  // to SetFeatProps moves it into the feature's place.
  TFeatMatProps* GetFeatProps(Integer fix);
  TFeatMatProps* FeatProps(Integer fix) { return GetFeatProps(fix); }
  // Puts FeatMatProps in feature fix's place and fires OnChange; the matrix takes ownership and
  // deletes the object it held there. Giving the object already held at fix does nothing; an
  // object held at another position raises EKYTDStructError ": feature properties object is
  // already held by feature <n>". A null object or an invalid fix does nothing (the caller
  // keeps its object).
  void SetFeatProps(Integer fix, TFeatMatProps* FeatMatProps);

  // Kind of features IxFrom..IxTo (both 0: all; bounds clamped to 1..NFeatures and ordered).
  // Values are not converted. No notification.
  void SetFeatType(Integer IxFrom, Integer IxTo, TFeatKind FeatKind);
  // FeatNum of the features in the range (rules of SetFeatType): FirstNum + (i - first) * Delta.
  void RenumberFeatures(Integer IxFrom, Integer IxTo, Integer FirstNum, Integer Delta);
  // Names features IxFrom..IxTo (both 0: all) from Template, in which <%D w%>, <%I w%>, <%H w%>
  // and <%T fmt%> stand for n = FirstNum + (i - first) * Delta, the position i, n in
  // hexadecimal and the time of the call. 0 on success, -1 for a bound outside 1..NFeatures,
  // -2 for a placeholder that cannot be expanded (earlier features keep their new names).
  Integer GenerateFeatNames(const String& Template, Integer IxFrom, Integer IxTo, Integer FirstNum,
                            Integer Delta);
  // Position of the first feature whose name equals Name with A-Z folded; -1 when none.
  Integer FindFeatName(const String& Name) const;
  // Position of the first feature with this FeatNum; -1 when none.
  Integer FindFeatNum(Integer Num) const;

  // ---- values (fix: feature, obj: object) ----
  // The stored text; "" outside. Raises ": feature <fix> is undefined" for an fkUndefined
  // feature.
  String GetFeatValStr(Integer fix, Integer obj) const;
  // Stores FeatVal as given after checking it against the kind (messages ": feature <fix> is
  // undefined", ": feature value "<v>" is not a valid integer number" / "... floating point
  // number" / "... tri-state value"); fires OnChange.
  void SetFeatValStr(Integer fix, Integer obj, const String& FeatVal);
  String FeatVal(Integer fix, Integer obj) const { return GetFeatValStr(fix, obj); }
  void SetFeatVal(Integer fix, Integer obj, const String& v) { SetFeatValStr(fix, obj, v); }
  // 0 outside; ": feature is not an integer" unless the text is a decimal integer; an integer
  // beyond 64 bits lets EConvertError pass. The kind is not checked.
  Int64 GetFeatValInt(Integer fix, Integer obj) const;
  // ": feature is not of numeric or string type" for fkUndefined and fkTriState.
  void SetFeatValint(Integer fix, Integer obj, Int64 FeatVal);
  Int64 FeatValAsInt(Integer fix, Integer obj) const { return GetFeatValInt(fix, obj); }
  void SetFeatValAsInt(Integer fix, Integer obj, Int64 v) { SetFeatValint(fix, obj, v); }
  // 0 outside; NaN and the infinities for their words (NonFiniteWord: "NAN", "INF", "-INF",
  // also "nan", "Infinity"); else ": feature is not a floating point number" unless the text
  // passes IsValidDouble (exponent, point); a text that is not a number as a whole lets
  // EConvertError pass.
  Double GetFeatValDouble(Integer fix, Integer obj) const;
  // ": feature is not a floating point or string type" unless fkDouble or fkString. Stores
  // FloatToStr's form with the point and as many digits (15 to 17) as GetFeatValDouble needs to
  // give FeatVal back, every Double (NaN, the infinities, -0, DBL_MAX) included.
  void SetFeatValDouble(Integer fix, Integer obj, Double FeatVal);
  Double FeatValAsDouble(Integer fix, Integer obj) const { return GetFeatValDouble(fix, obj); }
  void SetFeatValAsDouble(Integer fix, Integer obj, Double v) { SetFeatValDouble(fix, obj, v); }
  // tsUndefined outside; ": feature is not a tri-state value" unless the folded text is "true",
  // "false" or "".
  TTriState GetFeatValTriState(Integer fix, Integer obj) const;
  // ": feature is not a tri-state or string type" unless fkTriState or fkString.
  void SetFeatValTriState(Integer fix, Integer obj, TTriState FeatVal);
  TTriState FeatValAsTriState(Integer fix, Integer obj) const {
    return GetFeatValTriState(fix, obj);
  }
  void SetFeatValAsTriState(Integer fix, Integer obj, TTriState v) {
    SetFeatValTriState(fix, obj, v);
  }

  // Stores one value into every object of feature fix; false (nothing changed) for an invalid
  // fix. The text form checks like SetFeatValStr but also refuses "" for fkInteger and
  // fkDouble; the typed forms need exactly fkInteger, fkDouble or fkTriState (": feature <fix>
  // is not an integer number" / "is not floating point number" / "is not a tri-state value").
  Boolean Fill(Integer fix, const String& FeatVal);
  Boolean Fill(Integer fix, const char16_t* FeatVal) { return Fill(fix, String(FeatVal)); }
  Boolean Fill(Integer fix, Int64 FeatVal);
  Boolean Fill(Integer fix, Double FeatVal);
  Boolean Fill(Integer fix, TTriState FeatVal);
  // Every value to its kind's default ("0" for fkInteger and fkDouble, else ""); OnChange once
  // per object.
  void ResetToDefault();
  // One object's or one feature's values to the defaults; OnChange once; nothing outside.
  void ClearObject(Integer obj);
  void ClearFeature(Integer feat);
  // Values of object Source into object Target; OnChange; nothing unless both are valid.
  void CopyObject(Integer Source, Integer Target);
  // For 1 <= obj <= NObjects: a new object at obj with default values (three notifications).
  void InsertObject(Integer obj);
  void RemoveObject(Integer obj);
  // For 1 <= feat <= NFeatures + 1: a new feature at feat, cleared properties, empty values.
  void InsertFeature(Integer feat);
  void RemoveFeature(Integer feat);

  void Changed();
  // From a TFeatureMatrix: counts, properties, values and the OnChange handler (one
  // notification, through this matrix's former handler, while the feature count is set).
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;

  // ---- text file ----
  // Writes the matrix to FName (created or overwritten); file errors raise EInOutError. The file
  // is 8-bit Windows-1252 text without an escape: a feature's name, comment or preset values or
  // a value holding a character the code page lacks raises EConvertError before anything is
  // written, naming it ("feature 2 name: the character U+XXXX cannot be written in the code
  // page Windows-1252", "value of feature f, object o: ..."); a previous file stays as it was.
  // A matrix that Load would refuse (more than MaxFileFeatures features or MaxFileCells values)
  // raises EKYTDStructError "Component "<name>": the sizes F x O exceed what Load takes (...)"
  // before anything is written.
  void Save(const String& FName);
  void SaveToOpenFile(TextFile& F);
  // -1 when the file does not exist; 0 on success; -2 no featdef or featvals header; -3 the
  // reading failed.
  // A file announcing more than MaxFileFeatures features or more than MaxFileCells cells
  // (features times objects) is refused as a reading failure: the matrix is dense, so a
  // header line of a few bytes would otherwise claim gigabytes.
  // What an announced size costs within the limits: a featdef line costs nothing until its six
  // property lines per feature have been read (a section with fewer lines makes no features),
  // so the features it makes are bounded by the file's length. The sizes a featvals line
  // announces cost nothing themselves: the matrix holds only its values that are not empty and
  // the properties of the features that were defined or used, so loading costs in proportion
  // to the lines read.
  static constexpr Integer MaxFileFeatures = 1 << 20;
  static constexpr Int64 MaxFileCells = Int64{1} << 24;
  Integer Load(const String& FName);
  // Lines end in LF, CR LF or a CR alone; a UTF-8 byte order mark at the start is passed over.
  // Replaces the content by what the file holds from its position: 0 when a header was met,
  // -1 when none was, -2 when reading or converting failed: a section that ends before its
  // lines (the values before "#featend" or an empty line), a position that is no integer or
  // lies outside the declared counts. On -1 and -2 the matrix keeps its content.
  Integer LoadFromOpenFile(TextFile& F);

  TNotifyEvent OnChange;

 private:
  bool ValidFeat(Integer fix) const { return fix >= 1 && fix <= FNFeats; }
  bool ValidCell(Integer fix, Integer obj) const {
    return ValidFeat(fix) && obj >= 1 && obj <= FNObjs;
  }
  // The values that are not empty, by object, then feature (the order of the file); a cell not
  // held is empty, so that the matrix costs the values it holds, not its sizes.
  using TCells = std::map<std::pair<Integer, Integer>, String>;
  // The text of a valid cell ("" when none is held).
  const String& Cell(Integer fix, Integer obj) const;
  // Stores Text into a valid cell; an empty text releases it.
  void SetCell(Integer fix, Integer obj, String Text);
  // The properties of feature fix (valid): the features past those made so far are cleared ones,
  // made when first asked for, so that a count costs nothing until its features are used.
  TFeatMatProps& Props(Integer fix);
  // The properties of feature fix when made; nullptr for a cleared one not made yet.
  const TFeatMatProps* MadeProps(Integer fix) const {
    return static_cast<std::size_t>(fix) <= FFeatProps.size()
               ? FFeatProps[static_cast<std::size_t>(fix - 1)].get()
               : nullptr;
  }
  TFeatKind Kind(Integer fix) const {
    const TFeatMatProps* p = MadeProps(fix);
    return p ? p->FeatKind() : fkUndefined;
  }
  String DefaultOf(Integer fix) const;
  // SetNFeats without the notification.
  void ResizeFeats(Integer n);
  [[noreturn]] void Raise(StringView Rest) const;
  void CheckText(Integer fix, const String& FeatVal, bool RefuseEmptyNumber) const;
  void StoreAll(Integer fix, const String& Text);
  // The typed Fill overloads: Text into every object of feature fix when its kind is Need.
  Boolean FillKind(Integer fix, TFeatKind Need, StringView What, const String& Text);
  bool ClampRange(Integer& IxFrom, Integer& IxTo) const;
  template <class Pred>
  Integer FindFeat(Pred Match) const;

  Integer FNFeats = 0;
  Integer FNObjs = 0;
  std::vector<std::unique_ptr<TFeatMatProps>> FFeatProps;  // features 1 .. size(), made ones
  TCells FFeatVals;
  std::unique_ptr<TFeatMatProps> FScratchProps;  // handed out for invalid positions
};

// ================================================================================================
// Associative array TAssocArray.
// ================================================================================================

namespace detail {
struct TAssocArrayTestAccess;
}

// Maps texts to Variant values, entries numbered 1..NumEntries in insertion order (Remove moves
// the last entry into the gap). Keys are unique under the comparison in force: with IgnoreCase
// (the default) A-Z are folded on both sides and Add stores the folded key; without it keys
// compare exactly. Lookups are linear. Storage grows in steps of Granularity entries (values
// of 0 or less are taken as 1). Absent keys give neutral results; only the Variant conversions
// raise (for example a 64-bit value that does not fit ResolveAsInt).
class TAssocArray : public TComponent {
 public:
  KYT_CLASSNAME(TAssocArray)
  // No entries, capacity 1024, IgnoreCase true, DataID empty.
  explicit TAssocArray(TComponent* AOwner = nullptr);

  Integer NumEntries() const { return FNEntries; }
  Integer Granularity() const { return FGranularity; }
  void SetGranularity(Integer Value) { FGranularity = std::max(Value, 1); }
  Boolean IgnoreCase() const { return FIgnoreCase; }
  void SetIgnoreCase(Boolean Value) { FIgnoreCase = Value; }
  const String& DataID() const { return FDataID; }
  void SetDataID(const String& Value) { FDataID = Value; }

  // Replaces the value of an existing key, otherwise appends the entry.
  void Add(const String& Key, const Variant& Value);
  // False when the key is absent; otherwise the last entry takes its place.
  Boolean Remove(const String& Key);
  // A copy of the value, Null when the key is absent.
  Variant Resolve(const String& Key) const;
  // VarToStr of the value; "" when absent or Null.
  String ResolveAsString(const String& Key) const;
  // 0 when absent or Null; integer kinds, Single, Double and Currency give their value; 8-bit
  // and UTF-16 strings are scanned with ScanFPNum (exponent, point or comma); other kinds 0.
  Double ResolveAsNumber(const String& Key) const;
  // 0 when absent or Null; integer kinds their value, Single and Double rounded half to even
  // (EVariantOverflowError beyond the Integer range); strings scanned with ScanDecimal; other
  // kinds, Currency included, 0.
  Integer ResolveAsInt(const String& Key) const;

  // Key of entry ix, "" outside 1..NumEntries; SetKeys replaces it as given (not folded, not
  // checked for duplicates) and ignores positions outside.
  String GetKeys(Integer ix) const;
  void SetKeys(Integer ix, const String& v);
  String Keys(Integer ix) const { return GetKeys(ix); }
  // Value of entry ix; outside a Variant holding the empty text (not Null).
  Variant GetValues(Integer ix) const;
  void SetValues(Integer ix, const Variant& v);
  Variant Values(Integer ix) const { return GetValues(ix); }

  // No entries, capacity Granularity.
  void Clear();
  // From a TAssocArray: entries, Granularity, IgnoreCase and DataID; capacity = entry count.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;

  // XML form: one "assocarray" element of the suite's convention holding a "numentries"
  // element and one "assoc" element per entry, in entry order:
  //   <assoc key="escaped key" type="N">escaped value text</assoc>
  // N is the value's type code (VarType); the text is empty for Empty and Null, the decimal
  // digits for the integer kinds, the shortest text that reads back to the same number for
  // Single, Double, Date and Currency, "True"/"False" for Boolean and the text itself for the
  // string kinds. A key or value text that holds a character below 32 or above 255, or starts
  // or ends with a blank, is written instead as 4 hexadecimal digits per UTF-16 unit in the
  // attribute "keyhex" or "valhex" (the element then has no key attribute or no text), so that
  // every text survives the one-byte-per-character stream and the line-oriented reader.
  // Writes the element at the stream's position, after the file header when CreateHeader is
  // true. A value that is an array cannot be written: EKYTDStructError, and nothing is written.
  void WriteToXMLStream(TStream& OutStream, Boolean CreateHeader, const String& DataID);
  // Reads from the stream's position to the start tag of an assocarray element with the
  // suite's signature and the identifier DataID, empties the array and adds the entries of its
  // assoc elements (elements it does not know are passed over); true when the element was read
  // to its end tag. False, with the array unchanged, when no such element is found, when the
  // stream ends inside the element, or when an entry's value does not fit its type (an integer
  // beyond its kind, a number beyond the Doubles, a Boolean other than True or False, a type
  // code the writer does not write, a hexadecimal text that is no whole number of groups), or
  // when a tag holds a NUL byte (XML has none; older writers wrote that character as &#0;). A
  // code-page string value (varString) holding a character the code page cannot hold raises
  // EConvertError naming it and the key, the array unchanged. The count in numentries costs
  // nothing: it is passed over, and the storage grows with the entries read (in steps of
  // Granularity), so it never holds more than the element's assoc elements.
  Boolean ReadFromXMLStream(TStream& InStream, const String& DataID);
  // Adds the attributes of a start tag's attribute text (name="value", name='value' or
  // name=value, separated by blanks) through Add, the names as keys and the unescaped values
  // as strings. Stops at the first pair that is not of this form; returns the number added.
  Integer AddXMLAttributes(const String& Attributes);

 private:
  friend struct detail::TAssocArrayTestAccess;
  Integer Find(const String& Key) const;  // 0-based, -1 when absent
  // Appends an entry whose key is known to be absent (folded when IgnoreCase).
  void Append(String Key, Variant Value);
  // Add of each entry in order, in time linear in the entries there and those given: the keys
  // are looked up in a hash index built once instead of one by one.
  void AddAll(std::vector<std::pair<String, Variant>>&& Entries);

  Integer FNEntries = 0;
  std::vector<Variant> FDataArray;  // its length is the capacity
  TStrArray FKeyArray;
  Integer FGranularity = 1024;
  Boolean FIgnoreCase = true;
  String FDataID;
};

}  // namespace kyt
