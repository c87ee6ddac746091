// KYT_vector: the one-dimensional numeric containers of the suite.
//
// TVector holds a sequence of Doubles numbered from 1 (Elem(1) .. Elem(NrOfElem())), TIntVector
// a sequence of 32-bit Integers. A vector is never empty: the smallest has one element. The
// element type is a template parameter of TVectorBase, which holds every operation that does
// not depend on the type; TVector adds the operations that only make sense for real numbers
// (integration, standardization, random fills, the length setter), TIntVector its integer
// histogram and its correlation. Integer sums, products and scaling (Sum, DotProduct, SMult,
// Add, Subtract, FillSerial, Correlate) wrap around in 32-bit two's complement; sums of squares
// and statistics are formed in Double without overflow.
//
// Rules shared by every operation:
//  - Access: GetVal outside 1 .. NrOfElem gives 0; SetVal outside is ignored without an event.
//  - Ranges: an operation that takes a range of elements first applies MakeValidElemRange:
//    (0, 0) is the whole vector, bounds are pulled into 1 .. NrOfElem and a reversed pair is
//    exchanged.
//  - Notification: SetVal inside the vector raises OnChange; the bulk operations (fills,
//    element-wise arithmetic, sorting, mirroring) write the storage directly and raise OnChange
//    once at the end; a size change raises OnChange and then OnResize. Each group below says
//    which events it raises. Handlers run synchronously on the caller's thread.
//  - IsEmpty is a flag kept for the users: true after construction and Clear, false after any
//    element write through SetVal and after the fills; copied by Assign.
//  - Threads: a vector has no lock; callers that share one serialize all access themselves.
//    ShuffleElems and the random fills draw from the process-wide random generators.
//  - Statistics read the range only and raise no event; they use numerically stable forms
//    (deviations about the mean), so data with a large offset keep their precision. A NaN or
//    an infinity among the elements propagates into them (NaN or infinite results) unless a
//    routine says otherwise.
#pragma once

#include <functional>
#include <span>

#include "core/KYT_kytbase.h"

namespace kyt {

// Error class of the vector unit.
KYT_DECLARE_EXCEPTION(EKYTVectorError, EKYTError);

class TStream;
class TMemoryStream;
class TFileStream;
class TextFile;

// Integration rule of TVector::Integrate.
enum TIntegMethod : std::uint8_t { imSimple, imTrapezoidal, imSimpson };

// The vector operations common to every element type T (Double for TVector).
template <class T>
class TVectorBase : public TComponent {
 public:
  using TElem = T;
  using TArray = std::vector<T>;
  using T2DArray = std::vector<TArray>;

  // One element holding 0, IsEmpty true, no handlers. EKYTVectorError "Component "<name>": not
  // enough memory on heap" when the element cannot be allocated.
  explicit TVectorBase(TComponent* AOwner = nullptr);

  // ---- size and elements ----
  Integer NrOfElem() const { return FNElem; }
  // Resize(value) for value >= 1 that differs from the size; other values are ignored.
  void SetNrOfElem(Integer value);
  void SetVecSize(Integer value) { SetNrOfElem(value); }
  // NE equal to the size: true, no event. NE < 1: false, no change. Otherwise the first
  // min(old, NE) elements stay, new ones are 0; OnChange, then OnResize; true. IsEmpty is not
  // touched. EOutOfMemory "Out of memory" when the storage cannot grow (the vector is then
  // unchanged).
  Boolean Resize(Integer NE);
  // Element Elem (1-based); 0 outside the vector.
  T GetVal(Integer Elem) const {
    return Elem >= 1 && Elem <= FNElem ? FVec[static_cast<std::size_t>(Elem - 1)] : T{};
  }
  // Stores Value, clears IsEmpty and raises OnChange; ignored outside the vector.
  void SetVal(Integer Elem, T Value) {
    if (Elem < 1 || Elem > FNElem) return;
    FVec[static_cast<std::size_t>(Elem - 1)] = Value;
    FIsEmpty = false;
    Changed();
  }
  T Elem(Integer i) const { return GetVal(i); }
  void SetElem(Integer i, T Value) { SetVal(i, Value); }
  // The elements 1 .. NrOfElem as contiguous storage (element i at index i - 1), for the hot
  // loops of the numerical routines; valid until the size changes. Writing through it raises no
  // event and leaves IsEmpty alone: the writer calls Changed once when it is done.
  std::span<const T> Values() const { return FVec; }
  std::span<T> Values() { return FVec; }
  Boolean IsEmpty() const { return FIsEmpty; }
  void SetIsEmpty(Boolean Value) { FIsEmpty = Value; }

