// The file forms that the matrix classes share, as templates over the cell type and the
// matrix: the XML element of the vocabulary (writer, per-tag step, reader that keeps the cells
// aside), the ASC data file, the text file of a block and the binary stream of a block.
// Included by the matrix sources, and by the vector sources for the ASC data file (a vector
// is written and read as an ASC file of one column).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "core/KYT_kytbase.h"
#include "core/KYT_streams.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/detail/blockfile.h"
#include "numerics/detail/gemm.h"
#include "numerics/matrix/matrix_xml.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/kernels.h"
#include "platform/rtl/strings.h"

namespace kyt::detail {

// ---- numbers -----------------------------------------------------------------------------------

// The text of a cell value: integers in decimal; Doubles in the shortest form that reads back
// to the same Double ('.' as separator, exponent "e"), "NAN", "INF" or "-INF".
String MatrixValueText(Double x);
String MatrixValueText(Integer x);

// MatrixValueText as bytes, appended to Out.
void AppendNumberText(std::string& Out, Double x);
void AppendNumberText(std::string& Out, Integer x);

// The text of a value in an ASC data file: strff(x, Width, Precision), except where that text
// would not read back as x. An exponent beyond two digits, which Precision -2 fills with
// asterisks, keeps its four digits (the decimals stay); a text that rounds beyond the largest
// Double (the largest values with few digits: 1.8E+0308), which the readers clamp or refuse,
// becomes the shortest exact form.
String ASCValueText(Double x, Integer Width, Integer Precision);

// Text as the one title line of an ASC file: its line breaks become blanks, a CR as well as a
// line feed (readers that take CR alone as a line end would end the title there).
String ASCTitleLine(String Text);

// A whole word as a number: the words NAN, INF and -INF, or a number that ScanFPNum (exponent
// allowed, '.' only) reads up to the word's end. Nothing for any other word, for an exponent
// mark without digits ("1e", "1e+", which the scanner would take as 1) and for a number beyond
// the largest Double (which the scanner would clamp).
std::optional<Double> ParseMatrixNumber(StringView Word);
std::optional<Double> ParseMatrixNumber(std::string_view Word);  // the word's bytes
// The same rounded to the nearest Integer (halves to even); nothing beyond the Integer range.
std::optional<Integer> ParseMatrixInteger(StringView Word);
std::optional<Integer> ParseMatrixInteger(std::string_view Word);
template <class T, class View = StringView>
std::optional<T> ParseMatrixWord(View Word) {
  if constexpr (std::is_same_v<T, Double>)
    return ParseMatrixNumber(Word);
  else
    return ParseMatrixInteger(Word);
}

// Stores the cells that Cells hands on (Cells(Set) calls Set(column, row, value) for each) as
// SetVal does, one after the other, OnChange for each; a sparse integer matrix takes them in one
// pass (SetValsInOrder) instead of one sorted insert per cell.
template <class M, class F>
void SetCellsInOrder(M& Mat, F&& Cells) {
  if constexpr (std::is_same_v<M, TIntMatrix>)
    SetValsInOrder(Mat, Cells);
  else
    Cells([&Mat](Integer c, Integer r, auto v) { Mat.SetVal(c, r, v); });
}

// ---- XML ---------------------------------------------------------------------------------------

// The scanner's tag list, in the order of TMatXmlTag (the last entry stands for any other tag).
const std::vector<String>& MatXmlTagList();
// The cell value of an XML cell element, the whole content: a Double as XMLNumberText reads
// it, an integer as XMLIntegerText reads it; nullopt for any other content (a part of a
// number, a value beyond the type). The byte forms read the element's bytes as they stand in
// the file.
std::optional<Double> ScanXmlCellValue(StringView Content, Double*);
std::optional<Integer> ScanXmlCellValue(StringView Content, Integer*);
std::optional<Double> ScanXmlCellValue(std::string_view Content, Double*);
std::optional<Integer> ScanXmlCellValue(std::string_view Content, Integer*);
// The index in the attribute Name of a cell's attribute text, as XMLIntegerText reads it;
// nullopt when the attribute is missing or holds no such integer.
std::optional<Integer> ScanXmlCellIndex(StringView Attributes, StringView Name);
std::optional<Integer> ScanXmlCellIndex(std::string_view Attributes, std::string_view Name);
// True when a dense matrix may take these sizes from an XML element: a size below 1 (which
// Resize refuses) or at most MaxMatFileColumns columns and MaxMatFileCells cells.
bool MatFileSizeAllowed(std::span<const Integer> Sizes);

// The attribute names of the cell indices of a matrix of Rank dimensions, as text (C = Char)
// or as bytes (C = char).
template <std::size_t Rank, class C = Char>
constexpr std::array<std::basic_string_view<C>, Rank> MatXmlIndexNames() {
  if constexpr (std::is_same_v<C, char>) {
    if constexpr (Rank == 2)
      return {"ix", "iy"};
    else if constexpr (Rank == 3)
      return {"ix", "iy", "iz"};
    else
      return {"ix", "iy", "il", "it"};
  } else {
    if constexpr (Rank == 2)
      return {u"ix", u"iy"};
    else if constexpr (Rank == 3)
      return {u"ix", u"iy", u"iz"};
    else
      return {u"ix", u"iy", u"il", u"it"};
  }
}

// The indices of a cell in the form that the writer gives them: every name of Names in order as
// name="digits", separated by one blank. Then Ix receives what ScanXmlCellIndex reads for each
// name (the first name="..." of each name is the one of this form: no other name's part holds
// it) and the result is true; false for any other attribute text.
template <std::size_t Rank, class C>
bool ScanWrittenCellIndices(std::basic_string_view<C> Attributes,
                            const std::array<std::basic_string_view<C>, Rank>& Names,
                            std::array<Integer, Rank>& Ix) {
  const std::basic_string_view<C> A = Attributes;
  std::size_t p = 0;
  for (std::size_t k = 0; k < Rank; ++k) {
    if (k > 0) {
      if (p >= A.size() || A[p] != C(' ')) return false;
      ++p;
    }
    const std::basic_string_view<C> Name = Names[k];
    if (A.size() - p < Name.size() + 2) return false;
    for (const C c : Name)
      if (A[p++] != c) return false;
    if (A[p] != C('=') || A[p + 1] != C('"')) return false;
    p += 2;
    // At most nine digits: always within the Integer range (longer texts take the checked
    // reader).
    std::uint32_t v = 0;
    const std::size_t Digits = p;
    for (; p < A.size() && A[p] >= C('0') && A[p] <= C('9'); ++p)
      v = v * 10u + static_cast<std::uint32_t>(A[p] - C('0'));
    if (p == Digits || p - Digits > 9 || p >= A.size() || A[p] != C('"')) return false;
    ++p;
    Ix[k] = static_cast<Integer>(v);
  }
  return true;
}

// One tag of a matrix element for a matrix of Rank dimensions and cells of type T. Aux points
// to the pending sizes, FirstCell is the first-cell flag; To receives the effects:
//   bool Resize(const std::array<Integer, Rank>&)   false refuses the element (result -1)
//   bool SetVal(const std::array<Integer, Rank>&, T) false refuses the element (result -1)
// Result 1 for the end tag, -1 for xmlInvalid, a refused size, a size of a dimension the matrix
// does not have, a cell after a size below 1, and a size, index or value that is no number of
// its type; 0 otherwise.
// Attributes and Content are the tag's text (View = StringView) or its bytes (std::string_view).
template <std::size_t Rank, class T, class Target, class View>
Integer MatXmlStep(TMatXmlTag Tag, View Attributes, View Content,
                   const std::array<Integer*, Rank>& Aux, Boolean& FirstCell, Target& To) {
  auto SizeTag = [&](std::size_t Dim) {
    if (Dim >= Rank) return -1;  // an element of a matrix of more dimensions
    const std::optional<Integer> Size = XMLIntegerText(Content);
    if (!Size) return -1;
    *Aux[Dim] = *Size;
    return 0;
  };
  switch (Tag) {
    case matrix::xmlMatNumCols:
      return SizeTag(0);
    case matrix::xmlMatNumRows:
      return SizeTag(1);
    case matrix::xmlMatNumLayers:
      return SizeTag(2);
    case matrix::xmlMatNumTimeSlots:
      return SizeTag(3);
    case matrix::xmlMatCell: {
      if (FirstCell) {
        FirstCell = false;
        std::array<Integer, Rank> Size;
        for (std::size_t k = 0; k < Rank; ++k) Size[k] = *Aux[k];
        // A size below 1 leaves no place for a cell (Resize would refuse it and keep the old
        // sizes, where the cells would land).
        for (const Integer s : Size)
          if (s < 1) return -1;
        if (!To.Resize(Size)) return -1;
      }
      std::array<Integer, Rank> Ix;
      const auto Names = MatXmlIndexNames<Rank, typename View::value_type>();
      if (!ScanWrittenCellIndices<Rank>(Attributes, Names, Ix))
        for (std::size_t k = 0; k < Rank; ++k) {
          const std::optional<Integer> i = ScanXmlCellIndex(Attributes, Names[k]);
          if (!i) return -1;
          Ix[k] = *i;
        }
      const std::optional<T> v = ScanXmlCellValue(Content, static_cast<T*>(nullptr));
      if (!v || !To.SetVal(Ix, *v)) return -1;
      return 0;
    }
    case matrix::xmlMatEnd:
      return 1;
    case matrix::xmlInvalid:
      return -1;
    default:
      return 0;
  }
}

// A list that grows in blocks of fixed capacity, so that what it holds is never moved.
template <class T, std::size_t BlockSize>
class TBlockList {
 public:
  void push_back(const T& x) {
    if (FBlocks.empty() || FBlocks.back().size() == BlockSize) {
      FBlocks.emplace_back();
      FBlocks.back().reserve(BlockSize);
    }
    FBlocks.back().push_back(x);
  }
  bool empty() const { return FBlocks.empty(); }
  T& back() { return FBlocks.back().back(); }
  const T& operator[](std::size_t i) const { return FBlocks[i / BlockSize][i % BlockSize]; }
  // Calls Take(x) for every element in order.
  template <class F>
  void ForEach(F&& Take) const {
    for (const auto& Block : FBlocks)
      for (const T& x : Block) Take(x);
  }

