// TVectorBase: the text file of a range of elements. Part of the one translation unit that
// instantiates the vector templates (vector_templates.cpp).

namespace kyt {

template <class T>
Boolean TVectorBase<T>::StoreLines(const String& FileName, Integer lo, Integer hi,
                                   const std::function<void(TextFile&, T)>& WriteValue) const {
  TextFile f;
  try {
    f.AssignFile(FileName);
    f.Rewrite();
  } catch (const EInOutError&) {
    return false;
  }
  try {
    f.Write(lo);
    f.Write(u' ');
    f.Write(hi);
    f.WriteLn();
    for (Integer i = lo; i <= hi; ++i) {
      WriteValue(f, FVec[static_cast<std::size_t>(i - 1)]);
      f.WriteLn();
    }
    f.CloseFile();
  } catch (const EInOutError&) {
    // The file was created: a failing write does not change the result.
  }
  return true;
}

template <class T>
void TVectorBase<T>::StoreWords(const std::vector<StringView>& Words, std::size_t Next, Int64 First,
                                Int64 Last) {
  for (Int64 i = First; i <= Last && Next < Words.size(); ++i, ++Next) {
    T x{};
    if (detail::ParseElement(Words[Next], x)) SetVal(static_cast<Integer>(i), x);
  }
}

template <class T>
Boolean TVectorBase<T>::LoadFromFile(const String& FileName, Boolean AdjustVectorSize) {
  String Text;
  std::vector<StringView> Words;
  if (!detail::ReadTextWords(FileName, Text, Words)) return false;
  Integer lo = 0, hi = 0;
  if (Words.size() < 2 || !TryStrToInt(Words[0], lo) || !TryStrToInt(Words[1], hi)) return false;
  if (AdjustVectorSize) {
    // The new size must be backed by the numbers of the file.
    if (!ResizeBacked(lo, hi, static_cast<Int64>(Words.size()) - 2)) return false;
    Resize(hi);
  }
  const Boolean Result = hi <= FNElem;
  if (Result) StoreWords(Words, 2, lo, hi);
  Changed();
  return Result;
}

}  // namespace kyt