  // The range rule. Afterwards 1 <= LowElem <= HighElem <= NrOfElem. Result -1 when a bound had
  // to be pulled into the vector, else 0 (exchanging a reversed pair alone gives 0).
  Integer MakeValidElemRange(Integer& LowElem, Integer& HighElem) const;

  // ---- notification ----
  // Call OnChange / OnResize with the vector as Sender when a handler is assigned.
  void Changed() {
    if (OnChange) OnChange(this);
  }
  void Resized() {
    if (OnResize) OnResize(this);
  }

  // ---- copying and fingerprint ----
  // From another vector of the same element type: size, IsEmpty, elements and the three
  // handlers; no event. Any other Source: EConvertError "Cannot assign a <class> to a <class>".
  void Assign(TPersistent* Source) override;
  // Dest.Assign(this) for a Dest of this vector's kind; otherwise EConvertError.
  void AssignTo(TPersistent* Dest) override;
  // Size and elements of VecSource (handlers stay): Resize, one SetVal per element (an
  // OnChange each), then OnChange. A null VecSource does nothing.
  void Clone(const TVectorBase* VecSource);
  // A fingerprint of the element values: one reflected CRC-32 (polynomial EDB88320) per byte
  // lane of the little-endian element representation (byte k of every element feeds register
  // k), each written as 8 upper-case hexadecimal digits, register 0 first: 16 * sizeof(T)
  // digits (64 for TVector, 32 for TIntVector).
  String CRCofData() const;

  // ---- summaries of a range (read only) ----
  // Extremes of the range and (second form) the element numbers where they first occur (the
  // search starts from the first number of the range, so every value is found, the smallest
  // Integer included). NaN elements are passed over wherever they stand; a range holding no
  // number gives NaN at its first element.
  void MinMax(Integer LowElem, Integer HighElem, T& Minimum, T& Maximum) const;
  void MinMax(Integer LowElem, Integer HighElem, T& Minimum, T& Maximum, Integer& MinIx,
              Integer& MaxIx) const;
  // Plain left-to-right sum.
  T Sum(Integer LowElem, Integer HighElem) const;
  // Mean and sample variance (divisor n - 1); Variance is 1.0 for fewer than 3 elements. The
  // mean comes from a compensated sum, the variance (and the skewness and kurtosis below) from
  // the deviations about it in units of a power of two near the largest, so that offset, tiny
  // or huge data keep their statistics (a variance beyond the Double range is infinity).
  void MeanVar(Integer LowElem, Integer HighElem, Double& Mean, Double& Variance) const;
  // exp(mean of ln x); 0 when an element is 0. EKYTVectorError "Component "<name>": negative
  // argument passed to GeometricMean" for a negative element.
  Double GeometricMean(Integer LowElem, Integer HighElem) const;
  // n / sum(1/x). EKYTVectorError "Component "<name>": negative or zero argument passed to
  // HarmonicMean" for an element <= 0.
  Double HarmonicMean(Integer LowElem, Integer HighElem) const;
  // Moment skewness m3 / s^3 and excess kurtosis m4 / s^4 - 3, where m3 and m4 are the central
  // moments with divisor n and s is the sample standard deviation (divisor n - 1). Both 0 for
  // fewer than 4 elements; with s = 0 both are the sums of the cubed and fourth-power
  // deviations (0 for equal values).
  void SkewKurt(Integer LowElem, Integer HighElem, Double& Skewness, Double& Kurtosis) const;
  // The same adjusted for sample size: G * n^2 / ((n-1)(n-2)) and
  // (K + 3) n^2 (n+1) / ((n-1)(n-2)(n-3)) - 3 (n-1)^2 / ((n-2)(n-3)) (scipy's skew and kurtosis
  // with bias=False); 0 and 0 below 4 elements and for a standard deviation of 0.
  void SkewKurtSample(Integer LowElem, Integer HighElem, Double& Skewness, Double& Kurtosis) const;
  // The value of the longest run of equal values in the sorted range (the smallest value among
  // equally long runs; NaN when the range holds a NaN). Sorting adds one progress step per pass
  // (ProcStat, MathFeedBackProc).
  T Mode(Integer LowElem, Integer HighElem) const;
  // Quartiles by the (n + 1)p rule with linear interpolation between order statistics x(k) and
  // x(k+1), h = (n + 1)p, k = trunc(h): k = 0 gives x(1), k >= n gives x(n) (so Q1 <= Q2 <= Q3
  // always; the rule equals numpy's 'weibull' method). One element: all three are it; all three
  // NaN when the range holds a NaN. True.
  Boolean Quartiles(Integer LowElem, Integer HighElem, Double& Q1, Double& Q2, Double& Q3) const;
  // Percentile prob (percent, clamped to 0 .. 100) by the (n - 1)p rule with linear
  // interpolation (numpy's default 'linear' method); prob 100 gives the largest value. NaN when
  // the range holds a NaN.
  Double Percentile(Double prob, Integer LowElem, Integer HighElem) const;
  // True when the whole vector holds at most two distinct values (v1 = Elem(1), v2 the first
  // other value, or v1 again when all are equal); false with v1 = v2 = 0 below 2 elements.
  Boolean IsDichotomous(T& v1, T& v2) const;