 private:
  std::vector<std::vector<T>> FBlocks;
};

// The target of MatXmlStep while a reader takes an element: it keeps the resize and the cells
// aside (only cells that will land), so that nothing of the matrix changes before the end tag
// and the storage grows only with the cells the input holds. Dense is false for a matrix that
// takes any index >= 1 (the sparse integer matrix) and needs no size limit.
template <std::size_t Rank, class T>
class TMatXmlRecorder {
 public:
  using TIndex = std::array<Integer, Rank>;
  TMatXmlRecorder(const TIndex& CurrentSize, bool Dense) : FSize(CurrentSize), FDense(Dense) {}

  bool Resize(const TIndex& Size) {
    if (FDense && !MatFileSizeAllowed(Size)) return false;
    FResize = Size;
    bool Valid = true;
    for (Integer s : Size) Valid = Valid && s >= 1;
    if (Valid) FSize = Size;
    return true;
  }
  // False for a cell outside the matrix.
  bool SetVal(const TIndex& Ix, T Value) {
    for (std::size_t k = 0; k < Rank; ++k)
      if (Ix[k] < 1 || (FDense && Ix[k] > FSize[k])) return false;
    FValues.push_back(Value);
    if (!FRuns.empty() && Continues(FRuns.back(), Ix)) {
      ++FRuns.back().Count;
      return true;
    }
    FRuns.push_back({Ix, NoDim, 1});
    return true;
  }
  // Whether the element's text (Bytes, at least) backs the size it gave a dense matrix: sizes
  // beyond MaxUnbackedFileCells cells need a byte of text per cell (the writers write every
  // cell, in more than twenty bytes), so that a few bytes cannot allocate millions of cells.
  bool Backed(Int64 Bytes) const {
    if (!FDense || !FResize) return true;
    Int64 Cells = 1;
    for (const Integer s : *FResize) Cells *= std::max(s, 1);
    return Cells <= std::max(Bytes, MaxUnbackedFileCells);
  }
  // Hands the kept effects on, in their order: Resize (when the element had a cell), then
  // every cell.
  template <class R, class S>
  void Replay(R&& DoResize, S&& DoSetVal) const {
    if (FResize) DoResize(*FResize);
    std::size_t v = 0;  // the next value
    FRuns.ForEach([&](const TRun& Run) {
      TIndex Ix = Run.Start;
      for (std::uint32_t i = 0; i < Run.Count; ++i) {
        if (i > 0) ++Ix[Run.Dim];
        DoSetVal(Ix, FValues[v++]);
      }
    });
  }

