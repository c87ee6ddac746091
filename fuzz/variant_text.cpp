// Variant conversions of arbitrary text, as a program converts a value a user typed: the text
// held as a UnicodeString, an OLE string and an 8-bit string (the input's bytes), converted to
// Integer, Int64, Double, Boolean and back to text, and stored into arrays of those element
// types. The text comes back unchanged; Integer and Int64 agree where both convert; storing
// into an array converts as the As... function does (the same value, or the same error); a
// text refused raises EVariantTypeCastError or EVariantOverflowError with the documented
// message.
#include <cstring>
#include <functional>

#include "fuzz/fuzz_input.h"
#include "platform/rtl/variant.h"

namespace {

using namespace kyt;

// What a conversion gave: a value or the message of its error (and the error's kind).
template <class T>
struct TResult {
  bool Ok = false;
  T Value{};
  String Message;
  bool Overflow = false;
};

template <class T>
TResult<T> Try(const std::function<T()>& Fn, TVarType From, TVarType To) {
  TResult<T> r;
  try {
    r.Value = Fn();
    r.Ok = true;
  } catch (const EVariantTypeCastError& e) {
    r.Message = e.Message();
    if (r.Message != u"Could not convert variant of type (" + VarTypeAsText(From) +
                         u") into type (" + VarTypeAsText(To) + u")")
      __builtin_trap();
  } catch (const EVariantOverflowError& e) {
    r.Message = e.Message();
    r.Overflow = true;
    if (r.Message != u"Overflow while converting variant of type (" + VarTypeAsText(From) +
                         u") into type (" + VarTypeAsText(To) + u")")
      __builtin_trap();
  }
  return r;
}

bool SameResult(const TResult<double>& a, const TResult<double>& b) {
  return a.Ok == b.Ok && (!a.Ok || fuzz::SameValue(a.Value, b.Value));
}

// Stores V into a one-element array of the element type and reads it back as T.
template <class T>
TResult<T> Stored(const Variant& V, TVarType Elem, T (Variant::*As)() const) {
  TResult<T> r;
  Variant a = VarArrayCreate({0, 0}, Elem);
  try {
    a.PutElement({0}, V);
  } catch (const EVariantTypeCastError&) {
    return r;
  } catch (const EVariantOverflowError&) {
    r.Overflow = true;
    return r;
  }
  r.Value = (a.GetElement({0}).*As)();
  r.Ok = true;
  return r;
}

void CheckOne(const Variant& V, const String& Text) {
  const TVarType t = V.VType();
  if (V.AsString() != Text || VarToStr(V) != Text) __builtin_trap();
  const auto i32 = Try<Integer>([&] { return V.AsInteger(); }, t, varInteger);
  const auto i64 = Try<Int64>([&] { return V.AsInt64(); }, t, varInt64);
  const auto d = Try<double>([&] { return V.AsDouble(); }, t, varDouble);
  const auto b = Try<bool>([&] { return V.AsBoolean(); }, t, varBoolean);
  // Integer and Int64 read the same number: where Int64 fits 32 bits both convert alike, and
  // an Int64 beyond it overflows Integer.
  if (i32.Ok && (!i64.Ok || i64.Value != i32.Value)) __builtin_trap();
  if (i64.Ok && !i32.Ok &&
      (!i32.Overflow || (i64.Value >= -2147483648LL && i64.Value <= 2147483647)))
    __builtin_trap();
  if (!i64.Ok && i32.Ok) __builtin_trap();
  // A number that converts to Double converts to Boolean as well (zero or not).
  if (d.Ok && (!b.Ok || b.Value != (d.Value != 0.0))) __builtin_trap();
  if (i64.Ok && Variant(i64.Value).AsString() != IntToStr(i64.Value)) __builtin_trap();

  // Arrays convert on assignment as the As... functions do.
  const auto si32 = Stored<Integer>(V, varInteger, &Variant::AsInteger);
  if (si32.Ok != i32.Ok || (si32.Ok && si32.Value != i32.Value)) __builtin_trap();
  const auto si64 = Stored<Int64>(V, varInt64, &Variant::AsInt64);
  if (si64.Ok != i64.Ok || (si64.Ok && si64.Value != i64.Value)) __builtin_trap();
  if (!SameResult(Stored<double>(V, varDouble, &Variant::AsDouble), d)) __builtin_trap();
  const auto sb = Stored<bool>(V, varBoolean, &Variant::AsBoolean);
  if (sb.Ok != b.Ok || (sb.Ok && sb.Value != b.Value)) __builtin_trap();
  const auto ss = Stored<String>(V, varUString, &Variant::AsString);
  if (!ss.Ok || ss.Value != Text) __builtin_trap();
  const auto sv = Stored<String>(V, varVariant, &Variant::AsString);
  if (!sv.Ok || sv.Value != Text) __builtin_trap();
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  const String s = fuzz::TextOf(Data, Size);
  CheckOne(Variant(s), s);
  CheckOne(Variant::FromOleStr(s), s);
  const AnsiString bytes(reinterpret_cast<const char*>(Data), Size);
  CheckOne(Variant(bytes), AnsiToString(std::string_view(bytes.data(), bytes.size())));
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return fuzz::Guarded([&] { return OneInput(Data, Size); });
}