  // ---- search (read only) ----
  // The number of the first element closest to value; 0 only when every distance is infinite
  // or NaN.
  Integer Find(Integer LowElem, Integer HighElem, T value) const;
  // The number of the first element equal to value; 0 when none.
  Integer FindExact(Integer LowElem, Integer HighElem, T value) const;
  // Bisection of the whole vector, which the caller keeps sorted in the given direction: the
  // number of an element equal to Value, else of the nearer of the two last bracketing
  // elements (the upper one on a tie).
  Integer FindInSortedVector(Boolean Ascending, T Value) const;

  // ---- reordering ----
  // Comb sort of the range (gap shrinking by 1.3 per pass). OnSortExchange(this, 0, i, j, 0, 0)
  // after every exchange of elements i and j, then OnChange once; nothing for a range of one
  // element. Equal elements are never exchanged; the sort is not stable.
  void SortElems(Boolean Ascending, Integer RangeFirst, Integer RangeLast);
  // Reverses the whole vector; OnChange (also for one element).
  void Mirror();
  // Reseeds the shared random generator from the clock, then NrOfElem times exchanges two
  // elements at positions drawn independently and uniformly. No event.
  void ShuffleElems();

  // ---- relations between two vectors ----
  // Pearson's r over all elements (deviations about the means); 0 when OtherVec is null, the
  // sizes differ, there are fewer than 2 elements or one vector is constant; NaN when an
  // element of either is NaN or infinite.
  Double PearsonCorrCoeff(const TVectorBase* OtherVec) const;
  // Sum of x(i) y(i) (a Double sum whose products overflowed with both signs is formed again
  // in units, an infinity of its sign instead of NaN); 0 for a null OtherVec. EKYTVectorError
  // "Component "<name>": vectors have different dimensions" when the sizes differ.
  T DotProduct(const TVectorBase* OtherVec) const;
  // sqrt of the sum of (x(i) - y(i))^2; 0 for a null OtherVec. EKYTVectorError
  // "EuclideanDistance: dimensions of vectors do not match" when the sizes differ.
  Double EuclideanDistance(const TVectorBase* OtherVec) const;

