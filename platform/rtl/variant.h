// Variant: a value that carries its own type code, as the framework's variants do. It holds
// nothing (varEmpty), null (varNull), one of the integer kinds, Single, Double, Currency (a
// fixed-point number with four decimals), a date (days since 1899-12-30 as a Double), Boolean,
// an 8-bit or 16-bit string, or an array of variants.
//
// An array has 1 or more dimensions with their own bounds, and an element type: each element
// holds a Variant converted to that type on assignment; with varVariant elements any Variant
// can be stored, an array included, so arrays nest. Variants are values: copying a Variant
// copies its array.
//
// Errors: EVariantTypeCastError ("Could not convert variant of type (<from>) into type
// (<to>)"), EVariantOverflowError ("Overflow while converting variant of type (<from>) into
// type (<to>)"), EVariantBadIndexError ("Variant or safe array index out of bounds"),
// EVariantNotArrayError ("Variant is not an array"), EVariantArrayCreateError ("Error creating
// variant or safe array").
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/types.h"

namespace kyt {

using TVarType = Word;

constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varVariant = 0x000C;
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varUInt64 = 0x0015;
constexpr TVarType varString = 0x0100;
constexpr TVarType varUString = 0x0102;
constexpr TVarType varTypeMask = 0x0FFF;
constexpr TVarType varArray = 0x2000;

KYT_DECLARE_EXCEPTION(EVariantError, Exception);
KYT_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);
KYT_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError);
KYT_DECLARE_EXCEPTION(EVariantBadIndexError, EVariantError);
KYT_DECLARE_EXCEPTION(EVariantNotArrayError, EVariantError);
KYT_DECLARE_EXCEPTION(EVariantArrayCreateError, EVariantError);

class Variant {
 public:
  Variant();  // varEmpty
  Variant(ShortInt v);
  Variant(SmallInt v);
  Variant(Integer v);
  Variant(Int64 v);
  Variant(Byte v);
  Variant(Word v);
  Variant(Cardinal v);
  Variant(UInt64 v);
  Variant(Single v);
  Variant(Double v);
  Variant(bool v);
  Variant(const String& v);      // varUString
  Variant(String&& v) noexcept;  // varUString, the text moved in
  Variant(const char16_t* v);
  Variant(const AnsiString& v);  // varString (8-bit text in the code page)
  Variant(const Variant& o);
  Variant(Variant&& o) noexcept;
  Variant& operator=(const Variant& o);
  Variant& operator=(Variant&& o) noexcept;
  ~Variant();

  static Variant Null();
  static Variant FromCurrency(Double Value);  // rounded to 4 decimals
  static Variant FromDate(Double Value);
  static Variant FromOleStr(String Value);

  TVarType VType() const { return FType; }

  // Conversions. Null converts to nothing (EVariantTypeCastError) except in VarToStr; empty
  // is 0 / "" / false. Integer results outside the target range raise EVariantOverflowError;
  // Doubles convert to integers rounded half to even. Boolean true is -1 as an integer.
  // Strings convert when they hold a number, else EVariantTypeCastError: integer text as
  // StrToInt (AsInteger) or StrToInt64 (AsInt64) reads it, so hexadecimal text is a pattern of
  // the target's width, or a decimal number ('.' as decimal separator) rounded as a Double is;
  // an integer text or a number beyond the target's range raises EVariantOverflowError.
  Integer AsInteger() const;
  Int64 AsInt64() const;
  Double AsDouble() const;
  bool AsBoolean() const;
  String AsString() const;  // as VarToStr, but null raises

  // Array element access: one index per dimension. EVariantNotArrayError on a non-array,
  // EVariantBadIndexError for a wrong index count or an index outside the bounds.
  Variant GetElement(std::initializer_list<Integer> Indices) const;
  void PutElement(std::initializer_list<Integer> Indices, const Variant& Value);
  // Read-only reference to an element of a one-dimensional array.
  const Variant& operator[](Integer Index) const;

 private:
  friend Variant VarArrayCreate(std::initializer_list<Integer> Bounds, TVarType VarType);
  friend Integer VarArrayDimCount(const Variant& V);
  friend Integer VarArrayLowBound(const Variant& V, Integer Dim);
  friend Integer VarArrayHighBound(const Variant& V, Integer Dim);
  struct TArray;
  const TArray& Arr() const;
  std::size_t Offset(const TArray& a, const Integer* idx, std::size_t n) const;
  [[noreturn]] void CastError(TVarType To) const;
  [[noreturn]] void OverflowError(TVarType To) const;

  TVarType FType = varEmpty;
  Int64 FInt = 0;      // integer kinds, Boolean, Currency (scaled by 10000)
  UInt64 FUInt = 0;    // varUInt64
  Double FDouble = 0;  // Single, Double, Date
  String FStr;         // varOleStr, varUString
  AnsiString FAnsi;    // varString
  std::unique_ptr<TArray> FArray;
};

TVarType VarType(const Variant& V);
bool VarIsEmpty(const Variant& V);
bool VarIsNull(const Variant& V);
bool VarIsArray(const Variant& V);
// Text of a variant: null and empty give "", numbers as IntToStr or with up to 15 significant
// digits ("1.5", "1E20"), Booleans "True"/"False", dates "yyyy-mm-dd" plus " hh:nn:ss" when
// the time is not midnight, arrays raise EVariantTypeCastError.
String VarToStr(const Variant& V);
// Name of a type code as the error messages show it ("Integer", "Array Variant", ...).
String VarTypeAsText(TVarType VarType);

// Creates an array: Bounds holds low and high bound for each dimension in turn (a high bound
// of low - 1 gives an empty dimension). Elements start as the element type's zero (empty for
// varVariant). EVariantArrayCreateError for an odd or empty bound list, reversed bounds or an
// element type that arrays cannot hold.
Variant VarArrayCreate(std::initializer_list<Integer> Bounds, TVarType VarType);
Integer VarArrayDimCount(const Variant& V);  // 0 for a non-array
// Bounds of dimension Dim (1-based); EVariantBadIndexError for a bad dimension,
// EVariantNotArrayError for a non-array.
Integer VarArrayLowBound(const Variant& V, Integer Dim);
Integer VarArrayHighBound(const Variant& V, Integer Dim);

}  // namespace kyt
