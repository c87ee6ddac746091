// TVectorBase: relations between vectors, element-wise arithmetic, fills and copies. Part of
// the one translation unit that instantiates the vector templates (vector_templates.cpp).

namespace kyt {

template <class T>
Double TVectorBase<T>::PearsonCorrCoeff(const TVectorBase* OtherVec) const {
  if (OtherVec == nullptr || OtherVec->FNElem != FNElem || FNElem < 2) return 0.0;
  return detail::PearsonOf([&](auto&& Fn) {
    for (std::size_t i = 0; i < FVec.size(); ++i)
      Fn(static_cast<Double>(FVec[i]), static_cast<Double>(OtherVec->FVec[i]));
  });
}

template <class T>
T TVectorBase<T>::DotProduct(const TVectorBase* OtherVec) const {
  if (OtherVec == nullptr) return T{};
  if (OtherVec->FNElem != FNElem) RaiseError(u"vectors have different dimensions");
  T s{};
  for (std::size_t i = 0; i < FVec.size(); ++i)
    s = detail::CellAdd(s, detail::CellMul(FVec[i], OtherVec->FVec[i]));
  if constexpr (std::is_floating_point_v<T>) {
    // Products beyond the Double range of both signs give NaN: formed again in units.
    s = detail::RescueProductSum(s, [&](auto&& Fn) {
      for (std::size_t i = 0; i < FVec.size(); ++i) Fn(FVec[i], OtherVec->FVec[i]);
    });
  }
  return s;
}

template <class T>
Double TVectorBase<T>::EuclideanDistance(const TVectorBase* OtherVec) const {
  if (OtherVec == nullptr) return 0.0;
  if (OtherVec->FNElem != FNElem)
    throw EKYTVectorError(u"EuclideanDistance: dimensions of vectors do not match");
  // In units of a power of two where the squares of tiny or huge differences would under- or
  // overflow.
  return detail::EuclideanNorm([&](auto&& Take) {
    for (std::size_t i = 0; i < FVec.size(); ++i)
      Take(static_cast<Double>(FVec[i]) - static_cast<Double>(OtherVec->FVec[i]));
  });
}

template <class T>
template <class F>
void TVectorBase<T>::CombineWith(const TVectorBase* OtherVec, F Fn) {
  if (OtherVec == nullptr) return;
  if (OtherVec->FNElem != FNElem) RaiseError(u"vectors have different dimensions");
  for (std::size_t i = 0; i < FVec.size(); ++i) FVec[i] = Fn(FVec[i], OtherVec->FVec[i]);
  Changed();
}

template <class T>
void TVectorBase<T>::Add(const TVectorBase* OtherVec) {
  CombineWith(OtherVec, [](T x, T y) { return detail::CellAdd(x, y); });
}

template <class T>
void TVectorBase<T>::Subtract(const TVectorBase* OtherVec) {
  CombineWith(OtherVec, [](T x, T y) { return detail::CellSub(x, y); });
}

template <class T>
void TVectorBase<T>::SMult(T scalar) {
  for (T& x : FVec) x = detail::CellMul(x, scalar);
  Changed();
}

template <class T>
void TVectorBase<T>::AbsVal() {
  for (T& x : FVec) {
    if constexpr (std::is_integral_v<T>) {
      if (x < 0) x = detail::CellSub(T{}, x);  // -2147483648 stays as it is
    } else {
      x = std::fabs(x);
    }
  }
  Changed();
}

template <class T>
Double TVectorBase<T>::CalcVecLeng() const {
  return detail::EuclideanNorm([&](auto&& Take) {
    for (const T x : FVec) Take(static_cast<Double>(x));
  });
}

template <class T>
void TVectorBase<T>::Fill(T value) {
  std::fill(FVec.begin(), FVec.end(), value);
  FIsEmpty = false;
  Changed();
}

template <class T>
void TVectorBase<T>::FillSerial(T Offset, T Diff) {
  T v = Offset;
  for (T& x : FVec) {
    x = v;
    v = detail::CellAdd(v, Diff);
  }
  FIsEmpty = false;
  Changed();
}

template <class T>
void TVectorBase<T>::Clear() {
  std::fill(FVec.begin(), FVec.end(), T{});
  FIsEmpty = true;
  Changed();
}

namespace detail {

// Source range of a CopyFrom: (0, 0) is the whole source (First .. Last); otherwise both bounds
// must lie in First .. Last (else -2) and DestElem in 1 .. NrOfElem (else -3, which wins). A
// reversed pair is exchanged.
inline Integer CheckCopyRange(Integer& Lo, Integer& Hi, Integer First, Integer Last,
                              Integer DestElem, Integer NrOfElem) {
  if (Lo == 0 && Hi == 0) {
    Lo = First;
    Hi = Last;
    return 0;
  }
  Integer Status = 0;
  if (Lo < First || Lo > Last || Hi < First || Hi > Last) Status = -2;
  if (DestElem < 1 || DestElem > NrOfElem) Status = -3;
  if (Lo > Hi) std::swap(Lo, Hi);
  return Status;
}

// Pulls x into Lo .. Hi (Lo <= Hi).
inline Integer PullInto(Integer x, Integer Lo, Integer Hi) {
  return x < Lo ? Lo : (x > Hi ? Hi : x);
}

}  // namespace detail

template <class T>
Integer TVectorBase<T>::CopyFrom(const TVectorBase* Src, Integer SrcElemLo, Integer SrcElemHi,
                                 Integer DestElem) {
  if (Src == nullptr) return -1;
  const Integer Status =
      detail::CheckCopyRange(SrcElemLo, SrcElemHi, 1, Src->FNElem, DestElem, FNElem);
  if (Status != 0) return Status;
  const std::span<const T> x = Src->Range(SrcElemLo, SrcElemHi);
  StoreFrom(std::vector<T>(x.begin(), x.end()), DestElem);
  return 0;
}

template <class T>
Integer TVectorBase<T>::CopyFrom(const TArray& Src, Integer SrcElemLo, Integer SrcElemHi,
                                 Integer DestElem) {
  if (Src.empty()) return -1;
  const Integer Last = detail::SaturatedInteger(static_cast<Int64>(Src.size()) - 1);
  const Integer Status = detail::CheckCopyRange(SrcElemLo, SrcElemHi, 0, Last, DestElem, FNElem);
  if (Status != 0) return Status;
  const auto x = std::span<const T>(Src).subspan(
      static_cast<std::size_t>(SrcElemLo), static_cast<std::size_t>(SrcElemHi - SrcElemLo) + 1);
  StoreFrom(std::vector<T>(x.begin(), x.end()), DestElem);
  return 0;
}

template <class T>
void TVectorBase<T>::CopyFrom2DArrayColumn(const T2DArray& SrcArray, Integer Col, Integer FirstRow,
                                           Integer LastRow, Integer DestElem) {
  if (SrcArray.empty() || SrcArray[0].empty()) return;
  Col = detail::PullInto(Col, 0, detail::SaturatedInteger(Int64(SrcArray.size()) - 1));
  const Integer LastIx = detail::SaturatedInteger(Int64(SrcArray[0].size()) - 1);
  FirstRow = detail::PullInto(FirstRow, 0, LastIx);
  LastRow = detail::PullInto(LastRow, 0, LastIx);
  if (FirstRow > LastRow) std::swap(FirstRow, LastRow);
  const TArray& Column = SrcArray[static_cast<std::size_t>(Col)];
  if (static_cast<Int64>(Column.size()) <= LastRow) return;  // a ragged array
  if (Int64{DestElem} + LastRow - FirstRow < 1 || DestElem > FNElem) return;
  StoreFrom(std::span<const T>(Column).subspan(static_cast<std::size_t>(FirstRow),
                                               static_cast<std::size_t>(LastRow - FirstRow) + 1),
            DestElem);
}

template <class T>
void TVectorBase<T>::CopyFrom2DArrayRow(const T2DArray& SrcArray, Integer Row, Integer FirstCol,
                                        Integer LastCol, Integer DestElem) {
  if (SrcArray.empty() || SrcArray[0].empty()) return;
  Row = detail::PullInto(Row, 0, detail::SaturatedInteger(Int64(SrcArray[0].size()) - 1));
  const Integer LastIx = detail::SaturatedInteger(Int64(SrcArray.size()) - 1);
  FirstCol = detail::PullInto(FirstCol, 0, LastIx);
  LastCol = detail::PullInto(LastCol, 0, LastIx);
  if (FirstCol > LastCol) std::swap(FirstCol, LastCol);
  if (Int64{DestElem} + LastCol - FirstCol < 1 || DestElem > FNElem) return;
  std::vector<T> Values;
  for (Integer c = FirstCol; c <= LastCol; ++c) {
    const TArray& Column = SrcArray[static_cast<std::size_t>(c)];
    if (static_cast<Int64>(Column.size()) <= Row) return;  // a ragged array
    Values.push_back(Column[static_cast<std::size_t>(Row)]);
  }
  StoreFrom(Values, DestElem);
}

template <class T>
void TVectorBase<T>::CopyToArray(TArray& DestArray, Integer LowElem, Integer HighElem,
                                 Integer DestElem) const {
  MakeValidElemRange(LowElem, HighElem);
  if (DestElem < 0) DestElem = 0;
  const std::span<const T> x = Range(LowElem, HighElem);
  DestArray.resize(static_cast<std::size_t>(DestElem) + x.size(), T{});
  std::copy(x.begin(), x.end(), DestArray.begin() + DestElem);
}

template <class T>
void TVectorBase<T>::CopyToArray(T2DArray& DestArray, Integer LowElem, Integer HighElem,
                                 Integer DestCol, Integer DestRow, Boolean AsColumn) const {
  if (DestArray.empty() || DestArray[0].empty()) return;
  MakeValidElemRange(LowElem, HighElem);
  const Int64 NCols = static_cast<Int64>(DestArray.size());
  const Int64 NRows = static_cast<Int64>(DestArray[0].size());
  Int64 c = detail::PullInto(DestCol, 0, detail::SaturatedInteger(NCols - 1));
  Int64 r = detail::PullInto(DestRow, 0, detail::SaturatedInteger(NRows - 1));
  for (const T v : Range(LowElem, HighElem)) {
    if (c >= NCols || r >= NRows) break;
    TArray& Column = DestArray[static_cast<std::size_t>(c)];
    // A column of a ragged array shorter than the first one takes nothing beyond its end.
    if (r < static_cast<Int64>(Column.size())) Column[static_cast<std::size_t>(r)] = v;
    (AsColumn ? r : c) += 1;
  }
}

}  // namespace kyt