  // ---- element-wise arithmetic (OnChange once) ----
  // x := x + y / x := x - y. A null OtherVec does nothing; different sizes raise the "vectors
  // have different dimensions" error of DotProduct and change nothing.
  void Add(const TVectorBase* OtherVec);
  void Subtract(const TVectorBase* OtherVec);
  void SMult(T scalar);
  void AbsVal();
  // Euclidean length sqrt(sum x^2) (the read side of the Leng property); like
  // EuclideanDistance, in units of a power of two where the squares would under- or overflow,
  // so it is finite wherever the true length is.
  Double CalcVecLeng() const;
  Double Leng() const { return CalcVecLeng(); }

  // ---- fills (OnChange once) ----
  // Every element := value; IsEmpty false.
  void Fill(T value);
  // Element 1 := Offset, each next element := the previous one + Diff (a running sum);
  // IsEmpty false.
  void FillSerial(T Offset, T Diff);
  // Every element := 0; IsEmpty true.
  void Clear();

  // ---- copies ----
  // Copies Src's elements SrcElemLo .. SrcElemHi (a reversed pair is exchanged) to the elements
  // from DestElem on; targets beyond the vector are dropped. (0, 0) copies the whole of Src
  // and does not test DestElem. One OnChange per element written, then OnChange. Status: 0;
  // -1 null Src; -2 a source bound outside Src; -3 DestElem outside this vector (-3 wins).
  // A failed call changes nothing. Src may be this vector (the values are read first).
  Integer CopyFrom(const TVectorBase* Src, Integer SrcElemLo, Integer SrcElemHi, Integer DestElem);
  // The same from an array with 0-based source indices; (0, 0) is the whole array; -1 for an
  // empty array.
  Integer CopyFrom(const TArray& Src, Integer SrcElemLo, Integer SrcElemHi, Integer DestElem);
  // Copies SrcArray[Col][FirstRow .. LastRow] (0-based; Col and the rows pulled into the array,
  // a reversed row pair exchanged) to the elements from DestElem on, when at least one target
  // lies at or after element 1 and DestElem <= NrOfElem: one OnChange per element written, then
  // OnChange. Otherwise, and for an empty or ragged array, nothing happens.
  void CopyFrom2DArrayColumn(const T2DArray& SrcArray, Integer Col, Integer FirstRow,
                             Integer LastRow, Integer DestElem);
  // The same along row Row over the columns FirstCol .. LastCol.
  void CopyFrom2DArrayRow(const T2DArray& SrcArray, Integer Row, Integer FirstCol, Integer LastCol,
                          Integer DestElem);
  // DestArray := its first DestElem entries (DestElem below 0 taken as 0; missing ones 0)
  // followed by the elements LowElem .. HighElem: length HighElem - LowElem + DestElem + 1.
  // No event.
  void CopyToArray(TArray& DestArray, Integer LowElem, Integer HighElem, Integer DestElem) const;
  // Writes the elements LowElem .. HighElem into column DestCol from row DestRow on (AsColumn)
  // or into row DestRow from column DestCol on; DestCol and DestRow are pulled into the array,
  // which keeps its size: elements that would fall outside are dropped. Nothing for an empty
  // array. No event.
  void CopyToArray(T2DArray& DestArray, Integer LowElem, Integer HighElem, Integer DestCol,
                   Integer DestRow, Boolean AsColumn) const;