 private:
  // Cells one after the other whose index grows by one in dimension Dim (NoDim while the run
  // has one cell), as the writers write them: of these only the values are kept per cell.
  static constexpr std::uint32_t NoDim = Rank;
  struct TRun {
    TIndex Start;
    std::uint32_t Dim;
    std::uint32_t Count;
  };
  // True when Ix is the next index of Run (which then takes it, fixing its dimension).
  static bool Continues(TRun& Run, const TIndex& Ix) {
    if (Run.Count == std::numeric_limits<std::uint32_t>::max()) return false;
    if (Run.Dim != NoDim) {
      for (std::size_t k = 0; k < Rank; ++k)
        if (Int64{Ix[k]} != Run.Start[k] + (k == Run.Dim ? Int64{Run.Count} : 0)) return false;
      return true;
    }
    // A run of one cell: Ix must differ from it in one dimension, by one.
    std::uint32_t Dim = NoDim;
    for (std::size_t k = 0; k < Rank; ++k) {
      if (Ix[k] == Run.Start[k]) continue;
      if (Dim != NoDim || Int64{Ix[k]} != Int64{Run.Start[k]} + 1) return false;
      Dim = static_cast<std::uint32_t>(k);
    }
    if (Dim == NoDim) return false;
    Run.Dim = Dim;
    return true;
  }
  TIndex FSize;
  bool FDense;
  std::optional<TIndex> FResize;
  TBlockList<T, 32768> FValues;
  TBlockList<TRun, 4096> FRuns;
};

// The first byte c in [p, End), End when there is none; eight bytes at a time (in x - 1 & ~x a
// borrow starts only at a zero byte, so the lowest flagged byte is the first match).
inline const char* FindByte(const char* p, const char* End, char c) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
  const std::uint64_t Pattern = Ones * static_cast<unsigned char>(c);
  for (; End - p >= 8; p += 8) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    x ^= Pattern;
    const std::uint64_t t = (x - Ones) & ~x & Highs;
    if (t != 0) return p + (std::countr_zero(t) >> 3);
  }
  while (p < End && *p != c) ++p;
  return p;
}

// A cell element in the form the writer gives it, taken straight from the buffer of a text file
// when it stands there whole: any bytes up to the next '<' (skipped, as the tag scanner skips
// them), "<cell ", the attribute text up to the first '>' (not "/>"), and the content up to the
// first '<', which begins "</cell>". Attributes (without blanks at its ends) and Content are
// what TXMLTagScanner would give for this tag; they are views of the buffer, valid until the
// file is read further. The file then stands after the end tag. False, with nothing consumed,
// for anything else (the scanner reads it).
inline bool TakeWrittenCell(TextFile& F, std::string_view& Attributes, std::string_view& Content) {
  constexpr std::string_view Start = "<cell ", End = "</cell>";
  const std::string_view B = F.Buffered();
  // The places of the bytes sought, B.size() when there is none.
  const auto Find = [&](std::size_t From, char c) {
    return static_cast<std::size_t>(FindByte(B.data() + From, B.data() + B.size(), c) - B.data());
  };
  const std::size_t lt = Find(0, '<');
  if (B.size() - lt < Start.size() || B.substr(lt, Start.size()) != Start) return false;
  const std::size_t gt = Find(lt + Start.size(), '>');
  if (gt == B.size() || B[gt - 1] == '/') return false;
  const std::size_t Close = Find(gt + 1, '<');
  if (B.size() - Close < End.size() || B.substr(Close, End.size()) != End) return false;
  std::size_t a = lt + Start.size(), z = gt;
  while (a < z && B[a] == ' ') ++a;
  while (z > a && B[z - 1] == ' ') --z;
  Attributes = B.substr(a, z - a);
  Content = B.substr(gt + 1, Close - gt - 1);
  F.Consume(Close + End.size());
  return true;
}

// Reads up to the next matrix element with the identifier DataID from Src (a TextFile or a
// TStream) and passes its tags to MatXmlStep with the recorder as target, FirstCell set
// before the first tag. True when the element was read up to its end tag.
// The tags are taken as views of the reader's buffer, so a cell costs no String; from a text
// file, the cells in the writer's form are taken from the file's buffer directly and the tag
// scanner reads everything else (it is made anew after such cells, as it keeps a view of the
// buffer).
template <std::size_t Rank, class T, class Source>
bool ReadMatXmlElement(Source& Src, StringView DataID, const std::array<Integer*, Rank>& Aux,
                       Boolean& FirstCell, TMatXmlRecorder<Rank, T>& Rec) {
  TStreamText Coding;
  if (!FindXMLDocumentRoot(Src, MatXmlTagNames[matrix::xmlMatBegin], DataID, Coding)) return false;
  FirstCell = true;
  bool Sized = false;  // the element gave a size of this rank
  // The dimensions whose size the element gave: the first cell needs all of them (cells before
  // the sizes, or an element of a matrix of fewer dimensions, would land in the old sizes).
  unsigned SizesGiven = 0;
  constexpr unsigned AllSizes = (1u << Rank) - 1;
  std::optional<TXMLTagScanner> Scan;
  Int64 Bytes = 0;  // the element's text read so far (at least)
  for (;;) {
    Integer Step = 0;
    if constexpr (std::is_same_v<Source, TextFile>) {
      std::string_view Attributes, Content;
      Scan.reset();
      while (Step == 0 && TakeWrittenCell(Src, Attributes, Content)) {
        Bytes += static_cast<Int64>(Attributes.size() + Content.size()) + 2;
        Step =
            FirstCell && SizesGiven != AllSizes
                ? -1
                : MatXmlStep<Rank, T>(matrix::xmlMatCell, Attributes, Content, Aux, FirstCell, Rec);
      }
      if (Step == 0) Scan.emplace(Src);
    } else {
      if (!Scan) Scan.emplace(Src, Coding);
    }
    if (Step == 0) {
      const Integer Ix = Scan->Next(MatXmlTagList());
      const auto Tag = static_cast<TMatXmlTag>(
          Ix >= 0 && Ix < matrix::xmlInvalid ? Ix : static_cast<Integer>(matrix::xmlInvalid));
      Bytes += static_cast<Int64>(Scan->Attributes().size() + Scan->Content().size()) + 2;
      Sized = Sized || static_cast<std::size_t>(Tag) < Rank;
      if (static_cast<std::size_t>(Tag) < Rank) SizesGiven |= 1u << Tag;
      if (Tag == matrix::xmlMatCell && FirstCell && SizesGiven != AllSizes)
        Step = -1;
      else
        Step = MatXmlStep<Rank, T>(Tag, Scan->Attributes(), Scan->Content(), Aux, FirstCell, Rec);
    }
    if (Step == 0) continue;
    // Sizes without a cell (a sparse matrix without elements writes them so) take effect at
    // the end tag, as the first cell would have made them.
    if (Step == 1 && FirstCell && Sized) {
      FirstCell = false;
      std::array<Integer, Rank> Size;
      for (std::size_t k = 0; k < Rank; ++k) Size[k] = *Aux[k];
      if (!Rec.Resize(Size)) return false;
    }
    return Step == 1 && Rec.Backed(Bytes);
  }
}

