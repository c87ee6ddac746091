// TVectorBase: construction, size, element access, range rule, notification, copying and the
// fingerprint. Part of the one translation unit that instantiates the vector templates
// (vector_templates.cpp).

namespace kyt {

template <class T>
TVectorBase<T>::TVectorBase(TComponent* AOwner) : TComponent(AOwner) {
  try {
    FVec.assign(1, T{});
  } catch (const std::bad_alloc&) {
    throw EKYTVectorError(detail::HeapMessage(*this));
  }
}

template <class T>
void TVectorBase<T>::SetNrOfElem(Integer value) {
  if (value >= 1 && value != FNElem) Resize(value);
}

template <class T>
Boolean TVectorBase<T>::Resize(Integer NE) {
  if (NE == FNElem) return true;
  if (NE < 1) return false;
  try {
    FVec.resize(static_cast<std::size_t>(NE), T{});
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory");  // std::vector::resize leaves FVec as it was
  } catch (const std::length_error&) {
    throw EOutOfMemory("Out of memory");
  }
  FNElem = NE;
  Changed();
  Resized();
  return true;
}

template <class T>
Integer TVectorBase<T>::MakeValidElemRange(Integer& LowElem, Integer& HighElem) const {
  return detail::MakeValidRange(LowElem, HighElem, FNElem, false);
}

template <class T>
void TVectorBase<T>::SortExchange(Byte ExchgWhat, Integer index1, Integer index2, Integer first,
                                  Integer last) {
  if (OnSortExchange) OnSortExchange(this, ExchgWhat, index1, index2, first, last);
}

template <class T>
void TVectorBase<T>::RaiseError(StringView Problem) const {
  throw EKYTVectorError(detail::ComponentMessage(*this, Problem));
}

template <class T>
void TVectorBase<T>::Assign(TPersistent* Source) {
  auto* Src = dynamic_cast<TVectorBase*>(Source);
  if (Src == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  if (Src == this) return;
  FVec = Src->FVec;  // copied first: an allocation failure leaves this vector as it was
  FNElem = Src->FNElem;
  FIsEmpty = Src->FIsEmpty;
  OnChange = Src->OnChange;
  OnResize = Src->OnResize;
  OnSortExchange = Src->OnSortExchange;
}

template <class T>
void TVectorBase<T>::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TVectorBase, TComponent>(this, Dest);
}

template <class T>
void TVectorBase<T>::Clone(const TVectorBase* VecSource) {
  if (VecSource == nullptr) return;
  // A copy of the values, so that cloning a vector into itself reads what it wrote.
  const std::vector<T> Values = VecSource->FVec;
  Resize(VecSource->FNElem);
  StoreFrom(Values, 1);
}

template <class T>
void TVectorBase<T>::StoreFrom(std::span<const T> Values, Int64 DestElem) {
  for (std::size_t i = 0; i < Values.size(); ++i) {
    const Int64 Target = DestElem + static_cast<Int64>(i);
    if (Target >= 1 && Target <= FNElem) SetVal(static_cast<Integer>(Target), Values[i]);
  }
  Changed();
}

template <class T>
String TVectorBase<T>::CRCofData() const {
  detail::TByteLaneCRC<T> Crc;
  for (const T x : FVec) Crc.Add(x);
  return Crc.Text();
}

template <class T>
std::span<const T> TVectorBase<T>::Range(Integer LowElem, Integer HighElem) const {
  return std::span<const T>(FVec).subspan(static_cast<std::size_t>(LowElem - 1),
                                          static_cast<std::size_t>(HighElem - LowElem + 1));
}

}  // namespace kyt