  // ---- binary stream ----
  // Writes, at the stream's position and without a header, lo and hi of the range (range
  // rule: (0, 0) is the whole vector) and then the elements lo .. hi. TVector writes each of
  // these values as a 10-byte extended value (80-bit, little-endian; a Double widens exactly),
  // TIntVector as a 4-byte little-endian integer: 20 + 10 n and 8 + 4 n bytes. A null
  // OutStream first gets a new TMemoryStream, which the caller owns. No event.
  void SaveToStream(TMemoryStream*& OutStream, Integer LowElem, Integer HighElem) const;
  // The same on an open file stream; a null OutStream writes nothing.
  void SaveToStream(TFileStream* OutStream, Integer LowElem, Integer HighElem) const;
  // Reads what SaveToStream writes, from the stream's position. False at once, without an
  // event, for a null stream, a stream that ends within lo or hi, bounds that are not Integers
  // (extended values are rounded to the nearest, halves to even), a range lo <= hi of which
  // the rest of the stream holds fewer values than it numbers, and, with AdjustVectorSize, a
  // range that cannot size the vector (lo < 1, lo > hi, a growth by more elements than the
  // range delivers, or storage that cannot be had). With
  // AdjustVectorSize, Resize(hi) runs (its events). When hi > NrOfElem no element is read and
  // the result is false; otherwise element i := value i through SetVal for i = lo .. hi
  // (values of numbers outside the vector are consumed and dropped) and the result is true;
  // the values are read before the vector or its size changes, so that a read that fails
  // (false, or the stream's read error) leaves it as it was, with no event.
  // OnChange at the end of every read that got past the bounds.
  Boolean LoadFromStream(TStream* InStream, Boolean AdjustVectorSize);

  // ---- text file ----
  // Reads a file as StoreOnFile writes it: the integers lo and hi, then numbers separated by
  // blanks, tabs, line ends or other control characters (codes 0 .. 32, the matrices' word
  // rule; the file read as Windows-1252 text); TVector also takes the words NAN, INF and -INF (and
  // nan, inf, -inf, Infinity in any case). With AdjustVectorSize, Resize(hi) first. When hi <=
  // NrOfElem, element i := the next number for i = lo .. hi through SetVal (TIntVector rounds
  // each number to the nearest Integer, halves to even) and the result is true. When hi >
  // NrOfElem nothing is read and the result is false. OnChange at the end. False without an
  // event, the vector as it was, when the file cannot be read, lo or hi is not an Integer, the
  // file ends before the element hi or holds a word that is not a number (for TIntVector also a
  // number beyond the Integer range) where an element is read, or, with AdjustVectorSize, the
  // file does not hold the numbers of a range 1 <= lo <= hi or the vector would grow by more
  // elements than the range delivers (so that a damaged file cannot size the vector).
  Boolean LoadFromFile(const String& FileName, Boolean AdjustVectorSize);

  // ---- ASC data file ----
  // Reads an ASC data file of one column (see ReadHeaderOfASC for the header): its title goes
  // to Comment, the vector is resized to the declared number of rows (Resize, its events) and
  // row i is stored with SetVal(i, value). A row holds the row attribute (a number) and the
  // quoted row name when the header flags them (both dropped), then one value word; the
  // column name, when flagged, is skipped. "NAN" (nan, NaN in any case) and "###" store 0; any
  // other word must be a number with a decimal point and an optional exponent (TIntVector rounds it
  // to the nearest Integer, halves to even, and refuses one beyond the Integer range). Result 0; -1
  // .. -4 the codes of ReadHeaderOfASC; -5 a row attribute is no number; -6 a value is missing or
  // no number; -7 the file declares more than one column (whatever else the header holds); -8 the
  // file does not exist. On every code but 0 the vector and Comment are unchanged, without an event
  // (the rows are read aside, so that a damaged header cannot claim storage either). No final
  // OnChange. A file that cannot be read raises EInOutError.
  Integer ImportASC(const String& FName, String& Comment);

  // ---- events ----
  TNotifyEvent OnChange;
  TNotifyEvent OnResize;
  TSortExchgEvent OnSortExchange;

