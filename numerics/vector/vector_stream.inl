// TVectorBase: the binary stream of a range of elements. Part of the one translation unit that
// instantiates the vector templates (vector_templates.cpp).

namespace kyt {

namespace detail {

// The encoding of the stream values: 10-byte extended values for Doubles (the bounds too),
// 4-byte integers for Integers.
template <class T>
struct TVectorStreamCodec;

template <>
struct TVectorStreamCodec<Double> {
  static constexpr Int64 Width = 10;
  static void Write(TStream& S, Double x) { WriteExtendedToStream(S, static_cast<Extended>(x)); }
  static void WriteBound(TStream& S, Integer n) { Write(S, n); }
  static Double Read(TStream& S, bool& Error) {
    return static_cast<Double>(ReadExtendedFromStream(S, Error));
  }
  // The bound as the nearest Integer (halves to even); false when it is not finite or lies
  // outside the Integer range.
  static bool ReadBound(TStream& S, Integer& n, bool& Error) {
    const Extended x = std::nearbyint(ReadExtendedFromStream(S, Error));
    if (Error || !(x >= -2147483648.0L && x <= 2147483647.0L)) return false;
    n = static_cast<Integer>(x);
    return true;
  }
};

template <>
struct TVectorStreamCodec<Integer> {
  static constexpr Int64 Width = 4;
  static void Write(TStream& S, Integer x) { WriteLongintToStream(S, x); }
  static void WriteBound(TStream& S, Integer n) { Write(S, n); }
  static Integer Read(TStream& S, bool& Error) { return ReadLongintFromStream(S, Error); }
  static bool ReadBound(TStream& S, Integer& n, bool& Error) {
    n = ReadLongintFromStream(S, Error);
    return !Error;
  }
};

}  // namespace detail

template <class T>
void TVectorBase<T>::SaveToStream(TMemoryStream*& OutStream, Integer LowElem,
                                  Integer HighElem) const {
  if (OutStream == nullptr) OutStream = new TMemoryStream;
  WriteRange(*OutStream, LowElem, HighElem);
}

template <class T>
void TVectorBase<T>::SaveToStream(TFileStream* OutStream, Integer LowElem, Integer HighElem) const {
  if (OutStream != nullptr) WriteRange(*OutStream, LowElem, HighElem);
}

template <class T>
void TVectorBase<T>::WriteRange(TStream& OutStream, Integer LowElem, Integer HighElem) const {
  using TCodec = detail::TVectorStreamCodec<T>;
  MakeValidElemRange(LowElem, HighElem);
  TCodec::WriteBound(OutStream, LowElem);
  TCodec::WriteBound(OutStream, HighElem);
  for (const T x : Range(LowElem, HighElem)) TCodec::Write(OutStream, x);
}

template <class T>
Boolean TVectorBase<T>::LoadFromStream(TStream* InStream, Boolean AdjustVectorSize) {
  using TCodec = detail::TVectorStreamCodec<T>;
  if (InStream == nullptr) return false;
  bool Error = false;
  Integer lo = 0, hi = 0;
  if (!TCodec::ReadBound(*InStream, lo, Error) || !TCodec::ReadBound(*InStream, hi, Error))
    return false;
  // Bounds read from outside are trusted only as far as the stream backs them: the loop below
  // then runs at most once per stored value, and a resize never outgrows the data.
  const Int64 Count = Int64{hi} - lo + 1;
  const Int64 Left = InStream->Size() - InStream->Position();
  if (Count > 0 && Left / TCodec::Width < Count) return false;
  // The values are read before the vector changes, so that a read that fails leaves it as it
  // was (no event); a range that does not fit reads none.
  if (AdjustVectorSize && !ResizeBacked(lo, hi, Left / TCodec::Width)) return false;
  std::vector<T> Values;
  if (AdjustVectorSize || hi <= FNElem) {
    if (Count > 0) Values.reserve(static_cast<std::size_t>(Count));
    for (Int64 i = lo; i <= hi; ++i) {
      const T x = TCodec::Read(*InStream, Error);
      if (Error) return false;
      Values.push_back(x);
    }
  }
  if (AdjustVectorSize) {
    try {
      Resize(hi);
    } catch (const EOutOfMemory&) {
      return false;
    }
  }
  const Boolean Result = hi <= FNElem;
  if (Result) {
    std::size_t k = 0;
    for (Int64 i = lo; i <= hi; ++i) SetVal(static_cast<Integer>(i), Values[k++]);
  }
  Changed();
  return Result;
}

}  // namespace kyt
