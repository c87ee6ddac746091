/*
 * Implements a value whose type code tells which of its payload fields counts. AsInt64, AsDouble
 * and AsString do the basic conversions by branching on that code; AsInteger and AsBoolean build
 * on them and raise errors that name their own target type. An array keeps its elements as
 * Variants in one flat vector, which Arr guards against non-arrays and Offset against bad indices.
 * VarArrayCreate fixes bounds and element type, and PutElement converts what it stores to that
 * type.
 */
#include "platform/rtl/variant.h"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace kyt {

// Low and High run in parallel, one entry per dimension, and Elems holds as many entries as the
// product of the dimension sizes. The element type also stands in the low bits of the owner's
// FType, so the two must agree.
struct Variant::TArray {
  TVarType ElemType = varVariant;
  std::vector<Integer> Low, High;  // per dimension
  std::vector<Variant> Elems;      // first dimension varies slowest
};

namespace {

bool IsSignedKind(TVarType t) {
  return t == varSmallint || t == varInteger || t == varShortInt || t == varInt64;
}
// varUInt64 belongs to neither integer group, because its value lives in FUInt and not in FInt.
// Code that uses these tests must handle it separately.
bool IsUnsignedKind(TVarType t) {
  return t == varByte || t == varWord || t == varLongWord;
}
// Currency is left out: it is held as a scaled integer in FInt, not in FDouble.
bool IsFloatKind(TVarType t) {
  return t == varSingle || t == varDouble || t == varDate;
}
bool IsStringKind(TVarType t) {
  return t == varString || t == varUString || t == varOleStr;
}

// Range of each integer kind, for the overflow checks.
bool IntRange(TVarType t, Int64& lo, Int64& hi) {
  switch (t) {
    case varShortInt:
      lo = -128;
      hi = 127;
      return true;
    case varSmallint:
      lo = -32768;
      hi = 32767;
      return true;
    case varInteger:
      lo = std::numeric_limits<Integer>::min();
      hi = std::numeric_limits<Integer>::max();
      return true;
    case varByte:
      lo = 0;
      hi = 255;
      return true;
    case varWord:
      lo = 0;
      hi = 65535;
      return true;
    case varLongWord:
      lo = 0;
      hi = 4294967295LL;
      return true;
    case varInt64:
      lo = std::numeric_limits<Int64>::min();
      hi = std::numeric_limits<Int64>::max();
      return true;
    // The limits stay unset for other codes, so the result must be checked unless the type is
    // known to be an integer kind. varUInt64 ends here too, since its upper limit does not fit an
    // Int64.
    default:
      return false;
  }
}

String DateText(Double v) {
  Word y, mo, d, h, mi, sec, ms;
  DecodeDate(v, y, mo, d);
  if (y == 0) return FloatToStr(v);  // outside the calendar's years
  DecodeTime(v, h, mi, sec, ms);
  String t = Format(u"%.4d-%.2d-%.2d", {Integer(y), Integer(mo), Integer(d)});
  // Hour, minute and second alone decide whether a time is shown; milliseconds never appear. With
  // day 0 at 1899-12-30, 1.5 gives "1899-12-31 12:00:00" and 1.0 gives "1899-12-31".
  if (h != 0 || mi != 0 || sec != 0)
    t += Format(u" %.2d:%.2d:%.2d", {Integer(h), Integer(mi), Integer(sec)});
  return t;
}

}  // namespace

String VarTypeAsText(TVarType VarType) {
  String name;
  // The array flag is masked off for the lookup and comes back as a prefix at the end: 0x200C is
  // looked up as 0x000C and gives "Array Variant".
  switch (VarType & varTypeMask) {
    case varEmpty:
      name = u"Empty";
      break;
    case varNull:
      name = u"Null";
      break;
    case varSmallint:
      name = u"SmallInt";
      break;
    case varInteger:
      name = u"Integer";
      break;
    case varSingle:
      name = u"Single";
      break;
    case varDouble:
      name = u"Double";
      break;
    case varCurrency:
      name = u"Currency";
      break;
    case varDate:
      name = u"Date";
      break;
    case varOleStr:
      name = u"OleStr";
      break;
    case varBoolean:
      name = u"Boolean";
      break;
    case varVariant:
      name = u"Variant";
      break;
    case varShortInt:
      name = u"ShortInt";
      break;
    case varByte:
      name = u"Byte";
      break;
    case varWord:
      name = u"Word";
      break;
    case varLongWord:
      name = u"LongWord";
      break;
    case varInt64:
      name = u"Int64";
      break;
    case varUInt64:
      name = u"UInt64";
      break;
    case varString:
      name = u"String";
      break;
    case varUString:
      name = u"UnicodeString";
      break;
    default:
      name = u"$" + IntToHex(static_cast<Integer>(VarType & varTypeMask), 4);
      break;
  }
  return (VarType & varArray) ? u"Array " + name : name;
}