 protected:
  // Calls OnSortExchange with the vector as Sender and the five values unchanged.
  void SortExchange(Byte ExchgWhat, Integer index1, Integer index2, Integer first, Integer last);
  // The elements LowElem .. HighElem (a range that MakeValidElemRange has checked).
  std::span<const T> Range(Integer LowElem, Integer HighElem) const;
  // A sorted copy of the range after the range rule (sorted with SortArray, progress steps).
  std::vector<T> SortedRange(Integer LowElem, Integer HighElem) const;
  // Element-wise x := Fn(x, y) after the size checks of Add and Subtract.
  template <class F>
  void CombineWith(const TVectorBase* OtherVec, F Fn);
  // Stores the values from element DestElem on through SetVal, then Changed.
  void StoreFrom(std::span<const T> Values, Int64 DestElem);
  // Whether a load may resize the vector to hi for the range lo .. hi with Available values at
  // hand: 1 <= lo <= hi, the range holds at most Available values, and the vector grows by at
  // most the values the range delivers (a damaged file must not size the vector).
  Boolean ResizeBacked(Integer lo, Integer hi, Int64 Available) const {
    const Int64 Count = Int64{hi} - lo + 1;
    return lo >= 1 && Count >= 1 && Count <= Available && hi <= Int64{FNElem} + Count;
  }
  // The stream form of SaveToStream on an existing stream.
  void WriteRange(TStream& OutStream, Integer LowElem, Integer HighElem) const;
  // Creates FileName and writes the line "lo hi" and then the elements lo .. hi, one per line
  // through WriteValue, lines ending with CR LF, replacing a previous file whole. False when
  // the file cannot be created or a write fails (the previous file stays as it was).
  Boolean StoreLines(const String& FileName, Integer lo, Integer hi,
                     const std::function<void(TextFile&, T)>& WriteValue) const;
  // Writes the whole vector as an ASC data file of one column, ValueText giving the text of
  // each element (see TVector::ExportAsASC).
  Integer WriteASC(const String& FName, const String& Comment,
                   const std::function<String(T)>& ValueText) const;
  // "Component "<name>": <Problem>" as EKYTVectorError.
  [[noreturn]] void RaiseError(StringView Problem) const;

  Integer FNElem = 1;
  Boolean FIsEmpty = true;
  std::vector<T> FVec;
};

extern template class TVectorBase<Double>;
extern template class TVectorBase<Integer>;

class TIntVector;

// The vector of Doubles: TVectorBase<Double> and the operations for real numbers.
class TVector : public TVectorBase<Double> {
 public:
  KYT_CLASSNAME(TVector)
  explicit TVector(TComponent* AOwner = nullptr);

  // ---- statistics of real numbers ----
  // Counts the elements FirstElem .. LastElem (not passed through the range rule: numbers
  // outside the vector count as 0.0) into nb = Round(|LastBin - FirstBin| / BinWidth) + 1 bins
  // of width BinWidth from FirstBin (bin b: FirstBin + b BinWidth <= x < FirstBin + (b + 1)
  // BinWidth). x < FirstBin counts as Underflow, x >= LastBin + BinWidth as Overflow; a value
  // between the end of the last bin and LastBin + BinWidth (when the span is not a whole
  // multiple of BinWidth) counts in the last bin; NaN counts nowhere. MaxCnt is the largest bin
  // count. False, and nothing touched, when nb is not 1 .. 500 (also for a BinWidth <= 0 or
  // NaN); Histo is reallocated only when its length differs.
  Boolean Histogram(Integer FirstElem, Integer LastElem, Double FirstBin, Double LastBin,
                    Double BinWidth, TIntArray& Histo, Integer& Underflow, Integer& Overflow,
                    Integer& MaxCnt) const;
  // The same into an integer vector: on success Histo gets the bins as its elements 1 .. nb
  // (NrOfElem := nb, then CopyFrom with its events); on failure, or for a null Histo, Histo is
  // not touched.
  Boolean Histogram(Integer FirstElem, Integer LastElem, Double FirstBin, Double LastBin,
                    Double BinWidth, TIntVector* Histo, Integer& Underflow, Integer& Overflow,
                    Integer& MaxCnt) const;

