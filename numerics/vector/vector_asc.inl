// TVectorBase: the ASC data file, written and read as a file of one column through the ASC
// routines that the matrices use. Part of the one translation unit that instantiates the
// vector templates (vector_templates.cpp).

namespace kyt {

template <class T>
Integer TVectorBase<T>::WriteASC(const String& FName, const String& Comment,
                                 const std::function<String(T)>& ValueText) const {
  return detail::WriteMatrixASC(FName, ClassName(), Comment, 1, FNElem, nullptr,
                                [&](Integer, Integer r) { return ValueText(GetVal(r)); });
}

template <class T>
Integer TVectorBase<T>::ImportASC(const String& FName, String& Comment) {
  detail::TASCHeader Header;
  Integer Result = detail::ReadASCHeader(FName, Header);
  if (Result == -8) return Result;
  if (Header.NC > 1) return -7;
  if (Result != 0) return Result;
  // The rows are read aside; a file that fails in a row leaves the vector as it was, a whole one
  // is stored as a reader storing each row at once would: the declared size, a SetVal per row.
  std::vector<T> Values;
  TStr2DArray Names;
  Result = detail::ReadASCData(FName, Header, Names, [&](std::string_view Word) {
    T x{};
    if (!detail::ParseElement(Word, x)) return false;
    Values.push_back(x);
    return true;
  });
  if (Result != 0) return Result;  // Comment too stays as it was
  Comment = Header.Title;
  Resize(Header.NR);
  for (std::size_t i = 0; i < Values.size(); ++i) SetVal(static_cast<Integer>(i + 1), Values[i]);
  return 0;
}

}  // namespace kyt
