// Data structures of the foundation: bit field, byte matrix, run-length encoder, checksums and
// digests, Base64 and ASCII85 stream coding, combinations, permutations and nearest values.
//
// Every block below is self-contained; the unit's error class EKYTDStructError (declared with
// the shared types) is raised only where a block says so.
#pragma once

#include <array>
#include <span>

#include "core/KYT_kytbase.h"
#include "platform/classes/classes.h"
#include "platform/rtl/types.h"

namespace kyt {

class TStream;

namespace detail {
// Raises EKYTDStructError with "Component "<name>": not enough memory on heap" for a component
// whose storage could not be obtained.
[[noreturn]] void RaiseDStructHeapError(const TComponent* C);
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
// be opened.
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
// overflows: it grows when a caller feeds more without collecting.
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
  void Put(kyt::Byte b);
  void PutTriple(kyt::Byte Count, kyt::Byte Value);
  void EncodeByte(kyt::Byte a);
  void TakeBlock(TBytes& OutBuf, Integer n);
  void ReserveBuffer(std::size_t n);
  Integer FBufLeng = 256;
  TBytes FBuffer;
  Integer FBufPoi = 0;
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
// Returns 0, or -1 at the first group holding a character outside "+".."z" (that block's bytes
// are not written). Characters in "+".."z" outside the alphabet decode as 127 unreported. A
// last group of 2 or 3 characters gives 1 or 2 bytes, of 1 character none.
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

}  // namespace kyt