// ---- construction -----------------------------------------------------------------------------

Variant::Variant() = default;
Variant::Variant(ShortInt v) : FType(varShortInt), FInt(v) {}
Variant::Variant(SmallInt v) : FType(varSmallint), FInt(v) {}
Variant::Variant(Integer v) : FType(varInteger), FInt(v) {}
Variant::Variant(Int64 v) : FType(varInt64), FInt(v) {}
Variant::Variant(Byte v) : FType(varByte), FInt(v) {}
Variant::Variant(Word v) : FType(varWord), FInt(v) {}
Variant::Variant(Cardinal v) : FType(varLongWord), FInt(v) {}
// The upper half of the UInt64 range would turn negative in FInt, hence the separate field.
Variant::Variant(UInt64 v) : FType(varUInt64), FUInt(v) {}
// Widening to Double is exact, but the text is later made from the Double, so 0.1f reads as
// 0.100000001490116.
Variant::Variant(Single v) : FType(varSingle), FDouble(v) {}
Variant::Variant(Double v) : FType(varDouble), FDouble(v) {}
// Since true is held as -1, storing it in an array of an unsigned integer type raises an overflow
// error.
Variant::Variant(bool v) : FType(varBoolean), FInt(v ? -1 : 0) {}
Variant::Variant(const String& v) : FType(varUString), FStr(v) {}
Variant::Variant(String&& v) noexcept : FType(varUString), FStr(std::move(v)) {}
// The pointer must be non-null and lead to zero-terminated text. Without this overload a u"..."
// literal would pick the bool constructor, because pointer to bool is a built-in conversion and
// outranks the one to String.
Variant::Variant(const char16_t* v) : FType(varUString), FStr(v) {}
Variant::Variant(const AnsiString& v) : FType(varString), FAnsi(v) {}

// Cloning the array copies its elements through this same constructor, so nested arrays are cloned
// as well. A field added to the class must be added to this list by hand.
Variant::Variant(const Variant& o)
    : FType(o.FType),
      FInt(o.FInt),
      FUInt(o.FUInt),
      FDouble(o.FDouble),
      FStr(o.FStr),
      FAnsi(o.FAnsi),
      FArray(o.FArray ? std::make_unique<TArray>(*o.FArray) : nullptr) {}

Variant& Variant::operator=(const Variant& o) {
  if (this != &o) {
    // The copy is complete before the target changes, so a failed allocation leaves the target as
    // it was. It also makes v = v[0] work, where the source lies inside the array that the
    // assignment frees.
    Variant copy(o);
    *this = std::move(copy);
  }
  return *this;
}

// A move copies the type code but takes the array away, so a moved-from array still has the
// varArray flag with a null FArray. That is why Arr and VarArrayDimCount test both.
Variant::Variant(Variant&& o) noexcept = default;
Variant& Variant::operator=(Variant&& o) noexcept = default;
Variant::~Variant() = default;

Variant Variant::Null() {
  Variant v;
  v.FType = varNull;
  return v;
}

Variant Variant::FromCurrency(Double Value) {
  // The comparison is negated so that NaN fails as well. The limit keeps the scaled value inside
  // Int64: 9.2e14 * 10000 is 9.2e18, just below 2^63 at about 9.223e18.
  if (!(std::fabs(Value) < 9.2e14))
    throw EVariantOverflowError(
        "Overflow while converting variant of type (Double) into type (Currency)");
  Variant v;
  v.FType = varCurrency;
  // In the default rounding mode ties go to the even neighbour: 0.03125 scales to 312.5 and is
  // stored as 312, that is 0.0312.
  v.FInt = static_cast<Int64>(std::nearbyint(Value * 10000.0));
  return v;
}

Variant Variant::FromDate(Double Value) {
  Variant v;
  v.FType = varDate;
  v.FDouble = Value;
  return v;
}

Variant Variant::FromOleStr(String Value) {
  Variant v(std::move(Value));
  // Both 16-bit string kinds keep their text in FStr, so changing the code is enough.
  v.FType = varOleStr;
  return v;
}

// ---- conversions ------------------------------------------------------------------------------

void Variant::CastError(TVarType To) const {
  throw EVariantTypeCastError(u"Could not convert variant of type (" + VarTypeAsText(FType) +
                              u") into type (" + VarTypeAsText(To) + u")");
}