  // ---- in-place normalization (no event: the caller notifies when it needs to) ----
  // Subtracts the mean of the whole vector from every element; returns the mean.
  Double MeanCenter();
  // Mean and standard deviation of the whole vector (MeanVar, the root taken directly, so
  // finite where the variance overflows; fewer than 3 elements give stddev 1); when stddev > 0
  // and finite every element becomes (x - mean) / stddev.
  void Standardize(Double& mean, Double& stddev);
  // Median = Percentile(50), QuantDiff = |Median - Percentile(RefQuant)| (RefQuant in
  // percent); when QuantDiff > 0 every element becomes (x - Median) / QuantDiff.
  void QNormalize(Double RefQuant, Double& Median, Double& QuantDiff);

  // ---- computations ----
  // Area under the elements taken as samples y(i) at the positions 1 .. N, joined by straight
  // lines, between BoundLow and BoundHigh (each pulled into 1 .. N, the pair ordered; a NaN
  // bound gives NaN). imTrapezoidal is the exact area of the polygon; imSimpson applies
  // Simpson's rule (3 samples), the three-eighths rule (4), Boole's rule (5) or the extended
  // Simpson rule (6 and more) to the whole sample positions inside the interval and adds the
  // trapezoids of the fractional end pieces; imSimple is the mean of the inner samples times
  // the width. Any other Method gives 0.
  Double Integrate(Double BoundLow, Double BoundHigh, TIntegMethod Method) const;
  // Sum of Elem(i) * OtherVec.Elem(i - ElemShift) over the overlapping elements; 0 for a null
  // OtherVec or fewer than two overlapping elements.
  Double Correlate(const TVector* OtherVec, Integer ElemShift) const;
  // Scales the vector to Euclidean length value (OnChange); finite elements whose length lies
  // beyond the Double range are scaled as well. A zero vector, and one holding a NaN or an
  // infinity (its length NaN or infinite), stays unchanged and raises nothing. SetLeng is the
  // write side of the Leng property.
  void SetVecLeng(Double value);
  void SetLeng(Double value) { SetVecLeng(value); }

  // ---- text file ----
  // Writes "lo hi" and the elements lo .. hi one per line (CR LF): a reversed pair is put in
  // order, then the range rule applies. Precision 0 .. 20 gives that many decimals in fixed
  // notation; -1 and -2 exponent notation right-aligned in 13 and 26 characters ("d.dddE+dddd"
  // with 4 and 17 decimals); below -2 counts as 2, above 20 as 20. NaN and the infinities are
  // written NAN, INF and -INF, and a value whose form would round beyond the largest Double
  // (1.7977E+0308) in its shortest exact form, so that LoadFromFile reads every element back.
  // The file is replaced whole: false, and a previous file left as it was, when it cannot be
  // created or a write fails (a full disk).
  Boolean StoreOnFile(Integer FirstElem, Integer LastElem, Integer Precision,
                      const String& FileName) const;
  using TVectorBase<Double>::LoadFromFile;
  // AutoDetect false: LoadFromFile(FileName, AdjustVectorSize). Otherwise the file holds only
  // numbers: its lines that hold a decimal digit or a number (also nan, inf, -inf, Infinity in
  // any case) are counted, text from a word starting with '#' to the line end is a comment,
  // Resize(count) runs when AdjustVectorSize, and elements 1 .. NrOfElem take the words of
  // those lines in order (reading ends where the file does).
  // True and OnChange; false without an event, the vector as it was, when the file cannot be
  // read or a word of those lines (outside comments) is not a number.
  Boolean LoadFromFile(const String& FileName, Boolean AdjustVectorSize, Boolean AutoDetect);

  // ---- ASC data file ----
  // Writes the vector as an ASC data file (lines ending with CR LF): the title (Comment with
  // every line feed and CR replaced by a blank; when empty "Exported by KYT TVector component: "
  // and FName), "1<TAB>;nr. of columns", "<NrOfElem><TAB>;nr. of rows", "FALSE FALSE FALSE
  // FALSE<TAB>;row attributes, column names, row names, nominal variables", then one element
  // per line as strff(x, 12, Precision) (where that would not read back: a four-digit
  // exponent instead of asterisks, the shortest exact form beyond the Double range). 0; -1 when
  // the file cannot be written whole (a previous file stays as it was); -2 an element is NaN or
  // infinite, which the reader does not take back (nothing is written for either). A Comment
  // holding a character that the 8-bit file cannot hold raises EConvertError "title: the
  // character U+XXXX cannot be written in the code page Windows-1252" before the file is
  // touched. No event.
  Integer ExportAsASC(const String& FName, Integer Precision, const String& Comment) const;

