// TVectorBase: the text file of a range of elements. Part of the one translation unit that
// instantiates the vector templates (vector_templates.cpp).

namespace kyt {

template <class T>
Boolean TVectorBase<T>::StoreLines(const String& FileName, Integer lo, Integer hi,
                                   const std::function<void(TextFile&, T)>& WriteValue) const {
  try {
    TextFile f;
    f.AssignFile(FileName);
    f.Rewrite();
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
    return false;  // the file's new text is dropped; a previous file stays as it was
  }
  return true;
}

template <class T>
Boolean TVectorBase<T>::LoadFromFile(const String& FileName, Boolean AdjustVectorSize) {
  // The file is read to its end before anything changes: the words after lo and hi are
  // counted, and the numbers of those that can land are kept aside.
  detail::TFileWords File;
  if (!File.Open(FileName)) return false;
  std::string_view w;
  Integer lo = 0, hi = 0;
  if (!File.Next(w) || !TryStrToInt(AnsiToString(w), lo) || !File.Next(w) ||
      !TryStrToInt(AnsiToString(w), hi))
    return false;
  // Without a new size, elements are stored only when hi is inside the vector.
  const Int64 Count = AdjustVectorSize || hi <= FNElem ? Int64{hi} - lo + 1 : 0;
  detail::TWordNumbers<T> Numbers;
  // A file that ends before hi or holds a word that is no element (text, 1e400, for TIntVector
  // a number beyond Integer) is refused with the vector as it was.
  if (!detail::ReadWordNumbers(File, Count, Numbers) || Count > Numbers.Words ||
      !detail::AllWordsNumbers(Numbers.Ok))
    return false;
  if (AdjustVectorSize) {
    // The new size must be backed by the numbers of the file.
    if (!ResizeBacked(lo, hi, Numbers.Words)) return false;
    Resize(hi);
  }
  const Boolean Result = hi <= FNElem;
  if (Result)
    StoreFrom(Numbers.Values, lo);
  else
    Changed();
  return Result;
}

}  // namespace kyt