void Variant::OverflowError(TVarType To) const {
  throw EVariantOverflowError(u"Overflow while converting variant of type (" +
                              VarTypeAsText(FType) + u") into type (" + VarTypeAsText(To) + u")");
}

Int64 Variant::AsInt64() const {
  if (FType & varArray) CastError(varInt64);
  if (FType == varEmpty) return 0;
  if (IsSignedKind(FType) || IsUnsignedKind(FType) || FType == varBoolean) return FInt;
  if (FType == varUInt64) {
    if (FUInt > static_cast<UInt64>(std::numeric_limits<Int64>::max())) OverflowError(varInt64);
    return static_cast<Int64>(FUInt);
  }
  Double d;
  if (IsFloatKind(FType)) {
    d = FDouble;
  } else if (FType == varCurrency) {
    d = static_cast<Double>(FInt) / 10000.0;
  } else if (IsStringKind(FType)) {
    // Integer text is read as an integer first because a Double holds only 53 bits:
    // 9007199254740993 would come back as 9007199254740992.
    const String s = AsString();
    Int64 i;
    switch (detail::ReadIntegerText(s, 64, i)) {
      case detail::TIntegerText::Ok:
        return i;
      case detail::TIntegerText::OutOfRange:
        OverflowError(varInt64);  // not rounded into the range through a Double
      case detail::TIntegerText::NotInteger:
        break;
    }
    // Text that is a number but not an integer, such as "2.5", gets here and is rounded below like
    // any other Double.
    if (!TryStrToFloat(Trim(s), d)) CastError(varInt64);
  } else {
    CastError(varInt64);
  }
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range test that follows is
  // negated so that NaN raises too, instead of reaching a cast with an undefined result.
  d = std::nearbyint(d);
  // 2^63 is the first Double outside Int64.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) OverflowError(varInt64);
  return static_cast<Int64>(d);
}

Integer Variant::AsInteger() const {
  // Integer text is read as StrToInt reads it ("$FFFFFFFF" is -1); one beyond 32 bits overflows
  // ("$FFFFFFFFFFFFFFFF" is no 32-bit pattern).
  if (IsStringKind(FType)) {
    Int64 i;
    switch (detail::ReadIntegerText(AsString(), 32, i)) {
      case detail::TIntegerText::Ok:
        return static_cast<Integer>(i);
      // OverflowError does not return, so this case cannot run on into the next one.
      case detail::TIntegerText::OutOfRange:
        OverflowError(varInteger);
      case detail::TIntegerText::NotInteger:
        break;
    }
  }
  Int64 v;
  // Errors from AsInt64 name Int64 as the target. They are caught and raised again so that the
  // message names Integer, the type the caller asked for.
  try {
    v = AsInt64();
  } catch (const EVariantOverflowError&) {
    OverflowError(varInteger);
  } catch (const EVariantTypeCastError&) {
    CastError(varInteger);
  }
  if (v < std::numeric_limits<Integer>::min() || v > std::numeric_limits<Integer>::max())
    OverflowError(varInteger);
  return static_cast<Integer>(v);
}

Double Variant::AsDouble() const {
  if (FType & varArray) CastError(varDouble);
  if (FType == varEmpty) return 0.0;
  if (IsSignedKind(FType) || IsUnsignedKind(FType) || FType == varBoolean)
    return static_cast<Double>(FInt);
  // Int64 and UInt64 values beyond 2^53 can lose their last digits here.
  if (FType == varUInt64) return static_cast<Double>(FUInt);
  if (IsFloatKind(FType)) return FDouble;
  if (FType == varCurrency) return static_cast<Double>(FInt) / 10000.0;
  if (IsStringKind(FType)) {
    Double d;
    if (!TryStrToFloat(Trim(AsString()), d)) CastError(varDouble);
    return d;
  }
  CastError(varDouble);
}

bool Variant::AsBoolean() const {
  if (FType == varBoolean) return FInt != 0;
  // The words are matched in any case; other text counts if it is a number, so "0" is false and
  // "2" is true.
  if (IsStringKind(FType)) {
    String s = Trim(AsString());
    if (SameText(s, u"True")) return true;
    if (SameText(s, u"False")) return false;
  }
  // Null, arrays and unreadable text all fail in AsDouble; the handler replaces that error with
  // one that names Boolean.
  try {
    return AsDouble() != 0.0;
  } catch (const EVariantError&) {
    CastError(varBoolean);
  }
}

