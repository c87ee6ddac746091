// TVectorBase: summaries of a range, search and reordering. Part of the one translation unit
// that instantiates the vector templates (vector_templates.cpp).

namespace kyt {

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
  // The search starts from the first number of the range, not from a large constant, so
  // that values of any magnitude (infinities included) are found; NaN elements are passed
  // over wherever they stand (a range of NaNs only gives NaN at its first element).
  Integer Start = LowElem;
  if constexpr (std::is_floating_point_v<T>) {
    while (Start < HighElem && std::isnan(FVec[static_cast<std::size_t>(Start - 1)])) ++Start;
    if (std::isnan(FVec[static_cast<std::size_t>(Start - 1)])) Start = LowElem;
  }
  T Lo = FVec[static_cast<std::size_t>(Start - 1)];
  T Hi = Lo;
  Integer LoIx = Start;
  Integer HiIx = Start;
  for (Integer i = Start + 1; i <= HighElem; ++i) {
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
  detail::MeanVarOf(detail::Values(Range(LowElem, HighElem)), Mean, Variance);
}

template <class T>
Double TVectorBase<T>::GeometricMean(Integer LowElem, Integer HighElem) const {
  MakeValidElemRange(LowElem, HighElem);
  return detail::GeometricMeanOf(detail::Values(Range(LowElem, HighElem)), [this] {
    RaiseError(u"negative argument passed to GeometricMean");
  });
}

template <class T>
Double TVectorBase<T>::HarmonicMean(Integer LowElem, Integer HighElem) const {
  MakeValidElemRange(LowElem, HighElem);
  return detail::HarmonicMeanOf(detail::Values(Range(LowElem, HighElem)), [this] {
    RaiseError(u"negative or zero argument passed to HarmonicMean");
  });
}

// Moment skewness and excess kurtosis (central moments over n, scaled by the sample standard
// deviation): both 0 below 4 values; with a standard deviation of 0 the sums of the cubed and
// fourth-power deviations (0 for equal values).
template <class T>
void TVectorBase<T>::SkewKurt(Integer LowElem, Integer HighElem, Double& Skewness,
                              Double& Kurtosis) const {
  MakeValidElemRange(LowElem, HighElem);
  Skewness = 0.0;
  Kurtosis = 0.0;
  if (HighElem - LowElem + 1 < 4) return;
  Double n = 0.0;
  detail::SkewKurtOf(detail::Values(Range(LowElem, HighElem)), Skewness, Kurtosis, n);
}

template <class T>
void TVectorBase<T>::SkewKurtSample(Integer LowElem, Integer HighElem, Double& Skewness,
                                    Double& Kurtosis) const {
  MakeValidElemRange(LowElem, HighElem);
  detail::SampleSkewKurtOf(detail::Values(Range(LowElem, HighElem)), Skewness, Kurtosis);
}

template <class T>
T TVectorBase<T>::Mode(Integer LowElem, Integer HighElem) const {
  const std::vector<T> s = SortedRange(LowElem, HighElem);
  if (detail::HoldsNaN(std::span<const T>(s))) return std::numeric_limits<T>::quiet_NaN();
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
  detail::QuartilesOfSorted(std::span<const T>(s), Q1, Q2, Q3);
  return true;
}

template <class T>
Double TVectorBase<T>::Percentile(Double prob, Integer LowElem, Integer HighElem) const {
  if (std::isnan(prob)) return std::numeric_limits<Double>::quiet_NaN();
  prob = std::clamp(prob, 0.0, 100.0);
  const std::vector<T> s = SortedRange(LowElem, HighElem);
  if (detail::HoldsNaN(std::span<const T>(s))) return std::numeric_limits<Double>::quiet_NaN();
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
  return detail::FindInSorted(
      FNElem, [this](Integer i) { return GetVal(i); }, Ascending, Value);
}

template <class T>
void TVectorBase<T>::SortElems(Boolean Ascending, Integer RangeFirst, Integer RangeLast) {
  MakeValidElemRange(RangeFirst, RangeLast);
  if (RangeLast - RangeFirst < 1) return;
  auto At = [&](Integer i) -> T& { return FVec[static_cast<std::size_t>(i - 1)]; };
  detail::CombSort(
      RangeFirst, RangeLast, Ascending, [&](Integer i) { return At(i); },
      [&](Integer i, Integer j) {
        std::swap(At(i), At(j));
        SortExchange(0, i, j, 0, 0);
      });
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