  // ---- random fills (OnChange once, IsEmpty false) ----
  // RangeLow + (RangeHigh - RangeLow) * Random() per element, element 1 first.
  void FillRandomUniform(Double RangeLow, Double RangeHigh);
  // Mean + StdDev * GRandom() per element, element 1 first.
  void FillRandomGauss(Double Mean, Double StdDev);

 private:
  // Replaces every element x by (x - Center) / Scale.
  void Normalize(Double Center, Double Scale);
};

// The vector of 32-bit Integers: TVectorBase<Integer> with an integer histogram and its own
// correlation. It has no length setter, integration, normalization or random fills.
class TIntVector : public TVectorBase<Integer> {
 public:
  KYT_CLASSNAME(TIntVector)
  explicit TIntVector(TComponent* AOwner = nullptr);

  // The setter of NrOfElem (as SetVecSize of TVector).
  void SetIntVecSize(Integer value) { SetNrOfElem(value); }

  // Counts the elements FirstElem .. LastElem (not passed through the range rule: numbers
  // outside the vector count as 0) into nb = |LastBin - FirstBin| div BinWidth + 1 bins of
  // width BinWidth (taken as 1 when below 1) from FirstBin: x < FirstBin is Underflow,
  // x >= LastBin + BinWidth Overflow, otherwise bin (x - FirstBin) div BinWidth; a value beyond
  // the last bin (when the span is not a whole multiple of BinWidth) counts in the last bin.
  // MaxCnt is the largest bin count. Histo is reallocated only when its length differs. True.
  // EKYTVectorError "Component "<name>.Histogram": invalid number of bins" when nb is not
  // 1 .. 500 (nothing is touched then).
  Boolean Histogram(Integer FirstElem, Integer LastElem, Integer FirstBin, Integer LastBin,
                    Integer BinWidth, TIntArray& Histo, Integer& Underflow, Integer& Overflow,
                    Integer& MaxCnt) const;
  // The same into an integer vector (NrOfElem := nb, then CopyFrom with its events); a null
  // Histo only counts.
  Boolean Histogram(Integer FirstElem, Integer LastElem, Integer FirstBin, Integer LastBin,
                    Integer BinWidth, TIntVector* Histo, Integer& Underflow, Integer& Overflow,
                    Integer& MaxCnt) const;
  // Sum of Elem(i) * OtherVec.GetVal(i + ElemShift) over i = 1 .. NrOfElem (elements of
  // OtherVec outside it count as 0); 0 for a null OtherVec. Note the direction: a positive
  // shift pairs element i with element i + ElemShift of OtherVec, unlike TVector::Correlate.
  Integer Correlate(const TIntVector* OtherVec, Integer ElemShift) const;

  // Writes "lo hi" and the elements lo .. hi as decimal integers, one per line (CR LF). The
  // bounds are put in order, then FirstElem below 1 becomes 1 and LastElem above NrOfElem
  // becomes NrOfElem, and nothing else: (0, 0) writes "1 0" and no element. The file is
  // replaced whole: false, and a previous file left as it was, when it cannot be created or a
  // write fails (a full disk).
  Boolean StoreOnFile(Integer FirstElem, Integer LastElem, const String& FileName) const;

  // The ASC data file of TVector::ExportAsASC with the elements as decimal integers and the
  // default title "Exported by KYT TIntVector component: " and FName (EConvertError as there).
  Integer ExportAsASC(const String& FName, const String& Comment) const;

 private:
  friend class TVector;
  // NrOfElem := the number of bins, then the bins from element 1 on (CopyFrom).
  void StoreBins(const TIntArray& Bins);
};

}  // namespace kyt