// Raises EKYTMatrixError ("<Writer>: the sizes <c> x <r> ... exceed what the readers of the
// file take (at most 1048576 columns and 16777216 cells).") when the readers would refuse a
// dense matrix of these sizes (MatFileSizeAllowed), before anything is written.
void CheckMatFileSize(StringView Writer, std::span<const Integer> Sizes);

// Writes one matrix element: the file header (declaration when CreateHeader, the comment
// naming ClassName), the root with DataID, the size tags and the cells that Cells(Emit)
// passes to Emit(index, value). A dense matrix (Dense) larger than the readers take and a
// DataID that XML cannot hold are refused first (CheckMatFileSize, CheckXMLAttr).
template <std::size_t Rank, class T, class Sink, class F>
void WriteMatXmlElement(Sink& Dest, Boolean CreateHeader, StringView ClassName, StringView DataID,
                        const std::array<Integer, Rank>& Sizes, F&& Cells, bool Dense = true) {
  if (Dense) CheckMatFileSize(ClassName, Sizes);
  CheckXMLAttr(u"id", DataID);
  TXMLWriter W = XMLDocumentWriter(Dest);
  W.WriteHeader(CreateHeader, ClassName);
  W.WriteRootStart(MatXmlTagNames[matrix::xmlMatBegin], DataID);
  constexpr StringView Indent = u"  ";
  for (std::size_t k = 0; k < Rank; ++k)
    W.WriteTextElement(Indent, MatXmlTagNames[k], IntToStr(Sizes[k]));
  // The cell lines are ASCII: they are formatted as bytes and handed to the file or stream in
  // blocks of about 64 KiB.
  const auto Names = MatXmlIndexNames<Rank, char>();
  std::string Block;
  Block.reserve(66000);
  Cells([&](const std::array<Integer, Rank>& Ix, T Value) {
    Block += "  <cell";
    for (std::size_t k = 0; k < Rank; ++k) {
      Block += ' ';
      Block += Names[k];
      Block += "=\"";
      AppendNumberText(Block, Ix[k]);
      Block += '"';
    }
    Block += '>';
    AppendNumberText(Block, Value);
    Block += "</cell>\r\n";
    if (Block.size() > 65536) {
      W.WriteBytes(Block);
      Block.clear();
    }
  });
  W.WriteBytes(Block);
  W.WriteRootEnd(MatXmlTagNames[matrix::xmlMatBegin]);
}

// The target of MatXmlStep when a tag is handed to a matrix of Rank dimensions directly
// (ProcessXmlTag): the first cell resizes the matrix at once, unless a dense matrix would
// exceed the limits.
template <std::size_t Rank, class T, class M>
struct TMatXmlDirect {
  M& Mat;
  bool Dense;
  bool Resize(const std::array<Integer, Rank>& Size) {
    if (Dense && !MatFileSizeAllowed(Size)) return false;
    std::apply([this](auto... s) { Mat.Resize(s...); }, Size);
    return true;
  }
  bool SetVal(const std::array<Integer, Rank>& Ix, T v) {
    std::apply([this, v](auto... i) { Mat.SetVal(i..., v); }, Ix);
    return true;
  }
};

// ProcessXmlTag of a matrix M of Rank dimensions with cells of type T and pending sizes Aux.
template <std::size_t Rank, class T, class M>
Integer MatXmlTagOf(M& Mat, TMatXmlTag Tag, StringView Attributes, StringView Content,
                    const std::array<Integer*, Rank>& Aux, Boolean& FirstCell, bool Dense) {
  TMatXmlDirect<Rank, T, M> To{Mat, Dense};
  return MatXmlStep<Rank, T, TMatXmlDirect<Rank, T, M>, StringView>(Tag, Attributes, Content, Aux,
                                                                    FirstCell, To);
}

// The reading side of an XML matrix element for a matrix M of Rank dimensions (current sizes
// Size) with cells of type T: the element is read aside and taken at its end tag (Resize,
// then SetVal per cell).
template <std::size_t Rank, class T, class M, class Source>
Boolean ReadMatXmlOf(M& Mat, Source& Src, const String& DataID,
                     const std::array<Integer, Rank>& Size, const std::array<Integer*, Rank>& Aux,
                     Boolean& FirstCell, bool Dense) {
  TMatXmlRecorder<Rank, T> Rec(Size, Dense);
  if (!ReadMatXmlElement<Rank, T>(Src, DataID, Aux, FirstCell, Rec)) return false;
  TMatXmlDirect<Rank, T, M> To{Mat, false};
  const auto Resize = [&](const std::array<Integer, Rank>& s) { To.Resize(s); };
  if constexpr (Rank == 2) {
    SetCellsInOrder(Mat, [&](auto&& Set) {
      Rec.Replay(Resize, [&](const std::array<Integer, 2>& Ix, T v) { Set(Ix[0], Ix[1], v); });
    });
  } else {
    Rec.Replay(Resize, [&](const std::array<Integer, Rank>& Ix, T v) { To.SetVal(Ix, v); });
  }
  return true;
}

// The two forms above for a two-dimensional matrix.
template <class T, class M, class Source>
Boolean ReadMatrixXml(M& Mat, Source& Src, const String& DataID, Integer& AuxCol, Integer& AuxRow,
                      Boolean& FirstCell, bool Dense) {
  return ReadMatXmlOf<2, T>(Mat, Src, DataID, {Mat.NrOfColumns(), Mat.NrOfRows()},
                            {&AuxCol, &AuxRow}, FirstCell, Dense);
}

template <class T, class M>
Integer MatrixXmlTag(M& Mat, TMatXmlTag Tag, StringView Attributes, StringView Content,
                     Integer& AuxCol, Integer& AuxRow, Boolean& FirstCell, bool Dense) {
  return MatXmlTagOf<2, T>(Mat, Tag, Attributes, Content, {&AuxCol, &AuxRow}, FirstCell, Dense);
}