String Variant::AsString() const {
  if ((FType & varArray) || FType == varNull) CastError(varUString);
  switch (FType) {
    case varEmpty:
      return String();
    case varUString:
    case varOleStr:
      return FStr;
    case varString:
      return AnsiToString(FAnsi);
    case varBoolean:
      return FInt != 0 ? u"True" : u"False";
    case varUInt64:
      // The digits are plain ASCII, so the UTF-8 conversion merely widens them.
      return Utf8ToString(std::to_string(FUInt));
    case varSingle:
    case varDouble:
    case varCurrency:
      return FloatToStr(AsDouble());
    case varDate:
      return DateText(FDouble);
    default:
      break;
  }
  if (IsSignedKind(FType) || IsUnsignedKind(FType)) return IntToStr(FInt);
  CastError(varUString);
}

String VarToStr(const Variant& V) {
  return V.VType() == varNull ? String() : V.AsString();
}

// ---- arrays -----------------------------------------------------------------------------------

const Variant::TArray& Variant::Arr() const {
  if (!(FType & varArray) || !FArray) throw EVariantNotArrayError("Variant is not an array");
  // The reference is good only while this Variant keeps its array.
  return *FArray;
}

std::size_t Variant::Offset(const TArray& a, const Integer* idx, std::size_t n) const {
  // operator[] passes a count of 1, so using it on an array with several dimensions raises here.
  if (n != a.Low.size()) throw EVariantBadIndexError("Variant or safe array index out of bounds");
  std::size_t off = 0;
  for (std::size_t d = 0; d < n; ++d) {
    if (idx[d] < a.Low[d] || idx[d] > a.High[d])
      throw EVariantBadIndexError("Variant or safe array index out of bounds");
    // Each step multiplies by the size of the current dimension and adds the distance from its low
    // bound. With bounds 0..1 and 1..3, index (1, 2) gives 0 * 2 + 1 = 1, then 1 * 3 + 1 = 4. The
    // differences are taken in Int64 because two 32-bit bounds can lie further apart than an
    // Integer holds.
    off = off * static_cast<std::size_t>(static_cast<Int64>(a.High[d]) - a.Low[d] + 1) +
          static_cast<std::size_t>(static_cast<Int64>(idx[d]) - a.Low[d]);
  }
  return off;
}

Variant Variant::GetElement(std::initializer_list<Integer> Indices) const {
  const TArray& a = Arr();
  // The caller gets a copy, so changing it does not change the array; PutElement does that.
  return a.Elems[Offset(a, Indices.begin(), Indices.size())];
}

const Variant& Variant::operator[](Integer Index) const {
  const TArray& a = Arr();
  // The reference points into the array: a later PutElement on the same index shows through it,
  // and assigning a new value to this Variant leaves it dangling.
  return a.Elems[Offset(a, &Index, 1)];
}

namespace {

// Value converted to an array's element type.
Variant ConvertTo(const Variant& v, TVarType t) {
  switch (t) {
    case varVariant:
      return v;
    case varBoolean:
      return Variant(v.AsBoolean());
    case varSingle:
      return Variant(static_cast<Single>(v.AsDouble()));
    case varDouble:
      return Variant(v.AsDouble());
    case varCurrency:
      return Variant::FromCurrency(v.AsDouble());
    case varDate:
      return Variant::FromDate(v.AsDouble());
    case varOleStr:
      return Variant::FromOleStr(v.AsString());
    case varUString:
      return Variant(v.AsString());
    case varString:
      return Variant(StringToAnsi(v.AsString()));
    case varUInt64: {
      // A value of the same kind is passed on unchanged, because AsInt64 would refuse anything
      // above 2^63 - 1.
      if (v.VType() == varUInt64) return v;
      Int64 i = v.AsInt64();
      if (i < 0) {
        throw EVariantOverflowError(u"Overflow while converting variant of type (" +
                                    VarTypeAsText(v.VType()) + u") into type (UInt64)");
      }
      return Variant(static_cast<UInt64>(i));
    }
    default:
      break;
  }
  Int64 lo = 0, hi = 0;
  // The types left at this point are integer kinds that IntRange knows, since VarArrayCreate
  // refuses whatever ArrayElementTypeOk does not list. For varByte the range is 0 to 255, so 300
  // raises below.
  IntRange(t, lo, hi);
  Int64 i = v.AsInt64();
  if (i < lo || i > hi) {
    throw EVariantOverflowError(u"Overflow while converting variant of type (" +
                                VarTypeAsText(v.VType()) + u") into type (" + VarTypeAsText(t) +
                                u")");
  }
  // After the range check the casts lose nothing. Their real work is to choose the constructor
  // that sets the matching type code.
  switch (t) {
    case varShortInt:
      return Variant(static_cast<ShortInt>(i));
    case varSmallint:
      return Variant(static_cast<SmallInt>(i));
    case varInteger:
      return Variant(static_cast<Integer>(i));
    case varByte:
      return Variant(static_cast<Byte>(i));
    case varWord:
      return Variant(static_cast<Word>(i));
    case varLongWord:
      return Variant(static_cast<Cardinal>(i));
    default:
      return Variant(i);
  }
}

// This list and the cases in ConvertTo must stay in step: a type allowed only here would reach the
// integer path there with both limits 0. Empty, Null and codes that carry the array flag are
// refused.
bool ArrayElementTypeOk(TVarType t) {
  Int64 lo, hi;
  return IntRange(t, lo, hi) || t == varVariant || t == varBoolean || t == varSingle ||
         t == varDouble || t == varCurrency || t == varDate || t == varOleStr || t == varUString ||
         t == varString || t == varUInt64;
}

}  // namespace

