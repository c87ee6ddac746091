// TVectorBase: summaries of a range, search and reordering. Part of the one translation unit
// that instantiates the vector templates (vector_templates.cpp).

namespace kyt {

namespace detail {

// Mean of the values (a plain left-to-right sum divided by n) and the sums of the deviations
// from it: D[1] = sum d, D[2] = sum d^2, D[3] = sum d^3, D[4] = sum d^4 (up to MaxPower).
struct TCentralSums {
  Double n = 0.0;
  Double Mean = 0.0;
  std::array<Double, 5> D{};
  // The corrected two-pass sum of squares sum d^2 - (sum d)^2 / n: the second term removes
  // the rounding error of the mean (it is 0 for an exact mean).
  Double SquaresAboutMean() const { return D[2] - D[1] * D[1] / n; }
};

template <class T>
TCentralSums CentralSums(std::span<const T> x, int MaxPower) {
  TCentralSums s;
  s.n = static_cast<Double>(x.size());
  Double Sum = 0.0;
  for (const T v : x) Sum += static_cast<Double>(v);
  s.Mean = Sum / s.n;
  for (const T v : x) {
    const Double d = static_cast<Double>(v) - s.Mean;
    Double p = d;
    for (int k = 1; k <= MaxPower; ++k, p *= d) s.D[static_cast<std::size_t>(k)] += p;
  }
  return s;
}

// The value at fraction f between a and b.
inline Double Interpolate(Double a, Double b, Double f) {
  return a + f * (b - a);
}

}  // namespace detail

template <class T>
std::vector<T> TVectorBase<T>::SortedRange(Integer LowElem, Integer HighElem) const {
  MakeValidElemRange(LowElem, HighElem);
  const std::span<const T> x = Range(LowElem, HighElem);
  std::vector<T> s(x.begin(), x.end());
  SortArray(std::span<T>(s), true);
  return s;
}

template <class T>
void TVectorBase<T>::MinMax(Integer LowElem, Integer HighElem, T& Minimum, T& Maximum) const {
  Integer MinIx = 0;
  Integer MaxIx = 0;
  MinMax(LowElem, HighElem, Minimum, Maximum, MinIx, MaxIx);
}

template <class T>
void TVectorBase<T>::MinMax(Integer LowElem, Integer HighElem, T& Minimum, T& Maximum,
                            Integer& MinIx, Integer& MaxIx) const {
  MakeValidElemRange(LowElem, HighElem);
  // The search starts from the first element of the range, not from a large constant, so
  // that values of any magnitude (infinities included) are found.
  T Lo = FVec[static_cast<std::size_t>(LowElem - 1)];
  T Hi = Lo;
  Integer LoIx = LowElem;
  Integer HiIx = LowElem;
  for (Integer i = LowElem + 1; i <= HighElem; ++i) {
    const T x = FVec[static_cast<std::size_t>(i - 1)];
    if (x < Lo) {
      Lo = x;
      LoIx = i;
    }
    if (x > Hi) {
      Hi = x;
      HiIx = i;
    }
  }
  Minimum = Lo;
  Maximum = Hi;
  MinIx = LoIx;
  MaxIx = HiIx;
}

template <class T>
T TVectorBase<T>::Sum(Integer LowElem, Integer HighElem) const {
  MakeValidElemRange(LowElem, HighElem);
  T s{};
  for (const T x : Range(LowElem, HighElem)) s = detail::CellAdd(s, x);
  return s;
}

template <class T>
void TVectorBase<T>::MeanVar(Integer LowElem, Integer HighElem, Double& Mean,
                             Double& Variance) const {
  MakeValidElemRange(LowElem, HighElem);
  const std::span<const T> x = Range(LowElem, HighElem);
  const detail::TCentralSums s = detail::CentralSums(x, x.size() < 3 ? 0 : 2);
  Mean = s.Mean;
  if (x.size() < 3) {
    Variance = 1.0;
  } else {
    const Double v = s.SquaresAboutMean() / (s.n - 1.0);
    Variance = v < 0.0 ? 0.0 : v;
  }
}

template <class T>
Double TVectorBase<T>::GeometricMean(Integer LowElem, Integer HighElem) const {
  MakeValidElemRange(LowElem, HighElem);
  const std::span<const T> x = Range(LowElem, HighElem);
  bool ZeroSeen = false;
  Double LogSum = 0.0;
  for (const T v : x) {
    if (v < 0) RaiseError(u"negative argument passed to GeometricMean");
    if (v == 0) {
      ZeroSeen = true;
    } else {
      LogSum += std::log(static_cast<Double>(v));
    }
  }
  return ZeroSeen ? 0.0 : std::exp(LogSum / static_cast<Double>(x.size()));
}

template <class T>
Double TVectorBase<T>::HarmonicMean(Integer LowElem, Integer HighElem) const {
  MakeValidElemRange(LowElem, HighElem);
  const std::span<const T> x = Range(LowElem, HighElem);
  Double Reciprocals = 0.0;
  for (const T v : x) {
    if (v <= 0) RaiseError(u"negative or zero argument passed to HarmonicMean");
    Reciprocals += 1.0 / static_cast<Double>(v);
  }
  return static_cast<Double>(x.size()) / Reciprocals;
}

namespace detail {

// Moment skewness and excess kurtosis of x (central moments over n, scaled by the sample
// standard deviation). Both 0 below 4 values; with a standard deviation of 0 they are the sums
// of the cubed and fourth-power deviations (0 for equal values) and the result is false.
template <class T>
bool MomentSkewKurt(std::span<const T> x, Double& Skewness, Double& Kurtosis) {
  Skewness = 0.0;
  Kurtosis = 0.0;
  if (x.size() < 4) return false;
  const TCentralSums s = CentralSums(x, 4);
  const Double sd = std::sqrt(s.SquaresAboutMean() / (s.n - 1.0));
  if (sd == 0.0) {
    Skewness = s.D[3];
    Kurtosis = s.D[4];
    return false;
  }
  Skewness = s.D[3] / s.n / (sd * sd * sd);
  Kurtosis = s.D[4] / s.n / (sd * sd * sd * sd) - 3.0;
  return true;
}

}  // namespace detail

template <class T>
void TVectorBase<T>::SkewKurt(Integer LowElem, Integer HighElem, Double& Skewness,
                              Double& Kurtosis) const {
  MakeValidElemRange(LowElem, HighElem);
  detail::MomentSkewKurt(Range(LowElem, HighElem), Skewness, Kurtosis);
}

template <class T>
void TVectorBase<T>::SkewKurtSample(Integer LowElem, Integer HighElem, Double& Skewness,
                                    Double& Kurtosis) const {
  MakeValidElemRange(LowElem, HighElem);
  Double G = 0.0;
  Double K = 0.0;
  Skewness = 0.0;
  Kurtosis = 0.0;
  // Without spread there is no shape to adjust: the adjustment of a kurtosis of 0 would
  // report a value that depends on n only.
  if (!detail::MomentSkewKurt(Range(LowElem, HighElem), G, K)) return;
  const Double n = HighElem - LowElem + 1;
  Kurtosis = (K + 3.0) * n * n * (n + 1.0) / ((n - 1.0) * (n - 2.0) * (n - 3.0)) -
             3.0 * (n - 1.0) * (n - 1.0) / ((n - 2.0) * (n - 3.0));
  Skewness = G * n * n / ((n - 1.0) * (n - 2.0));
}

template <class T>
T TVectorBase<T>::Mode(Integer LowElem, Integer HighElem) const {
  const std::vector<T> s = SortedRange(LowElem, HighElem);
  T Best = s[0];
  std::size_t BestRun = 1;
  std::size_t Run = 1;
  for (std::size_t i = 1; i < s.size(); ++i) {
    Run = s[i] == s[i - 1] ? Run + 1 : 1;
    if (Run > BestRun) {
      BestRun = Run;
      Best = s[i];
    }
  }
  return Best;
}

template <class T>
Boolean TVectorBase<T>::Quartiles(Integer LowElem, Integer HighElem, Double& Q1, Double& Q2,
                                  Double& Q3) const {
  const std::vector<T> s = SortedRange(LowElem, HighElem);
  const Int64 n = static_cast<Int64>(s.size());
  // x(k), 1-based.
  auto x = [&](Int64 k) { return static_cast<Double>(s[static_cast<std::size_t>(k - 1)]); };
  auto Quartile = [&](Double p) {
    if (n < 2) return x(1);
    const Double h = static_cast<Double>(n + 1) * p;
    const Int64 k = Trunc(h);
    if (k == 0) return x(1);
    // k >= n (only for n <= 3) takes the largest value: an upper quartile never lies below the
    // median.
    if (k >= n) return x(n);
    return detail::Interpolate(x(k), x(k + 1), h - static_cast<Double>(k));
  };
  Q1 = Quartile(0.25);
  Q2 = Quartile(0.5);
  Q3 = Quartile(0.75);
  return true;
}

template <class T>
Double TVectorBase<T>::Percentile(Double prob, Integer LowElem, Integer HighElem) const {
  if (std::isnan(prob)) return std::numeric_limits<Double>::quiet_NaN();
  prob = std::clamp(prob, 0.0, 100.0);
  const std::vector<T> s = SortedRange(LowElem, HighElem);
  const Int64 n = static_cast<Int64>(s.size());
  auto x = [&](Int64 k) { return static_cast<Double>(s[static_cast<std::size_t>(k - 1)]); };
  if (n == 1 || prob == 100.0) return x(n);
  const Double h = static_cast<Double>(n - 1) * prob / 100.0;
  const Int64 k = Trunc(h);
  // h < n - 1 for prob < 100; the test keeps x(k + 2) inside the range whatever the rounding.
  if (k + 1 >= n) return x(n);
  return detail::Interpolate(x(k + 1), x(k + 2), h - static_cast<Double>(k));
}

template <class T>
Boolean TVectorBase<T>::IsDichotomous(T& v1, T& v2) const {
  v1 = T{};
  v2 = T{};
  if (FNElem < 2) return false;
  v1 = FVec[0];
  v2 = v1;
  for (const T x : FVec) {
    if (x != v1) {
      v2 = x;
      break;
    }
  }
  for (const T x : FVec)
    if (x != v1 && x != v2) return false;
  return true;
}

template <class T>
Integer TVectorBase<T>::Find(Integer LowElem, Integer HighElem, T value) const {
  MakeValidElemRange(LowElem, HighElem);
  // Distances as Double for real numbers and as Int64 for integers (no overflow); the search
  // starts from infinity, so that any finite distance is found.
  using TDist = std::conditional_t<std::is_integral_v<T>, Int64, Double>;
  TDist Best = std::is_integral_v<T> ? std::numeric_limits<TDist>::max()
                                     : std::numeric_limits<TDist>::infinity();
  Integer Result = 0;
  for (Integer i = LowElem; i <= HighElem; ++i) {
    const TDist d = std::abs(static_cast<TDist>(FVec[static_cast<std::size_t>(i - 1)]) -
                             static_cast<TDist>(value));
    if (d < Best) {
      Best = d;
      Result = i;
    }
  }
  return Result;
}

template <class T>
Integer TVectorBase<T>::FindExact(Integer LowElem, Integer HighElem, T value) const {
  MakeValidElemRange(LowElem, HighElem);
  for (Integer i = LowElem; i <= HighElem; ++i)
    if (FVec[static_cast<std::size_t>(i - 1)] == value) return i;
  return 0;
}

template <class T>
Integer TVectorBase<T>::FindInSortedVector(Boolean Ascending, T Value) const {
  Integer lo = 1;
  Integer hi = FNElem;
  while (hi - lo >= 2) {
    const Integer mid = lo + (hi - lo) / 2;
    const T m = GetVal(mid);
    if (m == Value) return mid;
    if ((m > Value) == Ascending) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  using TDist = std::conditional_t<std::is_integral_v<T>, Int64, Double>;
  const TDist dHi = std::abs(static_cast<TDist>(GetVal(hi)) - static_cast<TDist>(Value));
  const TDist dLo = std::abs(static_cast<TDist>(GetVal(lo)) - static_cast<TDist>(Value));
  return dHi > dLo ? lo : hi;
}

template <class T>
void TVectorBase<T>::SortElems(Boolean Ascending, Integer RangeFirst, Integer RangeLast) {
  MakeValidElemRange(RangeFirst, RangeLast);
  if (RangeLast - RangeFirst < 1) return;
  auto At = [&](Integer i) -> T& { return FVec[static_cast<std::size_t>(i - 1)]; };
  Integer Gap = RangeLast - RangeFirst;
  bool Exchanged = true;
  while (Gap > 1 || Exchanged) {
    Gap = std::max<Integer>(1, static_cast<Integer>(Trunc(Gap / 1.3)));
    Exchanged = false;
    for (Integer i = RangeFirst; i + Gap <= RangeLast; ++i) {
      const bool OutOfOrder = Ascending ? At(i) > At(i + Gap) : At(i + Gap) > At(i);
      if (OutOfOrder) {
        std::swap(At(i), At(i + Gap));
        Exchanged = true;
        SortExchange(0, i, i + Gap, 0, 0);
      }
    }
  }
  Changed();
}

template <class T>
void TVectorBase<T>::Mirror() {
  std::reverse(FVec.begin(), FVec.end());
  Changed();
}

template <class T>
void TVectorBase<T>::ShuffleElems() {
  Randomize();
  for (Integer k = 0; k < FNElem; ++k) {
    const Integer i = Random(FNElem);
    const Integer j = Random(FNElem);
    std::swap(FVec[static_cast<std::size_t>(i)], FVec[static_cast<std::size_t>(j)]);
  }
}

}  // namespace kyt