// SaveAsXMLFile and LoadFromXMLFile of the matrix classes: a whole file holding one element,
// through the class's open-file forms.
template <class M>
void SaveMatXmlFile(M& Mat, const String& FName, const String& DataID) {
  TextFile F;
  F.AssignFile(FName);
  F.Rewrite();
  Mat.WriteToOpenXMLFile(F, true, DataID);
  F.CloseFile();
}

template <class M>
Boolean LoadMatXmlFile(M& Mat, const String& FName, const String& DataID) {
  TextFile F;
  F.AssignFile(FName);
  F.Reset();
  const Boolean Ok = Mat.ReadFromOpenXMLFile(F, DataID);
  F.CloseFile();
  return Ok;
}

// The writing side for a two-dimensional matrix: every cell column by column, or the cells
// that Cells(Emit) passes on.
template <class T, class M, class Sink>
void WriteMatrixXml(const M& Mat, Sink& Dest, Boolean CreateHeader, StringView ClassName,
                    StringView DataID) {
  WriteMatXmlElement<2, T>(Dest, CreateHeader, ClassName, DataID,
                           {Mat.NrOfColumns(), Mat.NrOfRows()}, [&](auto&& Emit) {
                             for (Integer c = 1; c <= Mat.NrOfColumns(); ++c)
                               for (Integer r = 1; r <= Mat.NrOfRows(); ++r)
                                 Emit({c, r}, Mat.GetVal(c, r));
                           });
}