void Variant::PutElement(std::initializer_list<Integer> Indices, const Variant& Value) {
  // Called for its check alone: once it returns, FArray is known to be non-null.
  Arr();
  TArray& a = *FArray;
  std::size_t off = Offset(a, Indices.begin(), Indices.size());
  // The converted value is built before the element is touched. A failed conversion therefore
  // keeps the old element, and a varVariant array can take a copy of itself as an element.
  a.Elems[off] = ConvertTo(Value, a.ElemType);
}

Variant VarArrayCreate(std::initializer_list<Integer> Bounds, TVarType VarType) {
  auto fail = [] { throw EVariantArrayCreateError("Error creating variant or safe array"); };
  if (Bounds.size() == 0 || Bounds.size() % 2 != 0 || !ArrayElementTypeOk(VarType)) fail();
  auto a = std::make_unique<Variant::TArray>();
  a->ElemType = VarType;
  std::size_t count = 1;
  for (auto it = Bounds.begin(); it != Bounds.end(); it += 2) {
    // Bounds 5 and 4 give 0, an empty dimension; bounds 5 and 3 give -1 and are refused.
    Int64 n = static_cast<Int64>(it[1]) - it[0] + 1;
    // An array is limited to 2^28 elements, tested by division so that the product cannot overflow
    // first. After a dimension of 100000, one of 3000 fails because 2^28 / 3000 is 89478. The test
    // for n > 0 keeps an empty dimension from dividing by zero.
    if (n < 0 || (n > 0 && count > (std::size_t{1} << 28) / static_cast<std::size_t>(n))) fail();
    a->Low.push_back(it[0]);
    a->High.push_back(it[1]);
    count *= static_cast<std::size_t>(n);
  }
  // Sending Integer 0 through ConvertTo gives a start value that already carries the element
  // type's code, such as False for varBoolean.
  Variant zero = VarType == varVariant ? Variant() : ConvertTo(Variant(Integer(0)), VarType);
  a->Elems.assign(count, zero);
  Variant v;
  // The flag and the element type share one code, so an Integer array is 0x2003. The array pointer
  // must be set along with it, as Arr requires both.
  v.FType = static_cast<TVarType>(varArray | VarType);
  v.FArray = std::move(a);
  return v;
}

Integer VarArrayDimCount(const Variant& V) {
  // A moved-from array counts as having no dimensions here, whereas the bound functions raise for
  // it through Arr.
  return (V.FType & varArray) && V.FArray ? static_cast<Integer>(V.FArray->Low.size()) : 0;
}

Integer VarArrayLowBound(const Variant& V, Integer Dim) {
  const Variant::TArray& a = V.Arr();
  if (Dim < 1 || Dim > static_cast<Integer>(a.Low.size()))
    throw EVariantBadIndexError("Variant or safe array index out of bounds");
  return a.Low[static_cast<std::size_t>(Dim - 1)];
}

Integer VarArrayHighBound(const Variant& V, Integer Dim) {
  const Variant::TArray& a = V.Arr();
  if (Dim < 1 || Dim > static_cast<Integer>(a.High.size()))
    throw EVariantBadIndexError("Variant or safe array index out of bounds");
  return a.High[static_cast<std::size_t>(Dim - 1)];
}

TVarType VarType(const Variant& V) {
  // For an array the code includes the varArray flag; masking with varTypeMask leaves the element
  // type.
  return V.VType();
}
bool VarIsEmpty(const Variant& V) {
  return V.VType() == varEmpty;
}
bool VarIsNull(const Variant& V) {
  return V.VType() == varNull;
}
bool VarIsArray(const Variant& V) {
  return (V.VType() & varArray) != 0;
}

}  // namespace kyt