// Characters that separate the words of an ASC data file (codes 0 .. 32).
inline bool IsSeparator(Char c) {
  return c <= u' ';
}
inline bool IsSeparator(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

// Reads a whole file as text (one byte per character, Windows-1252) or as its bytes; false when
// it cannot be read.
// The bytes are kept in a buffer that is not cleared before the file is read into it (a
// kernel workspace: a large file's buffer is faulted in by huge pages where the system allows).
struct TFileBytes {
  kernels::TWorkspace<char> Data;
  std::size_t Size = 0;
  std::string_view View() const { return {Data.data(), Size}; }
};
bool ReadWholeText(const String& FileName, String& Text);
bool ReadWholeBytes(const String& FileName, TFileBytes& Bytes);

// The words of a file (runs of bytes above code 32, each byte the code-page character of its
// code) one after the other, read through a buffer of its own: a word is a view of the buffer,
// valid until the next call. A word cut by the end of one fill is joined with the rest of it.
class TFileWords {
 public:
  // False when the file cannot be opened.
  bool Open(const String& FileName);
  // The next word; false when none is left or the file could not be read (then Failed()).
  bool Next(std::string_view& Word) {
    bool NewLine = false;
    return NextWord<false>(Word, NewLine);
  }
  // The same; NewLine tells whether a line end (LF, CR LF or CR alone, as spreadsheets and
  // older systems write it) stands between the word before (or the start of the file) and this
  // one.
  bool Next(std::string_view& Word, bool& NewLine) { return NextWord<true>(Word, NewLine); }
  bool Failed() const { return FFailed; }
  // The bytes not handed out yet (those of the file not read and those in the buffer).
  Int64 BytesLeft() const { return FLeft + (FEnd - FPos); }

 private:
  template <bool Lines>
  bool NextWord(std::string_view& Word, bool& NewLine) {
    for (;;) {
      const char* const Start = SkipSeparators(FPos, FEnd);
      if constexpr (Lines)
        if (!FLineEnd && std::any_of(FPos, Start, [](char c) { return c == '\n' || c == '\r'; }))
          FLineEnd = true;
      const char* const p = SkipWord(Start, FEnd);
      if (p < FEnd || (FAtEnd && Start < p)) {
        Word = std::string_view(Start, static_cast<std::size_t>(p - Start));
        FPos = p;
        NewLine = FLineEnd;
        FLineEnd = false;
        return true;
      }
      FPos = Start;
      if (FAtEnd) return false;
      Fill();
    }
  }
  // The first byte from p on that is no separator (SkipSeparators) or a separator (SkipWord),
  // End when there is none; eight bytes at a time, the lowest flagged byte of a block being the
  // first (in SkipWord a borrow starts only at a flagged byte, so no byte below it is touched).
  static std::uint64_t Load8(const char* p) {
    static_assert(std::endian::native == std::endian::little);
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
  }
  static constexpr std::uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
  static const char* SkipSeparators(const char* p, const char* End) {
    for (; End - p >= 8; p += 8) {
      const std::uint64_t x = Load8(p);
      // Bytes above 32: the low seven bits plus 95 reach 128 (no carry), or the byte is 128 or
      // more.
      const std::uint64_t t = (((x & ~Highs) + Ones * 95) | x) & Highs;
      if (t != 0) return p + (std::countr_zero(t) >> 3);
    }
    while (p < End && IsSeparator(*p)) ++p;
    return p;
  }
  static const char* SkipWord(const char* p, const char* End) {
    for (; End - p >= 8; p += 8) {
      const std::uint64_t x = Load8(p);
      // Bytes below 33: x - 33 borrows while the byte is below 128.
      const std::uint64_t t = (x - Ones * 33) & ~x & Highs;
      if (t != 0) return p + (std::countr_zero(t) >> 3);
    }
    while (p < End && !IsSeparator(*p)) ++p;
    return p;
  }
  // Moves the bytes from FPos on to the front of the buffer and reads more behind them.
  void Fill();
  std::unique_ptr<TFileStream> FFile;
  std::unique_ptr<char[]> FBuf;
  std::size_t FCapacity = 0;
  Int64 FLeft = 0;  // bytes of the file not read yet
  const char* FPos = nullptr;
  const char* FEnd = nullptr;
  bool FAtEnd = true;
  bool FFailed = false;
  bool FLineEnd = false;   // a line end was passed since the last word
  bool FFirstFill = true;  // the start of the file, where an editor's byte order mark may stand
};

// The numbers of the words of a text file, read ahead: the first Max words as numbers, Parse(w,
// x) giving x for word w or false when it is none (Ok then false), and the count of all words.
template <class T>
struct TWordNumbers {
  std::vector<T> Values;
  std::vector<Bool> Ok;
  Int64 Words = 0;
};
// Reads the rest of File into Out (false when the file could not be read).
template <class T, class P>
bool ReadWordNumbers(TFileWords& File, Int64 Max, TWordNumbers<T>& Out, P&& Parse) {
  std::string_view w;
  while (File.Next(w)) {
    if (Out.Words++ >= Max) continue;
    T x{};
    Out.Ok.push_back(Parse(w, x) ? 1 : 0);
    Out.Values.push_back(x);
  }
  return !File.Failed();
}
// True when Parse took every word that Ok flags: a reader refuses a file with a word where a
// number is expected (text, 1e400, an integer beyond Integer) and leaves its object as it was.
inline bool AllWordsNumbers(const std::vector<Bool>& Ok) {
  return std::find(Ok.begin(), Ok.end(), Bool{0}) == Ok.end();
}

// A cursor over the data part of an ASC file, held as text (C = Char) or as its code-page bytes
// (C = char).
template <class C>
class TASCCursorOf {
 public:
  using View = std::basic_string_view<C>;
  explicit TASCCursorOf(View Text) : FText(Text) {}
  // Moves past N lines (each ended by LF, CR LF or a CR alone); false when the text ends first.
  bool SkipLines(Integer N) {
    for (Integer i = 0; i < N; ++i) {
      const std::size_t End = FText.find_first_of(View(LineEnds, 2), FPos);
      if (End == View::npos) return false;
      FPos = End + 1;
      if (FText[End] == C('\r') && FPos < FText.size() && FText[FPos] == C('\n')) ++FPos;
    }
    return true;
  }
  // The next run of characters above code 32; empty at the end.
  View Word() {
    while (FPos < FText.size() && IsSeparator(FText[FPos])) ++FPos;
    const std::size_t Start = FPos;
    while (FPos < FText.size() && !IsSeparator(FText[FPos])) ++FPos;
    return FText.substr(Start, FPos - Start);
  }
  // The next name in double quotes or up to a blank (ParseQuotedName); false when the text
  // ends before a name is complete.
  bool Name(String& Out) {
    Out.clear();
    TQuotedStrState State = vsStart;
    while (FPos < FText.size())
      if (ParseQuotedName(CharOf(FText[FPos++]), u'"', Out, State)) return true;
    // A name that runs to the end of the text is complete there.
    return State == vsNormal && ParseQuotedName(u' ', u'"', Out, State);
  }

 private:
  static constexpr C LineEnds[2] = {C('\r'), C('\n')};
  static Char CharOf(Char c) { return c; }
  static Char CharOf(char c) { return AnsiCharToChar(static_cast<unsigned char>(c)); }
  View FText;
  std::size_t FPos = 0;
};
using TASCCursor = TASCCursorOf<Char>;

// ---- ASC data files
// ------------------------------------------------------------------------------

// Writes an ASC data file of NC columns and NR rows, CellText(c, r) giving the text of a cell
// (see TMatrix::ExportAsASC for the layout, the default title naming ClassName and the codes).
Integer WriteMatrixASC(const String& FName, StringView ClassName, const String& Comment, Integer NC,
                       Integer NR, const TStr2DArray* CustData,
                       const std::function<String(Integer, Integer)>& CellText);
// The four header lines of an ASC data file as ReadHeaderOfASC reads them.
struct TASCHeader {
  String Title;
  Integer NC = 0;  // number of columns (0 when the header does not give one)
  Integer NR = 0;  // number of rows
  bool RowAttrib = false, ColNames = false, RowNames = false, NomVars = false;
};
// -8 when no file FName exists, else the code of ReadHeaderOfASC (0 or -1 .. -4); Header holds
// what the header reader got as far as it came.
Integer ReadASCHeader(const String& FName, TASCHeader& Header);
// Reads the data part of an ASC data file whose header is Header: the column names (when
// flagged), then per row the row attribute and the row name (when flagged) and every value
// word, handed in row order (row 1 columns 1 .. NC, row 2 ...) to TakeValue as its code-page
// bytes ("NAN" and "###" as "0"), which returns false for a word it cannot take. CustData receives
// the column names, row names and row attributes. 0 when all NR rows were read; -5 a row attribute
// is no number; -6 a value word is missing or TakeValue refused it.
Integer ReadASCData(const String& FName, const TASCHeader& Header, TStr2DArray& CustData,
                    const std::function<bool(std::string_view)>& TakeValue);
// ReadASCHeader and ReadASCData in one: Title, the sizes, the custom data and the values. The
// codes of TMatrix::ImportASC.
Integer ReadMatrixASC(const String& FName, String& Title, Integer& NC, Integer& NR,
                      TStr2DArray& CustData,
                      const std::function<bool(std::string_view)>& TakeValue);

// ImportASC of a two-dimensional matrix M with cells of type T: read aside, taken on success.
template <class T, class M>
Integer ImportMatrixASC(M& Mat, const String& FName, String& Comment, TStr2DArray* CustData) {
  String Title;
  Integer NC = 0, NR = 0;
  TStr2DArray Cust;
  std::vector<T> Values;  // row by row
  const Integer rc = ReadMatrixASC(FName, Title, NC, NR, Cust, [&](std::string_view Word) {
    const std::optional<T> v = ParseMatrixWord<T>(Word);
    if (!v) return false;
    Values.push_back(*v);
    return true;
  });
  if (rc != 0) return rc;  // Comment too stays as it was
  Comment = Title;
  Mat.Resize(NC, NR);
  SetCellsInOrder(Mat, [&](auto&& Set) {
    std::size_t i = 0;
    for (Integer r = 1; r <= NR; ++r)
      for (Integer c = 1; c <= NC; ++c) Set(c, r, Values[i++]);
  });
  if (CustData != nullptr) *CustData = std::move(Cust);
  return 0;
}

// ---- text file of a block --------------------------------------------------------------------

// Writes "LoC LoR HiC HiR" (Bounds), then one line per row of the block, its cells' texts
// separated by blanks; false when the file cannot be written.
bool WriteBlockText(const String& FileName, const std::array<Integer, 4>& Bounds,
                    const std::function<String(Integer, Integer)>& CellText);

// StoreOnFile of a two-dimensional matrix (bounds normalized by the matrix).
template <class M>
Boolean StoreMatrixBlockText(const M& Mat, Integer LoC, Integer LoR, Integer HiC, Integer HiR,
                             const String& FileName, bool Dense = true) {
  Mat.MakeValidColRange(LoC, HiC);
  Mat.MakeValidRowRange(LoR, HiR);
  // The reader resizes a dense matrix to HiC x HiR only within the file limits.
  if (Dense && !MatFileSizeAllowed(std::array<Integer, 2>{HiC, HiR})) return false;
  return WriteBlockText(FileName, {LoC, LoR, HiC, HiR},
                        [&](Integer c, Integer r) { return MatrixValueText(Mat.GetVal(c, r)); });
}

// ParseMatrixWord on a word's bytes, in the form ReadWordNumbers takes.
template <class T>
bool ParseMatrixWordInto(std::string_view Word, T& x) {
  const std::optional<T> v = ParseMatrixWord<T, std::string_view>(Word);
  if (v) x = *v;
  return v.has_value();
}

// LoadFromFile of a two-dimensional matrix; Dense asks for the size limits of
// MatFileSizeAllowed when the matrix is resized.
template <class T, class M>
Boolean LoadMatrixBlockText(M& Mat, const String& FileName, Boolean AdjustMatrixSize, bool Dense) {
  // The file is read to its end before anything changes: the words after the bounds are
  // counted, and the numbers of those that can land are kept aside.
  TFileWords File;
  if (!File.Open(FileName)) return false;
  std::array<Integer, 4> B{};
  std::string_view w;
  for (Integer& b : B) {
    if (!File.Next(w)) return false;
    const std::optional<Integer> v = ParseMatrixInteger(w);
    if (!v || *v < 1) return false;
    b = *v;
  }
  if (B[0] > B[2] || B[1] > B[3]) return false;
  const Int64 Count = (Int64{B[2]} - B[0] + 1) * (Int64{B[3]} - B[1] + 1);
  const bool MayLand = AdjustMatrixSize || (B[2] <= Mat.NrOfColumns() && B[3] <= Mat.NrOfRows());
  TWordNumbers<T> Numbers;
  if (MayLand) {
    // Each word is at least one byte, and words are separated.
    const auto Room = static_cast<std::size_t>(std::min(Count, (File.BytesLeft() + 1) / 2));
    Numbers.Values.reserve(Room);
    Numbers.Ok.reserve(Room);
  }
  if (!ReadWordNumbers(File, MayLand ? Count : 0, Numbers, ParseMatrixWordInto<T>) ||
      Count > Numbers.Words)
    return false;
  if (!AllWordsNumbers(Numbers.Ok)) return false;
  if (AdjustMatrixSize && Dense && !MatFileSizeAllowed(std::array<Integer, 2>{B[2], B[3]}))
    return false;
  if (AdjustMatrixSize) Mat.Resize(B[2], B[3]);
  Boolean Result = false;
  if (MayLand && B[2] <= Mat.NrOfColumns() && B[3] <= Mat.NrOfRows()) {
    Result = true;
    SetCellsInOrder(Mat, [&](auto&& Set) {
      std::size_t i = 0;
      for (Integer r = B[1]; r <= B[3]; ++r)
        for (Integer c = B[0]; c <= B[2]; ++c, ++i) Set(c, r, Numbers.Values[i]);
    });
  }
  Mat.Changed();
  return Result;
}

// The numbers of the lines of a text file that hold data, a decimal digit or a word that is a
// number ("nan", "-inf" ...), row by row; lines end with LF, a last line without one counts as
// well, and a word starting with '#' makes the rest of its line a comment (NumPy's headers).
// Values and Ok give Parse's result for every word of those rows (0 and false where Parse
// refuses the word), RowEnds the end of each row in them, Cols the most words of a row.
struct TDigitRows {
  std::vector<Double> Values;
  std::vector<Bool> Ok;
  std::vector<std::size_t> RowEnds;
  std::size_t Cols = 0;
};
// ParseMatrixNumber in the form ReadDigitRows takes.
bool ParseDigitRowNumber(std::string_view Word, Double& Value);
// False when the file cannot be read.
bool ReadDigitRows(const String& FileName, TDigitRows& Rows,
                   bool (*Parse)(std::string_view, Double&) = ParseDigitRowNumber);

// ---- binary stream of a block ------------------------------------------------------------------

// A value of the stream form: Doubles as 10-byte extended values, Integers as 4 bytes.
inline void PutStreamValue(TStream& S, Double v) {
  WriteExtendedToStream(S, v);
}
inline void PutStreamValue(TStream& S, Integer v) {
  WriteLongintToStream(S, v);
}
inline bool GetStreamValue(TStream& S, Double& v) {
  bool Error = false;
  const Extended x = ReadExtendedFromStream(S, Error);
  v = static_cast<Double>(x);
  return !Error;
}
inline bool GetStreamValue(TStream& S, Integer& v) {
  bool Error = false;
  v = ReadLongintFromStream(S, Error);
  return !Error;
}
template <class T>
constexpr Int64 StreamValueBytes = std::is_same_v<T, Double> ? 10 : 4;

template <class T, class M>
void SaveMatrixBlockToStream(const M& Mat, TStream& S, Integer LoC, Integer LoR, Integer HiC,
                             Integer HiR, bool Dense = true) {
  Mat.MakeValidColRange(LoC, HiC);
  Mat.MakeValidRowRange(LoR, HiR);
  // The reader resizes a dense matrix to HiC x HiR only within the file limits.
  if (Dense) CheckMatFileSize(u"SaveToStream", std::array<Integer, 2>{HiC, HiR});
  for (const Integer b : {LoC, LoR, HiC, HiR}) PutStreamValue(S, static_cast<T>(b));
  for (Integer c = LoC; c <= HiC; ++c)
    for (Integer r = LoR; r <= HiR; ++r) PutStreamValue(S, static_cast<T>(Mat.GetVal(c, r)));
}

// A bound read from the stream as an Integer (a Double rounded, halves to even); nothing for a
// value that is not a valid bound (NaN, beyond the Integer range).
std::optional<Integer> StreamBound(Double v);
inline std::optional<Integer> StreamBound(Integer v) {
  return v;
}

// LoadFromStream of a two-dimensional matrix; Dense as for LoadMatrixBlockText.
template <class T, class M>
Boolean LoadMatrixBlockFromStream(M& Mat, TStream* S, Boolean AdjustMatrixSize, bool Dense) {
  if (S == nullptr) return false;
  std::array<Integer, 4> B{};
  for (Integer& b : B) {
    T v{};
    if (!GetStreamValue(*S, v)) return false;
    const std::optional<Integer> i = StreamBound(v);
    if (!i || *i < 1) return false;
    b = *i;
  }
  if (B[0] > B[2] || B[1] > B[3]) return false;
  const Int64 Count = (Int64{B[2]} - B[0] + 1) * (Int64{B[3]} - B[1] + 1);
  if (AdjustMatrixSize && Dense && !MatFileSizeAllowed(std::array<Integer, 2>{B[2], B[3]}))
    return false;
  // A stream with a size shows a short block before anything changes. The values are read
  // before the matrix changes (memory grows only with what the stream holds), so that a block
  // that ends early, or a read that fails, leaves the matrix as it was; a pipe has no size and is
  // read first in any case. A block that does not fit the matrix reads no value.
  bool Piped = false;
  try {
    if (Count > (S->Size() - S->Position()) / StreamValueBytes<T>) return false;
  } catch (const EStreamError&) {
    Piped = true;
  }
  const bool Fits = AdjustMatrixSize || (B[2] <= Mat.NrOfColumns() && B[3] <= Mat.NrOfRows());
  std::vector<T> Values;
  if (Piped || Fits) {
    if (!Piped) Values.reserve(static_cast<std::size_t>(Count));
    for (Int64 k = 0; k < Count; ++k) {
      T v{};
      if (!GetStreamValue(*S, v)) return false;
      Values.push_back(v);
    }
  }
  if (AdjustMatrixSize) Mat.Resize(B[2], B[3]);
  Boolean Result = false;
  if (B[2] <= Mat.NrOfColumns() && B[3] <= Mat.NrOfRows()) {
    Result = true;
    std::size_t k = 0;
    SetCellsInOrder(Mat, [&](auto&& Set) {
      for (Integer c = B[0]; c <= B[2]; ++c)
        for (Integer r = B[1]; r <= B[3]; ++r) Set(c, r, Values[k++]);
    });
  }
  Mat.Changed();
  return Result;
}

// ---- block files -------------------------------------------------------------------------------

// Writes a two-dimensional block file of NC x NR cells. Rows(T* Buf, std::size_t Y,
// std::size_t n) puts the rows Y .. Y + n - 1 (0-based) into Buf, row by row, column fastest
// (the file's order); it is asked for blocks of whole rows.
template <class T, class F>
void SaveMatrixBlockFile(const String& FName, const String& DataID, Integer NC, Integer NR,
                         F&& Rows) {
  TBlockHeader H;
  H.Sizes = {NC, NR, 0, 0};
  H.DataID = DataID;
  H.Format = BlockFormatOf<T>();
  const auto W = static_cast<std::size_t>(std::max<Integer>(NC, 1));
  const std::size_t PerFill = std::max<std::size_t>(1, BlockRowsSize / sizeof(T) / W) * W;
  WriteFileWhole(FName, [&](TStream& File) {
    WriteBlockHeader(File, H);
    WriteBlockValueRuns<T>(File, 0, Int64{NC} * NR, PerFill,
                           [&](T* Buf, Int64 Done, std::size_t n) {
                             Rows(Buf, static_cast<std::size_t>(Done) / W, n / W);
                           });
  });
}

// SaveMatrixBlockFile of a dense matrix whose columns Cols hold NR cells each.
template <class C>
void SaveMatrixColumnsBlockFile(const String& FName, const String& DataID, const C& Cols,
                                Integer NR) {
  using T = std::remove_cvref_t<decltype(Cols[0][0])>;
  const TColumnPointers<const T> From(Cols);
  SaveMatrixBlockFile<T>(FName, DataID, static_cast<Integer>(Cols.size()), NR,
                         [&](T* Buf, std::size_t Y, std::size_t n) {
                           GatherRows(From.data(), Cols.size(), Y, n, Buf);
                         });
}

// ReadBinaryHeader of a two-dimensional matrix whose files have format Format.
inline Boolean ReadMatrixBlockHeader(const String& FName, Integer& NrColumns, Integer& NrRows,
                                     String& DataID, Integer& Format, Integer OwnFormat) {
  return ReadClassBlockHeader(FName, 2, OwnFormat, {&NrColumns, &NrRows}, DataID, Format);
}

// The values of a two-dimensional block file (NC columns of NR rows, T as stored) into New.
// An array of columns is reserved at the full length and grows by each block of rows just
// before its values are stored into it, so that each cell is written once, while its line is
// in the cache (columns made at full length would first be filled with zeros, one more pass
// over the memory).
template <class T>
void ReadMatrixBlockValues(TBlockFile& File, std::size_t NC, std::size_t NR,
                           std::vector<std::vector<T>>& New) {
  New.resize(NC);
  for (std::vector<T>& Col : New) Col.reserve(NR);
  std::vector<T*> Cols(NC);
  File.VisitRows<T>(0, NC, NR, [&](const T* Rows, std::size_t Y, std::size_t n) {
    for (std::size_t x = 0; x < NC; ++x) {
      New[x].resize(Y + n);
      Cols[x] = New[x].data();
    }
    ScatterRowsTo(Rows, NC, Y, n, Cols.data());
  });
}
// A column store is made once at its size, its cells not written before the file's values
// arrive. A single column or a single row holds the values in the file's order: they are read
// straight into the block.
template <class T>
void ReadMatrixBlockValues(TBlockFile& File, std::size_t NC, std::size_t NR,
                           TBasicColumnStore<T>& New) {
  New = TBasicColumnStore<T>::ForOverwrite(NC, NR);
  if (NC == 1 || NR == 1) {
    File.ReadValues(0, static_cast<Int64>(NC * NR), sizeof(T), New[0].data());
    return;
  }
  const TColumnPointers<T> Cols(New);
  File.VisitRows<T>(0, NC, NR, [&](const T* Rows, std::size_t Y, std::size_t n) {
    ScatterRowsTo(Rows, NC, Y, n, Cols.data());
  });
}

// Reads a two-dimensional block file of the format of its cells into new columns (an array of
// columns or a column store), which Cells receives only when every value has been read: on any
// failure Cells and DataID stay as they were (a failed allocation raises std::bad_alloc).
// Codes (those of TMatrix::LoadBinary): 0 read; -1 the file cannot be opened; -2 it is too
// short for its header or values, or cannot be read (a failing disk, a file that shrinks while
// it is read); -3 its rank or format is not the matrix's; -4 a size below 1.
template <class C>
Integer LoadMatrixBlockFile(const String& FName, C& Cells, String& DataID) {
  using T = std::remove_cvref_t<decltype(Cells[0][0])>;
  TBlockLoad L = OpenBlockFileToLoad(FName, 2, BlockFormatOf<T>(), true);
  if (L.Code != 0) return L.Code;
  const auto NC = static_cast<std::size_t>(L.File->Header().Sizes[0]);
  const auto NR = static_cast<std::size_t>(L.File->Header().Sizes[1]);
  C New;
  try {
    ReadMatrixBlockValues(*L.File, NC, NR, New);
  } catch (const EInOutError&) {
    return -2;
  }
  Cells = std::move(New);
  DataID = L.File->Header().DataID;
  return 0;
}

}  // namespace kyt::detail
